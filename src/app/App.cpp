/*
 * Sets up the one application object and ties the widget-free layers to it. The constructor
 * records the object for Instance(), names the application, installs the shared menu bar and the
 * standard menu commands, binds the About item, and hands AppServices its alert, progress,
 * data-folder, unhandled-exception and Getting Started hooks. The destructor tears down in a fixed
 * order: main window, deferred deletions, database, lock. Only then does it clear those hooks, and
 * only if this object is still the registered one. Bug reports raised on other threads are
 * reposted to the object's own thread before the report is built.
 */
#include "app/App.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QThread>

#include "app/AppVersion.h"
#include "app/ZNT_clsBugReporter.h"
#include "app/winAboutBox.h"
#include "app/winGettingStarted.h"
#include "database/DataFile.h"
#include "foundation/AppServices.h"
#include "foundation/MainThread.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/AppGettingStarted.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/StandardMenuCommands.h"
#include "foundation/widgets/WindowPlacement.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_winProgress.h"
#include "library/LibraryLock.h"
#include "mainwindow/winManager.h"

namespace {
// Set by the constructor and cleared by the destructor, which clears it only while it still points
// at the object being destroyed.
App* g_app = nullptr;

const QString kAboutItem = QStringLiteral("HelpAboutSheafwell");
}  // namespace

App::App() {
  g_app = this;
  QCoreApplication::setApplicationName(QString::fromLatin1(AppVersion::kName));
  QCoreApplication::setApplicationVersion(AppVersion::ShortVersion());
  setMenuBar(ManagerMenuBar::Instance());
  StandardMenuCommands::Install();
  MenuHandlers::Bind(nullptr, kAboutItem, [this] { return _HelpAboutSheafwell_Action(); });
  // The layers without widgets show their dialogs through these.
  AppServices::SetAlertPresenter(&ZNT::Alert);
  AppServices::SetProgressPresenter(&ZNT_winProgress::RunModal);
  AppServices::SetDataFolderProvider(&App::DataFolder);

  AppServices::SetUnhandledExceptionHandler(
      [this](std::exception_ptr error, const QString& location) {
        // Unhandled exceptions are reported with an empty message; only location and the exception
        // itself describe them.
        BugReport(error, location, QString());
      });
  AppServices::SetGettingStarted([](QWidget* owner, bool atStartUp, const QString& libraryFolder,
                                    const AppServices::ImportFiles& importFiles) {
    ShowGettingStarted(owner, atStartUp, libraryFolder, importFiles);
  });
}

App::~App() {
  // The window and its threads go before the library database closes, and
  // so do the windows closed with it (full-screen readers, whose page
  // renderers would otherwise still be drawing while the program ends).
  m_wManager.reset();
  // Flushes objects queued with deleteLater during the window's teardown, so their destructors
  // still find the database open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  DataFile::Close();
  // The lock goes only after the database has closed, so no other program can open the library
  // while this one still has it open.
  m_oLock.reset();
  // When a later App has replaced this one as the registered object, the hooks now belong to it
  // and stay in place.
  if (g_app != this) return;
  g_app = nullptr;
  AppServices::SetGettingStarted({});
  AppServices::SetUnhandledExceptionHandler({});
  AppServices::SetDataFolderProvider(nullptr);
  AppServices::SetAlertPresenter(nullptr);
  AppServices::SetProgressPresenter(nullptr);
  MenuHandlers::Unbind(nullptr, kAboutItem);
}

App* App::Instance() { return g_app; }

void App::setMenuBar(QMenuBar* menuBar) {
  // A QPointer, so MenuBar() reads nullptr once the menu bar is destroyed; AppServices gets the
  // same bar so both views agree.
  m_oMenuBar = menuBar;
  AppServices::SetMenuBar(menuBar);
}

QString App::RightsLine() {
  return tr("Copyright \u00a9 %1. All rights reserved.").arg(QString::fromLatin1(kCompanyName));
}

void App::BugReport(std::exception_ptr error, const QString& location, const QString& message) {
  // The report window must be built on the object's own thread; the exception_ptr copy in the
  // lambda keeps the exception alive until then.
  if (QThread::currentThread() != thread()) {
    PostToMainThread(this, [this, error, location, message] { BugReport(error, location, message); });
    return;
  }
  ZNT_clsBugReporter reporter;
  reporter.sCompanyName = QString::fromLatin1(kCompanyName);
  reporter.sProductName =
      QString::fromLatin1(AppVersion::kName) + QLatin1Char(' ') + AppVersion::ShortVersion();
  reporter.sEmailAddress = ZNT_Preferences::StringValue(
      QString::fromLatin1(kSupportEmailKey), QString::fromLatin1(kSupportEmailAddress));
  reporter.Report(error, location, message);
}

bool App::_HelpAboutSheafwell_Action() {
  winAboutBox* box = winAboutBox::Instance();
  box->Name()->setText(QString::fromLatin1(AppVersion::kName));
  box->Information()->setText(tr("Build: ") + QString::number(AppVersion::NonReleaseVersion()));
  box->Credits()->setText(RightsLine());
  // A new box opens over the window the user works in, wholly on its screen;
  // one already open stays where the user put it.
  if (!box->isVisible()) {
    QWidget* owner = QApplication::activeWindow();
    // With no active window, or with the box itself active, the box is placed over the main window
    // instead.
    if (!owner || owner == box) owner = MainWindow();
    WindowPlacement::PlaceOver(box, owner);
  }
  box->show();
  // Raising and activating also bring an already open box in front of the user's window.
  box->raise();
  box->activateWindow();
  return true;
}
