/*
 * Moves and resizes a widget only when its position or size differs from the one asked for.
 */
#include "foundation/widgets/ZNT_MoveTo.h"

#include <QWidget>

namespace ZNT_MoveTo {

void MoveTo(QWidget* control, int left, int top) { MoveTo(control, left, top, -1, -1); }

void MoveTo(QWidget* control, int left, int top, int width, int height) {
  // Nothing to do when the place matches and each size is kept (negative) or already equal; the
  // control must not be null.
  if (control->x() == left && control->y() == top && (width < 0 || width == control->width()) &&
      (height < 0 || height == control->height())) {
    return;
  }
  control->move(left, top);
  if (width >= 0 || height >= 0) {
    control->resize(width >= 0 ? width : control->width(), height >= 0 ? height : control->height());
  }
}

}  // namespace ZNT_MoveTo
