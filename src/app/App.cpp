#include "app/App.h"

#include <QMenuBar>

#include "foundation/AppServices.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/StandardMenuCommands.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_winProgress.h"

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
}

App::~App() {
  if (g_app != this) return;
  g_app = nullptr;
  AppServices::SetAlertPresenter(nullptr);
  AppServices::SetProgressPresenter(nullptr);
}

App* App::Instance() { return g_app; }

void App::setMenuBar(QMenuBar* menuBar) {
  m_oMenuBar = menuBar;
  AppServices::SetMenuBar(menuBar);
}
