/*
 * Writes the PDF files the viewer tests open and provides helpers that read the results off
 * grabbed images. WritePdf draws at 72 dpi with no margins, so painter coordinates are points on
 * pages of kPageSize, each with its "Page n" label and its BoxOnPage box. WaitFor keeps the event
 * loop running so that renders from other threads can arrive. The white-span helpers find where a
 * white page lies on a grab.
 */
#include "viewer_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

namespace viewertest {

QRectF BoxOnPage(int index) {
  // The box moves in a cycle from page to page. Page 0 has its box at (40, 80). Page 4 gives 4 % 3
  // = 1 and 4 % 4 = 0, so its box is at (100, 80).
  return QRectF(40 + (index % 3) * 60, 80 + (index % 4) * 50, 50, 40);
}

void WritePdf(const QString& path, int pages) {
  QPdfWriter writer(path);
  // At 72 dpi one device unit is one point, so kPageSize and BoxOnPage need no conversion.
  writer.setResolution(72);
  writer.setPageSize(QPageSize(kPageSize, QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  QFont font("DejaVu Sans");
  font.setPixelSize(14);
  painter.setFont(font);
  for (int i = 0; i < pages; ++i) {
    // The writer already begins with one page, so a new page is added only before the second and
    // later pages.
    if (i > 0) writer.newPage();
    painter.drawText(QPointF(20, 30), QStringLiteral("Page %1").arg(i + 1));
    painter.fillRect(BoxOnPage(i), Qt::black);
  }
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    // Events are handled for up to 20 ms, then a 5 ms sleep, so queued signals from worker threads
    // are delivered between checks.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

bool IsWhite(QColor c) { return c.red() == 255 && c.green() == 255 && c.blue() == 255; }

bool IsDark(QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }

namespace {
// The first and last of `length` pixels that are white.
std::pair<int, int> WhiteSpan(int length, const std::function<QColor(int)>& pixel) {
  int first = -1, last = -1;
  for (int i = 0; i < length; ++i) {
    // Dark pixels between white ones are skipped, so the span runs from the first white pixel to
    // the last. It stays {-1, -1} when no pixel is white.
    if (!IsWhite(pixel(i))) continue;
    if (first < 0) first = i;
    last = i;
  }
  return {first, last};
}
}  // namespace

std::pair<int, int> WhiteSpanInRow(const QImage& image, int y) {
  return WhiteSpan(image.width(), [&](int x) { return image.pixelColor(x, y); });
}

std::pair<int, int> WhiteSpanInColumn(const QImage& image, int x) {
  return WhiteSpan(image.height(), [&](int y) { return image.pixelColor(x, y); });
}

}  // namespace viewertest
