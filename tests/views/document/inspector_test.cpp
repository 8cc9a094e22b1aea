// The document inspector: what it shows for each kind of document, the edit
// cycle with its all-or-nothing save, the pane each document tab reopens,
// the search hits, and files handed in by its file box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <thread>

#include "alert_fixture.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/Listbox.h"
#include "database/DataFile.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/DiskSync.h"
#include "inspector_fixture.h"
#include "library/clsDocumentFiles.h"
#include "pdf/clsPDFSearchResult.h"
#include "support/QtPrinters.h"
#include "views/ViewTestLibrary.h"
#include "views/document/ccDocumentFile.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentNotes.h"
#include "views/document/ccDocumentStatusBar.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccInspectorInfoPanel.h"
#include "views/document/ccInspectorSearchPanel.h"

namespace {

using inspectortest::CommittedValue;
using inspectortest::StoredNotes;
using HitPtr = std::shared_ptr<clsPDFSearchResult>;

// A document tab that keeps the hits it is asked to show.
class RecordingTab : public ccDocumentView {
 public:
  // Keeps the hit instead of moving to it, so tests can check which hits reached the tab.
  void GotoSelection(const HitPtr& hit) override { shown.push_back(hit); }
  std::vector<HitPtr> shown;
};

// A search hit with a fixed context text and the page it is given.
class Hit : public clsPDFSearchResult {
 public:
  explicit Hit(int page) : m_iPage(page) {}
  QString Context() const override { return QStringLiteral("around the hit"); }
  int PageNumber() const override { return m_iPage; }

 private:
  int m_iPage;
};

class InspectorTest : public viewtest::ViewLibraryTest {
 protected:
  void SetUp() override {
    ViewLibraryTest::SetUp();
    m_window.resize(256, 600);
    // The inspector is parented to m_window, so Qt deletes it along with the window.
    m_inspector = new ccDocumentInspector(&m_window);
    m_inspector->setGeometry(0, 0, 256, 600);
    m_inspector->setDocumentLibrary(m_library);
    // The window is shown so that isVisible checks and the focus reflect real widget state;
    // isVisible is false while an ancestor is hidden.
    m_window.show();
    // Each of the three signals is recorded as "<signal> <title>", or with "-" for a null
    // document. The name only picks the member pointer in the ifs below, because a string cannot
    // be turned into one.
    for (const char* name : {"DocumentImport", "DocumentMatch", "DocumentRestore"}) {
      const QString event = QString::fromLatin1(name);
      auto record = [this, event](const DocumentPtr& document) {
        m_arsEvents << event + " " + (document ? document->sTitle() : QStringLiteral("-"));
      };
      if (event == "DocumentImport") connect(&ccDocumentInspector::DocumentImport, record);
      if (event == "DocumentMatch") connect(&ccDocumentInspector::DocumentMatch, record);
      if (event == "DocumentRestore") connect(&ccDocumentInspector::DocumentRestore, record);
    }
    // The slot runs during the emit, so onUpdated lets a test look at the inspector and the
    // database at the moment DocumentUpdated is raised.
    QObject::connect(m_inspector, &ccDocumentInspector::DocumentUpdated, m_inspector, [this] {
      m_arsEvents << QStringLiteral("DocumentUpdated");
      if (onUpdated) onUpdated();
    });
    // qOverload picks the overload that carries a document and a file path. Only the file's name
    // is kept, as in "DocumentAttachPDF Paper dropped.pdf".
    QObject::connect(m_inspector,
                     qOverload<const DocumentPtr&, const QString&>(&ccDocumentInspector::DocumentAttachPDF),
                     m_inspector, [this](const DocumentPtr& document, const QString& file) {
                       m_arsEvents << "DocumentAttachPDF " + document->sTitle() + " " +
                                          QFileInfo(file).fileName();
                     });
  }

  template <class Signal, class Slot>
  void connect(Signal signal, Slot slot) {
    // The inspector is both sender and context, so the lambdas are disconnected when it is
    // destroyed.
    QObject::connect(m_inspector, signal, m_inspector, slot);
  }

  // As a driving view does it.
  void Show(const DocumentPtr& document, ccDocumentView* tab = nullptr, bool multiple = false) {
    // The order is the view, then the multiple-selection flag, then the document, and Display
    // last, after all three are set.
    m_inspector->setDocumentView(tab);
    m_inspector->setMultipleDocuments(multiple);
    m_inspector->setDocument(document);
    m_inspector->Display();
  }

  ccDocumentStatusBar& Bar() const { return *m_inspector->ctlStatusBar(); }
  // The one action button whose caption the states test checks as Edit, Save, Restore or Import; a
  // press while editing saves.
  void Press() { QTest::mouseClick(Bar().pbEdit(), Qt::LeftButton); }
  // Edits the document's year in the inspector and saves.
  void SaveYear(const DocumentPtr& document, const QString& year) {
    // When the edit is saved, the rename follows the new year, as in "2021.pdf" in the save test.
    Show(document);
    m_inspector->BeginEditing();
    Field<QLineEdit>("efYear")->setText(year);
    Press();
  }

  template <class T>
  T* Field(const char* name) const {
    // findChild searches the inspector's whole subtree by object name, across its panels.
    T* field = m_inspector->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
  }
  QTextEdit* TitleField() const { return Field<QTextEdit>("efTitleEdit"); }
  QPlainTextEdit* NotesArea() const { return m_inspector->ctlNotesPanel()->efNotes(); }
  void TypeNotes(const QString& text) {
    // Selecting everything before inserting replaces the whole text, as retyping it would.
    NotesArea()->selectAll();
    NotesArea()->insertPlainText(text);
  }

  QStringList Tabs() const {
    QStringList tabs;
    for (int i = 0; i < m_inspector->cvTabs()->tabCount(); ++i) tabs << m_inspector->cvTabs()->caption(i);
    return tabs;
  }

  // Reads one column of the document's row through a second connection, so only committed values
  // count.
  QVariant Committed(const DocumentPtr& document, const char* column) const {
    return CommittedValue(QStringLiteral("SELECT %1 FROM tblDocument WHERE id = %2")
                              .arg(QLatin1String(column))
                              .arg(document->ID()));
  }

  QWidget m_window;
  ccDocumentInspector* m_inspector = nullptr;
  QStringList m_arsEvents;
  // Called from the DocumentUpdated slot while the signal is being emitted; it is left empty when
  // a test does not set it.
  std::function<void()> onUpdated;
};

// The states

enum class Kind { None, Trashed, NotImported, WithItsFile, WithoutItsFile };

struct StateCase {
  const char* name;
  Kind kind;
  bool multiple;
  bool editing;
  // The notice also decides the rest: an empty one means the tabs, the action button and the
  // caption are checked.
  QString notice;  // "" when the tabs show instead
  QString caption{};
  bool match = false;
  bool trashNotice = false;
  // Compared with the recorded events joined by ", ".
  QString afterPress{};  // the events the press raised, or "editing"
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class InspectorStates : public InspectorTest, public ::testing::WithParamInterface<StateCase> {
 protected:
  DocumentPtr Make(Kind kind) {
    switch (kind) {
      case Kind::None:
        return nullptr;
      case Kind::Trashed: {
        // The document is added first and then marked as trash and saved again.
        DocumentPtr document = AddDocument("Trashed", {"p"});
        document->setbTrash(true);
        document->Save();
        return document;
      }
      case Kind::NotImported:
        // This document is the NotImported case, whose action below is Import.
        return AddBareDocument("Result");
      case Kind::WithItsFile:
        return AddDocument("Paper", {"p"});
      case Kind::WithoutItsFile: {
        DocumentPtr document = AddDocument("Missing", {"p"});
        // Only the PDF is removed from the library folder; the record stays.
        QFile::remove(LibraryFile(document));
        return document;
      }
    }
    // Reached only for a value outside the enum.
    return nullptr;
  }
};

TEST_P(InspectorStates, ShowTheirNoticeBarAndAction) {
  const StateCase& c = GetParam();
  Show(Make(c.kind), nullptr, c.multiple);
  // BeginEditing comes after Show, on the document it displays.
  if (c.editing) m_inspector->BeginEditing();

  // The notice and the tabs exclude each other, and the buttons go with the tabs.
  EXPECT_EQ(m_inspector->stNoDocument()->isVisible(), !c.notice.isEmpty());
  EXPECT_EQ(m_inspector->cvTabs()->isVisible(), c.notice.isEmpty());
  EXPECT_EQ(Bar().ButtonsVisible(), c.notice.isEmpty());
  // With a notice the case ends here: there is no file name and nothing to press.
  if (!c.notice.isEmpty()) {
    EXPECT_EQ(m_inspector->stNoDocument()->text(), c.notice);
    EXPECT_FALSE(m_inspector->ctlFile()->stFilename()->isVisible());
    return;
  }
  EXPECT_EQ(Tabs(), QStringList({"Info", "Notes"}));
  EXPECT_TRUE(m_inspector->ctlInfoPanel()->isVisible());
  EXPECT_EQ(Bar().ActionCaption(), c.caption);
  EXPECT_EQ(Bar().pbMatch()->isVisible(), c.match);
  EXPECT_EQ(Bar().stNotice()->isVisible(), c.trashNotice);

  // With "editing" the press starts the edit and raises no event; for the others it raises the
  // events listed.
  Press();
  if (c.afterPress == "editing") {
    EXPECT_TRUE(m_inspector->IsEditing());
    EXPECT_TRUE(m_arsEvents.isEmpty());
  } else {
    EXPECT_FALSE(m_inspector->IsEditing());
    EXPECT_EQ(m_arsEvents.join(", "), c.afterPress);
  }
  // m_arsUnhandled gathers failures passed on from the inspector; every state must leave it empty.
  EXPECT_TRUE(m_arsUnhandled.isEmpty());
}

// Each row is name, kind, multiple, editing, notice, caption, match, trash notice and press
// result. For example, "Editing" shows a document with its file while editing, captions the button
// Save with no match button, and its press raises DocumentUpdated. "SeveralIgnoredWithADocument"
// shows that the multiple flag with a document still gives the tabs and Edit.
INSTANTIATE_TEST_SUITE_P(
    Documents, InspectorStates,
    ::testing::Values(
        StateCase{"NoDocument", Kind::None, false, false, "No Document Selected"},
        StateCase{"SeveralDocuments", Kind::None, true, false, "Multiple Documents Selected"},
        StateCase{"Trashed", Kind::Trashed, false, false, "", "Restore", false, true,
                  "DocumentRestore Trashed"},
        StateCase{"NotImported", Kind::NotImported, false, false, "", "Import", false, false,
                  "DocumentImport Result"},
        StateCase{"ImportedWithItsFile", Kind::WithItsFile, false, false, "", "Edit", true, false,
                  "editing"},
        StateCase{"ImportedWithoutItsFile", Kind::WithoutItsFile, false, false, "", "Edit", false,
                  false, "editing"},
        StateCase{"SeveralIgnoredWithADocument", Kind::WithItsFile, true, false, "", "Edit", true,
                  false, "editing"},
        StateCase{"Editing", Kind::WithItsFile, false, true, "", "Save", false, false,
                  "DocumentUpdated"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InspectorTest, MatchAsksTheHostWithTheDocumentShown) {
  Show(AddDocument("Paper", {"p"}));
  QTest::mouseClick(Bar().pbMatch(), Qt::LeftButton);
  EXPECT_EQ(m_arsEvents, QStringList({"DocumentMatch Paper"}));
}

// The edit cycle

TEST_F(InspectorTest, SaveWritesCommitsAndRenamesBeforeItTellsTheHost) {
  // With year 2021 and no journal the renamed file is "2021.pdf".
  const DocumentPtr document = AddDocument("Old title", {"p"});
  Show(document);
  Press();
  ASSERT_TRUE(m_inspector->IsEditing());
  EXPECT_FALSE(NotesArea()->isReadOnly());
  TitleField()->setPlainText("New title");
  Field<QLineEdit>("efYear")->setText("2021");
  TypeNotes("typed notes");

  // Runs during the DocumentUpdated emit. By then the title and notes are committed and the file
  // already carries its new name, while the edit is not yet over.
  onUpdated = [&] {
    EXPECT_TRUE(m_inspector->IsEditing()) << "still editing while the host handles the event";
    EXPECT_EQ(Committed(document, "sTitle").toString(), "New title");
    EXPECT_EQ(CommittedValue(QString("SELECT sDocumentNotes FROM tblDocumentNotes WHERE rowid = %1")
                                 .arg(document->ID()))
                  .toString(),
              "typed notes");
    EXPECT_EQ(document->sFileName(), "2021.pdf");
    EXPECT_TRUE(QFileInfo::exists(LibraryFile(document)));
  };
  // The second press is the save; the first started the edit.
  Press();
  EXPECT_EQ(m_arsEvents, QStringList({"DocumentUpdated"}));
  EXPECT_FALSE(m_inspector->IsEditing());
  EXPECT_EQ(Bar().ActionCaption(), "Edit");
  EXPECT_TRUE(NotesArea()->isReadOnly());
  EXPECT_EQ(m_inspector->ctlNotesPanel()->Text(), "typed notes");
  EXPECT_EQ(Committed(document, "sFileName").toString(), "2021.pdf");
}

TEST_F(InspectorTest, AnotherDocumentWhileEditingSavesIntoTheFirstOnly) {
  const DocumentPtr first = AddDocument("First", {"p"});
  const DocumentPtr second = AddDocument("Second", {"p"});
  // The second document gets notes of its own, so a save that went into the wrong record would
  // show.
  second->setNotes("second's notes");
  Show(first);
  m_inspector->BeginEditing();
  TitleField()->setPlainText("First, edited");
  TypeNotes("for the first");

  // Showing another document saves the first and raises DocumentUpdated once. The second
  // document's title and notes stay as they were.
  Show(second);
  EXPECT_EQ(m_arsEvents, QStringList({"DocumentUpdated"}));
  EXPECT_FALSE(m_inspector->IsEditing());
  EXPECT_EQ(m_inspector->Document(), second);
  EXPECT_EQ(Committed(first, "sTitle").toString(), "First, edited");
  EXPECT_EQ(StoredNotes(first->ID()).toString(), "for the first");
  EXPECT_EQ(Committed(second, "sTitle").toString(), "Second");
  EXPECT_EQ(StoredNotes(second->ID()).toString(), "second's notes");
  EXPECT_EQ(m_inspector->ctlNotesPanel()->Text(), "second's notes");

  // Without a Display: none at all also ends the edit of the one shown.
  m_inspector->BeginEditing();
  // setDocument(nullptr) with no Display after it saves the notes of the one shown and ends the
  // edit.
  TypeNotes("for the second");
  m_inspector->setDocument(nullptr);
  EXPECT_EQ(StoredNotes(second->ID()).toString(), "for the second");
  EXPECT_FALSE(m_inspector->IsEditing());
}

TEST_F(InspectorTest, TheSameRecordAgainKeepsTheEditGoing) {
  const DocumentPtr document = AddDocument("Paper", {"p"});
  Show(document);
  m_inspector->BeginEditing();
  Field<QLineEdit>("efYear")->setText("1999");

  // A separate object loaded from the same id counts as the same document, so the edit goes on and
  // no event is raised.
  auto again = std::make_shared<DataFile::Document>();
  ASSERT_TRUE(again->Load(document->ID()));
  m_inspector->setDocument(again);
  EXPECT_TRUE(m_inspector->IsEditing());
  EXPECT_TRUE(m_arsEvents.isEmpty());

  Press();
  // The year typed before setDocument is what gets saved and renamed.
  EXPECT_EQ(Committed(document, "iYear").toInt(), 1999) << "the renaming saves what was typed";
  EXPECT_EQ(Committed(document, "sFileName").toString(), "1999.pdf");
}

TEST_F(InspectorTest, UpdateWhileEditingKeepsWhatWasTyped) {
  const DocumentPtr document = AddDocument("Paper", {"p"});
  Show(document);
  m_inspector->BeginEditing();
  TitleField()->setPlainText("typed title");
  TypeNotes("typed notes");
  // The PDF is removed under the edit, so Update must notice the missing file while keeping the
  // typed fields.
  ASSERT_TRUE(QFile::remove(LibraryFile(document)));

  m_inspector->Update();
  EXPECT_TRUE(m_inspector->IsEditing());
  EXPECT_EQ(TitleField()->toPlainText(), "typed title");
  EXPECT_EQ(m_inspector->ctlNotesPanel()->Text(), "typed notes");
  EXPECT_EQ(m_inspector->ctlFile()->stFilename()->text(), "File missing");
  EXPECT_EQ(Bar().ActionCaption(), "Save");

  // The press saves before the second Update, so what was typed is committed.
  Press();
  m_inspector->Update();
  EXPECT_EQ(Committed(document, "sTitle").toString(), "typed title");
}

// Edit on the Notes tab puts the caret in the notes, so that what is typed
// at once goes into them; on the Info tab the notes, out of sight, do not
// take the keyboard.
TEST_F(InspectorTest, EditOnTheNotesTabGivesTheNotesTheKeyboard) {
  const DocumentPtr document = AddDocument("Paper", {"p"});
  // The window must be active before focusWidget reports which widget has the keyboard.
  m_window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  Show(document);
  Press();
  ASSERT_TRUE(m_inspector->IsEditing());
  // On the Info tab the notes do not get the focus; the next press saves and ends this edit.
  EXPECT_NE(QApplication::focusWidget(), NotesArea());
  Press();

  // Index 1 is the Notes tab.
  m_inspector->cvTabs()->setValue(1);
  ASSERT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewNotes);
  Press();
  ASSERT_EQ(QApplication::focusWidget(), NotesArea());
  // The keys go to whichever widget has the focus, so they land in the notes only if the press
  // gave it to them.
  QTest::keyClicks(QApplication::focusWidget(), "typed at once");
  Press();
  EXPECT_EQ(StoredNotes(document->ID()).toString(), "typed at once");
}

// Notes typed and erased again are the notes as stored: the save, which
// reads the document again, writes no notes row.
TEST_F(InspectorTest, NotesTypedAndErasedStoreNothing) {
  const DocumentPtr document = AddDocument("Paper", {"p"});
  m_window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  Show(document);
  m_inspector->cvTabs()->setValue(1);
  Press();
  ASSERT_EQ(QApplication::focusWidget(), NotesArea());
  QTest::keyClicks(NotesArea(), "abc");
  // Three backspaces remove "abc", leaving notes that equal the stored ones, which have no row.
  for (int i = 0; i < 3; ++i) QTest::keyClick(NotesArea(), Qt::Key_Backspace);
  ASSERT_EQ(m_inspector->ctlNotesPanel()->Text(), "");
  Press();
  EXPECT_FALSE(m_inspector->IsEditing());
  // An invalid QVariant from StoredNotes means there is no row at all, not even an empty one.
  EXPECT_FALSE(StoredNotes(document->ID()).isValid()) << "no notes row";
}

struct FailureCase {
  const char* name;
  const char* table;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Runs the failure test once for each table in the list below.
class InspectorSaveFailure : public InspectorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InspectorSaveFailure, LeavesTheDatabaseAndTheEditAsTheyWere) {
  const DocumentPtr document = AddDocument("Title", {"p"});
  // The old notes let the test see that a failed save keeps them.
  document->setNotes("old notes");
  Show(document);
  m_inspector->BeginEditing();
  TitleField()->setPlainText("New title");
  // A new journal name makes the save also create a journal, which must go when the save fails.
  Field<QTextEdit>("efJournalNameEdit")->setPlainText("Fresh Journal");
  TypeNotes("new notes");
  {
    // FailingWrites lives only for this press; its destructor at the closing brace makes writes
    // work again.
    inspectortest::FailingWrites failing(QString::fromLatin1(GetParam().table), "disk full");
    Press();
  }
  // The failure is passed on once, the host hears no update, and the edit stays open with what was
  // typed.
  EXPECT_EQ(m_arsUnhandled.size(), 1) << "the failure passes on";
  EXPECT_TRUE(m_arsEvents.isEmpty());
  EXPECT_TRUE(m_inspector->IsEditing());
  EXPECT_EQ(Bar().ActionCaption(), "Save");
  EXPECT_EQ(TitleField()->toPlainText(), "New title");
  EXPECT_EQ(m_inspector->ctlNotesPanel()->Text(), "new notes");

  // The second connection sees the old title and notes, so nothing of the failed save was
  // committed.
  EXPECT_EQ(Committed(document, "sTitle").toString(), "Title");
  EXPECT_EQ(StoredNotes(document->ID()).toString(), "old notes");
  // The journal made during the save is gone along with the rest.
  EXPECT_FALSE(DataFile::Journal::LookupByName("Fresh Journal"));
  EXPECT_EQ(document->sTitle(), "Title") << "the record is read back";
  EXPECT_FALSE(document->Journal());
  // The new name, placed before the edit was written, went with it.
  const QString name = document->sFileName();
  EXPECT_EQ(QDir(m_sFolder).entryList({"*.pdf"}, QDir::Files | QDir::Hidden), QStringList({name}));

  // Writes work again, so the same press now saves everything typed.
  Press();
  EXPECT_FALSE(m_inspector->IsEditing()) << "once writes work again the save goes through";
  EXPECT_EQ(Committed(document, "sTitle").toString(), "New title");
  EXPECT_EQ(StoredNotes(document->ID()).toString(), "new notes");
  ASSERT_TRUE(document->Journal());
  EXPECT_EQ(document->Journal()->sName(), "Fresh Journal");
  // With a journal set the name is the journal name followed by the year, here 0 since no year was
  // typed.
  EXPECT_EQ(document->sFileName(), "Fresh Journal 0.pdf");
  EXPECT_EQ(QDir(m_sFolder).entryList({"*.pdf"}, QDir::Files | QDir::Hidden), QStringList({"Fresh Journal 0.pdf"}));
}

// The failure comes either from the document row itself or from the notes row written after it; in
// both cases nothing is kept.
INSTANTIATE_TEST_SUITE_P(Writes, InspectorSaveFailure,
                         ::testing::Values(FailureCase{"DocumentRow", "tblDocument"},
                                           FailureCase{"NotesAfterTheDocumentRow", "tblDocumentNotes"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InspectorTest, ARefusedYearIsShownAndNothingIsWritten) {
  const DocumentPtr first = AddDocument("First", {"p"});
  const DocumentPtr second = AddDocument("Second", {"p"});
  // Records each dialog shown while it lives, so the refusal can be checked without anyone
  // answering.
  testsupport::AlertAnswerer dialogs;
  Show(first);
  m_inspector->BeginEditing();
  TitleField()->setPlainText("Typed");
  TypeNotes("typed notes");
  Field<QLineEdit>("efYear")->setText("12-3");

  // "12-3" is refused: one dialog naming it, the edit stays open, and nothing is raised or passed
  // on.
  Press();
  ASSERT_EQ(dialogs.Shown().size(), 1);
  EXPECT_EQ(dialogs.Shown()[0].text, "The document could not be saved");
  EXPECT_TRUE(dialogs.Shown()[0].explanation.contains("12-3"));
  EXPECT_TRUE(m_inspector->IsEditing());
  EXPECT_TRUE(m_arsEvents.isEmpty());
  EXPECT_TRUE(m_arsUnhandled.isEmpty());
  EXPECT_EQ(Committed(first, "sTitle").toString(), "First");
  // No notes row was written for the first document either.
  EXPECT_FALSE(StoredNotes(first->ID()).isValid());

  // Moving on to another document keeps the edit, with one more dialog.
  Show(second);
  // Moving to another document tries the save again, shows a second dialog and stays on the first
  // document.
  EXPECT_EQ(dialogs.Shown().size(), 2);
  EXPECT_TRUE(m_inspector->IsEditing());
  EXPECT_EQ(m_inspector->Document(), first);
  EXPECT_EQ(TitleField()->toPlainText(), "Typed");
  EXPECT_EQ(m_inspector->ctlNotesPanel()->Text(), "typed notes");
}

// Another writer's write, made on a thread of its own with its own
// connection while the save waits for a sync of the disk: what it met.
QStringList g_asWritesMeanwhile;
// Globals, because the hook is a plain function pointer and cannot carry the id or collect
// results.
int g_iDocumentWrittenMeanwhile = 0;

// Acts only on folder syncs. The write runs on its own thread through DataFile::Db(), which gives
// that thread its own connection. The join means the save waits until the write has finished or
// failed, and each outcome is recorded as "written" or the exception's message.
int WriteWhileTheDiskIsWaitedOn(DiskSync::Kind kind, int) {
  if (kind != DiskSync::Kind::kFolder) return 0;
  std::thread writer([] {
    try {
      ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "UPDATE tblDocument SET sTitle = ? WHERE id = ?",
                                           {"Written meanwhile", g_iDocumentWrittenMeanwhile});
      g_asWritesMeanwhile << "written";
    } catch (const RuntimeException& e) {
      g_asWritesMeanwhile << e.Message();
    }
    // The thread closes its connection before it ends.
    DataFile::CloseThreadConnection();
  });
  writer.join();
  return 0;
}

// The save's file work is done before the library is held for the edit:
// another writer (here another thread, on its own connection) that writes
// while the save waits for a sync of its disk is not kept waiting for it,
// and is never told that the library is busy.
TEST_F(InspectorTest, AnotherWriterWritesWhileTheSaveWaitsOnTheDisk) {
  const DocumentPtr document = AddDocument("Paper", {"p"});
  g_iDocumentWrittenMeanwhile = AddDocument("Other", {"p"})->ID();
  g_asWritesMeanwhile.clear();
  // The hook is set for this save only and cleared right after it.
  DiskSync::setHook(&WriteWhileTheDiskIsWaitedOn);
  SaveYear(document, "2024");
  DiskSync::setHook(nullptr);
  // At least one folder sync happened during the save, and every write made during a sync went
  // through.
  EXPECT_FALSE(g_asWritesMeanwhile.isEmpty());
  for (const QString& write : g_asWritesMeanwhile) EXPECT_EQ(write, "written");
  EXPECT_FALSE(m_inspector->IsEditing());
  EXPECT_EQ(Committed(document, "sFileName").toString(), "2024.pdf");
  // The other document's title, written during the save, is committed alongside the save's rename.
  EXPECT_EQ(CommittedValue(QString("SELECT sTitle FROM tblDocument WHERE id = %1").arg(g_iDocumentWrittenMeanwhile))
                .toString(),
            "Written meanwhile");
}

// A folder so deep that the PDF's present name fits in a path and its new
// name, three characters longer, does not.
QString DeepFolder(const QString& base, int length) {
  // Each piece added is "/" plus up to 200 "d" characters, which keeps every folder name short.
  // room is length minus the path so far minus the slash, so the last piece lands exactly on
  // length. For example, a 30-character base with length 4089 first grows to 231, and the final
  // piece fills what is left.
  QString path = base;
  while (path.size() < length) {
    const int room = length - static_cast<int>(path.size()) - 1;
    path += "/" + QString(std::min(room, 200), QLatin1Char('d'));
  }
  EXPECT_TRUE(QDir().mkpath(path));
  return path;
}

TEST_F(InspectorTest, ARenameThatFailsIsShownAndTheSaveStillCounts) {
  // "0.pdf" fits in a path of 4095 characters, "2024.pdf" does not.
  const QString folder = DeepFolder(testsupport::MakeTempFolder("deep"), 4095 - 6);
  // A library object of its own on the deep folder, used instead of the fixture's.
  auto library = std::make_shared<clsDocumentLibrary>(folder);
  const DocumentPtr document = AddBareDocument("Deep");
  // Put in place by hand: an import also needs room for its pending mark.
  ASSERT_TRUE(QFile::copy(WriteSourcePdf("deep.pdf", {"p"}), folder + "/0.pdf"));
  // The folder is 4089 characters long, so "/0.pdf" makes 4095 while "/2024.pdf" makes 4098.
  document->setsFileName("0.pdf");
  document->setdtImported(QDateTime::currentDateTime());
  document->Save();
  // The library must find the PDF under its present name before the save tries to rename it.
  ASSERT_TRUE(library->Files()->HasFile(document));
  m_inspector->setDocumentLibrary(library);
  testsupport::AlertAnswerer dialogs;
  SaveYear(document, "2024");
  ASSERT_EQ(dialogs.Shown().size(), 1);
  EXPECT_EQ(dialogs.Shown()[0].text, "An error occurred while trying to update the file name");
  // The explanation reads "Document: Deep", then "Error Message: <text> (<number>)" on the next
  // line.
  EXPECT_TRUE(dialogs.Shown()[0].explanation.contains(
      QRegularExpression("^Document: Deep\nError Message: .+ \\(-?\\d+\\)$")))
      << dialogs.Shown()[0].explanation.toStdString();
  // The edit is still saved: the year is committed and the host is told, while the file keeps
  // "0.pdf".
  EXPECT_FALSE(m_inspector->IsEditing());
  EXPECT_EQ(m_arsEvents, QStringList({"DocumentUpdated"}));
  EXPECT_TRUE(m_arsUnhandled.isEmpty());
  EXPECT_EQ(Committed(document, "iYear").toInt(), 2024);
  EXPECT_EQ(Committed(document, "sFileName").toString(), "0.pdf");
  // The PDF is still found under its old name after the failed rename.
  EXPECT_TRUE(library->Files()->HasFile(document));
  // Nothing of the rename is left in the library folder, though the folder
  // of pending marks there is too deep to be named by its path.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"0.pdf"}));
}

// A rename that meets something in the library folder in the way is told
// as an import that meets it tells it (with the same icon), with no internal
// number, and in words that say the edit was saved.
TEST_F(InspectorTest, ARenameStoppedByAnItemInTheWayIsToldAsAnImportTellsIt) {
  const DocumentPtr document = AddDocument("Paper", {"p"});
  const QString name = document->sFileName();
  // A plain file put in place of the library folder's pending-marks folder blocks the rename.
  testsupport::WriteBytes(m_sFolder + "/.sheafwell-pending", "a sync tool's copy");
  testsupport::AppAlerts alerts;
  testsupport::AlertAnswerer dialogs;
  SaveYear(document, "2024");
  ASSERT_EQ(dialogs.Shown().size(), 1);
  // A warning icon, with the exact wording checked below.
  EXPECT_EQ(dialogs.Shown()[0].icon, QMessageBox::Warning);
  EXPECT_EQ(dialogs.Shown()[0].text,
            "\u201c.sheafwell-pending\u201d in the library folder is in the way: the PDF file keeps its old name.");
  // arg fills %1 with the library folder and %2 with the PDF's present name.
  EXPECT_EQ(dialogs.Shown()[0].explanation,
            QStringLiteral("Your changes were saved, but the PDF file \u201c%2\u201d keeps its old name. Sheafwell "
                           "keeps what it needs to finish an import or a rename safely in a folder named "
                           "\u201c.sheafwell-pending\u201d in the library folder, but \u201c%1/.sheafwell-pending\u201d "
                           "is a file, not such a folder. Sheafwell left it as it is. Move it out of the library "
                           "folder, or rename it, then try again.")
                .arg(m_sFolder, name));
  EXPECT_FALSE(m_inspector->IsEditing());
  EXPECT_TRUE(m_arsUnhandled.isEmpty());
  EXPECT_EQ(Committed(document, "iYear").toInt(), 2024);
  // The year is saved and the file keeps its name.
  EXPECT_EQ(Committed(document, "sFileName").toString(), name);
}

// Panes, tabs and hits

TEST_F(InspectorTest, EachDocumentTabReopensItsOwnPane) {
  const DocumentPtr first = AddDocument("First", {"p"});
  const DocumentPtr second = AddDocument("Second", {"p"});
  RecordingTab tab1;
  RecordingTab tab2;

  // Only an active tab gets the Search tab; tab1 is activated before it is shown.
  tab1.ActivateView();
  Show(first, &tab1);
  EXPECT_EQ(Tabs(), QStringList({"Info", "Notes", "Search"}));
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewInfo) << "a new tab starts on Info";
  // The choice of Notes is stored in the tab as well as shown.
  m_inspector->cvTabs()->setValue(1);
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewNotes);
  EXPECT_TRUE(m_inspector->ctlNotesPanel()->isVisible());
  EXPECT_EQ(tab1.InspectorView(), ccDocumentInspector::kViewNotes);

  tab1.DeactivateView();
  tab2.ActivateView();
  Show(second, &tab2);
  // The second tab has no pane of its own yet, so it starts on Info.
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewInfo);
  m_inspector->cvTabs()->setValue(2);
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewSearch);
  // The Search pane hides the status bar's buttons.
  EXPECT_FALSE(Bar().ButtonsVisible());

  tab2.DeactivateView();
  tab1.ActivateView();
  // Returning to tab1 brings back its Notes pane, index 1.
  Show(first, &tab1);
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewNotes);
  EXPECT_EQ(m_inspector->cvTabs()->value(), 1);

  // The library view takes over.
  tab1.DeactivateView();
  // With no tab there is no Search, the view is Info, and tab1 still remembers Notes.
  Show(first);
  EXPECT_EQ(Tabs(), QStringList({"Info", "Notes"}));
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewInfo);
  EXPECT_EQ(tab1.InspectorView(), ccDocumentInspector::kViewNotes);

  // An inactive tab gets no Search tab either.
  Show(second, &tab2);
  // tab2 was deactivated above, so it gets no Search tab either.
  EXPECT_EQ(Tabs(), QStringList({"Info", "Notes"}));
  // Index 5 names no tab; the signal is ignored and the view stays on Info.
  emit m_inspector->cvTabs()->TabChanged(5);
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewInfo);
}

TEST_F(InspectorTest, HitsBringTheSearchPaneAndGoBackToTheirTab) {
  const DocumentPtr document = AddDocument("Paper", {"p"});
  RecordingTab tab;
  tab.ActivateView();
  Show(document, &tab);
  const HitPtr first = std::make_shared<Hit>(2);
  const HitPtr second = std::make_shared<Hit>(5);
  // The first hit switches to Search at index 2, and the tab remembers it.
  m_inspector->AddSearchResult(first);
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewSearch);
  EXPECT_EQ(m_inspector->cvTabs()->value(), 2);
  EXPECT_TRUE(m_inspector->ctlSearchPanel()->isVisible());
  EXPECT_EQ(tab.InspectorView(), ccDocumentInspector::kViewSearch);
  m_inspector->cvTabs()->setValue(0);
  // After a move back to Info, the next hit switches to Search again.
  m_inspector->AddSearchResult(second);
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewSearch) << "every hit";

  Listbox& list = *m_inspector->ctlSearchPanel()->lbSearchResults();
  // Rows follow the order the hits were added, so row 1 sends the second hit to the tab.
  list.setListIndex(1);
  EXPECT_EQ(tab.shown, std::vector<HitPtr>({second}));

  // With no view set, a selection goes nowhere.
  m_inspector->setDocumentView(nullptr);
  list.setListIndex(0);
  EXPECT_EQ(tab.shown.size(), 1u) << "no tab, nothing to show";

  auto* gone = new RecordingTab;
  gone->ActivateView();
  m_inspector->setDocumentView(gone);
  // Deleting the tab while it is set clears the inspector's view, and the selection and Display
  // that follow raise no failure.
  delete gone;
  EXPECT_EQ(m_inspector->DocumentView(), nullptr);
  list.setListIndex(1);
  m_inspector->Display();
  EXPECT_EQ(Tabs(), QStringList({"Info", "Notes"}));
  EXPECT_TRUE(m_arsUnhandled.isEmpty());
}

TEST_F(InspectorTest, PanelsFillTheRoomBetweenTabsAndBars) {
  RecordingTab tab;
  tab.ActivateView();
  Show(AddDocument("Paper", {"p"}), &tab);
  // The layout is checked at two sizes; the tab is reset to Info at the end of each round.
  for (const QSize size : {QSize(256, 600), QSize(320, 450)}) {
    SCOPED_TRACE(size.width());
    m_inspector->resize(size);
    const int w = size.width();
    const int h = size.height();
    // From the bottom: the file box is 40 high, the status bar 32 above it, and the tab strip 30
    // on top. At 256 by 600 the info panel gets 600 - 30 - 72 - 1 = 497, one less than the Notes
    // and Search panes.
    EXPECT_EQ(m_inspector->ctlFile()->geometry(), QRect(0, h - 40, w, 40));
    EXPECT_EQ(Bar().geometry(), QRect(0, h - 40 - 32, w, 32));
    EXPECT_EQ(m_inspector->cvTabs()->geometry(), QRect(0, 0, w, 30));
    EXPECT_EQ(m_inspector->ctlInfoPanel()->geometry(), QRect(0, 30, w, h - 30 - 72 - 1));
    m_inspector->cvTabs()->setValue(1);
    EXPECT_EQ(m_inspector->ctlNotesPanel()->geometry(), QRect(0, 30, w, h - 30 - 72));
    m_inspector->cvTabs()->setValue(2);
    EXPECT_EQ(m_inspector->ctlSearchPanel()->geometry(), QRect(0, 30, w, h - 30 - 72));
    m_inspector->cvTabs()->setValue(0);
  }
  Show(nullptr);
  // The last size was 320 wide, so the notice leaves 20 on each side: 320 - 40 = 280.
  EXPECT_EQ(m_inspector->stNoDocument()->geometry().topLeft(), QPoint(20, 40));
  EXPECT_EQ(m_inspector->stNoDocument()->width(), 320 - 40);
}

TEST_F(InspectorTest, AFileDroppedOnTheFileBoxGoesToTheHostWithTheDocument) {
  Show(AddDocument("Paper", {"p"}));
  const QString source = WriteSourcePdf("dropped.pdf", {"new"});
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(source)});
  QWidget* target = m_inspector->ctlFile()->cvDropTarget();
  // The drag enters before the drop, as the drop target receives them from a real drag.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
  QCoreApplication::sendEvent(target, &drop);
  // Queued calls posted to the file box are delivered here, before the recorded events are
  // checked.
  QCoreApplication::sendPostedEvents(m_inspector->ctlFile(), QEvent::MetaCall);
  EXPECT_EQ(m_arsEvents, QStringList({"DocumentAttachPDF Paper dropped.pdf"}));
}

}  // namespace
