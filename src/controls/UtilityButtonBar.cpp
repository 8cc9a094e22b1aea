/*
 * Draws a bar segment into a buffer: the tile repeated across, the caption in the window-text
 * colour of the active or disabled palette, then border lines on top. Presses are taken only when
 * IsButton is set, since TakesPress returns it.
 */
#include "controls/UtilityButtonBar.h"

#include <QPainter>

#include "controls/ControlFonts.h"
#include "controls/ControlPictures.h"
#include "foundation/PixelRatio.h"

UtilityButtonBar::UtilityButtonBar(QWidget* parent) : PushCanvas(parent) {}

void UtilityButtonBar::setCaption(const QString& caption) {
  m_sCaption = caption;
  update();
}

void UtilityButtonBar::Push() {
  if (IsButton) emit Action(0, 0);
}

void UtilityButtonBar::Render(QPainter& g, const QSize& size) {
  const int w = size.width();
  const int h = size.height();
  if (w < 1 || h < 1) return;
  // v is 1 with only a top border, -1 with only a bottom one, else 0; only the value 1 moves the
  // caption's baseline.
  int v = HasBottomBorder ? -1 : 0;
  if (HasTopBorder) v += 1;

  QImage buffer = PixelRatio::Canvas(QSize(w, h), PixelRatio::Of(g));
  QPainter p(&buffer);
  p.setFont(ControlFonts::Font(TextFont, TextSize));

  // A missing tile, or one without width, leaves the background bare.
  const QImage tile = ControlPictures::Picture(
      PressedInside() ? QStringLiteral("borderlessRepeatPressed") : QStringLiteral("borderlessRepeat"));
  const int tileWidth = PixelRatio::SizeOf(tile).width();
  if (!tile.isNull() && tileWidth >= 1) {
    const int top = HasTopBorder ? 1 : 0;
    // Tiles repeat from x 0 until one would start past the right edge.
    for (int x = 0; x <= w - 1; x += tileWidth) p.drawImage(x, top, tile);
  }

  p.setPen(palette().color(ActiveAndEnabled() ? QPalette::Active : QPalette::Disabled,
                           QPalette::WindowText));
  const QFontMetrics fm = p.fontMetrics();
  // Example: a font 15 high with ascent 12 in a bar 22 high gives room 8 and baseline 16 with only
  // a top border, otherwise room 7 and baseline 15.
  const double room = v == 1 ? h + v - fm.height() : h - fm.height();
  const int y = static_cast<int>(room / 2.0 + fm.ascent());
  if (!m_sCaption.isEmpty()) {
    if (CaptionAlignment == 1) {
      int x = 0;
      int width = w;
      if (HasLeftBorder) {
        x += 1;
        width -= 1;
      }
      if (HasRightBorder) width -= 1;
      // Example: width 100 with both side borders gives x 13 and 74 pixels for the caption; at
      // width 24 or less nothing is drawn.
      x += 12;
      width -= 24;
      if (width > 0) p.drawText(x, y, fm.elidedText(m_sCaption, Qt::ElideRight, width));
    } else {
      const int shift = (HasLeftBorder ? 1 : 0) - (HasRightBorder ? 1 : 0);
      // Example: width 100, text 40 wide and only a left border give x 31, one pixel right of
      // centre.
      const int x = static_cast<int>(shift + (w - fm.horizontalAdvance(m_sCaption)) / 2.0);
      p.drawText(x, y, m_sCaption);
    }
  }

  p.setPen(QColor(184, 184, 184));
  if (HasTopBorder) p.drawLine(0, 0, w - 1, 0);
  if (HasLeftBorder) p.drawLine(0, 0, 0, h - 1);
  if (HasRightBorder) p.drawLine(w - 1, 0, w - 1, h - 1);
  if (HasBottomBorder) p.drawLine(0, h - 1, w - 1, h - 1);
  p.end();
  g.drawImage(0, 0, buffer);
}
