#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a message dialog showed.
struct ShownAlert {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QString explanation;
  QStringList buttons;  // captions, in the dialog's order
  QStringList roles;    // each button's role: accept, reject, destructive or other
  QString defaultButton;
  QString escapeButton;
  bool windowModal = false;
};

// Answers every message dialog (ZNT::Alert, ZNT::AlertWithin) while it lives,
// pressing the button with the given caption (none when no button has it),
// and keeps what was shown.
class AlertAnswerer {
 public:
  explicit AlertAnswerer(const QString& press = QString());
  // Presses one caption a dialog, in order; the last is pressed from then on.
  explicit AlertAnswerer(const QStringList& presses);
  ~AlertAnswerer();
  AlertAnswerer(const AlertAnswerer&) = delete;
  AlertAnswerer& operator=(const AlertAnswerer&) = delete;

  const QList<ShownAlert>& Shown() const { return m_shown; }
  // The messages of the dialogs shown, in order.
  QStringList Texts() const;

 private:
  QList<ShownAlert> m_shown;
};

// While it lives, the layers without widgets show their message dialogs
// through ZNT::Alert (AppServices::Alert), as in the application.
class AppAlerts {
 public:
  AppAlerts();
  ~AppAlerts();
  AppAlerts(const AppAlerts&) = delete;
  AppAlerts& operator=(const AppAlerts&) = delete;
};

}  // namespace testsupport
