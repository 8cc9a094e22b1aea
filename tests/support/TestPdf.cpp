/*
 * Writes files for the tests to read: PDFs drawn with QPainter on a QPdfWriter, one page per text,
 * and files of raw bytes. Both throw std::runtime_error when writing fails.
 */
#include "support/TestPdf.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace testsupport {

void WritePdf(const QString& path, const QStringList& pageTexts) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  // At 72 dpi one painter unit is one point, so the positions below are in points.
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(&writer)) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  // No ligatures, so that the text reads back exactly as it was written.
  font.setStyleStrategy(QFont::PreferNoShaping);
  painter.setFont(font);
  const int lineHeight = 16;
  for (qsizetype i = 0; i < pageTexts.size(); ++i) {
    if (i > 0) writer.newPage();
    // Lines start 60 down and step 16, so a page's third line sits at 92; an empty line draws
    // nothing but still takes its step.
    int y = 60;
    for (const QString& line : pageTexts[i].split(QLatin1Char('\n'))) {
      if (!line.isEmpty()) painter.drawText(50, y, line);
      y += lineHeight;
    }
  }
  if (!painter.end()) throw std::runtime_error("cannot finish " + path.toStdString());
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write fails just as a failed open does.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

}  // namespace testsupport
