#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "controls/ccRoundedTextField.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/FileDialogs.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "library/clsIndexUpdateThread.h"
#include "mainwindow/ChooseObjectDialog.h"
#include "support/BlockingFiles.h"
#include "support/PlainFileRights.h"
#include "support/TestPdf.h"
#include "views/document/ccStatusBar.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/clsDocumentListbox.h"
#include "window_fixture.h"

namespace {

using wintest::RecordingWindow;
using wintest::WindowTest;

// Source files for imports: PDFs, things that are no PDF, hidden items and
// links, and the answers given to the dialogs.
class ImportTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    a = WriteSourcePdf("a.pdf", {"alpha"});
    QDir(m_sSourceFolder).mkpath("folder/sub");
    b = WriteSourcePdf("folder/sub/b.pdf", {"beta"});
    c = WriteSourcePdf("folder/c.PDF", {"gamma"});
    WriteSourcePdf("folder/.hidden.pdf", {"hidden"});
    QDir(m_sSourceFolder).mkpath("folder/.secret");
    WriteSourcePdf("folder/.secret/d.pdf", {"delta"});
    QFile::link(a, m_sSourceFolder + "/folder/link.pdf");
    QFile::link(a, m_sSourceFolder + "/alias.pdf");
    testsupport::WriteBytes(m_sSourceFolder + "/notes.txt", "plain text");
    testsupport::WriteBytes(m_sSourceFolder + "/fake.pdf", "not a pdf at all");

    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      m_alerts << box.text() + "|" + box.informativeText();
      for (QAbstractButton* button : box.buttons()) {
        if (button->text() == m_sAnswer) return button;
      }
      return nullptr;
    });
  }

  void TearDown() override {
    ZNT::SetAlertResponder({});
    ZNT::SetModalResponder({});
    AppServices::SetProgressPresenter(nullptr);
    WindowTest::TearDown();
  }

  // The titles of the library's documents, in the order they were made.
  static QStringList Titles() {
    QStringList titles;
    for (const auto& document : DataFile::Document::List(QString(), QStringLiteral("d.id"))) {
      titles << document->sTitle();
    }
    return titles;
  }

  // Works the open dialog in place of a person.
  static void Answer(const std::function<void(ChooseObjectDialog&)>& work) {
    ZNT::SetModalResponder([work](QDialog& dialog) {
      auto* choose = dynamic_cast<ChooseObjectDialog*>(&dialog);
      ASSERT_NE(choose, nullptr);
      work(*choose);
    });
  }

  // Chooses the items (names in the source folder) in the open dialog.
  void Choose(const QStringList& names) {
    Answer([this, names](ChooseObjectDialog& dialog) {
      dialog.setDirectory(m_sSourceFolder);
      QStringList quoted;
      for (const QString& name : names) quoted << '"' + name + '"';
      dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(' '));
      dialog.accept();
    });
  }

  QString a, b, c;
  QStringList m_alerts;
  QString m_sAnswer = QStringLiteral("Skip");
};

// Files and folders in one choice: a folder gives every file below it but
// its hidden items and links; a chosen link is dropped; a file that is no
// PDF and not named as one is left out without a word.
TEST_F(ImportTest, ImportsTheChosenFilesAndFolders) {
  RecordingWindow& window = OpenWindow();
  Choose({"folder", "a.pdf", "alias.pdf", "notes.txt"});
  window.ImportPdfAction();
  EXPECT_EQ(Titles(), (QStringList{"c", "b", "a"}));
  EXPECT_EQ(m_alerts, QStringList());
  EXPECT_FALSE(window.thUpdateIndex()->Paused());
  const auto documents = DataFile::Document::List(QString(), QString());
  for (const auto& document : documents) {
    EXPECT_EQ(document->dtImported(), documents.front()->dtImported());  // one import date
  }

  // A cancelled dialog imports nothing.
  Answer([](ChooseObjectDialog& dialog) { dialog.reject(); });
  window.ImportPdfAction();
  EXPECT_EQ(Titles().size(), 3);
}

TEST_F(ImportTest, ImportsAChosenFolder) {
  RecordingWindow& window = OpenWindow();
  Answer([this](ChooseObjectDialog& dialog) {
    dialog.setDirectory(m_sSourceFolder + "/folder");
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_sSourceFolder + "/folder/sub");
    dialog.accept();
  });
  window.ImportDirectoryAction();
  EXPECT_EQ(Titles(), QStringList{"b"});
}

// The import dialogs open where the user last chose from, never in the
// program's working folder, and offer PDF files first, all files second.
TEST_F(ImportTest, DialogsOpenWhereTheUserLastChose) {
  RecordingWindow& window = OpenWindow();
  QDir::setCurrent(m_sSourceFolder + "/folder/sub");
  {
    // Whatever an earlier test chose: the home folder.
    QFileDialog home(nullptr, QString(), QDir::homePath());
    FileDialogs::Remember(home);
  }
  QStringList folders;
  QList<QStringList> filters;
  Answer([&](ChooseObjectDialog& dialog) {
    folders << dialog.directory().absolutePath();
    filters << dialog.nameFilters();
    dialog.setDirectory(m_sSourceFolder + "/folder");
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("\"c.PDF\"");
    dialog.accept();
  });
  window.ImportPdfAction();
  Answer([&](ChooseObjectDialog& dialog) {
    folders << dialog.directory().absolutePath();
    dialog.reject();
  });
  window.ImportDirectoryAction();
  window.ImportPdfAction();
  EXPECT_EQ(Titles(), QStringList{"c"});
  EXPECT_EQ(folders, (QStringList{QDir::homePath(), m_sSourceFolder + "/folder", m_sSourceFolder + "/folder"}));
  EXPECT_EQ(filters, (QList<QStringList>{{"PDF Files (*.pdf *.PDF)", "All Files (*)"}}));
}

// Files that cannot be imported are named in one message after the import,
// with the reason: a damaged PDF, which only the import finds out, and a
// file named as a PDF that is none. The others are imported.
TEST_F(ImportTest, OneMessageNamesTheFilesLeftOut) {
  RecordingWindow& window = OpenWindow();
  testsupport::WriteBytes(m_sSourceFolder + "/damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog");
  Choose({"a.pdf", "damaged.pdf", "notes.txt", "fake.pdf", "folder"});
  window.ImportPdfAction();
  EXPECT_EQ(Titles(), (QStringList{"a", "c", "b"}));
  for (QString& alert : m_alerts) alert.replace(QChar(QChar::Nbsp), ' ');
  EXPECT_EQ(m_alerts, QStringList{"2 files could not be imported.|"
                                  "\u201cfake.pdf\u201d: not a PDF file\n"
                                  "\u201cdamaged.pdf\u201d: damaged, or not a PDF file"});

  // A batch of damaged files names a handful of them and counts the rest;
  // a single one is named on its own.
  QStringList damaged;
  for (int i = 1; i <= 8; ++i) {
    damaged << m_sSourceFolder + QStringLiteral("/bad%1.pdf").arg(i);
    testsupport::WriteBytes(damaged.last(), "%PDF-1.7 nothing more");
  }
  struct Case {
    int files;
    QString message;
  };
  const Case cases[] = {
      {1, "1 file could not be imported.|\u201cbad1.pdf\u201d: damaged, or not a PDF file"},
      {6, "6 files could not be imported."},
      {8, "8 files could not be imported."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    m_alerts.clear();
    window.ImportPdfAction(damaged.mid(0, c.files));
    ASSERT_EQ(m_alerts.size(), 1);
    m_alerts[0].replace(QChar(QChar::Nbsp), ' ');
    EXPECT_TRUE(m_alerts[0].startsWith(c.message));
    const QStringList lines = m_alerts[0].split('\n');
    EXPECT_EQ(lines.size(), std::min(c.files, 6));
    if (c.files > 5) {
      EXPECT_EQ(lines.last(), c.files == 6 ? "And 1 more file." : "And 3 more files.");
    }
  }
  EXPECT_EQ(Titles().size(), 3);
}

// A PDF in a chosen folder that cannot be looked up (here a folder this
// user may list but not enter) is named in the message after the import,
// with the system's reason; the others are imported.
TEST_F(ImportTest, APdfThatCannotBeLookedUpIsNamedWithTheSystemsReason) {
  RecordingWindow& window = OpenWindow();
  const QString closed = m_sSourceFolder + "/closed";
  ASSERT_TRUE(QDir().mkpath(closed));
  testsupport::WritePdf(closed + "/paper.pdf", {"x"});
  ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0644), 0);
  Choose({"a.pdf", "closed"});
  {
    const testsupport::PlainFileRights plain;
    ASSERT_TRUE(plain.Active());
    window.ImportPdfAction();
  }
  ::chmod(QFile::encodeName(closed).constData(), 0755);
  EXPECT_EQ(Titles(), QStringList{"a"});
  for (QString& alert : m_alerts) alert.replace(QChar(QChar::Nbsp), ' ');
  EXPECT_EQ(m_alerts, QStringList{"1 file could not be imported.|\u201cpaper.pdf\u201d: could not be read (" +
                                  QString::fromLocal8Bit(strerror(EACCES)) + ")"});
}

// The screening: an unreadable file with ".pdf" in its name asks whether to
// skip it; one without is left out without a word.
TEST_F(ImportTest, AsksAboutUnreadablePdfFiles) {
  RecordingWindow& window = OpenWindow();
  const QString gone = m_sSourceFolder + "/gone.PDF";
  const QStringList files{a, m_sSourceFolder + "/notes.txt", m_sSourceFolder + "/fake.pdf",
                          m_sSourceFolder + "/gone.txt", gone, b};
  struct Case {
    const char* answer;
    QStringList kept;
    bool cancelled;
  };
  const Case cases[] = {{"Skip", {a, b}, false}, {"Cancel Import", {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    m_sAnswer = c.answer;
    m_alerts.clear();
    bool cancelled = !c.cancelled;
    EXPECT_EQ(window.ScreenImportFiles(files, &cancelled), c.kept);
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_EQ(m_alerts, QStringList{"An error occurred while trying to import|The file could not be "
                                    "read. Do you want to skip this file?\nFile Name: gone.PDF\n"
                                    "Error Code: 2"});
  }
}

// Items dropped on the document list from elsewhere: a link to a PDF is
// followed and imported under its own name, a link that leads nowhere is
// asked about, and a pipe is never opened but named after the import.
TEST_F(ImportTest, DroppedItemsAreImportedAskedAboutOrNamed) {
  RecordingWindow& window = OpenWindow();
  ASSERT_TRUE(QFile::link(m_sSourceFolder + "/gone.pdf", m_sSourceFolder + "/dangling.pdf"));
  const testsupport::BlockingPipe pipe(m_sSourceFolder + "/pipe.pdf");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(m_sSourceFolder + "/alias.pdf"),
                QUrl::fromLocalFile(m_sSourceFolder + "/dangling.pdf"),
                QUrl::fromLocalFile(pipe.Path())});
  QWidget* list = window.ctlLibraryView()->lbDocuments()->viewport();
  QSignalSpy dropped(window.ctlLibraryView(), &ccLibraryView::DocumentImportPdfAction);

  testsupport::BlockWatch watch([&pipe](const auto& stopped) { pipe.Release(stopped); });
  const QPoint at = list->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(list, &drop);
  ASSERT_TRUE(dropped.wait(10000));
  EXPECT_FALSE(watch.Finish()) << "the drop waited on the pipe";

  EXPECT_EQ(Titles(), QStringList{"alias"});
  for (QString& alert : m_alerts) alert.replace(QChar(QChar::Nbsp), ' ');
  EXPECT_EQ(m_alerts, (QStringList{"An error occurred while trying to import|The file could not be "
                                   "read. Do you want to skip this file?\nFile Name: dangling.pdf\n"
                                   "Error Code: 2",
                                   "1 file could not be imported.|"
                                   "\u201cpipe.pdf\u201d: a named pipe, not a file"}));
}

// A list narrowed by a search gains an imported document only when the
// document meets the search: by its title at the import's end, by its page
// text once the index thread has stored that. The count follows the list.
TEST_F(ImportTest, ANarrowedListGainsOnlyImportedDocumentsThatMeetItsSearch) {
  SQLiteDatabase& db = DataFile::Db();
  for (const QString& title : {QStringLiteral("Manual"), QStringLiteral("Guide")}) {
    const DocumentPtr document = AddDocument(title);
    ZNT_Database::SQLExecuteRaiseOnError(db, "INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (?, 0)",
                                         {document->ID()});
    ZNT_Database::SQLExecuteRaiseOnError(db, "INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)",
                                         {db.LastRowID(), "how web2c builds TeX"});
  }
  AddDocument("Unrelated");
  RecordingWindow& window = OpenWindow();
  const auto search = [&](const QString& text) {
    window.ctlSearch()->setText(text);
    QTest::keyClick(window.ctlSearch()->ef(), Qt::Key_Return);
  };
  const auto status = [&] { return window.ctlStatusBar()->Text(); };
  const auto indexed = [&] {
    return ZNT_Database::SQLSelectRaiseOnError(db, "SELECT count(*) FROM tblDocument WHERE bIndexed=0 AND sFileName<>''")
               .IdxField(1)
               .toInt() == 0;
  };
  search("web2c");
  ASSERT_EQ(ListedIds().size(), 2);
  ASSERT_EQ(status(), "2 documents");

  window.ImportPdfAction(QStringList{WriteSourcePdf("plain.pdf", {"nothing of the kind"}),
                                     WriteSourcePdf("engine.pdf", {"web2c turns WEB into C"})});
  EXPECT_EQ(ListedIds().size(), 2);
  EXPECT_EQ(status(), "2 documents");
  QTRY_VERIFY_WITH_TIMEOUT(indexed(), 20000);
  QTRY_COMPARE(ListedIds().size(), 3);
  EXPECT_EQ(Titles().size(), 5);
  const auto engine = DataFile::Document::List("d.sTitle='engine'", "");
  ASSERT_EQ(engine.size(), 1u);
  EXPECT_TRUE(ListedIds().contains(engine.front()->ID()));
  EXPECT_EQ(status(), "3 documents");

  window.menuAnswer = [](QMenu& menu) -> QAction* {
    for (QAction* action : menu.actions()) {
      if (action->text() == "Title") return action;
    }
    return nullptr;
  };
  window.ctlSearch()->setText("engine");
  emit window.ctlSearch()->ShowSearchMenu(3, 4);
  ASSERT_EQ(ListedIds(), QList<int>{engine.front()->ID()});
  window.ImportPdfAction(QStringList{WriteSourcePdf("engine room.pdf", {"boilers"}),
                                     WriteSourcePdf("boiler.pdf", {"engine"})});
  const auto room = DataFile::Document::List("d.sTitle='engine room'", "");
  ASSERT_EQ(room.size(), 1u);
  EXPECT_EQ(ListedIds(), (QList<int>{engine.front()->ID(), room.front()->ID()}));
  EXPECT_EQ(status(), "2 documents");
}

// The index thread is paused exactly while an import runs, also when the
// import fails; an empty list still runs the import.
TEST_F(ImportTest, PausesTheIndexThreadWhileItImports) {
  RecordingWindow& window = OpenWindow();
  QList<bool> pausedDuring;
  AppServices::SetProgressPresenter([&](ZNT_ProgressThread& thread) {
    pausedDuring << window.thUpdateIndex()->Paused();
    AppServices::SetProgressPresenter(nullptr);
    AppServices::RunWithProgress(thread);
  });
  window.ImportPdfAction(QStringList{});
  EXPECT_EQ(pausedDuring, QList<bool>{true});
  EXPECT_FALSE(window.thUpdateIndex()->Paused());
  EXPECT_EQ(Titles(), QStringList());

  EXPECT_THROW(window.ImportPdfAction(QStringList{m_sSourceFolder + "/missing.pdf"}), RuntimeException);
  EXPECT_FALSE(window.thUpdateIndex()->Paused());
}

}  // namespace
