/*
 * A 15 by 14 opaque widget that fills itself with the palette's window colour. PlaceAt moves it
 * over a list's bottom right corner and raises it above its siblings.
 */
#include "views/lists/EraseCorner.h"

#include <QPainter>

#include "foundation/widgets/ZNT_MoveTo.h"

EraseCorner::EraseCorner(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kWidth, kHeight);
}

void EraseCorner::PlaceAt(const QWidget& list) {
  ZNT_MoveTo::MoveTo(this, list.x() + list.width() - width() + 1,
                     list.y() + list.height() - height());
  raise();
}

void EraseCorner::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.fillRect(rect(), palette().color(QPalette::Window));
}
