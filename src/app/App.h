#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>

// The application object: one instance, created at start-up after the
// QApplication and before the event loop runs, and kept until the program
// ends. Creating it makes the shared ManagerMenuBar the application's menu
// bar, binds the About item, makes the bug reporter the last-chance handler
// of exceptions and offers the Getting Started assistant to the main window
// (AppServices::ShowGettingStarted).
class App : public QObject {
  Q_OBJECT

 public:
  App();
  ~App() override;

  // The running application object, or nullptr before start-up made it.
  static App* Instance();

  // The application's menu bar; also what AppServices::MenuBar() gives the
  // lower layers.
  QMenuBar* MenuBar() const { return m_oMenuBar.data(); }
  void setMenuBar(QMenuBar* menuBar);

  // Shows the bug report for an exception that nothing else handled, which
  // happened at location; the program goes on. Called on another thread, the
  // report is shown on the main thread.
  void BugReport(std::exception_ptr error, const QString& location, const QString& message);

  // The Help menu's About item: fills the About box and shows it.
  bool _HelpAboutSheafwell_Action();

  // The preference that holds the address bug reports are mailed to, and the
  // address used while it is not set.
  static constexpr char kSupportEmailKey[] = "SupportEmailAddress";
  static constexpr char kSupportEmailAddress[] = "support@sheafwell.org";
  // The maker, shown in the bug report window, and its rights line.
  static constexpr char kCompanyName[] = "Sheafwell, LLC";
  static QString RightsLine();

 private:
  QPointer<QMenuBar> m_oMenuBar;
};
