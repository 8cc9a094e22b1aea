#include "alert_fixture.h"

#include <QAbstractButton>
#include <QPushButton>

#include "foundation/widgets/ZNT_Alert.h"

namespace testsupport {
namespace {
QString Caption(const QAbstractButton* button) { return button ? button->text() : QString(); }
}  // namespace

AlertAnswerer::AlertAnswerer(const QString& press) : m_presses{press}, m_bRepeat(true) {
  Answer();
}

AlertAnswerer::AlertAnswerer(const QStringList& presses) : m_presses(presses) { Answer(); }

QString AlertAnswerer::NextPress() {
  if (m_bRepeat) return m_presses.value(0);
  return m_iNext < m_presses.size() ? m_presses[m_iNext++] : QString();
}

void AlertAnswerer::Answer() {
  ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
    const QString press = NextPress();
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
