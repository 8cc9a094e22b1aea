/*
 * Helpers that create and save library records with a given name and search flag, and one that
 * writes a page and its text straight into the page tables. They work on the open library, so the
 * fixture that opens one must have run first. Each record comes back saved, with its key set.
 */
#include "records_fixture.h"

#include "database/DataFile.h"
#include "database/ZNT_Database.h"

namespace dbtest {

std::shared_ptr<DataFile::Document> NewDocument(const QString& title, bool search) {
  auto doc = std::make_shared<DataFile::Document>();
  doc->setsTitle(title);
  // The file name is derived from the title: title A gives A.pdf.
  doc->setsFileName(title + ".pdf");
  doc->setbSearch(search);
  doc->Save();
  return doc;
}

std::shared_ptr<DataFile::Author> NewAuthor(const QString& first, const QString& last, bool search) {
  auto author = std::make_shared<DataFile::Author>();
  author->setsFirstname(first);
  author->setsLastname(last);
  author->setbSearch(search);
  author->Save();
  return author;
}

std::shared_ptr<DataFile::Journal> NewJournal(const QString& name, bool search) {
  auto journal = std::make_shared<DataFile::Journal>();
  journal->setsName(name);
  journal->setbSearch(search);
  journal->Save();
  return journal;
}

std::shared_ptr<DataFile::DocumentCollection> NewCollection(
    const QString& name, bool search, const std::shared_ptr<DataFile::DocumentCollection>& parent) {
  auto collection = std::make_shared<DataFile::DocumentCollection>();
  collection->setsName(name);
  collection->setbSearch(search);
  // The parent is set before Save, so the first write already holds it; the default parent is
  // null.
  collection->SetParent(parent);
  collection->Save();
  return collection;
}

void AddPage(const DataFile::Document& doc, int pageNo, const QString& text) {
  SQLiteDatabase& db = DataFile::Db();
  ZNT_Database::SQLExecuteRaiseOnError(db, "INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (?, ?)",
                                       {doc.ID(), pageNo});
  // docid takes LastRowID right after the page insert, so the text row shares the new page row's
  // id. Any statement run in between would change that id.
  ZNT_Database::SQLExecuteRaiseOnError(db, "INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)",
                                       {db.LastRowID(), text});
}

}  // namespace dbtest
