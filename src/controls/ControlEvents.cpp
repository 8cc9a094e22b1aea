/*
 * Turns a key event into the string that the controls' key handlers expect. Text the key types
 * comes first; otherwise a fixed table gives one-character codes for the editing and moving keys.
 */
#include "controls/ControlEvents.h"

#include <QKeyEvent>

namespace ControlEvents {

QString KeyString(const QKeyEvent& event) {
  // Because text is checked first, any key that types text reports that text and never reaches the
  // table below.
  if (!event.text().isEmpty()) return event.text();
  switch (event.key()) {
    case Qt::Key_Backspace:
      return QString(QChar(8));
    case Qt::Key_Delete:
      return QString(QChar(127));
    case Qt::Key_Return:
      return QString(QChar(13));
    // The keypad Enter key gets 3, which keeps it apart from Return's 13.
    case Qt::Key_Enter:
      return QString(QChar(3));
    case Qt::Key_Tab:
      return QString(QChar(9));
    case Qt::Key_Escape:
      return QString(QChar(27));
    case Qt::Key_Home:
      return QString(QChar(1));
    case Qt::Key_End:
      return QString(QChar(4));
    case Qt::Key_PageUp:
      return QString(QChar(11));
    case Qt::Key_PageDown:
      return QString(QChar(12));
    case Qt::Key_Left:
      return QString(QChar(28));
    case Qt::Key_Right:
      return QString(QChar(29));
    case Qt::Key_Up:
      return QString(QChar(30));
    case Qt::Key_Down:
      return QString(QChar(31));
    default:
      return QString();
  }
}

}  // namespace ControlEvents
