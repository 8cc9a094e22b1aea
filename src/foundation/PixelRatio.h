#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

// Drawing for screens of any density. An image made for a device pixel ratio
// of 2 holds twice as many pixels each way as the device-independent pixels it
// covers, and says so (QImage::devicePixelRatio), so a painter draws it at
// its device-independent size. Every measurement - a control's size, a
// picture's size, a position - is in device-independent pixels; only work on
// single pixels sees the image's own pixels.
namespace PixelRatio {

// The ratio of the surface the painter draws on; 1 when it draws on none.
qreal Of(const QPainter& painter);

// A blank image covering `size` device-independent pixels at `ratio`,
// filled with `fill`. Null for an empty size.
QImage Canvas(const QSize& size, qreal ratio, const QColor& fill = Qt::transparent,
              QImage::Format format = QImage::Format_ARGB32_Premultiplied);

// The image's size in device-independent pixels (rounded to whole pixels).
QSize SizeOf(const QImage& image);

// A rectangle of device-independent pixels of the image, in its own pixels
// (the source rectangle of QPainter::drawImage).
QRectF PixelsOf(const QImage& image, const QRect& rect);

// The image resampled to cover the same device-independent size at `ratio`
// (smoothly; as it is when its ratio already is `ratio`).
QImage AtRatio(const QImage& image, qreal ratio);

// `image` at the pixel ratio of `like` (AtRatio), for work on single pixels
// that combines the two (a picture and its mask).
QImage Matching(const QImage& image, const QImage& like);

}  // namespace PixelRatio
