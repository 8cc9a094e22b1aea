/*
 * Provides the helpers of the records tests: a file store that refuses or throws when it renames
 * chosen copies, the author and journal edit forms, and fixture methods that store documents,
 * authors and journals and read back list rows, stored records and the library folder's PDFs.
 * OpenRealWindow gives the window a factory that copies m_blocked, m_blockedError and m_failing
 * into each store it builds, so a test sets those members before the window asks for a store.
 */
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <cerrno>

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "views/document/ccInspectorStatusBar.h"
#include "views/lists/NameFields.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/ccRecordInfoEdit.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/ccRecordView.h"
#include "views/lists/clsRecordListbox.h"
#include "support/TestPdf.h"

namespace wintest {

// Both checks go by the file name of from alone. A blocked name returns blockedError and never
// reaches the base class. A failing name throws. A name in both sets counts as blocked. Any other
// rename is left to clsDocumentFiles.
int BlockingFiles::LinkFileOnDisk(const QString& from, const QString& to) {
  // A rename links the copy to its new name: the copy's own name is blocked.
  if (blocked.contains(QFileInfo(from).fileName())) return blockedError;
  if (failing.contains(QFileInfo(from).fileName())) throw RuntimeException(QStringLiteral("The disk went away"));
  return clsDocumentFiles::LinkFileOnDisk(from, to);
}

// The author form comes before the journal form, and TypeInEachRecordForm walks them in this
// order. Each entry pairs a source-list row with the view and inspector that row shows.
std::vector<RecordForm> RecordForms(RecordingWindow& window) {
  return {
      {"author", winManager::kAuthorsRow, window.ctlAuthorView(), window.ctlAuthorInspector(), "efLastname",
       "SELECT COUNT(*) FROM tblAuthor WHERE sLastname='Typed'"},
      {"journal", winManager::kJournalsRow, window.ctlJournalView(), window.ctlJournalInspector(), "efName",
       "SELECT COUNT(*) FROM tblJournal WHERE sName='Typed'"},
  };
}

// For each form this selects its source-list row, picks the first record of that view's list and
// clicks the inspector's edit button. It then types into the field named by the form. ASSERT_TRUE
// only returns from this function, so a caller that must stop on failure wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void TypeInEachRecordForm(RecordingWindow& window) {
  for (const RecordForm& form : RecordForms(window)) {
    window.lbViewList()->setListIndex(form.viewRow);
    form.view->List()->setListIndex(0);
    form.inspector->StatusBar()->findChild<QPushButton*>("pbEdit")->click();
    ASSERT_TRUE(form.inspector->IsEditing());
    NameFields::setText(form.inspector->EditPane()->findChild<QWidget*>(form.field), "Typed");
  }
}

RecordingWindow& RecordsTest::OpenRealWindow() {
  RecordingWindow& window = MakeWindow();
  window.runCommands = true;
  // The lambda captures this, so the fixture must outlive the window. It reads the three members
  // when it runs, so a change made after a store exists does not reach that store.
  window.fileStore = [this](const QString& folder) {
    auto files = std::make_unique<BlockingFiles>(folder);
    files->blocked = m_blocked;
    files->blockedError = m_blockedError;
    files->failing = m_failing;
    return files;
  };
  window.show();
  return window;
}

WindowTest::DocumentPtr RecordsTest::AddFiled(const QString& title, const QString& fileName, int year,
                                              const JournalPtr& journal, const QList<AuthorPtr>& authors) {
  DocumentPtr document = AddDocument(title);
  testsupport::WritePdf(QDir(m_sLibraryFolder).filePath(fileName), {title});
  document->setsFileName(fileName);
  document->setiYear(year);
  document->setJournal(journal);
  document->Save();
  for (const AuthorPtr& author : authors) document->AppendAuthor(author);
  return document;
}

RecordsTest::AuthorPtr RecordsTest::AddAuthor(const QString& first, const QString& last,
                                              const QString& initials) {
  auto author = std::make_shared<DataFile::Author>();
  author->setsFirstname(first);
  author->setsLastname(last);
  author->setsInitials(initials);
  author->Save();
  return author;
}

RecordsTest::JournalPtr RecordsTest::AddJournal(const QString& name, const QString& abbreviation) {
  auto journal = std::make_shared<DataFile::Journal>();
  journal->setsName(name);
  journal->setsAbbreviation(abbreviation);
  journal->Save();
  return journal;
}

clsDocumentListbox& RecordsTest::LibraryRows() const { return *m_window->ctlLibraryView()->lbDocuments(); }

ccDocumentInspector& RecordsTest::Inspector() const { return *m_window->ctlDocumentInspector(); }

WindowTest::DocumentPtr RecordsTest::Listed(const DocumentPtr& document) const {
  // Record looks the ID up in the library's list. The cast gives null when no record has that ID
  // or when the record is not a DataFile::Document.
  m_window->DocumentLibrary()->Documents()->Count();
  return std::dynamic_pointer_cast<DataFile::Document>(m_window->DocumentLibrary()->Documents()->Record(document->ID()));
}

QString RecordsTest::RowText(const DocumentPtr& document, const QString& heading) const {
  const clsDocumentListbox& rows = LibraryRows();
  const int row = rows.FindDocumentRow(document.get());
  // An unknown heading gives "(no column)" even when the document has no row. A known heading with
  // no row for the document gives "(no row)".
  for (int position = 0; position < rows.columnCount(); ++position) {
    if (rows.Heading(position) == heading) return row < 0 ? QStringLiteral("(no row)") : rows.Cell(row, position);
  }
  return QStringLiteral("(no column)");
}

int RecordsTest::Count(const QString& sql) {
  // Takes the field at index 1, which the header calls the first column, and converts it with
  // toInt. A non-numeric field yields 0.
  return ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), sql).IdxField(1).toInt();
}

QStringList RecordsTest::LibraryFiles() const {
  // Lists only plain files matching *.pdf, sorted by name. Subfolders are not searched.
  return QDir(m_sLibraryFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

WindowTest::DocumentPtr RecordsTest::Stored(const DocumentPtr& document) {
  // Loads a new object by ID, so the result shows what is in the database rather than any unsaved
  // edits held by the document passed in.
  auto stored = std::make_shared<DataFile::Document>();
  stored->Load(document->ID());
  return stored;
}

}  // namespace wintest
