/*
 * A bar widget that paints a fill with a one-pixel top line, and on each resize moves its
 * registered controls so that each keeps its gap to the right edge.
 */
#include "views/document/ccBottomBar.h"

#include <QPainter>

ccBottomBar::ccBottomBar(int width, int height, QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(width, height);
}

// Static, so that another widget can draw the same bar; ccDocumentFile's drop target does this
// under its hint.
void ccBottomBar::Paint(QPainter& g, const QRect& bar, const QColor& fill) {
  g.fillRect(bar, fill);
  // One device-independent pixel high, at any device pixel ratio.
  g.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), QColor::fromRgb(kTopLineColor));
}

QColor ccBottomBar::FillColor() const { return palette().color(QPalette::Window); }

void ccBottomBar::LockRight(QWidget* control) {
  // The gap is measured at the time of the call: in a 245-pixel bar, a control at x 200 that is 30
  // wide keeps a gap of 15. The control must already be in place.
  m_arRightLocked.emplace_back(control, width() - control->x() - control->width());
}

void ccBottomBar::paintEvent(QPaintEvent*) {
  QPainter g(this);
  Paint(g, rect(), FillColor());
}

void ccBottomBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (const auto& [control, gap] : m_arRightLocked) {
    // The QPointer becomes null when its control is deleted, and such a control is then skipped.
    if (control) control->move(width() - gap - control->width(), control->y());
  }
}
