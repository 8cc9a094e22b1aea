// Save in the edit forms on a disk that can only be read: told in words,
// nothing stored, and what was typed kept for a Save once the disk can be
// written again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

#include <cstring>
#include <functional>
#include <optional>

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "foundation/AppServices.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "records_fixture.h"
#include "support/AlertRecorder.h"
#include "support/QtPrinters.h"
#include "support/ReadOnlyDisk.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccInspectorStatusBar.h"
#include "views/lists/NameFields.h"
#include "views/lists/ccRecordInfoEdit.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/ccRecordView.h"
#include "views/lists/clsRecordListbox.h"

namespace {

using wintest::RecordingWindow;
using wintest::RecordsTest;

// The text of a field of the document's form (a rich text area) or of the
// author's or journal's (NameFields).
void Type(QWidget* field, const QString& text) {
  if (auto* area = qobject_cast<QTextEdit*>(field)) {
    area->setPlainText(text);
  } else {
    NameFields::setText(field, text);
  }
}

QString Typed(QWidget* field) {
  auto* area = qobject_cast<QTextEdit*>(field);
  return area ? area->toPlainText() : NameFields::Text(field);
}

class ReadOnlyDiskTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    ZNT::SetAlertResponder(testsupport::RecordAlerts(m_arsAlerts));
    // What the last-chance handler tells (on the main thread).
    AppServices::SetUserNotifier(
        [this](const QString& message, const QString& explanation) { m_arsAlerts << message + "|" + explanation; });
    smith = AddAuthor("John", "Smith", "J");
    nature = AddJournal("Nature");
    paper = AddFiled("Paper", "Nature 2009 Smith.pdf", 2009, nature, {smith});
  }

  void TearDown() override {
    CloseWindow();
    AppServices::SetUserNotifier(nullptr);
    ZNT::SetAlertResponder({});
    RecordsTest::TearDown();
  }

  // Opens the author's, the journal's and the document's form (in that
  // order) and types "Typed" into each.
  void EditEveryForm(RecordingWindow& window) {
    ASSERT_NO_FATAL_FAILURE(wintest::TypeInEachRecordForm(window));
    window.lbViewList()->setListIndex(winManager::kDocumentsRow);
    LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
    Inspector().findChild<QPushButton*>("pbEdit")->click();
    ASSERT_TRUE(Inspector().IsEditing());
    Field<QTextEdit>("efTitleEdit")->setPlainText("Typed");
  }

  AuthorPtr smith;
  JournalPtr nature;
  DocumentPtr paper;
  QStringList m_arsAlerts;
};

const QString kReadOnlyAccount =
    "The disk that holds your library can only be read now (it is write-protected, or the system made it "
    "read-only after a disk error).";

// Save in the document's, the author's or the journal's form when the disk
// has turned read-only: the user is told so, with what was not saved, and
// offered no bug report; nothing is stored, the edit goes on with what was
// typed, and a Save once the disk can be written again stores it.
TEST_F(ReadOnlyDiskTest, SaveInAnEditFormIsToldAndKeepsWhatWasTyped) {
  RecordingWindow& window = OpenRealWindow();
  const auto told = [](const QString& notDone) {
    return "The disk is read-only: your changes were not saved.|The disk that holds your library can only be "
           "read now (it is write-protected, or the system made it read-only after a disk error). " +
           notDone +
           " What you typed stays in the form, and everything saved before is kept. Once the disk can be "
           "written again, click Save again.\n\n(Read-only file system)";
  };
  struct Form {
    const char* kind;
    std::function<QPushButton*()> begin;  // opens the form and gives its Edit button
    std::function<bool()> editing;
    std::function<QWidget*()> field;
    QString what;
    QString stored;
  };
  const auto recordForm = [&](const char* kind, int row, ccRecordView* view, ccRecordInspector* inspector,
                              const char* field, const QString& what, const QString& stored) {
    return Form{kind,
                [&window, row, view, inspector] {
                  window.lbViewList()->setListIndex(row);
                  view->List()->setListIndex(0);
                  return inspector->StatusBar()->findChild<QPushButton*>("pbEdit");
                },
                [inspector] { return inspector->IsEditing(); },
                [inspector, field] { return inspector->EditPane()->findChild<QWidget*>(field); },
                what,
                stored};
  };
  const Form forms[] = {
      {"document",
       [&] {
         window.lbViewList()->setListIndex(winManager::kDocumentsRow);
         LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
         return Inspector().findChild<QPushButton*>("pbEdit");
       },
       [&] { return Inspector().IsEditing(); }, [&] { return Field<QTextEdit>("efTitleEdit"); },
       "The edit of \u201cPaper\u201d was not saved.", "SELECT COUNT(*) FROM tblDocument WHERE sTitle='Typed'"},
      recordForm("author", winManager::kAuthorsRow, window.ctlAuthorView(), window.ctlAuthorInspector(),
                 "efLastname", "The edit of the author Smith was not saved.",
                 "SELECT COUNT(*) FROM tblAuthor WHERE sLastname='Typed'"),
      recordForm("journal", winManager::kJournalsRow, window.ctlJournalView(), window.ctlJournalInspector(),
                 "efName", "The edit of the journal Nature was not saved.", "SELECT COUNT(*) FROM tblJournal WHERE sName='Typed'"),
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.kind);
    m_arsAlerts.clear();
    QPushButton* button = form.begin();
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(form.editing());
    QWidget* field = form.field();
    ASSERT_NE(field, nullptr);
    Type(field, "Typed");
    {
      const testsupport::ReadOnlyDisk readOnly(&DataFile::Db());
      button->click();
    }
    EXPECT_EQ(m_arsAlerts, QStringList{told(form.what)});
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(Typed(field), "Typed");
    EXPECT_EQ(Count(form.stored), 0);

    button->click();
    EXPECT_EQ(m_arsAlerts.size(), 1);
    EXPECT_FALSE(form.editing());
    EXPECT_EQ(Count(form.stored), 1);
  }
}

// Quit while the author's, the journal's and the document's forms hold
// edits that the read-only disk refuses: one message names each edit and
// says, in words true at a close, that they are lost; the window closes,
// and nothing is stored.
TEST_F(ReadOnlyDiskTest, QuitTellsEveryRefusedEditAsLostInOneMessage) {
  RecordingWindow& window = OpenRealWindow();
  EditEveryForm(window);
  m_arsAlerts.clear();
  {
    const testsupport::ReadOnlyDisk readOnly(&DataFile::Db());
    EXPECT_TRUE(window.close());
  }
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(m_arsAlerts, QStringList{"3 changes were not saved.|"
                                     "The edit of the author Smith was not saved.\n"
                                     "The edit of the journal Nature was not saved.\n"
                                     "The edit of \u201cPaper\u201d was not saved.\n\n"
                                     "The disk is read-only. " +
                                     kReadOnlyAccount +
                                     "\n\nSheafwell closes all the same: what was not saved is lost."});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblAuthor WHERE sLastname='Typed'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblJournal WHERE sName='Typed'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDocument WHERE sTitle='Typed'"), 0);
}

// The library's file turns read-only once a document's edit was stored,
// while its PDF file takes its new name (the save of that name is refused):
// the edit is over, the form leaves edit mode with the failure told once,
// and a Quit on that disk has nothing to call "not saved".
std::optional<testsupport::ReadOnlyDisk>* g_pTurnReadOnly = nullptr;

TEST_F(ReadOnlyDiskTest, AStoredEditWhoseFileKeepsItsOldNameEndsTheEdit) {
  RecordingWindow& window = OpenRealWindow();
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
  QPushButton* button = Inspector().findChild<QPushButton*>("pbEdit");
  button->click();
  ASSERT_TRUE(Inspector().IsEditing());
  Field<QLineEdit>("efYear")->setText("2010");
  std::optional<testsupport::ReadOnlyDisk> readOnly;
  g_pTurnReadOnly = &readOnly;
  clsDocumentFiles::setStepHook([](const char* step) {
    if (std::strcmp(step, "changed") == 0 && !g_pTurnReadOnly->has_value()) g_pTurnReadOnly->emplace(&DataFile::Db());
  });
  AppServices::Guard("ccInspectorStatusBar.pbEdit_Action", [&] { button->click(); });
  clsDocumentFiles::setStepHook(nullptr);
  ASSERT_TRUE(readOnly.has_value());

  EXPECT_FALSE(Inspector().IsEditing());
  EXPECT_EQ(Stored(paper)->iYear(), 2010);
  EXPECT_EQ(Stored(paper)->sFileName(), "Nature 2009 Smith.pdf");
  ASSERT_EQ(m_arsAlerts.size(), 1);
  EXPECT_TRUE(m_arsAlerts.front().startsWith("The disk is read-only: the PDF file keeps its old name.|"))
      << m_arsAlerts.front().toStdString();
  EXPECT_TRUE(m_arsAlerts.front().contains("Your changes were saved")) << m_arsAlerts.front().toStdString();
  EXPECT_EQ(m_arsUnhandled, QStringList());

  m_arsAlerts.clear();
  EXPECT_TRUE(window.close());
  EXPECT_EQ(m_arsAlerts, QStringList());
  readOnly.reset();
}

// Open PDF in Tab stores the document's reading date by the way; a disk
// that refuses that write still opens the document, with no message: the
// user asked to read it, which needs no write.
TEST_F(ReadOnlyDiskTest, ADocumentOpensInATabThoughItsReadingDateIsNotStored) {
  RecordingWindow& window = OpenRealWindow();
  const DocumentPtr listed = Listed(paper);
  {
    const testsupport::ReadOnlyDisk readOnly(&DataFile::Db());
    AppServices::Guard("winManager.OpenDocumentPDF", [&] { window.OpenDocumentPDF(listed); });
  }
  auto* tab = qobject_cast<ccDocumentView*>(window.ActiveView());
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->Document()->ID(), paper->ID());
  EXPECT_FALSE(listed->HasBeenRead());
  EXPECT_FALSE(Stored(paper)->HasBeenRead());
  EXPECT_EQ(m_arsAlerts, QStringList());
  EXPECT_EQ(m_arsUnhandled, QStringList());
}

// After a refused save, a click on another author or journal leaves the
// selection on the record being edited: the list, the library and the form
// name the same record, and Save, once the disk can be written, stores the
// edit into it.
TEST_F(ReadOnlyDiskTest, ARefusedSaveKeepsTheSelectionOnTheRecordEdited) {
  AddFiled("Other", "Annals 2010 Byron.pdf", 2010, AddJournal("Annals"), {AddAuthor("Ada", "Byron", "A")});
  RecordingWindow& window = OpenRealWindow();
  const auto rowOf = [](clsRecordListbox& list, int id) {
    for (int row = 0; row < list.ListCount(); ++row)
      if (list.RecordAt(row) && list.RecordAt(row)->ID() == id) return row;
    return -1;
  };
  for (const wintest::RecordForm& c : wintest::RecordForms(window)) {
    SCOPED_TRACE(c.kind);
    const bool author = QString(c.kind) == "author";
    const int edited = author ? smith->ID() : nature->ID();
    window.lbViewList()->setListIndex(c.viewRow);
    clsRecordListbox& list = *c.view->List();
    ASSERT_EQ(list.ListCount(), 2);
    const int editedRow = rowOf(list, edited);
    ASSERT_GE(editedRow, 0);
    list.setListIndex(editedRow);
    ccRecordInspector& inspector = *c.inspector;
    auto* button = inspector.StatusBar()->findChild<QPushButton*>("pbEdit");
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(inspector.IsEditing());
    NameFields::setText(inspector.EditPane()->findChild<QWidget*>(c.field), "Typed");
    m_arsAlerts.clear();
    {
      const testsupport::ReadOnlyDisk readOnly(&DataFile::Db());
      button->click();
      list.setListIndex(1 - editedRow);
    }
    EXPECT_EQ(m_arsAlerts.size(), 2);
    EXPECT_TRUE(inspector.IsEditing());
    EXPECT_EQ(list.ListIndex(), editedRow);
    ASSERT_TRUE(inspector.Record());
    EXPECT_EQ(inspector.Record()->ID(), edited);
    const clsDocumentLibrary& library = *window.DocumentLibrary();
    EXPECT_EQ(author ? library.SelectedAuthor()->ID() : library.SelectedJournal()->ID(), edited);

    button->click();
    EXPECT_FALSE(inspector.IsEditing());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=%2 AND %3='Typed'")
                        .arg(author ? "tblAuthor" : "tblJournal")
                        .arg(edited)
                        .arg(author ? "sLastname" : "sName")),
              1);
    EXPECT_EQ(m_arsAlerts.size(), 2);
  }
}

}  // namespace
