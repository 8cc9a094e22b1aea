#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

#include "database/ZNT_ActiveRecordList.h"

namespace DataFile {
class Document;
class DocumentCollection;
}

// The documents the library view shows: those that pass the filter and the
// search typed into the search field. Changes of the four fields show after
// the next ReloadList.
class clsDocumentList : public ZNT_ActiveRecord::List {
 public:
  enum Filter : int { kLibrary = 0, kLastImport = 1, kCollection = 2, kTrash = 3 };

  // kLibrary: the library's documents; kLastImport: those of the last import;
  // kCollection: those of oCollection and every collection below it;
  // kTrash: those in the trash.
  int iFilter = kLibrary;
  std::shared_ptr<DataFile::DocumentCollection> oCollection;
  // "Document" or empty (page text), "Title", "Author", "Journal" or "Notes",
  // letter case ignored; any other name searches nothing.
  QString sSearchProvider;
  // The text typed into the search field.
  QString sSearchTerm;

  using List::AppendCreated;
  // Lists documents created after the list was read (see the base) where
  // they belong: those that meet the list's source and search as the
  // library holds them now, read anew as the list reads its documents.
  void AppendCreated(const std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records,
                     quint64 createdAfter = 0) override;
  // The index thread has stored the page text of the document (and maybe
  // what an online record knew of it). A read list narrowed by a search
  // that the document now meets, and that does not list it yet, appends it.
  void DocumentIndexed(int id);

  // Why the search of the last read failed, in words for the user; empty
  // when it did not. A search that the library file, found damaged, or on a
  // disk that failed to read it, cannot answer (its full-text tables cannot
  // be read, say) lists no document and
  // says so here, so that it is not taken for one that found nothing.
  const QString& SearchFailure() const { return m_sSearchFailure; }

 protected:
  // An SQL condition over the document alias d, with the values of its "?"
  // parameters in order.
  struct Criteria {
    QString sSQL;
    QVariantList arValues;
    bool IsEmpty() const { return sSQL.isEmpty(); }
  };

  // Search text the database refuses (a full-text query it cannot read or
  // that nests too deep, a pattern too long) lists no document; so does a
  // search that fails on the damaged library file, or on its disk's failure
  // to read it (see SearchFailure). Any
  // other database error is raised.
  void LoadList(std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records) override;
  // The condition for the search; empty for none. It is built from the first
  // terms of the text (mSqliteSearch::SearchTokens), which reach it only as
  // bound values.
  virtual Criteria SearchCriteria(const QString& field, const QString& text) const;

 private:
  QString FilterCriteria() const;
  // The condition of the list's source and search, and whether it holds a
  // search; false for a list that shows nothing (a collection list without
  // a collection).
  bool ListCriteria(Criteria& criteria, bool& searched) const;
  // The documents that meet the condition among the ids, read as the list
  // reads them; what the database refuses to search for meets nothing.
  std::vector<std::shared_ptr<DataFile::Document>> Meeting(const Criteria& criteria,
                                                           const std::vector<int>& ids) const;
  // Appends the ids of the collection and of every collection below it, each
  // before its sub-collections (by name). A collection met again is skipped.
  static void GetSubCollectionIds(const std::shared_ptr<DataFile::DocumentCollection>& collection,
                                  QStringList& ids);

  QString m_sSearchFailure;
};
