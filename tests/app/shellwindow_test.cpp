// The assistant, the bug reporter and the About box as the running program
// reaches them: started as main starts it, through its main window's menus.

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/App.h"
#include "app/ZNT_winBugReporter.h"
#include "app/winAboutBox.h"
#include "app/winGettingStarted.h"
#include "app_fixture.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "mainwindow/winManager.h"
#include "support/AlertRecorder.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

const QString kPreference = QStringLiteral("DoNotShowGettingStarted");

class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::UseDocumentsFolder(testsupport::MakeTempFolder(QStringLiteral("documents")));
    SaveWish(false);
    m_sPapers = testsupport::MakeTempFolder(QStringLiteral("papers"));
    for (const char* name : {"alpha", "beta", "gamma"}) {
      testsupport::WritePdf(m_sPapers + "/" + name + ".pdf", {QString::fromLatin1(name)});
    }
    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      m_arsAlerts << testsupport::AlertText(box);
      for (QAbstractButton* button : box.buttons()) {
        if (button->text() == m_sPress) return button;
      }
      return nullptr;
    });
    ZNT::SetModalResponder([this](QDialog& dialog) {
      m_arsDialogs << dialog.metaObject()->className();
      if (auto* assistant = qobject_cast<winGettingStarted*>(&dialog)) {
        if (m_assistant) return m_assistant(*assistant);
      }
      if (auto* report = qobject_cast<ZNT_winBugReporter*>(&dialog)) {
        if (m_report) return m_report(*report);
      }
      dialog.reject();
    });
  }

  void TearDown() override {
    if (m_app && m_app->MainWindow()) m_app->MainWindow()->close();
    m_app.reset();
    ZNT::SetAlertResponder({});
    ZNT::SetModalResponder({});
    apptest::ForgetDocumentsFolder();
  }

  // Stores the Getting Started wish where the next start reads it.
  static void SaveWish(bool doNotShow) {
    ZNT_Preferences::TestSetup();
    ZNT_Preferences::setBooleanValue(kPreference, doNotShow);
    ZNT_Preferences::Save(ZNT_Preferences::kFileName);
  }

  // Starts the program as main does, without its event loop.
  winManager& Start() {
    m_app = std::make_unique<App>();
    EXPECT_TRUE(m_app->Event_Open());
    return *m_app->MainWindow();
  }

  // Opens the menu and chooses the item, as a person does.
  void Choose(const QString& item) {
    MenuItem* menuItem = MenuItem::Find(m_app->MenuBar(), item);
    ASSERT_NE(menuItem, nullptr) << item.toStdString();
    MenuUpdater::UpdateMenus();  // as opening its menu does
    ASSERT_TRUE(menuItem->isEnabled()) << item.toStdString();
    menuItem->trigger();
  }

  // Finds the PDF files and ticks those of the test's papers but beta; then
  // Finish.
  void ChooseAllButBeta(winGettingStarted& window) {
    apptest::GoToPage3(window);
    apptest::FindDocuments(window);
    for (int i = 0; i < window.lbImport()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = window.lbImport()->topLevelItem(i);
      const bool wanted = row->text(1).startsWith(m_sPapers + "/") && !row->text(1).endsWith("beta.pdf");
      row->setCheckState(0, wanted ? Qt::Checked : Qt::Unchecked);
    }
    window.pbNext()->click();  // Finish
  }

  // The library's documents by title, in the order they were made.
  static QStringList Titles() {
    QStringList titles;
    for (const auto& document : DataFile::Document::List(QString(), QStringLiteral("d.id"))) {
      titles << document->sTitle();
    }
    return titles;
  }

  std::unique_ptr<App> m_app;
  QString m_sPapers;
  QStringList m_arsAlerts;
  QStringList m_arsDialogs;
  QString m_sPress;
  std::function<void(winGettingStarted&)> m_assistant;
  std::function<void(ZNT_winBugReporter&)> m_report;
};

// The first start offers the assistant with its check box: the files picked
// in it are imported, and the wish not to see it again is kept, so the next
// start shows nothing.
TEST_F(ShellWindow, TheAssistantAtStartUpImportsWhatWasPickedAndKeepsTheWish) {
  bool boxShown = false;
  m_assistant = [&](winGettingStarted& window) {
    boxShown = window.chkDoNotShowAgain()->isVisibleTo(&window);
    window.chkDoNotShowAgain()->click();
    ChooseAllButBeta(window);
  };
  Start();
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(Titles(), (QStringList{"alpha", "gamma"}));
  EXPECT_TRUE(ZNT_Preferences::BooleanValue(kPreference, false));
  m_app->MainWindow()->close();
  m_app->Event_Close();
  m_app.reset();

  m_arsDialogs.clear();
  Start();
  EXPECT_EQ(m_arsDialogs, QStringList());
  EXPECT_EQ(Titles(), (QStringList{"alpha", "gamma"}));
  EXPECT_EQ(m_arsAlerts, QStringList());
}

// Help > Getting Started... shows the assistant even when the user asked not
// to see it at start-up, without its check box, and leaves the preference as
// it was; what is picked there is imported too.
TEST_F(ShellWindow, TheHelpMenuShowsTheAssistantWithoutItsCheckBox) {
  for (const bool wish : {true, false}) {
    SCOPED_TRACE(wish ? "not to be shown at start-up" : "shown at start-up");
    SaveWish(wish);
    m_arsDialogs.clear();
    Start();
    EXPECT_EQ(m_arsDialogs.size(), wish ? 0 : 1);

    m_arsDialogs.clear();
    bool boxShown = true;
    m_assistant = [&](winGettingStarted& window) {
      boxShown = window.chkDoNotShowAgain()->isVisibleTo(&window);
      window.chkDoNotShowAgain()->setChecked(true);  // hidden: of no effect
      ChooseAllButBeta(window);
    };
    Choose(QStringLiteral("HelpGettingStarted"));
    EXPECT_EQ(m_arsDialogs, QStringList{"winGettingStarted"});
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(ZNT_Preferences::BooleanValue(kPreference, !wish), wish);
    EXPECT_EQ(Titles().mid(Titles().size() - 2), (QStringList{"alpha", "gamma"}));

    m_assistant = nullptr;
    m_app->MainWindow()->close();
    m_app.reset();
  }
}

// A menu command that throws reaches the bug reporter through the
// application's last-chance handler; the report can be mailed, and the
// window goes on working.
TEST_F(ShellWindow, AThrowingCommandIsReportedAndTheWindowGoesOn) {
  SaveWish(true);
  winManager& window = Start();
  m_sPress = QStringLiteral("Email Report...");
  m_assistant = [](winGettingStarted&) { throw IOException(QStringLiteral("disk gone")); };
  QString reported;
  m_report = [&reported](ZNT_winBugReporter& report) {
    reported = report.stMessage()->text();
    report.userDescription()->setPlainText(QStringLiteral("I chose Getting Started."));
    report.cancel()->click();
  };
  Choose(QStringLiteral("HelpGettingStarted"));
  ASSERT_EQ(m_arsAlerts.size(), 1);
  EXPECT_TRUE(m_arsAlerts[0].startsWith("An Unknown Error Occurred|IOException occurred in "));
  EXPECT_TRUE(m_arsAlerts[0].contains("HelpGettingStarted"));
  EXPECT_EQ(m_arsDialogs, (QStringList{"winGettingStarted", "ZNT_winBugReporter"}));
  EXPECT_FALSE(reported.isEmpty());

  // The program goes on: the window stands and the command works again.
  EXPECT_TRUE(window.isVisible());
  m_arsDialogs.clear();
  m_assistant = [](winGettingStarted& assistant) { assistant.reject(); };
  Choose(QStringLiteral("HelpGettingStarted"));
  EXPECT_EQ(m_arsDialogs, QStringList{"winGettingStarted"});
  EXPECT_EQ(m_arsAlerts.size(), 1);
}

// The About item, chosen while the main window is in front, reaches the
// application's handler: one box, filled in.
TEST_F(ShellWindow, TheAboutItemShowsTheAboutBox) {
  SaveWish(true);
  Start();
  Choose(QStringLiteral("HelpAboutSheafwell"));
  QPointer<winAboutBox> box = winAboutBox::Instance();
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->Name()->text(), "Sheafwell");
  EXPECT_EQ(box->Credits()->text(), App::RightsLine());
  Choose(QStringLiteral("HelpAboutSheafwell"));
  EXPECT_EQ(winAboutBox::Instance(), box.data());
  box->close();
}

}  // namespace
