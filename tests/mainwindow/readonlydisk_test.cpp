// Save in the edit forms on a disk that can only be read: told in words,
// nothing stored, and what was typed kept for a Save once the disk can be
// written again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "records_fixture.h"
#include "support/QtPrinters.h"
#include "support/ReadOnlyDisk.h"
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
    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      m_arsAlerts << box.text() + "|" + box.informativeText();
      return nullptr;
    });
    smith = AddAuthor("John", "Smith", "J");
    nature = AddJournal("Nature");
    paper = AddFiled("Paper", "Nature 2009 Smith.pdf", 2009, nature, {smith});
  }

  void TearDown() override {
    CloseWindow();
    ZNT::SetAlertResponder({});
    RecordsTest::TearDown();
  }

  AuthorPtr smith;
  JournalPtr nature;
  DocumentPtr paper;
  QStringList m_arsAlerts;
};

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
