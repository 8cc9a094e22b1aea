#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>

#include "database/Author.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "database/ZNT_ActiveRecordList.h"
#include "library/clsDocumentLibrary.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace infotest {

using DocumentPtr = std::shared_ptr<DataFile::Document>;
using AuthorPtr = std::shared_ptr<DataFile::Author>;
using JournalPtr = std::shared_ptr<DataFile::Journal>;

// A document to put into the test library.
struct DocFields {
  QString title{};
  QString journal{};        // a library journal of that name, found or made
  bool namelessJournal = false;  // a new journal with an empty name instead
  QStringList authors{};    // "First Last", found or made, in order
  QString abstract{};
  QString url{};
  int year = 0;
  QString volume{};
  QString issue{};
  QString pages{};
  bool trash = false;
  QDateTime lastRead{};
  QDateTime imported{};
};

// A library in a fresh folder with the database open, and the library object
// on it. The application font is DejaVu Sans at 13 pixels and the locale
// English (United States), so measures and dates are the same everywhere.
class InfoPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  DocumentPtr AddDocument(const DocFields& fields);
  // The saved library author of that name, made when there is none.
  static AuthorPtr LibraryAuthor(const QString& first, const QString& last);
  // The stored authors of the document as "Last, First", in their order.
  static QStringList StoredAuthors(int documentId);
  static int CountRows(const QString& table, const QString& condition = QString());
  // What another connection to the library file sees: only committed rows.
  int CountCommittedRows(const QString& table, const QString& condition) const;

  QString m_sFolder;
  std::shared_ptr<clsDocumentLibrary> m_library;
};

// Records the changes that a record list reports, each as "<code> <name>":
// an author's full name or a journal's name.
class ListSpy : public ZNT_ActiveRecord::IListObserver {
 public:
  QStringList events;
  void RecordListUpdate(ZNT_ActiveRecord::List& list, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>& record) override;
};

// The named child control; fails the test when there is none.
template <class T>
T* Child(const QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The pixel height of one line in the font.
int LineHeight(const QFont& font);
// The number of lines the text wraps to in the font at that width.
int WrappedLines(const QString& text, const QFont& font, int width);

}  // namespace infotest
