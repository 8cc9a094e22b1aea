#pragma once

#include <QWidget>

// A self-drawn control that follows a press of the mouse the way push buttons
// do: pressed inside from the press on, pressed outside while the pointer is
// dragged off it, and Action when the press ends over it (the right and
// bottom edges counting as over it). It composes its look in Render, which
// can paint into any painter; its paint event only calls Render.
class PushCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit PushCanvas(QWidget* parent = nullptr);

  // Paints the control's look for its present state into g at (0, 0).
  virtual void Render(QPainter& g, const QSize& size) = 0;

  // True while a press that began on the control is held over it.
  bool PressedInside() const { return m_bMousePressed && m_bMouseIn; }
  bool MousePressed() const { return m_bMousePressed; }
  bool MouseIn() const { return m_bMouseIn; }

 signals:
  // The press ended over the control at (x, y), in its own coordinates.
  void Action(int x, int y);

 protected:
  // Whether the control takes presses at all.
  virtual bool TakesPress() const { return true; }
  // The control is enabled and its window is the active one.
  bool ActiveAndEnabled() const;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_bMousePressed = false;
  bool m_bMouseIn = false;
};
