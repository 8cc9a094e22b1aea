/*
 * Serves solid-colour tab-strip pictures by the name asked for, once Install registers Picture as
 * the tab strip's picture provider. Every size comes from the header constants, so a test can
 * predict each pixel. Any name that matches no rule yields a null QImage.
 */
#include "tab_pictures_fixture.h"

#include "controls/CustomTabGlobals.h"

namespace tabfixture {
namespace {
QImage Solid(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor::fromRgb(colour));
  return image;
}
}  // namespace

QImage Picture(const QString& name) {
  if (name.startsWith("tabBackground")) return Solid(100, kThickness, kBackground);
  if (name.startsWith("tabTopMostSeparator")) return Solid(1, kSeparator, kBackground);
  if (name.startsWith("tabSeparator")) return Solid(1, kSeparator, 0x777777);
  // This must come before the TabOutline test below, because every outline-mask name also contains
  // TabOutline and would otherwise get the grey outline.
  if (name.contains("TabOutlineMask")) return Solid(kOutlineWidth, kThickness, 0x000000);
  if (name.contains("TabOutline")) return Solid(kOutlineWidth, kThickness, 0x555555);
  if (name.contains("TabMask")) {
    // The outer column of each end is cut away.
    QImage mask = Solid(kOutlineWidth, kThickness, 0x000000);
    // A left end whitens column 0. Any other end whitens column kOutlineWidth - 1, which is column
    // 5.
    const int cut = name.startsWith("left") ? 0 : kOutlineWidth - 1;
    for (int y = 0; y < kThickness; ++y) mask.setPixel(cut, y, 0xFFFFFFFF);
    return mask;
  }
  if (name == "closeBoxData" || name == "moreTabsData") return Solid(kCloseBox, kCloseBox, 0x333333);
  if (name.startsWith("closeBoxMask") || name.startsWith("moreTabsMask")) {
    return Solid(kCloseBox, kCloseBox, 0x000000);
  }
  return QImage();
}

void Install() { CustomTabGlobals::SetPictureProvider(&Picture); }

}  // namespace tabfixture
