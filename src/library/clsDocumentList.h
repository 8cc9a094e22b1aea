#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "database/ZNT_ActiveRecordList.h"

namespace DataFile {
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

 protected:
  // Text the full-text tables cannot read lists no document.
  void LoadList(std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records) override;
  // The SQL condition over the document alias d for the search; empty for
  // none. Only term characters, "-", "*", blanks and quoted phrases reach it,
  // inside a quoted literal.
  virtual QString SearchCriteria(const QString& field, const QString& text) const;

 private:
  QString FilterCriteria() const;
  // Appends the ids of the collection and of every collection below it, each
  // before its sub-collections (by name). A collection met again is skipped.
  static void GetSubCollectionIds(const std::shared_ptr<DataFile::DocumentCollection>& collection,
                                  QStringList& ids);
};
