#pragma once

#include <QImage>

#include "foundation/PixelRatio.h"

class QPainter;

// A tiny round button that lives inside another control's drawing: a light
// disc with a grey rim and an image drawn through one of three masks for the
// normal, hover and pressed looks. The owner hands it pointer positions in
// its own coordinates and repaints when a method answers true.
class LittleMiscButton {
 public:
  LittleMiscButton(const QImage& data, const QImage& mask, const QImage& over, const QImage& down);

  int x = 0;
  int y = 0;
  bool visible = true;

  // Its picture's size, in device-independent pixels.
  int width() const { return PixelRatio::SizeOf(m_pic).width(); }
  int height() const { return PixelRatio::SizeOf(m_pic).height(); }

  // True when the press hits the button; the button then shows pressed.
  bool mouseDown(int px, int py);
  bool mouseDrag(int px, int py);
  // True when the hover state flipped.
  bool mouseMove(int px, int py);
  bool mouseUp(int px, int py);
  // Draws the button at (x + dx, y + dy) of the painter.
  void paint(QPainter& g, int dx, int dy) const;

  bool isPressed() const { return m_clicked; }
  bool isHovered() const { return m_toggle; }

 private:
  bool hit(int px, int py) const;

  QImage m_data;
  QImage m_mask;
  QImage m_over;
  QImage m_down;
  QImage m_pic;
  bool m_toggle = false;
  bool m_clicked = false;
};
