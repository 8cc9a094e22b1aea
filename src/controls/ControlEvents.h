#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QKeyEvent;

// Small helpers shared by the self-drawn controls' event handlers.
namespace ControlEvents {

// The key as a string of characters, the way the controls' key events report
// it: the text the key types or, for the editing and moving keys that type
// none, their classic character codes (Backspace 8, Delete 127, Return 13,
// the arrows 28 to 31 and so on). Other keys give the empty string.
QString KeyString(const QKeyEvent& event);

// The controls' hit test: 0 <= x <= width and 0 <= y <= height, so the column
// and row one past the last pixel still count as inside.
inline bool Inside(const QPoint& point, const QSize& size) {
  return point.x() >= 0 && point.x() <= size.width() && point.y() >= 0 &&
         point.y() <= size.height();
}

}  // namespace ControlEvents
