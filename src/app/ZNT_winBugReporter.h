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
// description and the stack. "Cancel" and the close box send nothing. When
// the mail program does not take the message, the window stays open with the
// description as typed, so that the user can try again or copy it.
class ZNT_winBugReporter : public QDialog {
  Q_OBJECT

 public:
  explicit ZNT_winBugReporter(QWidget* parent = nullptr);
  ~ZNT_winBugReporter() override;

  QString sCompanyName;
  QString sEmailAddress;
  QString sProductName;

  // Shows the window modally until the report has been handed to the mail
  // program or the user gave up, and closes it then.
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

  // The mail body of a report. A "mailto:" address is handed to the mail
  // program as one command argument, which the system limits to 128 KiB, so
  // the body takes at most kMaxEncodedBody bytes once percent-encoded: a
  // description too long for that keeps its start, followed by a line saying
  // that the rest was cut. The stack and the other parts stay whole (should
  // they alone be too long, the end of the body is cut the same way).
  static constexpr qsizetype kMaxEncodedBody = 64 * 1024;
  static QString MailBody(const QString& message, const QString& location,
                          const QString& description, const QString& stack,
                          const QString& otherMessages);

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
  // The report being asked about, for ok_Action.
  QString m_sReportMessage;
  QString m_sLocation;
  QString m_sOtherMessages;
  QString m_sStack;
  QLabel* m_stMessage = nullptr;
  QPlainTextEdit* m_userDescription = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_ok = nullptr;
};
