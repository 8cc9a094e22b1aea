#include <gtest/gtest.h>

#include "app/App.h"
#include "foundation/AppServices.h"
#include "foundation/MenuBarItems.h"
#include "foundation/ManagerMenuBar.h"
#include "foundation/MenuItem.h"

namespace {

TEST(App, StartUpMakesTheSharedMenuBarTheApplicationsOwn) {
  EXPECT_EQ(App::Instance(), nullptr);
  App app;
  EXPECT_EQ(App::Instance(), &app);
  EXPECT_EQ(app.MenuBar(), ManagerMenuBar::Instance());
  EXPECT_EQ(AppServices::MenuBar(), app.MenuBar());
  EXPECT_EQ(FilePrint(), MenuItem::Find(app.MenuBar(), "FilePrint"));
}

}  // namespace
