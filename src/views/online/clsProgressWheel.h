#pragma once

#include <QTimer>
#include <QWidget>

// A small spinning wheel that shows that work is going on. It turns only
// while it is visible.
class clsProgressWheel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSpokes = 12;

  explicit clsProgressWheel(QWidget* parent = nullptr);

  // The spoke drawn darkest, 0 to kSpokes - 1.
  int Step() const { return m_iStep; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer m_tmrTurn;
  int m_iStep = 0;
};
