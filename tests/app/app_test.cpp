#include <gtest/gtest.h>

#include "app/App.h"
#include "app/winGettingStarted.h"
#include "foundation/AppServices.h"
#include "foundation/ZNT_Modal.h"
#include "foundation/ZNT_Preferences.h"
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

// The main window reaches the assistant through the application services.
TEST(App, OffersTheGettingStartedAssistantToTheMainWindow) {
  ZNT_Preferences::TestSetup();
  ZNT_Preferences::setBooleanValue("DoNotShowGettingStarted", false);
  int shown = 0;
  ZNT::SetModalResponder([&shown](QDialog& dialog) {
    if (qobject_cast<winGettingStarted*>(&dialog)) ++shown;
  });
  {
    App app;
    AppServices::ShowGettingStarted(nullptr, true, QString(), {});
    EXPECT_EQ(shown, 1);
  }
  AppServices::ShowGettingStarted(nullptr, true, QString(), {});
  EXPECT_EQ(shown, 1);
  ZNT::SetModalResponder({});
}

}  // namespace
