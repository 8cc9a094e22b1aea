#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>

class LibraryLock;
class winManager;

// The application object: one instance, created at start-up after the
// QApplication and before the event loop runs, and kept until the program
// ends. Creating it makes the shared ManagerMenuBar the application's menu
// bar, binds the About item, makes App.DataFolder the folder of the lower
// layers' files, makes the bug reporter the last-chance handler of exceptions
// and offers the Getting Started assistant to the main window
// (AppServices::ShowGettingStarted).
//
// The program runs as Main() has it: start-up, the event loop until the main
// window closes, then the end. Destroying the object destroys the main window
// and then closes the library database.
class App : public QObject {
  Q_OBJECT

 public:
  App();
  ~App() override;

  // The running application object, or nullptr before start-up made it.
  static App* Instance();

  // The whole run, once the QApplication exists: makes the application
  // object, starts up, runs the event loop until the main window closes and
  // ends. Answers the program's exit status: EXIT_FAILURE when start-up
  // failed (no window was made).
  static int Main();

  // The application's menu bar; also what AppServices::MenuBar() gives the
  // lower layers.
  QMenuBar* MenuBar() const { return m_oMenuBar.data(); }
  void setMenuBar(QMenuBar* menuBar);

  // Start-up: loads the preferences, makes sure the library folder exists,
  // takes its LibraryLock, makes sure its database "Library.rsd" exists and
  // is open, then makes and shows the main window and offers the Getting
  // Started assistant. When another program holds the library, something
  // stands in the way of its lock, the database cannot be created or
  // opened, or start-up fails otherwise, the user is told (why, where it is
  // known) and it answers false: the program ends there, without a window
  // and without having changed the library.
  bool Event_Open();
  // The end of the program: saves the preferences.
  void Event_Close();

  // The library folder ("Sheafwell" in the user's Documents folder); empty
  // before start-up made it.
  QString Library() const { return m_fLibrary; }
  // The application-data folder ("Sheafwell" in the user's data folder),
  // made when missing; empty when the user has no data folder. Raises
  // ZNT_FileException when the folder cannot be made. Any thread.
  static QString DataFolder();

  // The main window, once start-up made it.
  winManager* MainWindow() const { return m_wManager.get(); }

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
  bool CreateDataFolderIfRequired();

  QPointer<QMenuBar> m_oMenuBar;
  QString m_fLibrary;
  // Held from start-up until the library database has closed.
  std::unique_ptr<LibraryLock> m_oLock;
  std::unique_ptr<winManager> m_wManager;
};
