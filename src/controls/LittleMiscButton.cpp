/*
 * Draws a small round button: a light-grey disc with a darker ring, under a picture whose face is
 * cut out by one of three masks. m_clicked (pressed) picks the down mask, else m_toggle (hovered)
 * picks the over mask, else the plain mask. The mouse methods update these two flags and tell the
 * caller whether anything changed, and the caller repaints.
 */
#include "controls/LittleMiscButton.h"

#include <QPainter>

#include "controls/CustomTabGlobals.h"
#include "foundation/PixelRatio.h"

LittleMiscButton::LittleMiscButton(const QImage& data, const QImage& mask, const QImage& over,
                                   const QImage& down)
    : m_data(data), m_mask(mask), m_over(over), m_down(down) {
  // The picture is converted once here. Without one, the button is never hit and never painted.
  if (!data.isNull()) m_pic = data.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The test includes all four edges, so a button w pixels wide takes clicks over w + 1 columns.
bool LittleMiscButton::hit(int px, int py) const {
  if (!visible || m_pic.isNull()) return false;
  return x <= px && px <= x + width() && y <= py && py <= y + height();
}

bool LittleMiscButton::mouseDown(int px, int py) {
  if (!visible) return false;
  m_clicked = hit(px, py);
  return m_clicked;
}

bool LittleMiscButton::mouseDrag(int px, int py) { return mouseDown(px, py); }

// The answer is true only when the hover state flips. Leaving the button drops the pressed look,
// and coming back does not restore it.
bool LittleMiscButton::mouseMove(int px, int py) {
  if (!visible) return false;
  const bool old = m_toggle;
  m_toggle = hit(px, py);
  m_clicked = m_clicked && m_toggle;
  return m_toggle != old;
}

// Clears the pressed state first, then updates the hover state as a move would.
bool LittleMiscButton::mouseUp(int px, int py) {
  m_clicked = false;
  return mouseMove(px, py);
}

void LittleMiscButton::paint(QPainter& g, int dx, int dy) const {
  if (!visible || m_pic.isNull()) return;
  g.save();
  const QImage& mask = m_clicked ? m_down : (m_toggle ? m_over : m_mask);
  const QImage face = CustomTabGlobals::WithMask(m_pic, mask);
  const int w = width();
  const int h = height();
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0xEE, 0xEE, 0xEE));
  g.drawEllipse(QRectF(x + dx, y + dy, w, h));
  g.setBrush(Qt::NoBrush);
  g.setPen(QColor(0xBB, 0xBB, 0xBB));
  // The ring is inset by half a pixel so that its one-pixel stroke falls on whole pixels inside
  // the disc.
  g.drawEllipse(QRectF(x + dx + 0.5, y + dy + 0.5, w - 1, h - 1));
  g.drawImage(x + dx, y + dy, face);
  g.restore();
}
