#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

// Helpers of the viewer tests: PDF files written by QPdfWriter, waiting for
// the event loop, and reading pages off a grabbed viewer.
namespace viewertest {

inline const QSizeF kPageSize(300, 400);  // points

// A black box on each page, placed differently from page to page (points).
QRectF BoxOnPage(int index);

// Writes a PDF of `pages` pages of kPageSize; each shows its box and the
// words "Page n".
void WritePdf(const QString& path, int pages);

// Runs the event loop until `done` holds or `ms` milliseconds pass.
bool WaitFor(const std::function<bool()>& done, int ms = 30000);

bool IsWhite(QColor c);
bool IsDark(QColor c);

// The first and last white pixel of row y, or {-1, -1}.
std::pair<int, int> WhiteSpanInRow(const QImage& image, int y);
// The first and last white pixel of column x, or {-1, -1}.
std::pair<int, int> WhiteSpanInColumn(const QImage& image, int x);

}  // namespace viewertest
