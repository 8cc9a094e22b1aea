/*
 * Lays out each locked child from its designed rectangle by the container's change from the design
 * size. Apply always starts from the stored designed rectangle, so repeated resizes never build up
 * drift.
 */
#include "views/lists/EdgeLocks.h"

#include <QWidget>

#include "foundation/widgets/ZNT_MoveTo.h"

void EdgeLocks::Add(QWidget* child, const QRect& designed, int edges) {
  child->setGeometry(designed);
  m_locks.push_back({child, designed, edges});
}

void EdgeLocks::Apply(const QSize& size) const {
  const int dx = size.width() - m_designSize.width();
  const int dy = size.height() - m_designSize.height();
  for (const Lock& lock : m_locks) {
    QRect r = lock.designed;
    const bool left = lock.edges & kLeft;
    const bool right = lock.edges & kRight;
    const bool top = lock.edges & kTop;
    const bool bottom = lock.edges & kBottom;
    // For example, with a design width of 539 and a new width of 600, dx is 61: a child locked
    // left and right widens by 61, and one locked only right moves 61 to the right.
    if (right && left) {
      r.setWidth(r.width() + dx);
    } else if (right) {
      r.translate(dx, 0);
    }
    if (bottom && top) {
      r.setHeight(r.height() + dy);
    } else if (bottom) {
      r.translate(0, dy);
    }
    // A container smaller than its design size can make a width or height negative, so both are
    // clamped to zero.
    ZNT_MoveTo::MoveTo(lock.child, r.left(), r.top(), std::max(0, r.width()),
                       std::max(0, r.height()));
  }
}
