/*
 * Tracks one left-button press: the press marks the control pressed and inside, moves recompute
 * inside, and the release clears pressed and emits Action when it ends inside. Painting and Action
 * both run through AppServices::Guard under their own labels.
 */
#include "controls/PushCanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlEvents.h"
#include "foundation/AppServices.h"

PushCanvas::PushCanvas(QWidget* parent) : QWidget(parent) {}

bool PushCanvas::ActiveAndEnabled() const { return isEnabled() && isActiveWindow(); }

void PushCanvas::mousePressEvent(QMouseEvent* event) {
  // Other buttons, or a control whose TakesPress is false, pass the press on to the parent.
  if (event->button() != Qt::LeftButton || !TakesPress()) {
    event->ignore();
    return;
  }
  m_bMousePressed = true;
  m_bMouseIn = true;
  repaint();
  event->accept();
}

void PushCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!m_bMousePressed || !TakesPress()) {
    event->ignore();
    return;
  }
  m_bMouseIn = ControlEvents::Inside(event->position().toPoint(), size());
  repaint();
}

void PushCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_bMousePressed || !TakesPress()) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  // Pressed is cleared before Action, so handlers already see PressedInside() false.
  m_bMousePressed = false;
  m_bMouseIn = ControlEvents::Inside(at, size());
  if (m_bMouseIn) {
    AppServices::Guard(QStringLiteral("PushCanvas.Action"), [&] { emit Action(at.x(), at.y()); });
  }
  repaint();
}

void PushCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  AppServices::Guard(QStringLiteral("PushCanvas.Paint"), [&] { Render(painter, size()); });
}
