#pragma once

#include <QString>

#include <functional>

#include "foundation/AlertCodes.h"

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace ZNT {

// The program's one message dialog: an icon code (AlertIcon; any other code
// shows no icon), a message, an explanation and up to three buttons; returns
// the button pressed (AlertResult, kAlertNone when the dialog was closed
// without one). The action button is always shown and is the default ("OK"
// when its caption is empty); the cancel and alternate buttons only when
// their captions are not empty. Escape answers cancel, or the action when
// there is no cancel button. Texts are shown as they are, never as markup.
// Main thread only.
//
//   if (ZNT::AlertWithin(window, ZNT::kAlertQuestion, "Delete it?", QString(),
//                        "Delete", "Cancel", QString()) != ZNT::kAlertAction)
//     return;
//
// Alert is modal for the whole application, over the active window. Layers
// below the widgets reach it through AppServices::Alert.
int Alert(int iconCode, const QString& message, const QString& explanation,
          const QString& actionCaption, const QString& cancelCaption,
          const QString& alternateCaption);

// The same dialog, modal within the window only: the window is brought to
// the front first and the other windows stay usable. An empty title keeps
// the application's name in the dialog's title bar. Without a window it is
// Alert.
int AlertWithin(QWidget* window, int iconCode, const QString& message, const QString& explanation,
                const QString& actionCaption, const QString& cancelCaption,
                const QString& alternateCaption, const QString& title = QString());

// Answers every message dialog in place of a person: when set, Alert and
// AlertWithin hand it the dialog they built instead of showing it, and take
// the returned button (nullptr for none) as the one pressed. Unset with an
// empty function.
using AlertResponder = std::function<QAbstractButton*(QMessageBox&)>;
void SetAlertResponder(AlertResponder responder);

}  // namespace ZNT
