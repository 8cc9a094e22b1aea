/*
 * Runs the whole program through App::Main twice. The first run imports three generated PDF files
 * through the import command, waits for them to be indexed, searches for a word from one of them,
 * and opens that document in a tab; the second run checks that the library still lists all three.
 * SetUp writes an XDG user-dirs file that names a temporary documents folder, removes the
 * preferences file, and installs a modal responder that fills the open dialog and rejects every
 * other dialog. Run schedules its steps on the event loop and closes the main window after them,
 * which ends Main.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "app/App.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/ccRoundedTextField.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "mainwindow/ChooseObjectDialog.h"
#include "mainwindow/winManager.h"
#include "pdf/IPDFDocument.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"
#include "views/document/ccDocumentView.h"
#include "views/lists/ccLibraryView.h"

namespace {

// The program as the user meets it: started as main starts it, on a home of
// its own, with its dialogs answered through their seams.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    m_documents = testsupport::MakeTempFolder(QStringLiteral("documents"));
    // The program reads its documents folder from user-dirs.dirs, so it now uses m_documents
    // instead of a real home.
    QFile dirs(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               "/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(m_documents) + "\"\n");
    dirs.close();
    QFile::remove(ZNT_Preferences::Folder() + "/" + ZNT_Preferences::kFileName);

    m_source = testsupport::MakeTempFolder(QStringLiteral("papers"));
    const char* const words[][2] = {
        {"Tidal", "marmalade"}, {"Glacial", "quokka"}, {"Volcanic", "zeppelin"}};
    for (const auto& pair : words) {
      const QString title = QString::fromLatin1(pair[0]);
      testsupport::WritePdf(QDir(m_source).filePath(title + ".pdf"),
                            {QStringLiteral("%1 studies of the %2").arg(title, pair[1])});
    }
    // The open dialog chooses the three files; every other dialog (the
    // assistant at start-up) is closed.
    ZNT::SetModalResponder([this](QDialog& dialog) {
      // Rejecting every other dialog keeps Main from waiting on one that no step answers.
      auto* choose = dynamic_cast<ChooseObjectDialog*>(&dialog);
      if (!choose) {
        dialog.reject();
        return;
      }
      choose->setDirectory(m_source);
      // The quoted names typed into the file name field choose the three files at once, in the
      // folder set above.
      choose->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText("\"Tidal.pdf\" \"Glacial.pdf\" \"Volcanic.pdf\"");
      choose->accept();
    });
  }

  void TearDown() override { ZNT::SetModalResponder({}); }

  // Runs the program as main does, with the steps inside its event loop.
  static int Run(const std::function<void(winManager&)>& steps) {
    QTimer::singleShot(0, [steps] {
      // A zero-delay timer fires only once Main has entered its event loop, and the main window
      // exists by then.
      winManager& window = *App::Instance()->MainWindow();
      steps(window);
      // Closing the main window ends the event loop, so Main returns its exit code.
      window.close();
    });
    return App::Main();
  }

  static QStringList ListedTitles(winManager& window) {
    QStringList titles;
    for (const auto& record : window.DocumentLibrary()->Documents()->Records()) {
      titles << std::static_pointer_cast<DataFile::Document>(record)->sTitle();
    }
    titles.sort();
    return titles;
  }

  static int DocumentsToIndex() {
    const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
        DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE bIndexed=0"));
    // The query has a single column, the count, which is read with IdxField(1).
    return rs.IdxField(1).toInt();
  }

  QString m_documents;
  QString m_source;
};

TEST_F(EndToEnd, ImportSearchOpenAndRestart) {
  const int first = Run([](winManager& window) {
    window.activateWindow();
    EXPECT_TRUE(MenuHandlers::Dispatch(QStringLiteral("FileImportPdf")));
    EXPECT_EQ(ListedTitles(window), (QStringList{"Glacial", "Tidal", "Volcanic"}));
    // Search needs the text index, so the test waits up to 30 s for every imported document to be
    // indexed.
    ASSERT_TRUE(QTest::qWaitFor([] { return DocumentsToIndex() == 0; }, 30000));

    window.ctlSearch()->setText(QStringLiteral("quokka"));
    // The list may filter only after the text is set, so the test polls until the one document
    // whose text holds the word remains.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ListedTitles(window) == QStringList{"Glacial"}; }, 5000))
        << ListedTitles(window).join(", ").toStdString();

    const auto found = std::static_pointer_cast<DataFile::Document>(
        window.DocumentLibrary()->Documents()->Records().front());
    // The library view's open signal is emitted directly, which opens the document in a tab.
    emit window.ctlLibraryView()->DocumentOpenAction(found);
    const auto* tab = qobject_cast<const ccDocumentView*>(window.ActiveView());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(window.cvDocumentTabs()->caption(window.cvDocumentTabs()->value()), "Glacial");
    ASSERT_NE(tab->Viewer()->Document(), nullptr);
    EXPECT_EQ(tab->Viewer()->Document()->PageCount(), 1);
    EXPECT_TRUE(tab->Viewer()->Document()->PageText(0).contains("quokka"));
  });
  EXPECT_EQ(first, EXIT_SUCCESS);

  // The window's place reached the preferences file.
  ZNT_Preferences::Load(ZNT_Preferences::kFileName);
  for (const char* key : {"winManager/Left", "winManager/Top", "winManager/Width", "winManager/Height",
                          "winManager/LeftSplit", "winManager/RightSplit", "winManager/PreviewSplit"}) {
    EXPECT_GT(ZNT_Preferences::IntegerValue(QString::fromLatin1(key), -1), -1) << key;
  }

  // The environment is the same, so this run finds the database that the first run filled.
  const int second = Run([](winManager& window) {
    EXPECT_EQ(ListedTitles(window), (QStringList{"Glacial", "Tidal", "Volcanic"}));
  });
  EXPECT_EQ(second, EXIT_SUCCESS);
}

}  // namespace
