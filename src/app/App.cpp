#include "app/App.h"

#include <QMenuBar>

#include "foundation/AppServices.h"
#include "foundation/ManagerMenuBar.h"
#include "foundation/StandardMenuCommands.h"

namespace {
App* g_app = nullptr;
}

App::App() {
  g_app = this;
  setMenuBar(ManagerMenuBar::Instance());
  StandardMenuCommands::Install();
}

App::~App() {
  if (g_app == this) g_app = nullptr;
}

App* App::Instance() { return g_app; }

void App::setMenuBar(QMenuBar* menuBar) {
  m_oMenuBar = menuBar;
  AppServices::SetMenuBar(menuBar);
}
