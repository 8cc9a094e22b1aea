#include "views/online/clsProgressWheel.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int kTurnInterval = 80;  // ms a spoke

}  // namespace

clsProgressWheel::clsProgressWheel(QWidget* parent) : QWidget(parent) {
  resize(16, 16);
  m_tmrTurn.setInterval(kTurnInterval);
  connect(&m_tmrTurn, &QTimer::timeout, this, [this] {
    m_iStep = (m_iStep + 1) % kSpokes;
    update();
  });
}

void clsProgressWheel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_tmrTurn.start();
}

void clsProgressWheel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  m_tmrTurn.stop();
}

void clsProgressWheel::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  const qreal side = qMin(width(), height());
  g.translate(width() / 2.0, height() / 2.0);
  QPen pen(palette().color(QPalette::WindowText));
  pen.setWidthF(qMax(1.0, side / 10.0));
  pen.setCapStyle(Qt::RoundCap);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    // The spoke of the current step is the darkest; those behind it fade.
    const int age = (m_iStep - spoke + kSpokes) % kSpokes;
    QColor colour = pen.color();
    colour.setAlphaF(1.0 - 0.8 * age / (kSpokes - 1));
    pen.setColor(colour);
    g.setPen(pen);
    g.save();
    g.rotate(360.0 * spoke / kSpokes);
    g.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
    g.restore();
  }
}
