#include "library_fixture.h"

#include <QDir>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace libtest {

void LibraryTest::SetUp() {
  m_sFolder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString file = m_sFolder + QStringLiteral("/Library.rsd");
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
}

void LibraryTest::TearDown() { DataFile::Close(); }

DocumentPtr LibraryTest::AddDocument(const DocFields& fields) {
  auto document = std::make_shared<DataFile::Document>();
  document->setsTitle(fields.title);
  document->setiYear(fields.year);
  document->setbTrash(fields.trash);
  document->setbSearch(fields.search);
  document->setdtImported(fields.imported);
  if (!fields.journal.isEmpty()) {
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(fields.journal);
    journal->setbSearch(fields.search);
    journal->Save();
    document->setJournal(journal);
  }
  document->Save();
  for (const QString& name : fields.authors) {
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(name.section(QLatin1Char(' '), 0, -2));
    author->setsLastname(name.section(QLatin1Char(' '), -1));
    author->setbSearch(fields.search);
    author->Save();
    document->AppendAuthor(author);
  }
  SQLiteDatabase& db = DataFile::Db();
  for (int page = 0; page < fields.pages.size(); ++page) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (?, ?)"),
        {document->ID(), page});
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)"),
        {db.LastRowID(), fields.pages[page]});
  }
  if (!fields.notes.isEmpty()) document->setNotes(fields.notes);
  return document;
}

CollectionPtr LibraryTest::AddCollection(const QString& name, const CollectionPtr& parent) {
  auto collection = std::make_shared<DataFile::DocumentCollection>();
  collection->setsName(name);
  collection->Save();
  if (parent) {
    parent->AppendSubCollection(collection);
    collection->Save();
  }
  return collection;
}

QStringList LibraryTest::Titles(const std::vector<DocumentPtr>& documents) {
  QStringList titles;
  for (const auto& document : documents) titles << document->sTitle();
  return titles;
}

QStringList LibraryTest::FilesInLibrary() const {
  QStringList names = QDir(m_sFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  names.removeIf([](const QString& name) { return name.startsWith(QLatin1String("Library.rsd")); });
  return names;
}

QString WriteTestPdf(const QString& folder, const QString& name, const QStringList& pages) {
  const QString path = folder + QLatin1Char('/') + name;
  testsupport::WritePdf(path, pages);
  return path;
}

}  // namespace libtest
