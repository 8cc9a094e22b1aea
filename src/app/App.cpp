#include "app/App.h"

#include <QMenuBar>
#include <QThread>

#include "database/DataFile.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/StandardMenuCommands.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_winProgress.h"
#include "mainwindow/winManager.h"

namespace {
App* g_app = nullptr;
}

App::App() {
  g_app = this;
  setMenuBar(ManagerMenuBar::Instance());
  StandardMenuCommands::Install();
  // The layers without widgets show their dialogs through these.
  AppServices::SetAlertPresenter(&ZNT::Alert);
  AppServices::SetProgressPresenter(&ZNT_winProgress::RunModal);
  AppServices::SetDataFolderProvider(&App::DataFolder);
  AppServices::SetUnhandledExceptionHandler(
      [this](std::exception_ptr error, const QString& location) { BugReport(error, location, QString()); });
}

App::~App() {
  // The window and its threads go before the library database closes.
  m_wManager.reset();
  DataFile::Close();
  if (g_app != this) return;
  g_app = nullptr;
  AppServices::SetUnhandledExceptionHandler(nullptr);
  AppServices::SetDataFolderProvider(nullptr);
  AppServices::SetAlertPresenter(nullptr);
  AppServices::SetProgressPresenter(nullptr);
}

App* App::Instance() { return g_app; }

void App::setMenuBar(QMenuBar* menuBar) {
  m_oMenuBar = menuBar;
  AppServices::SetMenuBar(menuBar);
}

void App::BugReport(std::exception_ptr error, const QString& location, const QString& message) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, error, location, message] { BugReport(error, location, message); },
        Qt::QueuedConnection);
    return;
  }
  QString description;
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    description = QString::fromLatin1(e.TypeName()) + QStringLiteral(": ") + e.Message();
  } catch (const std::exception& e) {
    description = QString::fromLocal8Bit(e.what());
  } catch (...) {
    description = QStringLiteral("An unknown error");
  }
  QString explanation = description + QStringLiteral("\nLocation: ") + location;
  if (!message.isEmpty()) explanation += QLatin1Char('\n') + message;
  ZNT::Alert(ZNT::kAlertStop, QStringLiteral("An unexpected error occurred"), explanation,
             QString(), QString(), QString());
}
