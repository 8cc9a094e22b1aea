#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The report window: asks the user what they were doing when the error
// occurred and, on "E-mail Bug Report", opens a new message to the support
// address in the user's mail program, its subject naming the application and
// its version, its body holding the message, the location, the system, the
// description and the stack. "Cancel" and the close box send nothing.
class ZNT_winBugReporter : public QDialog {
  Q_OBJECT

 public:
  explicit ZNT_winBugReporter(QWidget* parent = nullptr);
  ~ZNT_winBugReporter() override;

  QString sCompanyName;
  QString sEmailAddress;
  QString sProductName;

  // Shows the window modally, then sends the report when the user confirmed
  // it, and closes the window in every case.
  void askToSend(const QString& message, const QString& location, const QString& otherMessages,
                 const QString& stack);
  void askToSend(const QString& message, const QString& location, const QString& stack);
  void askToSend(const QString& message);

  // The subject of a report: the application's name, ":v", the version and
  // "Bug_Report", without any space.
  static QString Subject(const QString& applicationName, int major, int minor, int bug);

  // "OS version: " and the kernel's version cut to three numbers, a blank
  // line, "CPU type: " and the processor's architecture; a part the system
  // does not tell is left out.
  static QString GetSystemInformation();

  // The name of a processor code of the original platform ("G4"), "unknown"
  // for any other.
  static QString typeOfCPU(int code);

  // The controls.
  QLabel* stMessage() const { return m_stMessage; }
  QPlainTextEdit* userDescription() const { return m_userDescription; }
  QPushButton* cancel() const { return m_cancel; }
  QPushButton* ok() const { return m_ok; }

 private slots:
  void cancel_Action();
  void ok_Action();

 private:
  void CreateControls();

  bool okayToSend = false;
  QLabel* m_stMessage = nullptr;
  QPlainTextEdit* m_userDescription = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_ok = nullptr;
};
