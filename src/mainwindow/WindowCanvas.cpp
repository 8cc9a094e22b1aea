/*
 * A widget that leaves all drawing to its onPaint callback: paintEvent draws on screen under
 * AppServices::Guard, and Render draws the same callback into a transparent image.
 */
#include "mainwindow/WindowCanvas.h"

#include <QImage>
#include <QPainter>

#include "foundation/AppServices.h"

WindowCanvas::WindowCanvas(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void WindowCanvas::paintEvent(QPaintEvent*) {
  if (!onPaint) return;
  QPainter g(this);
  AppServices::Guard(objectName() + QStringLiteral("_Paint"), [&] { onPaint(g, size()); });
}

QImage WindowCanvas::Render(qreal devicePixelRatio) {
  // The pixel size is scaled while onPaint still gets the logical size: 100x50 at ratio 2 gives a
  // 200x100 image.
  QImage image(size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  if (onPaint) {
    QPainter g(&image);
    onPaint(g, size());
  }
  return image;
}
