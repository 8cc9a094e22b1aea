#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include "app/App.h"
#include "app/winGettingStarted.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/progressworker_fixture.h"
#include "foundation/widgets/AppGettingStarted.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "foundation/widgets/ZNT_winProgress.h"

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

// The layers without widgets reach the dialogs through the services the
// application installs, for as long as the application object lives.
TEST(App, StartUpInstallsTheDialogs) {
  QStringList shown;
  ZNT::SetAlertResponder([&](QMessageBox& box) -> QAbstractButton* {
    shown << box.text();
    return box.buttons().value(0);
  });
  {
    App app;
    EXPECT_EQ(AppServices::Alert(ZNT::kAlertCaution, "Cannot start", "e"), ZNT::kAlertAction);

    testsupport::ProgressWorker worker;
    std::atomic<bool> go{false};
    worker.work = [&](testsupport::ProgressWorker&) {
      while (!go) QThread::msleep(2);
    };
    bool underWindow = false;
    QTimer::singleShot(50, [&] {
      underWindow = qobject_cast<ZNT_winProgress*>(QApplication::activeModalWidget());
      go = true;
    });
    AppServices::RunWithProgress(worker);
    EXPECT_TRUE(underWindow);
  }
  EXPECT_EQ(AppServices::Alert(ZNT::kAlertCaution, "After the end", "e"), ZNT::kAlertNone);
  ZNT::SetAlertResponder({});
  EXPECT_EQ(shown, QStringList{"Cannot start"});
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
