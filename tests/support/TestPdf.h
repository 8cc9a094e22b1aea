#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Writes a PDF with one page per entry of pageTexts (A4, 11 pt DejaVu Sans).
// A "\n" in a page's text starts a new line; an empty entry gives a blank page.
// Raises std::runtime_error when the file cannot be written.
void WritePdf(const QString& path, const QStringList& pageTexts);

// Writes raw bytes to a file (for hand-made damaged files).
void WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
