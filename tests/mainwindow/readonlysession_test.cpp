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

#include <functional>
#include <mutex>
#include <vector>

#include "controls/CategoryListbox.h"
#include "controls/UtilityButton.h"
#include "controls/ccRoundedTextField.h"
#include "database/DamagedFiles.h"
#include "database/DataFile.h"
#include "database/ZNT_ActiveRecordList.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "records_fixture.h"
#include "support/AlertRecorder.h"
#include "support/DamagedTables.h"
#include "support/TestPdf.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/ccAuthorListbox.h"
#include "views/document/ccDocumentView.h"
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

// How a message at the close of the window ends.
const QString kLostAtClose = QStringLiteral("Sheafwell closes all the same: what was not saved is lost.");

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
    ZNT::SetAlertResponder(testsupport::RecordAlerts(m_arsAlerts));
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
    m_authors.assign(std::begin(authors), std::end(authors));
    m_journals.assign(std::begin(journals), std::end(journals));
    m_trashed = AddFiled(QStringLiteral("Paper in the Trash"), QStringLiteral("trashed.pdf"));
    m_trashed->setbTrash(true);
    m_trashed->Save();
    m_found = AddDocument(QStringLiteral("Found online"), true);
    m_collection = AddCollection(QStringLiteral("Reading"));
    m_collection->AppendDocument(m_documents[1]);
    m_three = AddCollection(QStringLiteral("Three"));
    for (int i : {2, 3, 4}) m_three->AppendDocument(m_documents[i]);
    DataFile::Commit();
    const QString file = DataFile::LibraryFile();
    ASSERT_GE(testsupport::DamageTablesOf(QStringLiteral("tblDocumentPageText")), 3);
    ASSERT_TRUE(DataFile::Open(file));
    DataFile::WaitForLibraryCheck();
    ASSERT_TRUE(DamagedFiles::IsDamaged(file));
    m_sNotice = DataFile::DamageNoticeTitle() + "|" + DataFile::DamageNoticeText(DamagedFiles::Key(file));
    m_sRefusal = DataFile::DamageNoticeTitle() + " " + DataFile::DamageNoticeText(DamagedFiles::Key(file));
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

  // What the library holds, as a text that any change would alter: the
  // documents' marks, the collections and their documents, the authors'
  // and journals' marks, and the PDF files in the library folder.
  QString StoredState() const {
    QStringList state;
    for (const char* sql : {
             "SELECT group_concat(id || ':' || ifnull(bFlag, '') || ':' || ifnull(iRating, '') || ':' || "
             "ifnull(bTrash, '') || ':' || ifnull(dtLastRead, '') || ':' || ifnull(bSearch, '') || ':' || sTitle, '|') "
             "FROM (SELECT * FROM tblDocument ORDER BY id)",
             "SELECT group_concat(id || ':' || sName || ':' || ifnull(idParent, ''), '|') "
             "FROM (SELECT * FROM tblCollection ORDER BY id)",
             "SELECT group_concat(idCollection || ':' || idDocument, '|') "
             "FROM (SELECT * FROM tblCollectionDocument ORDER BY id)",
             "SELECT group_concat(id || ':' || ifnull(bFlag, ''), '|') FROM (SELECT * FROM tblAuthor ORDER BY id)",
             "SELECT group_concat(id || ':' || ifnull(bFlag, '') || ':' || ifnull(iRating, ''), '|') "
             "FROM (SELECT * FROM tblJournal ORDER BY id)",
         }) {
      state << ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), QString::fromLatin1(sql)).IdxField(1).toString();
    }
    return (state + LibraryFiles()).join(u'\n');
  }

  // Answers a question (delete, replace) with its action, and records the
  // other message dialogs.
  void AnswerQuestions() {
    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      if (box.icon() == QMessageBox::Question) {
        for (QAbstractButton* button : box.buttons())
          if (button->text() == "Delete" || button->text() == "&Replace") return button;
        return nullptr;
      }
      m_arsAlerts << testsupport::AlertText(box);
      return nullptr;
    });
  }

  std::vector<DocumentPtr> m_documents;
  std::vector<AuthorPtr> m_authors;
  std::vector<JournalPtr> m_journals;
  DocumentPtr m_trashed;  // in the Trash
  DocumentPtr m_found;    // an online result, not imported
  CollectionPtr m_collection;  // "Reading", holding "Paper 2"
  CollectionPtr m_three;       // "Three", holding "Paper 3", "Paper 4" and "Paper 5"
  // The notice given when the damage was found, the notice as a refused
  // change tells it, and the message dialogs shown since: their message
  // and explanation.
  QString m_sNotice;
  QString m_sRefusal;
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

  const QString refused = "The edit of \u201cPaper 1\u201d was not saved.|" + m_sRefusal;
  button->click();
  EXPECT_EQ(m_arsAlerts, QStringList{refused});
  button->click();
  EXPECT_EQ(m_arsAlerts, QStringList(2, refused));
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(m_documents.back().get()));
  EXPECT_EQ(m_arsAlerts, QStringList(3, refused));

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
  const char* const refusals[] = {"The edit of the author Byron was not saved.",
                                  "The edit of the journal Annals of Tests was not saved."};
  const std::vector<wintest::RecordForm> forms = wintest::RecordForms(window);
  for (size_t i = 0; i < forms.size(); ++i) {
    const wintest::RecordForm& c = forms[i];
    const QString refused = refusals[i];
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

    const QString told = refused + ("|" + m_sRefusal);
    button->click();
    EXPECT_EQ(m_arsAlerts, QStringList{told});
    button->click();
    EXPECT_EQ(m_arsAlerts, QStringList(2, told));
    rows.setListIndex(1);
    EXPECT_EQ(m_arsAlerts, QStringList(3, told));

    inspector.Display();
    inspector.Kind().LibraryList(*window.DocumentLibrary())->ReloadList();
    EXPECT_EQ(m_arsAlerts.size(), 3);

    // The edit of the same record goes on, and stays selected; the list's
    // reload hands the inspector the row's new object of it.
    EXPECT_TRUE(inspector.IsEditing());
    ASSERT_TRUE(inspector.Record());
    EXPECT_EQ(inspector.Record()->ID(), record->ID());
    EXPECT_EQ(rows.RecordAt(rows.ListIndex())->ID(), record->ID());
    EXPECT_EQ(NameFields::Text(field), "Typed");
    EXPECT_EQ(Count(c.storedTyped), 0);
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
  // The notes window, and the reader too unless only the notes closed;
  // at the close of the main window, the notes are told as lost.
  const auto closed = [&](bool readerToo, const QString& after = QString()) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notes);
    EXPECT_EQ(reader.isNull(), readerToo);
    EXPECT_EQ(m_arsAlerts, QStringList{"The notes of \u201cPaper 1\u201d were not saved.|" + m_sRefusal + after});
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
  closed(true, "\n\n" + kLostAtClose);

  EXPECT_EQ(Notices(), QStringList{m_sNotice});
}

}  // namespace

namespace {

// Each change the user asks of the damaged library tells, in one message
// within the window, what was not done, above the notice in its own words;
// a change of several documents is one message too. Nothing is stored, and
// the views keep showing what is stored.
TEST_F(ReadOnlySessionTest, EveryRefusedChangeIsToldWithWhatWasNotDone) {
  RecordingWindow& window = OpenRealWindow();
  AnswerQuestions();
  const QString dropped = WriteSourcePdf("dropped.pdf", {"A dropped page"});
  const QString first = WriteSourcePdf("first.pdf", {"First page"});
  const QString second = WriteSourcePdf("second.pdf", {"Second page"});
  const DocumentPtr paper1 = Listed(m_documents[0]);
  const DocumentPtr paper2 = Listed(m_documents[1]);
  const DocumentPtr paper3 = Listed(m_documents[2]);
  const int readingRow = RowOf("Reading");
  ASSERT_GE(readingRow, 0);
  const struct {
    const char* action;
    std::function<void()> run;
    QString notDone;
  } cases[] = {
      {"flag a document", [&] { emit window.ctlLibraryView()->DocumentFlagAction(paper1); },
       "The flag of \u201cPaper 1\u201d was not changed."},
      {"rate a document", [&] { emit window.ctlLibraryView()->DocumentRatingAction(paper1, 4); },
       "The rating of \u201cPaper 1\u201d was not changed."},
      {"mark a document as read", [&] { window.DocumentToggleReadAction(paper1); },
       "\u201cPaper 1\u201d was not marked as read."},
      {"move a document to the Trash", [&] { emit window.ctlLibraryView()->DocumentDeleteAction({paper1}); },
       "\u201cPaper 1\u201d was not moved to the Trash."},
      {"move two documents to the Trash",
       [&] { emit window.ctlLibraryView()->DocumentDeleteAction({paper1, paper2}); },
       "The 2 documents were not moved to the Trash."},
      {"restore a document from the Trash", [&] { window.DocumentRestoreAction(m_trashed); },
       "\u201cPaper in the Trash\u201d was not restored from the Trash."},
      {"delete a document in the Trash", [&] { window.DocumentDeleteAction({m_trashed}); },
       "\u201cPaper in the Trash\u201d was not deleted."},
      {"empty the Trash", [&] { window.HandleEmptyTrash(nullptr); },
       "The documents in the Trash were not deleted."},
      {"import a dropped PDF", [&] { emit window.ctlLibraryView()->DocumentImportPdfAction({dropped}, {}); },
       "The PDF file \u201cdropped.pdf\u201d was not imported."},
      {"import PDF files from the menu", [&] { window.ImportPdfAction({first, second}); },
       "None of the 2 PDF files was imported: \u201cfirst.pdf\u201d, \u201csecond.pdf\u201d."},
      {"attach a PDF", [&] { window.AttachPdfAction(paper1, dropped); },
       "The PDF file \u201cdropped.pdf\u201d was not attached to \u201cPaper 1\u201d."},
      {"make a new document", [&] { window.NewDocumentAction(); }, "The new document was not saved."},
      {"import an online result", [&] { emit window.ctlDocumentInspector()->DocumentImport(m_found); },
       "\u201cFound online\u201d was not imported."},
      {"make a collection", [&] { emit window.cvAdd()->Action(0, 0); }, "The new collection was not saved."},
      {"rename a collection",
       [&] {
         window.lbViewList()->setCell(readingRow, 0, "Renamed");
         emit window.lbViewList()->CellAction(readingRow, 0);
       },
       "The collection \u201cReading\u201d was not renamed."},
      {"add documents to a collection", [&] { window.AddToCollectionAction(m_collection, {paper1, paper3}); },
       "The 2 documents were not added to the collection \u201cReading\u201d."},
      {"take a document out of a collection", [&] { window.RemoveFromCollectionAction(m_collection, paper2); },
       "\u201cPaper 2\u201d was not removed from the collection \u201cReading\u201d."},
      {"delete a collection",
       [&] {
         window.SwitchFilter(clsDocumentList::kCollection, m_collection);
         emit window.cvDelete()->Action(0, 0);
         window.SwitchFilter(clsDocumentList::kLibrary, nullptr);
       },
       "The collection \u201cReading\u201d was not deleted."},
      {"flag an author", [&] { emit window.ctlAuthorView()->AuthorFlagAction(m_authors[0]); },
       "The flag of the author Byron was not changed."},
      {"flag a journal", [&] { emit window.ctlJournalView()->JournalFlagAction(m_journals[0]); },
       "The flag of the journal Annals of Tests was not changed."},
      {"rate a journal", [&] { emit window.ctlJournalView()->JournalRatingAction(m_journals[0], 3); },
       "The rating of the journal Annals of Tests was not changed."},
  };
  const QString stored = StoredState();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    m_arsAlerts.clear();
    // As a menu command or a control's handler runs it.
    AppServices::Guard(QStringLiteral("test"), c.run);
    EXPECT_EQ(m_arsAlerts, QStringList{c.notDone + "|" + m_sRefusal});
    EXPECT_EQ(StoredState(), stored);
  }
  // The views show what is stored.
  EXPECT_FALSE(paper1->bFlag());
  EXPECT_EQ(paper1->iRating(), 0);
  EXPECT_FALSE(paper1->HasBeenRead());
  EXPECT_EQ(window.lbViewList()->Cell(readingRow, 0), "Reading");
  EXPECT_EQ(ListedIds().size(), 10);
  EXPECT_EQ(Notices(), QStringList{m_sNotice});
  EXPECT_EQ(m_arsUnhandled, QStringList());
}

// A run of imports that the damaged library refuses counts what was
// imported: none, though the file before the refusal was left out on its
// own (and is named with its reason after the refusal).
TEST_F(ReadOnlySessionTest, ARefusedImportCountsWhatWasImported) {
  RecordingWindow& window = OpenRealWindow();
  const QString broken = WriteSourcePdf("broken.pdf", {"x"});
  testsupport::WriteBytes(broken, "not a PDF at all");
  const QString first = WriteSourcePdf("first.pdf", {"First page"});
  const QString second = WriteSourcePdf("second.pdf", {"Second page"});
  const QString stored = StoredState();
  AppServices::Guard(QStringLiteral("test"), [&] { window.ImportPdfAction({broken, first, second}); });
  for (QString& alert : m_arsAlerts) alert.replace(QChar(QChar::Nbsp), ' ');
  EXPECT_EQ(m_arsAlerts, (QStringList{"None of the 3 PDF files was imported: \u201cbroken.pdf\u201d, "
                                      "\u201cfirst.pdf\u201d, \u201csecond.pdf\u201d.|" +
                                          m_sRefusal,
                                      "1 file could not be imported.|\u201cbroken.pdf\u201d: damaged, or not a PDF file"}));
  EXPECT_EQ(StoredState(), stored);
}

// A change of a document's authors in its edit form is stored at once; the
// damaged library refuses it. Each attempt is told, nothing is stored, and
// the list shows the authors as they are stored.
TEST_F(ReadOnlySessionTest, AChangeOfAuthorsInTheDocumentFormIsTold) {
  OpenRealWindow();
  const DocumentPtr paper = Listed(m_documents.front());
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
  Inspector().findChild<QPushButton*>("pbEdit")->click();
  ASSERT_TRUE(Inspector().IsEditing());
  auto* list = Field<ccAuthorListbox>("lbAuthors");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ListCount(), 1);
  const QString shown = list->Cell(0, 1);
  const auto rename = [list](int row, const QString& name) {
    list->setCell(row, 1, name);
    emit list->CellAction(row, 1);
  };
  const struct {
    const char* action;
    std::function<void()> run;
  } cases[] = {
      {"add an author",
       [&] {
         Field<QPushButton>("bbAddAuthor")->click();
         rename(list->LastIndex(), "Newton, Isaac");
       }},
      {"rename an author", [&] { rename(0, "Newton, Isaac"); }},
      {"take an author out",
       [&] {
         list->setListIndex(0);
         Field<QPushButton>("bbRemoveAuthor")->click();
       }},
  };
  const QString links = "SELECT COUNT(*) FROM tblDocumentAuthor WHERE idDocument=" + QString::number(paper->ID());
  const QString stored =
      links + " AND iOrder=1 AND idAuthor=" + QString::number(m_documents.front()->Authors().front()->ID());
  ASSERT_EQ(Count(stored), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    m_arsAlerts.clear();
    c.run();
    EXPECT_EQ(m_arsAlerts, QStringList{"The authors of \u201cPaper 1\u201d were not changed.|" + m_sRefusal});
    EXPECT_EQ(Count(links), 1);
    EXPECT_EQ(Count(stored), 1);
    ASSERT_EQ(list->ListCount(), 1);
    EXPECT_EQ(list->Cell(0, 1), shown);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblAuthor WHERE sLastname='Newton'"), 0);
  EXPECT_EQ(m_arsUnhandled, QStringList());
}

// Quit with an author, a journal and a document being edited, none of which
// the damaged library can store: one message names each edit that was not
// saved, and the window closes.
TEST_F(ReadOnlySessionTest, QuitNamesEveryEditNotSavedInOneMessage) {
  RecordingWindow& window = OpenRealWindow();
  const std::vector<wintest::RecordForm> forms = wintest::RecordForms(window);
  ASSERT_NO_FATAL_FAILURE(wintest::TypeInEachRecordForm(window));
  window.lbViewList()->setListIndex(winManager::kDocumentsRow);
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(m_documents.front().get()));
  Inspector().findChild<QPushButton*>("pbEdit")->click();
  ASSERT_TRUE(Inspector().IsEditing());
  for (const auto& form : forms) ASSERT_TRUE(form.inspector->IsEditing());
  Field<QTextEdit>("efTitleEdit")->setPlainText(QStringLiteral("New title"));
  m_arsAlerts.clear();

  EXPECT_TRUE(window.close());
  EXPECT_EQ(m_arsAlerts, QStringList{"3 changes were not saved.|"
                                     "The edit of the author Byron was not saved.\n"
                                     "The edit of the journal Annals of Tests was not saved.\n"
                                     "The edit of \u201cPaper 1\u201d was not saved.\n\n" +
                                     m_sRefusal + "\n\n" + kLostAtClose});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblAuthor WHERE sLastname='Typed'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblJournal WHERE sName='Typed'"), 0);
  EXPECT_EQ(Stored(m_documents.front())->sTitle(), "Paper 1");
  EXPECT_EQ(Notices(), QStringList{m_sNotice});
}

}  // namespace

namespace {

// The Delete key on three rows of a collection takes the documents out of
// it: the damaged library refuses each, and that one press is told in one
// message that names each document. Nothing is stored, and the list keeps
// the three.
TEST_F(ReadOnlySessionTest, TheDeleteKeyOnRowsOfACollectionIsToldInOneMessage) {
  RecordingWindow& window = OpenRealWindow();
  window.SwitchFilter(clsDocumentList::kCollection, m_three);
  ASSERT_EQ(ListedIds().size(), 3);
  std::vector<DocumentPtr> rows;
  for (int i : {2, 3, 4}) rows.push_back(Listed(m_documents[static_cast<size_t>(i)]));
  const QString stored = StoredState();
  m_arsAlerts.clear();
  AppServices::Guard(QStringLiteral("ccLibraryView.lbDocuments_KeyDown"),
                     [&] { emit window.ctlLibraryView()->DocumentDeleteAction(rows); });
  EXPECT_EQ(m_arsAlerts, QStringList{"3 changes were not saved.|"
                                     "\u201cPaper 3\u201d was not removed from the collection \u201cThree\u201d.\n"
                                     "\u201cPaper 4\u201d was not removed from the collection \u201cThree\u201d.\n"
                                     "\u201cPaper 5\u201d was not removed from the collection \u201cThree\u201d.\n\n" +
                                     m_sRefusal});
  EXPECT_EQ(StoredState(), stored);
  EXPECT_EQ(ListedIds().size(), 3);
  EXPECT_EQ(m_arsUnhandled, QStringList());
}

// Opening a document stores its reading date by the way; the damaged
// library refuses that, and the document opens all the same, with no
// message: the user asked to read it, which needs no write.
TEST_F(ReadOnlySessionTest, ADocumentOpensThoughItsReadingDateIsNotStored) {
  RecordingWindow& window = OpenRealWindow();
  const DocumentPtr paper = Listed(m_documents.front());
  window.OpenDocumentPDF(paper);
  auto* tab = qobject_cast<ccDocumentView*>(window.ActiveView());
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->Document()->ID(), paper->ID());
  EXPECT_FALSE(paper->HasBeenRead());
  EXPECT_EQ(m_arsAlerts, QStringList());
  EXPECT_EQ(m_arsUnhandled, QStringList());
}

}  // namespace
