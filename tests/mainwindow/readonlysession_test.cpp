// A session whose library file was found damaged: what the user asks of it
// that it can no longer do is told as failed, never passed over in silence.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <mutex>
#include <vector>

#include "controls/CategoryListbox.h"
#include "controls/ccRoundedTextField.h"
#include "database/DamagedFiles.h"
#include "database/DataFile.h"
#include "database/ZNT_ActiveRecordList.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "records_fixture.h"
#include "support/DamagedTables.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/ccInspectorStatusBar.h"
#include "views/document/ccStatusBar.h"
#include "views/document/winFullscreen.h"
#include "views/document/winFullscreenNotes.h"
#include "views/lists/NameFields.h"
#include "views/lists/ccRecordInfoEdit.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/ccRecordView.h"
#include "views/lists/clsRecordListbox.h"

namespace {

using wintest::RecordingWindow;
using wintest::RecordsTest;

// Ten documents with notes and page text, of two authors and two journals,
// whose full-text table of the page text is then overwritten, as a failing
// disk would; the library is opened afresh and its check finds the damage
// before the window opens.
class ReadOnlySessionTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    AppServices::SetUserNotifier([this](const QString& message, const QString& explanation) {
      std::lock_guard lock(m_mutex);
      m_arsNotices << message + "|" + explanation;
    });
    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      m_arsAlerts << box.text() + "|" + box.informativeText();
      return nullptr;
    });
    SQLiteDatabase& db = *DataFile::gDb;
    const AuthorPtr authors[] = {AddAuthor("Ada", "Byron", "A"), AddAuthor("Carl", "Gauss", "C")};
    const JournalPtr journals[] = {AddJournal("Annals of Tests"), AddJournal("Bulletin of Tests")};
    for (int i = 1; i <= 10; ++i) {
      const DocumentPtr document = AddFiled(QStringLiteral("Paper %1").arg(i), QStringLiteral("%1.pdf").arg(i), 0,
                                            journals[i % 2], {authors[i % 2]});
      document->setNotes(QStringLiteral("Notes on paper %1. ").arg(i).repeated(40));
      m_documents.push_back(document);
      for (int page = 0; page < 3; ++page) {
        ZNT_Database::SQLExecuteRaiseOnError(
            db, "INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (?, ?)", {document->ID(), page});
        ZNT_Database::SQLExecuteRaiseOnError(
            db, "INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)",
            {db.LastRowID(), QStringLiteral("Words of page %1 of paper %2. ").arg(page).arg(i).repeated(60)});
      }
    }
    DataFile::Commit();
    const QString file = DataFile::LibraryFile();
    ASSERT_GE(testsupport::DamageTablesOf(QStringLiteral("tblDocumentPageText")), 3);
    ASSERT_TRUE(DataFile::Open(file));
    DataFile::WaitForLibraryCheck();
    ASSERT_TRUE(DamagedFiles::IsDamaged(file));
    m_sNotice = DataFile::DamageNoticeTitle() + "|" + DataFile::DamageNoticeText(DamagedFiles::Key(file));
    ASSERT_EQ(Notices(), QStringList{m_sNotice});
  }

  void TearDown() override {
    // Closing the window may try the edit once more.
    CloseWindow();
    ZNT::SetAlertResponder({});
    AppServices::SetUserNotifier(nullptr);
    RecordsTest::TearDown();
  }

  QStringList Notices() {
    std::lock_guard lock(m_mutex);
    return m_arsNotices;
  }

  QString StatusLine() const { return m_window->ctlStatusBar()->Text(); }

  // Types the text into the search field and searches it at once.
  void Search(const QString& text) {
    m_window->ctlSearch()->setText(text);
    QTest::keyClick(m_window->ctlSearch()->ef(), Qt::Key_Return);
    ASSERT_EQ(m_window->DocumentLibrary()->sSearchTerm(), text);
  }

  std::vector<DocumentPtr> m_documents;
  // The notice given when the damage was found, and the message dialogs
  // shown since: their message and explanation.
  QString m_sNotice;
  QStringList m_arsAlerts;

 private:
  std::mutex m_mutex;
  QStringList m_arsNotices;
};

// A search that the damaged full-text table cannot answer says in the
// status line that it failed, and why, where the count of what it found
// would stand; it is never shown as a search that found nothing. A search
// that does not read that table, and the search cleared, list as before.
TEST_F(ReadOnlySessionTest, ASearchThatFailsOnTheDamagedFileSaysSo) {
  const QString failed = "The search failed. " + DataFile::DamageNoticeTitle();
  const struct {
    const char* provider;
    const char* text;
    QString statusLine;
    int listed;
  } cases[] = {
      {"Document", "words", failed, 0},
      {"Notes", "paper", "10 documents", 10},
  };
  RecordingWindow& window = OpenRealWindow();
  ASSERT_EQ(StatusLine(), "10 documents");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider);
    window.menuAnswer = [&](QMenu& menu) -> QAction* {
      for (QAction* action : menu.actions())
        if (action->text() == QLatin1String(c.provider)) return action;
      return nullptr;
    };
    window.ctlSearch()->setText(QString());
    emit window.ctlSearch()->ShowSearchMenu(3, 4);
    ASSERT_EQ(window.SearchProvider(), c.provider);
    Search(c.text);
    EXPECT_EQ(StatusLine(), c.statusLine);
    EXPECT_EQ(ListedIds().size(), c.listed);

    Search(QString());
    EXPECT_EQ(StatusLine(), "10 documents");
    EXPECT_EQ(ListedIds().size(), 10);
  }
  // The damage was told once, when it was found; a failed search adds no
  // dialog of its own.
  EXPECT_EQ(Notices(), QStringList{m_sNotice});
  EXPECT_EQ(m_arsAlerts, QStringList());
}

// Save in the edit form, which cannot store the edit, tells the user so in
// the words of the notice, at each attempt: the Save button, and a click on
// another document (which saves the edit first). Nothing is stored, the
// edit goes on with what was typed, and a refresh of the inspector that the
// user did not ask for does not try again.
TEST_F(ReadOnlySessionTest, SaveInTheEditFormTellsTheNoticeAtEachAttempt) {
  RecordingWindow& window = OpenRealWindow();
  const DocumentPtr paper = m_documents.front();
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
  ccDocumentInspector& inspector = Inspector();
  auto* button = inspector.findChild<QPushButton*>("pbEdit");
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->text(), "Edit");
  button->click();
  ASSERT_TRUE(inspector.IsEditing());
  Field<QTextEdit>("efTitleEdit")->setPlainText(QStringLiteral("New title"));
  ASSERT_EQ(button->text(), "Save");

  button->click();
  EXPECT_EQ(m_arsAlerts, QStringList{m_sNotice});
  button->click();
  EXPECT_EQ(m_arsAlerts, QStringList(2, m_sNotice));
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(m_documents.back().get()));
  EXPECT_EQ(m_arsAlerts, QStringList(3, m_sNotice));

  inspector.Display();
  window.DocumentLibrary()->ReloadDocument(paper->ID());
  EXPECT_EQ(m_arsAlerts.size(), 3);

  EXPECT_TRUE(inspector.IsEditing());
  EXPECT_EQ(inspector.Document()->ID(), paper->ID());
  EXPECT_EQ(Field<QTextEdit>("efTitleEdit")->toPlainText(), "New title");
  EXPECT_EQ(Stored(paper)->sTitle(), "Paper 1");
  EXPECT_EQ(Notices(), QStringList{m_sNotice});
}

// Save in the author's or the journal's edit form tells the notice at each
// attempt: the Save button, and a click on another record (which saves the
// edit first). Nothing is stored, the edit goes on with what was typed, and
// a refresh of the inspector or of the list that the user did not ask for
// does not try again.
TEST_F(ReadOnlySessionTest, SaveInTheAuthorOrJournalFormTellsTheNoticeAtEachAttempt) {
  RecordingWindow& window = OpenRealWindow();
  const struct {
    const char* kind;
    int viewRow;
    ccRecordView* view;
    ccRecordInspector* inspector;
    const char* field;
    const char* stored;
  } cases[] = {
      {"author", winManager::kAuthorsRow, window.ctlAuthorView(), window.ctlAuthorInspector(), "efLastname",
       "SELECT COUNT(*) FROM tblAuthor WHERE sLastname='Typed'"},
      {"journal", winManager::kJournalsRow, window.ctlJournalView(), window.ctlJournalInspector(), "efName",
       "SELECT COUNT(*) FROM tblJournal WHERE sName='Typed'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    m_arsAlerts.clear();
    window.lbViewList()->setListIndex(c.viewRow);
    clsRecordListbox& rows = *c.view->List();
    ASSERT_EQ(rows.ListCount(), 2);
    rows.setListIndex(0);
    ccRecordInspector& inspector = *c.inspector;
    const RecordKind::RecordPtr record = inspector.Record();
    ASSERT_TRUE(record);
    auto* button = inspector.StatusBar()->findChild<QPushButton*>("pbEdit");
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(inspector.IsEditing());
    QWidget* field = inspector.EditPane()->findChild<QWidget*>(c.field);
    ASSERT_NE(field, nullptr);
    NameFields::setText(field, "Typed");
    ASSERT_EQ(button->text(), "Save");

    button->click();
    EXPECT_EQ(m_arsAlerts, QStringList{m_sNotice});
    button->click();
    EXPECT_EQ(m_arsAlerts, QStringList(2, m_sNotice));
    rows.setListIndex(1);
    EXPECT_EQ(m_arsAlerts, QStringList(3, m_sNotice));

    inspector.Display();
    inspector.Kind().LibraryList(*window.DocumentLibrary())->ReloadList();
    EXPECT_EQ(m_arsAlerts.size(), 3);

    EXPECT_TRUE(inspector.IsEditing());
    EXPECT_EQ(inspector.Record(), record);
    EXPECT_EQ(NameFields::Text(field), "Typed");
    EXPECT_EQ(Count(c.stored), 0);
  }
  EXPECT_EQ(Notices(), QStringList{m_sNotice});
}

// Notes typed in the reader's notes window cannot be stored: closing that
// window, the reader or the main window tells the notice once and closes,
// so that the user can quit as the notice tells them to. The notes are not
// stored.
TEST_F(ReadOnlySessionTest, ClosingTheReadersNotesTellsTheNoticeOnceAndCloses) {
  RecordingWindow& window = OpenRealWindow();
  const DocumentPtr paper = m_documents.front();
  const QString notesBefore = QStringLiteral("Notes on paper 1. ").repeated(40);
  QPointer<winFullscreen> reader;
  QPointer<winFullscreenNotes> notes;
  const auto typeNotes = [&] {
    if (!reader) reader = winFullscreen::Open(&window, window.DocumentLibrary(), paper);
    ASSERT_TRUE(reader);
    emit reader->cvToolbar()->Action(QStringLiteral("btnNotes"), QString());
    notes = reader->wNotes();
    ASSERT_TRUE(notes);
    notes->efNotes()->setPlainText(QStringLiteral("Typed in the reader"));
    m_arsAlerts.clear();
  };
  // The notes window, and the reader too unless only the notes closed.
  const auto closed = [&](bool readerToo) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notes);
    EXPECT_EQ(reader.isNull(), readerToo);
    EXPECT_EQ(m_arsAlerts, QStringList{m_sNotice});
    EXPECT_EQ(Stored(paper)->Notes(), notesBefore);
  };

  typeNotes();
  EXPECT_TRUE(notes->close());
  closed(false);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->wNotes(), nullptr);

  typeNotes();
  emit reader->cvToolbar()->Action(QStringLiteral("btnExit"), QString());
  closed(true);

  typeNotes();
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  closed(true);

  EXPECT_EQ(Notices(), QStringList{m_sNotice});
}

}  // namespace
