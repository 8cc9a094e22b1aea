/*
 * Builds the scaffolding for toolbar tests: plain pictures and masks for buttons, a host window
 * holding one PaneToolBar with the standard style, and helpers that add buttons, paint until the
 * layout stops changing and measure captions. Host makes the bar a child of its window, so the
 * window owns it and deletes it with itself. Tests then reach the bar through host.bar and pass it
 * to AddButton, PaintSettled and the bar's own calls.
 */
#include "toolbar_fixture.h"

#include <QFontMetricsF>

#include "toolbar/PTBStyleOSX.h"

namespace tbtest {

QImage Solid(int width, int height, QColor color) {
  // Format_RGB32 has no alpha channel, so the filled image is fully opaque.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

QImage GreyMask(int width, int height, int grey) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(grey, grey, grey));
  return image;
}

Host::Host(int width, int mode, bool vertical, bool preference, int height) {
  // The window is 100 pixels wider than the bar and 300 high, leaving room beside and below it.
  window.resize(width + 100, 300);
  bar = new PaneToolBar(&window);
  // The final 24 is the icon size; a height of 0 is passed on unchanged.
  bar->Setup(QStringLiteral("Main Toolbar"), 0, 0, width, height, vertical,
             std::make_shared<PTBStyleOSX>(), mode, preference, 24);
  bar->setNoCustomize(true);
}

void AddButton(PaneToolBar& bar, const QString& name, const QString& caption, bool enabled,
               QMenu* menu, const QString& helpTag, int iconSize, QColor color) {
  const QImage icon = Solid(iconSize, iconSize, color);
  const QImage mask = GreyMask(iconSize, iconSize);
  bar.CreateButton(name, caption, helpTag, icon, mask, icon, mask, true, enabled, menu);
}

void PaintSettled(PaneToolBar& bar) {
  // A paint can move the buttons or resize the stretch button's control, which the next paint lays
  // out again, so the loop stops when the last button's end and that control's width (-1 when
  // there is none) match the values before the paint.
  for (int i = 0; i < 10; ++i) {
    const int before = bar.LastButtonEnd();
    const QWidget* control = bar.StretchBtn() ? bar.StretchBtn()->RectControl.data() : nullptr;
    const int widthBefore = control ? control->width() : -1;
    bar.Event_Paint();
    const QWidget* after = bar.StretchBtn() ? bar.StretchBtn()->RectControl.data() : nullptr;
    // The first pass is never taken as settled, so at least two paints run; after ten the loop
    // returns without reporting anything.
    if (i > 0 && bar.LastButtonEnd() == before && (after ? after->width() : -1) == widthBefore) {
      return;
    }
  }
}

double CaptionWidth(const QString& caption) {
  // Measures with fractional advances in SystemFont(11), the same font the tables of expected
  // widths are built on.
  return QFontMetricsF(PTBGraphics::SystemFont(11)).horizontalAdvance(caption);
}

}  // namespace tbtest
