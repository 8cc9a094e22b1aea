/*
 * Test helpers that stand in for the user at message dialogs. AlertAnswerer installs a responder
 * through ZNT::SetAlertResponder that records each dialog's icon, texts, buttons, roles and
 * modality into m_shown, picks the button to press, and removes the responder on destruction.
 * AppAlerts points AppServices' alert presenter at ZNT::Alert for its lifetime and clears it
 * afterwards.
 */
#include "alert_fixture.h"

#include <QAbstractButton>
#include <QPushButton>

#include "foundation/AppServices.h"
#include "foundation/widgets/ZNT_Alert.h"

namespace testsupport {
namespace {

// A null button, as when a dialog has no default or escape button, is recorded as an empty
// caption.
QString Caption(const QAbstractButton* button) { return button ? button->text() : QString(); }

QString RoleName(QMessageBox::ButtonRole role) {
  switch (role) {
    case QMessageBox::AcceptRole: return QStringLiteral("accept");
    case QMessageBox::RejectRole: return QStringLiteral("reject");
    case QMessageBox::DestructiveRole: return QStringLiteral("destructive");
    // Any other role, such as YesRole or HelpRole, is reported as other.
    default: return QStringLiteral("other");
  }
}

}  // namespace

AlertAnswerer::AlertAnswerer(const QString& press) : AlertAnswerer(QStringList{press}) {}

AlertAnswerer::AlertAnswerer(const QStringList& presses) {
  ZNT::SetAlertResponder([this, presses](QMessageBox& box) -> QAbstractButton* {
    // The n-th dialog takes the n-th caption, where n is how many dialogs were recorded before it,
    // and past the end value() falls back to the last one. Example: presses {"Keep", "OK"} answer
    // the first dialog with Keep and every later one with OK. An empty list or an empty caption
    // presses nothing.
    const QString press =
        presses.isEmpty() ? QString() : presses.value(m_shown.size(), presses.last());
    ShownAlert shown;
    shown.icon = box.icon();
    shown.title = box.windowTitle();
    shown.text = box.text();
    shown.explanation = box.informativeText();
    shown.defaultButton = Caption(box.defaultButton());
    shown.escapeButton = Caption(box.escapeButton());
    shown.windowModal = box.windowModality() == Qt::WindowModal;
    QAbstractButton* pressed = nullptr;
    for (QAbstractButton* button : box.buttons()) {
      shown.buttons << button->text();
      shown.roles << RoleName(box.buttonRole(button));
      // When several buttons share the caption the last one wins, and when none matches, pressed
      // stays null.
      if (!press.isEmpty() && button->text() == press) pressed = button;
    }
    m_shown << shown;
    return pressed;
  });
}

// The responder captures this, so it must be cleared before the object goes away.
AlertAnswerer::~AlertAnswerer() { ZNT::SetAlertResponder({}); }

QStringList AlertAnswerer::Texts() const {
  QStringList texts;
  for (const ShownAlert& shown : m_shown) texts << shown.text;
  return texts;
}

AppAlerts::AppAlerts() { AppServices::SetAlertPresenter(&ZNT::Alert); }

AppAlerts::~AppAlerts() { AppServices::SetAlertPresenter(nullptr); }

}  // namespace testsupport
