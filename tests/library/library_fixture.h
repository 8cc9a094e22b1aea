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
};

// Writes a small PDF with one page per text and returns its path.
QString WriteTestPdf(const QString& folder, const QString& name, const QStringList& pages = {"page"});

}  // namespace libtest
