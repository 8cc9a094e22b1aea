#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>

#include "app/App.h"
#include "app_fixture.h"
#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "database/DocumentCollection.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "mainwindow/winManager.h"
#include "support/TestEnvironment.h"

namespace {

// Start-up on a Documents folder of the test's own, with the alerts it shows
// recorded and answered.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    m_documents = testsupport::MakeTempFolder(QStringLiteral("documents"));
    apptest::UseDocumentsFolder(m_documents);
    QFile::remove(ZNT_Preferences::Folder() + "/" + ZNT_Preferences::kFileName);
    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      m_alerts << box.text() + "|" + box.informativeText();
      return box.buttons().value(0);
    });
    // The Getting Started assistant is offered at start-up and closed again.
    ZNT::SetModalResponder([this](QDialog& dialog) {
      m_dialogs << dialog.metaObject()->className();
      dialog.reject();
    });
  }

  void TearDown() override {
    ZNT::SetAlertResponder({});
    ZNT::SetModalResponder({});
    apptest::ForgetDocumentsFolder();
  }

  static QStringList SourceRows(const winManager& window) {
    QStringList rows;
    for (int row = 0; row < window.lbViewList()->ListCount(); ++row) {
      rows << window.lbViewList()->Cell(row, 0);
    }
    return rows;
  }

  QString m_documents;
  QStringList m_alerts;
  QStringList m_dialogs;
};

// The first start makes the library folder and its database; the second
// opens the same database again.
TEST_F(StartUp, FirstAndSecondStart) {
  const QString library = m_documents + "/Sheafwell";
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    EXPECT_EQ(app.Library(), library);
    EXPECT_EQ(DataFile::LibraryFile(), library + "/Library.rsd");
    ASSERT_NE(app.MainWindow(), nullptr);
    EXPECT_TRUE(app.MainWindow()->isVisible());
    EXPECT_EQ(DataFile::DatabaseVersion(*DataFile::gDb), DataFile::kDatabaseVersion);
    EXPECT_EQ(m_dialogs, QStringList{"winGettingStarted"});

    DataFile::DocumentCollection kept;
    kept.setsName("Kept");
    kept.Save();
    app.MainWindow()->close();
    app.Event_Close();
  }
  // The application object closed the database after its window.
  EXPECT_EQ(DataFile::LibraryFile(), QString());
  EXPECT_TRUE(QFileInfo::exists(ZNT_Preferences::Folder() + "/" + ZNT_Preferences::kFileName));
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    EXPECT_TRUE(SourceRows(*app.MainWindow()).contains("Kept"));
    app.MainWindow()->close();
  }
  EXPECT_EQ(m_alerts, QStringList());
}

// The program runs until its window closes; the preferences are saved then.
TEST_F(StartUp, MainRunsUntilTheWindowCloses) {
  QTimer::singleShot(0, [] {
    ASSERT_NE(App::Instance(), nullptr);
    App::Instance()->MainWindow()->close();
  });
  EXPECT_EQ(App::Main(), EXIT_SUCCESS);
  ZNT_Preferences::Load(ZNT_Preferences::kFileName);
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Width", -1), 850);
  EXPECT_EQ(App::Instance(), nullptr);
}

// A library file that cannot be made or opened ends the start with an
// alert, a failure status and no window.
TEST_F(StartUp, DatabaseErrorsEndTheProgramWithoutAWindow) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* explanation;
  };
  const Case cases[] = {
      {"a library file that is no database",
       [this] {
         QDir().mkpath(m_documents + "/Sheafwell");
         QFile file(m_documents + "/Sheafwell/Library.rsd");
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(QByteArray(4096, 'x'));
       },
       "Could not open the data file. Please contact technical support"},
      // A folder no one may write, not even the system's administrator.
      {"a Documents folder that cannot be written",
       [] { apptest::UseDocumentsFolder(QStringLiteral("/proc/sheafwell-documents")); },
       "Could not create data file. Please contact technical support"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_alerts.clear();
    c.prepare();
    EXPECT_EQ(App::Main(), EXIT_FAILURE);
    EXPECT_EQ(m_alerts, QStringList{QStringLiteral("Database Error|") + c.explanation});
    for (QWidget* window : QApplication::topLevelWidgets()) {
      EXPECT_EQ(qobject_cast<winManager*>(window), nullptr);
    }
    EXPECT_EQ(DataFile::LibraryFile(), QString());
  }
}

// A handler of the window that throws reaches the bug reporter, and the
// program goes on; the lower layers find the application-data folder through
// the application.
TEST_F(StartUp, TheApplicationServesTheLowerLayers) {
  App app;
  ASSERT_TRUE(app.Event_Open());
  m_alerts.clear();
  winManager& window = *app.MainWindow();
  AppServices::Guard("winManager.test", [] { throw IOException(QStringLiteral("disk gone")); });
  ASSERT_EQ(m_alerts.size(), 1);
  EXPECT_TRUE(m_alerts[0].startsWith("An Unknown Error Occurred|")) << m_alerts[0].toStdString();
  EXPECT_TRUE(m_alerts[0].contains("winManager.test")) << m_alerts[0].toStdString();
  EXPECT_TRUE(window.isVisible());

  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  EXPECT_EQ(AppServices::DataFolder(), data + "/Sheafwell");
  EXPECT_TRUE(QFileInfo(data + "/Sheafwell").isDir());
}

}  // namespace
