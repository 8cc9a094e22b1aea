#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include <thread>

#include "app/App.h"
#include "foundation/AppServices.h"
#include "foundation/MenuBarItems.h"
#include "foundation/ManagerMenuBar.h"
#include "foundation/MenuItem.h"
#include "foundation/ZNT_Alert.h"

namespace {

TEST(App, StartUpMakesTheSharedMenuBarTheApplicationsOwn) {
  EXPECT_EQ(App::Instance(), nullptr);
  App app;
  EXPECT_EQ(App::Instance(), &app);
  EXPECT_EQ(app.MenuBar(), ManagerMenuBar::Instance());
  EXPECT_EQ(AppServices::MenuBar(), app.MenuBar());
  EXPECT_EQ(FilePrint(), MenuItem::Find(app.MenuBar(), "FilePrint"));
}

// What a lower layer tells the user, from whatever thread, appears in a
// message box shown by the main thread.
TEST(App, TellsTheUserInAMessageBoxOnTheMainThread) {
  App app;
  QStringList shown;
  ZNT::SetAlertResponder([&](QMessageBox& box) -> QAbstractButton* {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    shown << box.text() << box.informativeText();
    return box.buttons().value(0);
  });
  std::thread worker([] { AppServices::TellUser("The library file is damaged.", "Why and what to do."); });
  worker.join();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
  EXPECT_EQ(shown, QStringList({"The library file is damaged.", "Why and what to do."}));
  ZNT::SetAlertResponder(nullptr);
}

}  // namespace
