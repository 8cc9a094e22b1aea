/*
 * Filters key presses. keyPressEvent turns Backspace and Delete that carry no text into characters
 * 8 and 127, then asks RefusesKey. A refused key is swallowed by accepting the event without
 * passing it to QLineEdit.
 */
#include "controls/CNumbersOnly.h"

#include <QKeyEvent>

CNumbersOnly::CNumbersOnly(QWidget* parent) : QLineEdit(parent) {}

bool CNumbersOnly::CheckIfTawice() const {
  return text().contains(QLatin1Char(',')) || text().contains(QLatin1Char('.'));
}

bool CNumbersOnly::RefusesKey(const QString& key) {
  if (KeyDown && KeyDown(key)) return true;
  // Keys without text (arrows, function keys) are control keys.
  const int code = key.isEmpty() ? 0 : key.at(0).unicode();
  // Backspace, as code 8, passes as a code below 32.
  if ((key >= QLatin1String("0") && key <= QLatin1String("9")) || code < 32 || code == 127 ||
      key == QLatin1String("-")) {
    return false;
  }
  // A second separator is refused whichever the first one was, so typing ',' after '1.5' is
  // refused.
  if (code == ',' || code == '.') return CheckIfTawice();
  return true;
}

void CNumbersOnly::keyPressEvent(QKeyEvent* event) {
  QString key = event->text();
  if (key.isEmpty()) {
    switch (event->key()) {
      case Qt::Key_Backspace: key = QString(QChar(8)); break;
      case Qt::Key_Delete: key = QString(QChar(127)); break;
      default: break;
    }
  }
  if (RefusesKey(key)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
