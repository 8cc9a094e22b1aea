#pragma once

// Message dialogs answered in place of a person, with what they showed.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace wintest {

struct ShownDialog {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QString explanation;
  // "caption/role" in the dialog's order; role is accept, reject, destructive or other.
  QStringList buttons;
  QString defaultButton;
  bool windowModal = false;
};

// While it lives, answers every message dialog run through ZNT::RunModal
// (the window's own dialogs) by pressing the button with
// the next caption of the list (the last one from then on; none for an
// empty caption).
class DialogAnswerer {
 public:
  explicit DialogAnswerer(QStringList presses);
  ~DialogAnswerer();
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  const QList<ShownDialog>& Shown() const { return m_shown; }
  // The texts of the dialogs shown, in order.
  QStringList Texts() const;

 private:
  QList<ShownDialog> m_shown;
};

}  // namespace wintest
