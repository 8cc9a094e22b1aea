#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class QPainter;

// The base of the one-line bars along the bottom of the main window and of
// the inspectors: the window fill colour with a light grey line along the top
// edge, and controls that keep their distance from the bar's right edge
// whatever width the host gives the bar.
class ccBottomBar : public QWidget {
  Q_OBJECT

 public:
  // The line along the top edge.
  static constexpr QRgb kTopLineColor = 0xFFC5C5C5;

  // Draws a bar of the rectangle's size: the fill, then the top line.
  static void Paint(QPainter& g, const QRect& bar, const QColor& fill);

  // The fill: the system's window fill colour.
  QColor FillColor() const;

 protected:
  // Starts at the designed size.
  ccBottomBar(int width, int height, QWidget* parent);

  // Keeps the control's present distance from the right edge on every resize.
  void LockRight(QWidget* control);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::vector<std::pair<QPointer<QWidget>, int>> m_arRightLocked;  // control, right gap
};
