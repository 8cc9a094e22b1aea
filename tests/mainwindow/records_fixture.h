#pragma once

// The main window with its commands as built, on a library whose documents
// have PDF copies, authors and journals.

#include <QSet>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <memory>
#include <vector>

#include "database/Author.h"
#include "database/Journal.h"
#include "library/clsDocumentFiles.h"
#include "views/document/ccDocumentInspector.h"
#include "views/lists/clsDocumentListbox.h"
#include "window_fixture.h"

class ccRecordInspector;
class ccRecordView;

namespace wintest {

// A file store that cannot rename the copies named in blocked (the system
// refusing with blockedError), and that raises a RuntimeException on a
// rename of those named in failing.
class BlockingFiles : public clsDocumentFiles {
 public:
  using clsDocumentFiles::clsDocumentFiles;
  QSet<QString> blocked;
  int blockedError = 0;
  QSet<QString> failing;

 protected:
  int LinkFileOnDisk(const QString& from, const QString& to) override;
};

// The author's and the journal's edit form of the window, with the name
// field a test types into and a query that counts records stored with the
// name "Typed".
struct RecordForm {
  const char* kind;
  int viewRow;
  ccRecordView* view;
  ccRecordInspector* inspector;
  const char* field;
  const char* storedTyped;
};
std::vector<RecordForm> RecordForms(RecordingWindow& window);
// Opens the author's and the journal's form (in that order) and types
// "Typed" into the name field of each (ASSERT_NO_FATAL_FAILURE).
void TypeInEachRecordForm(RecordingWindow& window);

class RecordsTest : public WindowTest {
 protected:
  using AuthorPtr = std::shared_ptr<DataFile::Author>;
  using JournalPtr = std::shared_ptr<DataFile::Journal>;

  // Opens the window with its commands running, on a store that blocks
  // the moves of the names in m_blocked (with m_blockedError) and fails on
  // those in m_failing.
  RecordingWindow& OpenRealWindow();

  // A library document with a PDF copy of that name in the library folder.
  DocumentPtr AddFiled(const QString& title, const QString& fileName, int year = 0,
                       const JournalPtr& journal = nullptr, const QList<AuthorPtr>& authors = {});
  static AuthorPtr AddAuthor(const QString& first, const QString& last, const QString& initials);
  static JournalPtr AddJournal(const QString& name, const QString& abbreviation = QString());

  // The library view's document list and the document inspector.
  clsDocumentListbox& LibraryRows() const;
  ccDocumentInspector& Inspector() const;
  // The inspector's control of that name.
  template <class T>
  T* Field(const char* name) const {
    T* field = Inspector().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
  }
  // The library's record of the document, as a click on its row gives it.
  DocumentPtr Listed(const DocumentPtr& document) const;
  // The text of the document's row under the heading.
  QString RowText(const DocumentPtr& document, const QString& heading) const;

  // The first column of the first row of a query.
  static int Count(const QString& sql);
  // The PDF files in the library folder, sorted.
  QStringList LibraryFiles() const;
  // The document as stored.
  static DocumentPtr Stored(const DocumentPtr& document);

  QSet<QString> m_blocked;
  int m_blockedError = EACCES;
  QSet<QString> m_failing;
};

}  // namespace wintest
