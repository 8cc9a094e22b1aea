/*
 * Records each message box shown through the modal hook and presses a scripted button. The
 * destructor clears the hook again. Texts() lists the messages in the order shown.
 */
#include "dialog_fixture.h"

#include <QAbstractButton>
#include <QPushButton>

#include "foundation/widgets/ZNT_Modal.h"

namespace wintest {
namespace {

QString RoleName(QMessageBox::ButtonRole role) {
  switch (role) {
    case QMessageBox::AcceptRole: return QStringLiteral("accept");
    case QMessageBox::RejectRole: return QStringLiteral("reject");
    case QMessageBox::DestructiveRole: return QStringLiteral("destructive");
    default: return QStringLiteral("other");
  }
}

}  // namespace

DialogAnswerer::DialogAnswerer(QStringList presses) {
  ZNT::SetModalResponder([this, presses](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    // Dialogs that are not message boxes are neither recorded nor answered.
    if (!box) return;
    // Picked by how many boxes were shown so far, repeating the last once the list runs out.
    // {"Cancel","Delete"} presses Cancel and then Delete for every later box. An empty list
    // presses nothing.
    const QString press = presses.isEmpty() ? QString() : presses.value(m_shown.size(), presses.last());
    ShownDialog shown;
    shown.icon = box->icon();
    shown.title = box->windowTitle();
    shown.text = box->text();
    shown.explanation = box->informativeText();
    shown.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    shown.windowModal = box->windowModality() == Qt::WindowModal;
    QAbstractButton* pressed = nullptr;
    for (QAbstractButton* button : box->buttons()) {
      // Each button is recorded as "caption/role".
      shown.buttons << button->text() + QLatin1Char('/') + RoleName(box->buttonRole(button));
      if (!press.isEmpty() && button->text() == press) pressed = button;
    }
    m_shown << shown;
    // The click comes after the box is recorded, so the record exists even if the click leads to
    // another dialog.
    if (pressed) pressed->click();
  });
}

DialogAnswerer::~DialogAnswerer() { ZNT::SetModalResponder({}); }

QStringList DialogAnswerer::Texts() const {
  QStringList texts;
  for (const ShownDialog& shown : m_shown) texts << shown.text;
  return texts;
}

}  // namespace wintest
