/*
 * Supplies the tab strip's named pictures through a replaceable provider, which falls back to the
 * program's picture resources when unset, and builds images from them. Grey masks become alpha in
 * three steps: MaskAlpha reads one mask pixel as if laid on white, PasteMaskAlpha writes that
 * opacity into a target's alpha at a device-independent offset, and WithMask applies it to a whole
 * picture. The tab end outlines are rebuilt for a facing on every call into two static slots, so
 * the returned pointer stays fixed while its contents follow the provider. scaleToFit centres a
 * picture in a box, and stringWidth measures text in a font chosen by FontFor.
 */
#include "controls/CustomTabGlobals.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <array>
#include <cmath>

#include "controls/Pictures.h"
#include "foundation/PixelRatio.h"

namespace CustomTabGlobals {
namespace {

// A function-local static, so the provider exists on first use; an empty std::function means none
// has been set.
PictureProvider& Provider() {
  static PictureProvider provider;
  return provider;
}

// Slot 0 serves facings 0, 2 and 3; slot 1 serves facing 1.
int SlotFor(int facing) {
  switch (facing) {
    case 0:
    case 2:
    case 3:
      return 0;
    case 1:
      return 1;
    default:
      return -1;
  }
}

// Facings 0, 2 and 3 use the first pair of names and facing 1 the second pair; any other facing
// gives nullptr. The result points into the caller's static array, so a tab may hold it across
// later calls.
const QImage* OutlineFor(std::array<QImage, 2>& cache, int facing, const char* top,
                         const char* topMask, const char* bottom, const char* bottomMask) {
  const int slot = SlotFor(facing);
  if (slot < 0) return nullptr;
  const QImage outline = Picture(QString::fromLatin1(slot == 0 ? top : bottom));
  const QImage mask = Picture(QString::fromLatin1(slot == 0 ? topMask : bottomMask));
  // The slot keeps its object; its contents follow the source pictures.
  cache[slot] = WithMask(outline, mask);
  return &cache[slot];
}

}  // namespace

void SetPictureProvider(PictureProvider provider) { Provider() = std::move(provider); }

QImage Picture(const QString& name) {
  if (Provider()) return Provider()(name);
  return Pictures::ByName(name);
}

int PictureWidth(const QString& name) { return PixelRatio::SizeOf(Picture(name)).width(); }

int PictureHeight(const QString& name) { return PixelRatio::SizeOf(Picture(name)).height(); }

int MaskAlpha(QRgb maskPixel) {
  // The mask is read as if laid on white, so a transparent mask pixel lets
  // everything through.
  const int a = qAlpha(maskPixel);
  // Composites one channel over white: a = 255 keeps c and a = 0 gives 255. An opaque black pixel
  // gives alpha 255 and an opaque white one 0; black at a = 128 gives over(0) = 127, grey 127,
  // alpha 128.
  const auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
  const int grey = qGray(over(qRed(maskPixel)), over(qGreen(maskPixel)), over(qBlue(maskPixel)));
  return 255 - grey;
}

void PasteMaskAlpha(QImage& target, const QImage& mask, int x, int y) {
  if (target.isNull() || mask.isNull()) return;
  // The scanlines below are read as 32-bit QRgb values. The unpremultiplied format lets the alpha
  // be replaced without changing the colour channels.
  if (target.format() != QImage::Format_ARGB32) target = target.convertToFormat(QImage::Format_ARGB32);
  const QImage m = PixelRatio::Matching(mask, target).convertToFormat(QImage::Format_ARGB32);
  const qreal ratio = target.devicePixelRatio();
  // The offset is given in device-independent pixels; x = 3 at ratio 2 becomes 6 device pixels.
  x = static_cast<int>(std::lround(x * ratio));
  y = static_cast<int>(std::lround(y * ratio));
  for (int my = 0; my < m.height(); ++my) {
    const int ty = y + my;
    // Rows and columns outside the target are skipped, so a mask hanging over any edge is clipped.
    if (ty < 0 || ty >= target.height()) continue;
    const QRgb* src = reinterpret_cast<const QRgb*>(m.constScanLine(my));
    QRgb* dst = reinterpret_cast<QRgb*>(target.scanLine(ty));
    for (int mx = 0; mx < m.width(); ++mx) {
      const int tx = x + mx;
      if (tx < 0 || tx >= target.width()) continue;
      dst[tx] = qRgba(qRed(dst[tx]), qGreen(dst[tx]), qBlue(dst[tx]), MaskAlpha(src[mx]));
    }
  }
}

QImage WithMask(const QImage& picture, const QImage& mask) {
  // A null mask makes PasteMaskAlpha return at once, leaving this opaque ARGB32 copy unchanged.
  if (picture.isNull()) return QImage();
  QImage result = picture.convertToFormat(QImage::Format_ARGB32);
  PasteMaskAlpha(result, mask, 0, 0);
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QImage* leftTabImg(int facing) {
  static std::array<QImage, 2> cache;
  return OutlineFor(cache, facing, "leftTabOutline", "leftTabOutlineMask", "leftTabOutlineS",
                    "leftTabOutlineMaskS");
}

const QImage* rightTabImg(int facing) {
  static std::array<QImage, 2> cache;
  return OutlineFor(cache, facing, "rightTabOutline", "rightTabOutlineMask", "rightTabOutlineS",
                    "rightTabOutlineMaskS");
}

QImage scaleToFit(const QImage& picture, int width, int height, int transparent, QRgb fillColour) {
  if (picture.isNull() || width <= 0 || height <= 0) return QImage();
  // The canvas starts white, which is what the transparent == 1 pass below clears.
  QImage result = PixelRatio::Canvas(QSize(width, height), picture.devicePixelRatio(), Qt::white,
                                     QImage::Format_ARGB32);
  const QSize size = PixelRatio::SizeOf(picture);
  {
    QPainter g(&result);
    // A picture that fits is drawn at its own size with no fill; a 16x16 picture in a 20x30 box
    // lands at (2, 7).
    if (size.width() <= width && size.height() <= height) {
      const int x = static_cast<int>((width - size.width()) / 2.0);
      const int y = static_cast<int>((height - size.height()) / 2.0);
      g.drawImage(x, y, picture);
    } else {
      // Uses the smaller of the two ratios so both sides fit. A 40x20 picture in a 20x20 box gets
      // scale 0.5 and is drawn 20x10 at (0, 5).
      const float scale = static_cast<float>(std::min(double(width) / size.width(),
                                                      double(height) / size.height()));
      const int sw = static_cast<int>(size.width() * scale);
      const int sh = static_cast<int>(size.height() * scale);
      const int x = static_cast<int>((width - sw) / 2.0);
      const int y = static_cast<int>((height - sh) / 2.0);
      if (transparent == 0) g.fillRect(QRect(0, 0, width, height), QColor::fromRgb(fillColour));
      g.setRenderHint(QPainter::SmoothPixmapTransform);
      // Clamped to at least one pixel, so a very thin picture still draws.
      g.drawImage(QRect(x, y, std::max(sw, 1), std::max(sh, 1)), picture);
    }
  }
  if (transparent == 1) {
    for (int y = 0; y < result.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
      for (int x = 0; x < result.width(); ++x) {
        // Every opaque pure-white pixel becomes fully transparent, including white pixels inside
        // the picture itself.
        if ((line[x] & 0xFFFFFF) == 0xFFFFFF && qAlpha(line[x]) == 255) line[x] = 0;
      }
    }
  }
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QFont FontFor(const QString& font, int size) {
  // An empty name falls back to the application font, the same as "System".
  QFont f = font.isEmpty() || font == QLatin1String("System") ? QGuiApplication::font() : QFont(font);
  if (size > 0) f.setPixelSize(size);
  return f;
}

int stringWidth(const QString& text, int size, const QString& font) {
  if (text.isEmpty()) return 0;
  // The fractional advance is truncated toward zero.
  return static_cast<int>(QFontMetricsF(FontFor(font, size)).horizontalAdvance(text));
}

}  // namespace CustomTabGlobals
