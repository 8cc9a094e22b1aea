/*
 * A handle that moves itself along one axis inside its parent and reports each step through
 * SplitterMoved. A left press records where inside the handle the pointer grabbed it. Each move
 * with the left button held turns the pointer into a parent coordinate and passes it to DragTo,
 * which clamps the handle's centre line to the least room on each side. The release ends the drag.
 */
#include "mainwindow/WindowSplitter.h"

#include <QMouseEvent>

#include <algorithm>

#include "foundation/AppServices.h"

WindowSplitter::WindowSplitter(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
  // A vertical handle sits between columns, so it shows the cursor for a left-right split.
  setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
  setFocusPolicy(Qt::NoFocus);
}

int WindowSplitter::Along(const QPoint& point) const {
  return m_orientation == Qt::Vertical ? point.x() : point.y();
}

int WindowSplitter::Thickness() const {
  return m_orientation == Qt::Vertical ? width() : height();
}

int WindowSplitter::DragTo(int position) {
  const QWidget* owner = parentWidget();
  if (!owner) return 0;
  const int extent = m_orientation == Qt::Vertical ? owner->width() : owner->height();
  const int half = Thickness() / 2;
  const int centre = Along(pos()) + half;
  const int least = MinBeforeArea;
  const int most = extent - MinAfterArea;
  // A parent too small for both sides leaves the handle where it is.
  if (least > most) return 0;
  // Example: a parent 800 wide and a handle 14 wide at x 200, so its centre is 207, with 35 on
  // each side. A drag to 10 gives clamp(17, 35, 765) − 207 = −172, which moves the handle to x 28
  // with its centre at 35.
  const int distance = std::clamp(position + half, least, most) - centre;
  if (distance == 0) return 0;
  if (m_orientation == Qt::Vertical) {
    move(x() + distance, y());
    emit SplitterMoved(distance, 0);
  } else {
    move(x(), y() + distance);
    emit SplitterMoved(0, distance);
  }
  return distance;
}

void WindowSplitter::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Open is emitted on the first show only; later shows after a hide pass here without it.
  if (m_bOpened) return;
  m_bOpened = true;
  AppServices::Guard(QStringLiteral("WindowSplitter.Open"), [this] { emit Open(); });
}

void WindowSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  // The offset of the grab inside the handle, kept so that the handle does not jump to put its
  // edge under the pointer.
  m_iGrab = Along(event->position().toPoint());
  event->accept();
}

void WindowSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (m_iGrab < 0 || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  // Taking off the grab offset gives where the handle's leading edge belongs in the parent.
  const int position = Along(mapToParent(event->position().toPoint())) - m_iGrab;
  AppServices::Guard(QStringLiteral("WindowSplitter.SplitterMoved"), [&] { DragTo(position); });
  event->accept();
}

void WindowSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_iGrab = -1;
  QWidget::mouseReleaseEvent(event);
}
