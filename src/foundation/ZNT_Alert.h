#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QMessageBox;

namespace ZNT {

// Icon codes of Alert.
enum AlertIcon : int {
  kAlertStop = 0,
  kAlertNote = 1,
  kAlertCaution = 2,
  kAlertNoIcon = 3,
  kAlertQuestion = 4,
};

// What Alert returns: the button the user pressed.
enum AlertResult : int {
  kAlertNone = 0,
  kAlertAction = 1,
  kAlertCancel = 2,
  kAlertAlternate = 3,
};

// Shows a modal message dialog and returns the button pressed. Codes outside
// AlertIcon keep the dialog's default icon. The action button is always shown
// ("OK" when its caption is empty); the cancel and alternate buttons only when
// their captions are not empty. Main thread only.
int Alert(int iconCode, const QString& message, const QString& explanation,
          const QString& actionCaption, const QString& cancelCaption,
          const QString& alternateCaption);

// Answers dialogs in place of a person: when set, Alert hands it the dialog
// it built instead of showing it, and takes the returned button (nullptr for
// none) as the one pressed. Unset with an empty function.
using AlertResponder = std::function<QAbstractButton*(QMessageBox&)>;
void SetAlertResponder(AlertResponder responder);

}  // namespace ZNT
