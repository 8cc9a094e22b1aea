/*
 * Maps collection records and links documents to them through tblCollectionDocument rows, written
 * with plain SQL on the collection's connection. Collections form a tree through m_idParent;
 * CheckParent walks the stored ancestors so that no move makes a cycle, and SetParent and
 * AppendSubCollection only change the parent in memory. Delete goes depth first through
 * SubCollections. It removes each row in its own savepoint, and AfterDelete then unlinks the
 * documents. For a search collection, RemoveAllDocuments also runs the purge statements in order,
 * deleting search rows that no collection holds any more.
 */
#include "database/DocumentCollection.h"

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Debug.h"

namespace DataFile {

using ZNT_ActiveRecord::Property;
using ZNT_Database::SQLExecuteRaiseOnError;

namespace {

// Search documents that no collection holds any more.
const QString kOrphanSearchDocuments = QStringLiteral(
    "SELECT id FROM tblDocument WHERE bSearch<>0 AND NOT id IN (SELECT idDocument FROM "
    "tblCollectionDocument)");

// The purge, in order: each step relies on the one before.
const QString kPurgeStatements[] = {
    QStringLiteral("DELETE FROM tblDocumentAuthor WHERE idDocument IN (") + kOrphanSearchDocuments +
        QLatin1Char(')'),
    QStringLiteral(
        "DELETE FROM tblAuthor WHERE bSearch<>0 AND NOT id IN (SELECT idAuthor FROM tblDocumentAuthor)"),
    QStringLiteral("DELETE FROM tblDocumentNotes WHERE rowid IN (") + kOrphanSearchDocuments +
        QLatin1Char(')'),
    QStringLiteral("DELETE FROM tblDocumentPageText WHERE docid IN (SELECT id FROM tblDocumentPage "
                   "WHERE idDocument IN (") +
        kOrphanSearchDocuments + QStringLiteral("))"),
    QStringLiteral("DELETE FROM tblDocumentPage WHERE idDocument IN (") + kOrphanSearchDocuments +
        QLatin1Char(')'),
    QStringLiteral("DELETE FROM tblDocument WHERE id IN (") + kOrphanSearchDocuments + QLatin1Char(')'),
    // NOT IN over a NULL matches nothing, so documents without a journal are left out.
    QStringLiteral("DELETE FROM tblJournal WHERE bSearch<>0 AND NOT id IN (SELECT idJournal FROM "
                   "tblDocument WHERE idJournal IS NOT NULL)"),
};

// A null record or an id below 1 (never saved) is refused; `what` names both the message and the
// argument of the exception.
void RequireSaved(const ActiveRecord* record, const QString& what) {
  if (!record || record->ID() < 1) {
    throw ZNT_ArgumentException(QStringLiteral("The %1 must be saved before it is linked").arg(what),
                                what);
  }
}

}  // namespace

// Built once, on the first call. It names the class, its parent class info, the mapped properties
// and a factory for empty instances.
const ZNT_ActiveRecord::ClassInfo& DocumentCollection::StaticClassInfo() {
  static const ZNT_ActiveRecord::ClassInfo info{
      QStringLiteral("DataFile.DocumentCollection"),
      &ActiveRecord::StaticClassInfo(),
      {Property("bSearch", &DocumentCollection::bSearch_), Property("m_id", &DocumentCollection::m_id),
       Property("m_idParent", &DocumentCollection::m_idParent),
       Property("sCollectionSource", &DocumentCollection::sCollectionSource_),
       Property("sName", &DocumentCollection::sName_)},
      [] { return std::make_shared<DocumentCollection>(); }};
  return info;
}

bool DocumentCollection::HasDocument(const std::shared_ptr<Document>& document) {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      Db(), QStringLiteral("SELECT * FROM tblCollectionDocument WHERE idDocument = ") +
                QString::number(document->ID()) + QStringLiteral(" AND idCollection = ") +
                QString::number(ID()));
  return !rs.AtEnd();
}

int DocumentCollection::DocumentCount() {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      Db(), QStringLiteral("SELECT COUNT(*) FROM tblCollectionDocument WHERE idCollection = ") +
                QString::number(ID()));
  // COUNT(*) always gives a row; the AtEnd check only guards against an empty result, which gives
  // 0.
  return rs.AtEnd() ? 0 : rs.IdxField(1).toInt();
}

void DocumentCollection::AppendDocument(const std::shared_ptr<Document>& document) {
  RequireSaved(this, QStringLiteral("collection"));
  RequireSaved(document.get(), QStringLiteral("document"));
  // Linking twice is a no-op, so a document appears at most once per collection through this
  // method.
  if (HasDocument(document)) return;
  SQLExecuteRaiseOnError(Db(), QStringLiteral("INSERT INTO tblCollectionDocument(idCollection,idDocument) VALUES (") +
                                   QString::number(ID()) + QLatin1Char(',') +
                                   QString::number(document->ID()) + QLatin1Char(')'));
}

// Neither record is checked here; a link that does not exist makes the DELETE match nothing.
// Search rows are not purged here, only in RemoveAllDocuments.
void DocumentCollection::RemoveDocument(const std::shared_ptr<Document>& document) {
  SQLExecuteRaiseOnError(Db(), QStringLiteral("DELETE FROM tblCollectionDocument WHERE idDocument=") +
                                   QString::number(document->ID()) +
                                   QStringLiteral(" AND idCollection=") + QString::number(ID()));
}

void DocumentCollection::RemoveAllDocuments() {
  // The unlinking and the purge share one savepoint, and Release is reached only when every
  // statement succeeded.
  Savepoint savepoint(Db());
  SQLExecuteRaiseOnError(Db(), QStringLiteral("DELETE FROM tblCollectionDocument WHERE idCollection = ") +
                                   QString::number(ID()));
  if (bSearch_) {
    // Order matters. Author links go before authors, so the author purge sees the authors they
    // freed. Page text goes before pages, because it is found through them. Documents go before
    // journals, because a journal is kept while a document names it.
    for (const QString& statement : kPurgeStatements) SQLExecuteRaiseOnError(Db(), statement);
  }
  savepoint.Release();
}

// Unlinks (and for a search collection purges) the documents of the deleted collection, so no link
// row is left pointing at it.
void DocumentCollection::AfterDelete() { RemoveAllDocuments(); }

void DocumentCollection::Delete() {
  // A fresh set for each delete, so only loops within this one tree are cut short.
  std::set<int> seen;
  DeleteTree(seen);
}

void DocumentCollection::DeleteTree(std::set<int>& seen) {
  // A damaged tree may loop; each collection goes once.
  if (!seen.insert(ID()).second) return;
  // Children go first, by name. For a stored loop A→B→A, A is recorded, B is visited, and B's
  // child A is then skipped.
  for (const auto& child : SubCollections()) child->DeleteTree(seen);
  // The row and its links go together, so no link outlives its collection.
  Savepoint savepoint(Db());
  ActiveRecord::Delete();
  savepoint.Release();
}

void DocumentCollection::CheckParent(const DocumentCollection& parent) const {
  RequireSaved(&parent, QStringLiteral("parent"));
  const int self = ID();
  if (&parent == this || parent.ID() == self) {
    throw ZNT_ArgumentException(QStringLiteral("A collection cannot be its own parent"),
                                QStringLiteral("parent"));
  }
  if (self < 1) return;  // nothing can lie below an unsaved collection
  std::set<int> seen;
  // The walk starts from the parent's in-memory m_idParent, then follows idParent from the table.
  // Example: self 5, parent 8 whose parent is 3, and 3's stored parent is 5, so the walk meets 5
  // and throws. Zero (NULL through coalesce) or a missing row ends the walk; `seen` stops a stored
  // loop.
  for (int ancestor = parent.m_idParent; ancestor >= 1 && seen.insert(ancestor).second;) {
    if (ancestor == self) {
      throw ZNT_ArgumentException(
          QStringLiteral("A collection cannot be moved into one of its own sub-collections"),
          QStringLiteral("parent"));
    }
    const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
        Db(), QStringLiteral("SELECT coalesce(idParent,0) FROM tblCollection WHERE id=") +
                  QString::number(ancestor));
    ancestor = rs.AtEnd() ? 0 : rs.IdxField(1).toInt();
  }
}

void DocumentCollection::SetParent(const std::shared_ptr<DocumentCollection>& parent) {
  // A null parent makes the collection top level without any check; the change is only in memory
  // until saved.
  if (!parent) {
    m_idParent = 0;
    return;
  }
  CheckParent(*parent);
  m_idParent = parent->ID();
}

void DocumentCollection::AppendSubCollection(const std::shared_ptr<DocumentCollection>& child) {
  ZNT_Debug::Assert(!IsNew(), QString());
  RequireSaved(this, QStringLiteral("parent"));
  // The child is checked against this collection; only its m_idParent changes, and the caller
  // saves it.
  child->CheckParent(*this);
  child->m_idParent = ID();
}

std::vector<std::shared_ptr<DocumentCollection>> DocumentCollection::SubCollections() {
  return List(QStringLiteral("idParent=") + QString::number(ID()), QStringLiteral("sName"));
}

std::vector<std::shared_ptr<DocumentCollection>> DocumentCollection::List(const QString& where,
                                                                          const QString& order) {
  return ListOf<DocumentCollection>(DataFile::Db(), where, order);
}

std::vector<std::shared_ptr<DocumentCollection>> DocumentCollection::ListTopLevel() {
  // coalesce counts a NULL idParent as top level; search collections are left out.
  return List(QStringLiteral("coalesce(idParent,0)=0 AND bSearch=0"), QStringLiteral("sName"));
}

DocumentCollection::ChildIndex DocumentCollection::ListAllByParent() {
  ChildIndex children;
  // List is ordered by sName and push_back keeps that order, so each child list is by name. Key 0
  // here also holds the top-level search collections, which ListTopLevel leaves out.
  for (auto& collection : List(QString(), QStringLiteral("sName")))
    children[collection->m_idParent].push_back(std::move(collection));
  return children;
}

}  // namespace DataFile
