#pragma once

#include <QString>

#include <functional>

#include "foundation/AlertCodes.h"

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace ZNT {

// Shows a modal message dialog and returns the button pressed (AlertResult).
// Codes outside AlertIcon keep the dialog's default icon. The action button is
// always shown ("OK" when its caption is empty); the cancel and alternate
// buttons only when their captions are not empty. Main thread only. Layers
// below the widgets reach it through AppServices::Alert.
int Alert(int iconCode, const QString& message, const QString& explanation,
          const QString& actionCaption, const QString& cancelCaption,
          const QString& alternateCaption);

// The same dialog, modal within the window only: the window is brought to
// the front first and the other windows stay usable.
int AlertWithin(QWidget* window, int iconCode, const QString& message, const QString& explanation,
                const QString& actionCaption, const QString& cancelCaption,
                const QString& alternateCaption);

// Answers dialogs in place of a person: when set, Alert hands it the dialog
// it built instead of showing it, and takes the returned button (nullptr for
// none) as the one pressed. Unset with an empty function.
using AlertResponder = std::function<QAbstractButton*(QMessageBox&)>;
void SetAlertResponder(AlertResponder responder);

}  // namespace ZNT
