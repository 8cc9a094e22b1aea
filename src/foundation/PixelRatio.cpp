/*
 * Keeps images measured in device-independent pixels. Canvas makes a blank image at a ratio,
 * SizeOf and PixelsOf convert between the two measures, and AtRatio and Matching resample an image
 * to another ratio.
 */
#include "foundation/PixelRatio.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace PixelRatio {

qreal Of(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  return device ? device->devicePixelRatioF() : 1.0;
}

QImage Canvas(const QSize& size, qreal ratio, const QColor& fill, QImage::Format format) {
  if (size.isEmpty()) return QImage();
  // QSize times a ratio rounds to whole pixels; for example, 100x50 at 1.5 gives 150x75.
  QImage image(size * ratio, format);
  image.setDevicePixelRatio(ratio);
  image.fill(fill);
  return image;
}

QSize SizeOf(const QImage& image) {
  const QSizeF size = image.deviceIndependentSize();
  return QSize(static_cast<int>(std::lround(size.width())),
               static_cast<int>(std::lround(size.height())));
}

QImage AtRatio(const QImage& image, qreal ratio) {
  // The ratios are compared exactly, so any difference at all leads to resampling.
  if (image.isNull() || image.devicePixelRatio() == ratio) return image;
  QImage resampled = image.scaled(SizeOf(image) * ratio, Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
  resampled.setDevicePixelRatio(ratio);
  return resampled;
}

QImage Matching(const QImage& image, const QImage& like) {
  // A null model has no ratio to match, so the image comes back unchanged.
  if (like.isNull()) return image;
  return AtRatio(image, like.devicePixelRatio());
}

QRectF PixelsOf(const QImage& image, const QRect& rect) {
  const qreal ratio = image.devicePixelRatio();
  // Nothing is rounded: at ratio 2, (10,5,20,8) becomes (20,10,40,16), and fractional ratios keep
  // their fractions.
  return QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio);
}

}  // namespace PixelRatio
