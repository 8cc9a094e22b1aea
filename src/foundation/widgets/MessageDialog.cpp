/*
 * Maps the dialog's fields onto a QMessageBox on the stack, runs it through ZNT::RunModal, and
 * turns the button that was clicked back into a ZNT alert code by comparing it with the buttons it
 * added.
 */
#include "foundation/widgets/MessageDialog.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "foundation/AlertCodes.h"
#include "foundation/widgets/ZNT_Modal.h"

namespace {

// kDefaultIcon (-1), and any value other than the four named ones, falls to NoIcon.
QMessageBox::Icon BoxIcon(int icon) {
  switch (icon) {
    case MessageDialog::kNote: return QMessageBox::Information;
    case MessageDialog::kCaution: return QMessageBox::Warning;
    case MessageDialog::kStop: return QMessageBox::Critical;
    case MessageDialog::kQuestion: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int MessageDialog::ShowModalWithin(QWidget* window) const {
  if (window) {
    window->show();
    window->raise();
    window->activateWindow();
  }
  QMessageBox box(window);
  // Without a window there is nothing to be modal within, so the box blocks the whole application
  // instead.
  box.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
  box.setIcon(BoxIcon(Icon));
  box.setWindowTitle(Title);
  // Messages may hold titles and names typed by the user: shown as they are.
  box.setTextFormat(Qt::PlainText);
  box.setText(Message);
  box.setInformativeText(Explanation);
  // setTextFormat covers only the main text, so the explanation's label is looked up by its object
  // name and made plain too; if no such child exists, it keeps the default format.
  if (auto* info = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
    info->setTextFormat(Qt::PlainText);

  QPushButton* action = box.addButton(ActionButton.Caption, QMessageBox::AcceptRole);
  QPushButton* alternate = AlternateActionButton.Visible
                               ? box.addButton(AlternateActionButton.Caption, QMessageBox::DestructiveRole)
                               : nullptr;
  QPushButton* cancel =
      CancelButton.Visible ? box.addButton(CancelButton.Caption, QMessageBox::RejectRole) : nullptr;
  box.setDefaultButton(action);
  // With no Cancel button, Escape presses the action button, so the result is kAlertAction.
  box.setEscapeButton(cancel ? static_cast<QAbstractButton*>(cancel) : action);

  ZNT::RunModal(box);
  const QAbstractButton* pressed = box.clickedButton();
  if (!pressed) return ZNT::kAlertNone;
  if (pressed == action) return ZNT::kAlertAction;
  if (pressed == alternate) return ZNT::kAlertAlternate;
  if (pressed == cancel) return ZNT::kAlertCancel;
  return ZNT::kAlertNone;
}
