#include "app/App.h"

#include <QApplication>
#include <QMenuBar>

#include "foundation/AppServices.h"
#include "foundation/ManagerMenuBar.h"
#include "foundation/StandardMenuCommands.h"
#include "foundation/ZNT_Alert.h"

namespace {
App* g_app = nullptr;
}

App::App() {
  g_app = this;
  setMenuBar(ManagerMenuBar::Instance());
  StandardMenuCommands::Install();
  // Lower layers tell the user from any thread; the message box is shown by
  // the main thread.
  AppServices::SetUserNotifier([](const QString& message, const QString& explanation) {
    QMetaObject::invokeMethod(
        qApp,
        [message, explanation] {
          AppServices::Guard(QStringLiteral("App::TellUser"), [&] {
            ZNT::Alert(ZNT::kAlertStop, message, explanation, QString(), QString(), QString());
          });
        },
        Qt::QueuedConnection);
  });
}

App::~App() {
  AppServices::SetUserNotifier(nullptr);
  if (g_app == this) g_app = nullptr;
}

App* App::Instance() { return g_app; }

void App::setMenuBar(QMenuBar* menuBar) {
  m_oMenuBar = menuBar;
  AppServices::SetMenuBar(menuBar);
}
