#pragma once

#include <QString>

class QWidget;

// A message dialog set up field by field: icon, title, message, explanation
// and up to three buttons, run modal within one window (window-modal, so the
// other windows stay usable). Run through ZNT::RunModal, so that tests answer
// it with a modal responder. Main thread only.
//
//   MessageDialog dialog;
//   dialog.Message = "Delete it?";
//   dialog.ActionButton.Caption = "Delete";
//   dialog.CancelButton.Visible = true;
//   if (dialog.ShowModalWithin(window) == ZNT::kAlertCancel) return;
class MessageDialog {
 public:
  // The icon values; kDefaultIcon leaves the dialog's own.
  enum Icon : int { kDefaultIcon = -1, kNote = 0, kCaution = 1, kStop = 2, kQuestion = 3 };

  struct Button {
    QString Caption;
    bool Visible = false;
  };

  int Icon = kDefaultIcon;
  QString Title;
  QString Message;
  QString Explanation;
  // The default button; always shown.
  Button ActionButton{QStringLiteral("OK"), true};
  // Dismisses the dialog, also on Escape.
  Button CancelButton{QStringLiteral("Cancel"), false};
  // The third choice; shown as a destructive one.
  Button AlternateActionButton{QStringLiteral("Don't Save"), false};

  // Brings the window to the front and shows the dialog modal within it.
  // Returns the button pressed as a ZNT::AlertResult (kAlertNone when the
  // dialog was closed without one).
  int ShowModalWithin(QWidget* window) const;
};
