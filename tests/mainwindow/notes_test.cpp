// The notes of a document have two editors in the window: the inspector's
// Notes tab and the reader's Notes window. Neither stores over notes that
// the other stored since it began, nor without a word; and a disk that
// refuses the notes never keeps the reader, or the program, from closing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <sqlite3.h>

#include <functional>

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "records_fixture.h"
#include "support/AlertRecorder.h"
#include "support/ReadOnlyDisk.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentNotes.h"
#include "views/document/winFullscreen.h"
#include "views/document/winFullscreenNotes.h"

namespace {

using wintest::RecordingWindow;
using wintest::RecordsTest;

class NotesTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    ZNT::SetAlertResponder(testsupport::RecordAlerts(m_arsAlerts));
    paper = AddFiled("Paper", "Paper.pdf", 2020);
    paper->setNotes("Stored note");
    DataFile::Commit();
  }

  void TearDown() override {
    CloseWindow();
    ZNT::SetAlertResponder({});
    RecordsTest::TearDown();
  }

  // The window open with the paper selected in the library.
  RecordingWindow& OpenOnPaper() {
    RecordingWindow& window = OpenRealWindow();
    window.lbViewList()->setListIndex(winManager::kDocumentsRow);
    LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
    EXPECT_TRUE(Inspector().Document());
    return window;
  }

  // The reader of the selected document, as the window opens it, with its
  // Notes window open.
  winFullscreenNotes* OpenReadersNotes() {
    reader = winFullscreen::Open(m_window.get(), m_window->DocumentLibrary(),
                                 m_window->DocumentLibrary()->SelectedDocument());
    EXPECT_TRUE(reader);
    if (!reader) return nullptr;
    emit reader->cvToolbar()->Action(QStringLiteral("btnNotes"), QString());
    notes = reader->wNotes();
    EXPECT_TRUE(notes);
    return notes;
  }

  // Types into the Notes tab, in edit mode.
  void TypeInTab(const QString& text) {
    if (!Inspector().IsEditing()) Inspector().EditAction();
    ASSERT_TRUE(Inspector().IsEditing());
    QPlainTextEdit* area = Inspector().ctlNotesPanel()->efNotes();
    area->selectAll();
    area->insertPlainText(text);
  }

  QString StoredNotes() const { return Stored(paper)->Notes(); }

  DocumentPtr paper;
  QPointer<winFullscreen> reader;
  QPointer<winFullscreenNotes> notes;
  QStringList m_arsAlerts;
};

const QString kTabNotSaved =
    "The notes you typed in the Notes tab for \u201cPaper\u201d were not saved.|The notes of this document were "
    "changed and saved elsewhere after you began typing there. Those newer notes are kept as they were saved.";
const QString kWindowNotSaved =
    "The notes you typed in the reader's Notes window for \u201cPaper\u201d were not saved.|The notes of this "
    "document were changed and saved elsewhere after you began typing there. Those newer notes are kept as they "
    "were saved.";

// An older edit left unsaved in the Notes tab, then a note typed and stored
// from the reader: the tab's Save, or the quit that saves it, keeps the
// newer note and tells that the tab's text was not saved; the rest of the
// edit is saved.
TEST_F(NotesTest, AnOlderEditInTheTabNeverReplacesANoteStoredFromTheReader) {
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "Save");
    paper->Reload();
    paper->setNotes("Stored note");
    DataFile::Commit();
    m_arsAlerts.clear();
    RecordingWindow& window = OpenOnPaper();
    TypeInTab("older text");
    Field<QLineEdit>("efYear")->setText(quit ? "2022" : "2021");

    ASSERT_TRUE(OpenReadersNotes());
    EXPECT_EQ(notes->NoteText(), "Stored note");
    notes->efNotes()->setPlainText("newer note");
    EXPECT_TRUE(notes->close());
    EXPECT_EQ(StoredNotes(), "newer note");
    EXPECT_TRUE(m_arsAlerts.isEmpty()) << m_arsAlerts.join('\n').toStdString();

    if (quit) {
      EXPECT_TRUE(window.close());
    } else {
      Inspector().EditAction();
      EXPECT_FALSE(Inspector().IsEditing());
    }
    EXPECT_EQ(StoredNotes(), "newer note");
    EXPECT_EQ(m_arsAlerts, QStringList{kTabNotSaved});
    EXPECT_EQ(Stored(paper)->iYear(), quit ? 2022 : 2021);
    CloseWindow();
  }
}

// The other way round: a Notes window left untouched while the note is
// saved in the tab stores nothing when it closes; one typed in as well
// keeps the newer note saved in the tab, and tells so.
TEST_F(NotesTest, ANotesWindowStoresOnlyWhatWasTypedAndNeverOverANewerNote) {
  RecordingWindow& window = OpenOnPaper();
  ASSERT_TRUE(OpenReadersNotes());
  TypeInTab("saved in the tab");
  Inspector().EditAction();
  ASSERT_FALSE(Inspector().IsEditing());
  ASSERT_EQ(StoredNotes(), "saved in the tab");
  EXPECT_TRUE(notes->close());
  EXPECT_EQ(StoredNotes(), "saved in the tab");
  EXPECT_TRUE(m_arsAlerts.isEmpty()) << m_arsAlerts.join('\n').toStdString();

  ASSERT_TRUE(OpenReadersNotes());
  EXPECT_EQ(notes->NoteText(), "saved in the tab");
  notes->efNotes()->setPlainText("typed in the reader");
  TypeInTab("saved in the tab again");
  Inspector().EditAction();
  ASSERT_EQ(StoredNotes(), "saved in the tab again");
  emit reader->cvToolbar()->Action(QStringLiteral("btnExit"), QString());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(reader);
  EXPECT_EQ(StoredNotes(), "saved in the tab again");
  EXPECT_EQ(m_arsAlerts, QStringList{kWindowNotSaved});

  // Alone, what is typed in the window is stored, and the tab shows it.
  ASSERT_TRUE(OpenReadersNotes());
  notes->efNotes()->setPlainText("typed in the reader");
  EXPECT_TRUE(notes->close());
  EXPECT_EQ(StoredNotes(), "typed in the reader");
  EXPECT_EQ(Inspector().ctlNotesPanel()->Text(), "typed in the reader");
  EXPECT_EQ(m_arsAlerts.size(), 1);
  EXPECT_TRUE(window.isVisible());
}

// Notes typed in the reader's Notes window for a document deleted
// meanwhile: whether or not it had notes, closing the window tells that the
// document was deleted and what was typed was not saved; nothing is stored
// for its id.
TEST_F(NotesTest, NotesTypedForADocumentDeletedMeanwhileAreToldAsNotSaved) {
  const QString told =
      "The document \u201cPaper\u201d was deleted while you were typing its notes, so what was typed was not "
      "saved.|";
  for (const char* shown : {"Stored note", ""}) {
    SCOPED_TRACE(shown);
    paper = AddFiled("Paper", "Paper.pdf", 2020);
    paper->setNotes(shown);
    DataFile::Commit();
    m_arsAlerts.clear();
    OpenOnPaper();
    ASSERT_TRUE(OpenReadersNotes());
    EXPECT_EQ(notes->NoteText(), shown);
    notes->efNotes()->setPlainText("typed for a deleted document");
    const int id = paper->ID();
    Stored(paper)->Delete();
    DataFile::Commit();

    EXPECT_TRUE(notes->close());
    EXPECT_EQ(m_arsAlerts, QStringList{told});
    EXPECT_EQ(Count(QString("SELECT count(*) FROM tblDocumentNotes WHERE rowid=%1").arg(id)), 0);
    CloseWindow();
  }
}

// Notes typed in the reader on a disk that has turned read-only: closing
// the Notes window, the reader or the main window tells that they were not
// saved, and closes; nothing is stored.
TEST_F(NotesTest, NotesRefusedByAReadOnlyDiskNeverKeepTheReaderOrTheProgramOpen) {
  const QString told =
      "The notes of \u201cPaper\u201d were not saved.|The disk that holds your library can only be read now (it is "
      "write-protected, or the system made it read-only after a disk error). What was typed closed with the window "
      "and is lost; everything saved before is kept.\n\n(Read-only file system)";
  const QString toldAtClose =
      "The notes of \u201cPaper\u201d were not saved.|The disk is read-only. The disk that holds your library can "
      "only be read now (it is write-protected, or the system made it read-only after a disk error).\n\nSheafwell "
      "closes all the same: what was not saved is lost.";
  struct Way {
    const char* name;
    bool readerCloses;
    std::function<bool()> close;
  };
  const Way ways[] = {
      {"Notes window", false, [&] { return notes->close(); }},
      {"reader's Exit", true,
       [&] {
         emit reader->cvToolbar()->Action(QStringLiteral("btnExit"), QString());
         return true;
       }},
      {"main window", true, [&] { return m_window->close(); }},
  };
  RecordingWindow& window = OpenOnPaper();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    m_arsAlerts.clear();
    if (!reader) {
      ASSERT_TRUE(OpenReadersNotes());
    } else {
      emit reader->cvToolbar()->Action(QStringLiteral("btnNotes"), QString());
      notes = reader->wNotes();
      ASSERT_TRUE(notes);
    }
    notes->efNotes()->setPlainText("Typed in the reader");
    {
      const testsupport::ReadOnlyDisk readOnly(&DataFile::Db());
      EXPECT_TRUE(way.close());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notes);
    EXPECT_EQ(reader.isNull(), way.readerCloses);
    // At the close of the main window, the refusal is told with the others
    // of the close, as lost.
    EXPECT_EQ(m_arsAlerts, QStringList{QString(way.name) == "main window" ? toldAtClose : told});
    EXPECT_EQ(StoredNotes(), "Stored note");
  }
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(m_arsUnhandled.isEmpty()) << m_arsUnhandled.join('\n').toStdString();
}

// At a quit that a reader stops (its notes fail for a fault of the
// program), the notes of another reader refused by a full disk are told as
// lost with the program left open, never as if it closed.
TEST_F(NotesTest, NotesRefusedAtAQuitThatAReaderStopsAreToldWithTheProgramOpen) {
  DocumentPtr other = AddFiled("Other", "Other.pdf", 2021);
  other->setNotes("Other's note");
  DataFile::Commit();
  RecordingWindow& window = OpenOnPaper();
  ASSERT_TRUE(OpenReadersNotes());
  const QPointer<winFullscreen> refusedReader = reader;
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(other.get()));
  ASSERT_TRUE(OpenReadersNotes());
  // The disk has no room for more pages, and the connection takes no text
  // this long: the paper's notes need pages, and those of the other are
  // too long, which is a fault of the program's.
  sqlite3* db = DataFile::Db().Handle();
  const int longest = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 40000);
  refusedReader->wNotes()->efNotes()->setPlainText(QString(30000, u'x'));
  notes->efNotes()->setPlainText(QString(50000, u'y'));
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(),
                                       QString("PRAGMA max_page_count=%1").arg(Count("PRAGMA page_count")));

  EXPECT_FALSE(window.close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(refusedReader);
  EXPECT_TRUE(reader);
  // The fault of the program is reported as such.
  EXPECT_EQ(m_arsUnhandled.size(), 1);
  m_arsUnhandled.clear();
  EXPECT_EQ(m_arsAlerts.join('\n'),
            "The notes of \u201cPaper\u201d were not saved.|The disk is full. There is no room left on the disk that "
            "holds your library, or your share of it is used up.\n\nWhat was not saved is lost, and Sheafwell stays "
            "open.");
  EXPECT_EQ(StoredNotes(), "Stored note");

  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, longest);
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "PRAGMA max_page_count=1073741823");
}

}  // namespace
