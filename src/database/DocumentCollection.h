#pragma once

#include <QString>

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "database/ActiveRecord.h"

namespace DataFile {

class Document;

// A named collection of documents (tblCollection, links in
// tblCollectionDocument). Library collections form a tree through their
// parent; a search collection (bSearch) holds the results of one online query.
class DocumentCollection : public ActiveRecord {
 public:
  static const ZNT_ActiveRecord::ClassInfo& StaticClassInfo();
  const ZNT_ActiveRecord::ClassInfo& Type() const override { return StaticClassInfo(); }

  const QString& sName() const { return sName_; }
  void setsName(const QString& value) { sName_ = value; }
  bool bSearch() const { return bSearch_; }
  void setbSearch(bool value) { bSearch_ = value; }
  const QString& sCollectionSource() const { return sCollectionSource_; }
  void setsCollectionSource(const QString& value) { sCollectionSource_ = value; }

  // Links the document once; both must be saved (ZNT_ArgumentException).
  virtual void AppendDocument(const std::shared_ptr<Document>& document);
  // Puts the child under this saved collection (not saved here).
  virtual void AppendSubCollection(const std::shared_ptr<DocumentCollection>& child);
  // Deletes the sub-collections depth first, then this collection and its links.
  void Delete() override;
  virtual bool HasDocument(const std::shared_ptr<Document>& document);
  // How many documents the collection itself holds (its sub-collections' not).
  virtual int DocumentCount();
  // Unlinks every document; a search collection then purges the search rows
  // that no collection holds any more.
  virtual void RemoveAllDocuments();
  virtual void RemoveDocument(const std::shared_ptr<Document>& document);
  // nullptr makes the collection top level. Refuses an unsaved parent and a
  // parent inside this collection's own subtree (ZNT_ArgumentException).
  virtual void SetParent(const std::shared_ptr<DocumentCollection>& parent);
  // The direct children, by name.
  virtual std::vector<std::shared_ptr<DocumentCollection>> SubCollections();

  static std::vector<std::shared_ptr<DocumentCollection>> List(const QString& where,
                                                               const QString& order);
  // The top-level library collections, by name.
  static std::vector<std::shared_ptr<DocumentCollection>> ListTopLevel();
  // Every collection's direct children, read in one query, as SubCollections
  // gives them: by the parent's id (0 for the top level), each list by name.
  using ChildIndex = std::unordered_map<int, std::vector<std::shared_ptr<DocumentCollection>>>;
  static ChildIndex ListAllByParent();

 protected:
  void AfterDelete() override;

 private:
  void DeleteTree(std::set<int>& seen);
  // Raises when this collection may not be placed under the collection.
  void CheckParent(const DocumentCollection& parent) const;

  int m_id = 0;
  QString sName_;
  int m_idParent = 0;
  bool bSearch_ = false;
  QString sCollectionSource_;
};

}  // namespace DataFile
