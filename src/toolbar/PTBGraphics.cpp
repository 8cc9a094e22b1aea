/*
 * Draws and measures for the toolbar through a QPainter, in the painter's own coordinates, with
 * sizes made whole by ToInt. Text is wrapped with QTextLayout or shortened with an ellipsis, and
 * captions are broken word by word. Icons are combined with their masks and tinted into new
 * images, and the source images are left unchanged.
 */
#include "toolbar/PTBGraphics.h"
#include "foundation/PixelRatio.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PTBGraphics {

int ToInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(std::trunc(value), lo, hi));
}

// A size of 0 or less keeps the application font's own size.
QFont SystemFont(int pixelSize) {
  QFont font = QApplication::font();
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  return font;
}

QFont ChevronFont() {
  QFont font(QStringLiteral("Arial Black"));
  font.setWeight(QFont::Black);
  font.setPixelSize(20);
  return font;
}

// A width of 1 keeps outlines and lines one pixel wide.
void SetForeColor(QPainter& g, const QColor& color) { g.setPen(QPen(color, 1)); }

QColor ForeColor(const QPainter& g) { return g.pen().color(); }

int SurfaceWidth(const QPainter& g) {
  // The device's size is divided by the ratio that PixelRatio::Of gives for the painter; a painter
  // without a device has no surface and gives 0.
  return g.device() ? ToInt(g.device()->width() / PixelRatio::Of(g)) : 0;
}

int SurfaceHeight(const QPainter& g) {
  return g.device() ? ToInt(g.device()->height() / PixelRatio::Of(g)) : 0;
}

void FillRect(QPainter& g, int x, int y, int width, int height) {
  // Nothing is drawn for an empty or negative size; the fill takes the pen colour, not the brush.
  if (width <= 0 || height <= 0) return;
  g.fillRect(QRect(x, y, width, height), ForeColor(g));
}

void DrawRect(QPainter& g, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  g.save();
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setBrush(Qt::NoBrush);
  // An aliased one-pixel pen outlines a QRect one pixel beyond its width and height, so the
  // rectangle is shrunk by one: x 0 with width 10 covers columns 0 to 9.
  g.drawRect(QRect(x, y, width - 1, height - 1));
  g.restore();
}

void DrawLine(QPainter& g, int x1, int y1, int x2, int y2) {
  // save and restore keep the change of render hint from staying on the caller's painter.
  g.save();
  g.setRenderHint(QPainter::Antialiasing, false);
  g.drawLine(x1, y1, x2, y2);
  g.restore();
}

void Pixel(QPainter& g, int x, int y) { g.fillRect(QRect(x, y, 1, 1), ForeColor(g)); }

void DrawPicture(QPainter& g, const QImage& picture, int x, int y) {
  if (picture.isNull()) return;
  g.drawImage(QPoint(x, y), picture);
}

double StringWidth(const QFont& font, const QString& text) {
  return QFontMetricsF(font).horizontalAdvance(text);
}

int LineHeight(const QFont& font) { return QFontMetrics(font).height(); }

namespace {
// Lays the text out in lines of at most wrapWidth and hands each line's
// start and length to fn.
template <typename Fn>
void ForEachLine(const QFont& font, const QString& text, double wrapWidth, Fn fn) {
  // Empty text, or no wrap width, counts as one line holding the whole text.
  if (text.isEmpty() || wrapWidth <= 0) {
    fn(0, static_cast<int>(text.size()));
    return;
  }
  QTextLayout layout(text, font);
  QTextOption option;
  // A word wider than the line is broken inside itself, so every line fits the width.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrapWidth);
    fn(line.textStart(), line.textLength());
  }
  layout.endLayout();
}

// Only spaces are stripped; tabs and other whitespace stay, unlike QString::trimmed.
QString TrimBlanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
  while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.mid(start, end - start);
}
}  // namespace

int StringHeight(const QFont& font, const QString& text, double wrapWidth) {
  int lines = 0;
  ForEachLine(font, text, wrapWidth, [&](int, int) { ++lines; });
  // At least one line is counted; text that wraps into 3 lines with a line height of 14 is 42
  // high.
  return std::max(lines, 1) * LineHeight(font);
}

void DrawString(QPainter& g, const QString& text, double x, double baseline, double limit,
                bool condense) {
  if (text.isEmpty()) return;
  const QFont font = g.font();
  if (limit > 0 && condense) {
    // Sizes are whole pixels: a text that overruns its limit by less than a
    // pixel still fits.
    const QFontMetricsF metrics(font);
    // The width is truncated before the test, so 100.7 against a limit of 100 fits and the text is
    // drawn whole.
    const bool fits = ToInt(metrics.horizontalAdvance(text)) <= limit;
    g.drawText(QPointF(x, baseline), fits ? text : metrics.elidedText(text, Qt::ElideRight, limit));
    return;
  }
  const int lineHeight = LineHeight(font);
  int row = 0;
  // Otherwise each wrapped line is drawn one line height below the last, or the whole text on one
  // line when the limit is 0 or less.
  ForEachLine(font, text, limit, [&](int start, int length) {
    g.drawText(QPointF(x, baseline + row * lineHeight), text.mid(start, length));
    ++row;
  });
}

QStringList BreakCaption(const QFont& font, const QString& text, double width) {
  QStringList lines;
  QString current;
  QString fitted;
  const QStringList words = text.split(QLatin1Char(' '));
  for (const QString& word : words) {
    // Each word is tried with a blank before it. Once the line gets too wide, the part that fitted
    // is emitted trimmed and the word starts the next line.
    current += QLatin1Char(' ') + word;
    if (StringWidth(font, current) < width) {
      fitted = current;
    } else {
      lines.append(TrimBlanks(fitted));
      current = word;
      fitted = word;
    }
  }
  if (!current.isEmpty()) lines.append(TrimBlanks(current));
  return lines;
}

int MaskOpacity(const QImage& mask, int x, int y) {
  const QRgb pixel = mask.pixel(x, y);
  // A grey of 64 in a mask without alpha gives an opacity of 191.
  if (mask.hasAlphaChannel()) return qAlpha(pixel);
  return 255 - qGray(pixel);
}

QImage As32Bit(const QImage& picture) {
  return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}

QImage Masked(const QImage& icon, const QImage& mask) {
  if (icon.isNull()) return icon;
  // Non-premultiplied pixels let the alpha be replaced while the colours stay. Pixels beyond the
  // mask's overlap keep the icon's own alpha, and the result is premultiplied at the end.
  QImage result = icon.convertToFormat(QImage::Format_ARGB32);
  if (!mask.isNull()) {
    const QImage matched = PixelRatio::Matching(mask, result);
    const int w = std::min(result.width(), matched.width());
    const int h = std::min(result.height(), matched.height());
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const QRgb px = line[x];
        line[x] = qRgba(qRed(px), qGreen(px), qBlue(px), MaskOpacity(matched, x, y));
      }
    }
  }
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Tinted(const QImage& picture, const QColor& tint, int maskGrey) {
  QImage result = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return result;
  QPainter p(&result);
  // SourceAtop paints the tint only where the picture is opaque and keeps the picture's alpha. A
  // clamped maskGrey of 0 gives the full tint, 255 gives none, and 128 gives about half.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  p.setOpacity((255 - std::clamp(maskGrey, 0, 255)) / 255.0);
  p.fillRect(QRect(QPoint(0, 0), PixelRatio::SizeOf(result)), tint);
  return result;
}

// qobject_cast of a null pointer is null, so each of these answers false for a null control.
bool ShowsOwnText(const QWidget* control) {
  return qobject_cast<const QPushButton*>(control) || qobject_cast<const QToolButton*>(control);
}

bool IsCheckOrRadio(const QWidget* control) {
  return qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control);
}

bool IsEditField(const QWidget* control) {
  return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
         qobject_cast<const QPlainTextEdit*>(control);
}

}  // namespace PTBGraphics
