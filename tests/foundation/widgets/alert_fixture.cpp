#include "alert_fixture.h"

#include <QAbstractButton>
#include <QPushButton>

#include "foundation/widgets/ZNT_Alert.h"

namespace testsupport {
namespace {
QString Caption(const QAbstractButton* button) { return button ? button->text() : QString(); }
}  // namespace

AlertAnswerer::AlertAnswerer(const QString& press) : AlertAnswerer(QStringList{press}) {}

AlertAnswerer::AlertAnswerer(const QStringList& presses) {
  ZNT::SetAlertResponder([this, presses](QMessageBox& box) -> QAbstractButton* {
    const QString press =
        presses.isEmpty() ? QString() : presses.value(m_shown.size(), presses.last());
    ShownAlert shown{box.icon(), box.text(), box.informativeText(), {},
                     Caption(box.defaultButton()), Caption(box.escapeButton())};
    QAbstractButton* pressed = nullptr;
    for (QAbstractButton* button : box.buttons()) {
      shown.buttons << button->text();
      if (!press.isEmpty() && button->text() == press) pressed = button;
    }
    m_shown << shown;
    return pressed;
  });
}

AlertAnswerer::~AlertAnswerer() { ZNT::SetAlertResponder({}); }

}  // namespace testsupport
