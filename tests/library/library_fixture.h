#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "support/ImportGroups.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace libtest {

using DocumentPtr = std::shared_ptr<DataFile::Document>;
using CollectionPtr = std::shared_ptr<DataFile::DocumentCollection>;

// A document to put into the test library.
struct DocFields {
  QString title{};
  QString journal{};
  QStringList authors{};  // "First Last", in order
  int year = 0;
  QStringList pages{};  // stored page text, one entry a page
  QString notes{};
  bool trash = false;
  bool search = false;
  QDateTime imported{};
};

// A fresh library folder with "Library.rsd" created and opened as DataFile::gDb.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Saves the document with its journal, authors, page text and notes.
  DocumentPtr AddDocument(const DocFields& fields);
  // A saved library collection, below the parent when one is given.
  CollectionPtr AddCollection(const QString& name, const CollectionPtr& parent = nullptr);
  // The titles of the documents, in their order.
  static QStringList Titles(const std::vector<DocumentPtr>& documents);
  // The file names in the library folder, sorted, without the database.
  QStringList FilesInLibrary() const;

  QString m_sFolder;
  // Imports and renames in groups of the program's size, never cut by the
  // time cap: each test meets the same groups however loaded the machine.
  testsupport::ImportGroups m_oGroups{clsDocumentFiles::ImportGroup::kFiles};
};

// A folder of pending marks that this user may not use: one that a run of
// the program as another user left (its run's folder and a mark in it), or
// one whose permissions keep everyone out. Tests use it with
// testsupport::PlainFileRights, so that it shuts out root too.
struct ShutFolder {
  const char* name;
  unsigned mode;
  bool anotherUsers;   // given to another user (the cases that only root can make)
  const char* reason;  // what the user is told that this user may not do
};
// The cases that can be made as this user; the names of the others, which
// need root, go to leftOut, for the test to say that it did not check them.
std::vector<ShutFolder> ShutFolders(QStringList& leftOut);
// Called last in a test with cases that only root can make: when it left
// some out, marks the test skipped and names them. The cases it ran still
// fail it when they fail.
void SkipCasesLeftOut(const QStringList& leftOut);
// Makes the folder at that path, as the case says.
void MakeShutFolder(const QString& path, const ShutFolder& folder);
// The folder's owner, mode and items (run's folders with theirs), to see
// that nothing of it was changed.
QString DescribeShutFolder(const QString& path);
// Gives the folder back to this user, open, so that it can be removed.
void OpenShutFolder(const QString& path);

// Writes a small PDF with one page per text and returns its path.
QString WriteTestPdf(const QString& folder, const QString& name, const QStringList& pages = {"page"});

}  // namespace libtest
