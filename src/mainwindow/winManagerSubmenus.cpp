// The collection submenus ("Add To Collection", "Show In Collection") of the
// Document menu and the document context menu, and the three operations
// behind their rows: add documents to a collection, take a document out of
// one, and show a collection with a document selected in it.

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Savepoint.h"
#include "foundation/widgets/ZNT_MenuItem.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/SourceListTags.h"
#include "mainwindow/winManager.h"
#include "views/refusals/RefusedWrite.h"

#include <set>

namespace {

using CollectionPtr = winManager::CollectionPtr;

// A menu caption shows "&" as itself.
QString Caption(const QString& name) {
  QString caption = name;
  return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The collection a row was made for, read again: nullptr when it is gone.
CollectionPtr StoredCollection(const QAction* item) {
  const CollectionPtr tag = item ? item->data().value<CollectionPtr>() : nullptr;
  if (!tag) return nullptr;
  auto stored = std::make_shared<DataFile::DocumentCollection>();
  if (!stored->Load(tag->ID())) {
    qCInfo(lcMainWindow) << "collection" << tag->ID() << "is gone; the menu row does nothing";
    return nullptr;
  }
  return stored;
}

bool SameCollection(const CollectionPtr& a, const CollectionPtr& b) { return a && b && a->ID() == b->ID(); }

// The rows of the collections, each with its own action; a collection with
// sub-collections also opens a submenu of them, itself first, down to every
// level. A collection that would come below itself is passed over.
void AppendCollectionRows(MenuItem* parent, const std::vector<CollectionPtr>& collections,
                          const DataFile::DocumentCollection::ChildIndex& children,
                          const ZNT_MenuItem::ActionDelegate& handler, std::set<int>& path) {
  for (const CollectionPtr& collection : collections) {
    const int id = collection->ID();
    if (!path.insert(id).second) continue;
    const QString caption = Caption(collection->sName());
    const QVariant tag = QVariant::fromValue(collection);
    auto* row = new ZNT_MenuItem(caption, tag, handler);
    const auto below = id > 0 ? children.find(id) : children.end();
    if (below != children.end()) {
      // The row opens its submenu instead of acting, so the collection itself
      // comes first there.
      row->Append(new ZNT_MenuItem(caption, tag, handler));
      AppendCollectionRows(row, below->second, children, handler, path);
    }
    parent->Append(row);
    path.erase(id);
  }
}

}  // namespace

void winManager::CreateAddToCollectionMenu(MenuItem* parent, const std::vector<CollectionPtr>& collections) {
  if (!parent || collections.empty()) return;
  const auto handler = [this](ZNT_MenuItem* item) { return HandleAddToCollectionAction(item); };
  std::set<int> path;
  AppendCollectionRows(parent, collections, DataFile::DocumentCollection::ListAllByParent(), handler,
                       path);
}

void winManager::CreateShowInCollectionMenu(MenuItem* parent, const DocumentPtr& document) {
  if (!parent || !document) return;
  const std::vector<CollectionPtr> collections = document->Collections();
  if (collections.empty()) {
    auto* none = new MenuItem(QStringLiteral("Not in Any Collection"), QVariant());
    none->setAutoEnable(false);
    none->setEnabled(false);
    parent->Append(none);
    return;
  }
  for (const CollectionPtr& collection : collections) {
    parent->Append(new ZNT_MenuItem(Caption(collection->sName()), QVariant::fromValue(collection),
                                    [this](ZNT_MenuItem* item) { return HandleShowInCollectionAction(item); }));
  }
}

bool winManager::HandleAddToCollectionAction(ZNT_MenuItem* item) {
  if (const CollectionPtr collection = StoredCollection(item)) {
    AddToCollectionAction(collection, DocumentLibrary()->SelectedDocuments()->Documents());
  }
  return true;
}

bool winManager::HandleShowInCollectionAction(ZNT_MenuItem* item) {
  if (const CollectionPtr collection = StoredCollection(item)) {
    ShowInCollectionAction(collection, DocumentLibrary()->SelectedDocument());
  }
  return true;
}

bool winManager::HandleRemoveFromCollectionAction(ZNT_MenuItem* item) {
  const DocumentPtr document = DocumentLibrary()->SelectedDocument();
  const CollectionPtr collection = StoredCollection(item);
  if (document && collection) RemoveFromCollectionAction(collection, document);
  return true;
}

void winManager::AddToCollectionAction(const CollectionPtr& collection, const std::vector<DocumentPtr>& documents) {
  if (!collection || documents.empty()) return;
  const QString added = QStringLiteral(" added to the collection \u201c%1\u201d.").arg(collection->sName());
  const QString notDone = documents.size() == 1
                              ? Sentence(DocumentNamed(documents.front()->sTitle()) + " was not" + added)
                              : QStringLiteral("The %1 documents were not").arg(documents.size()) + added;
  // All the links or none.
  CommitOrTellRefusal(this, notDone, [&] {
    for (const DocumentPtr& document : documents) {
      if (document) collection->AppendDocument(document);
    }
  });
}

void winManager::RemoveFromCollectionAction(const CollectionPtr& collection, const DocumentPtr& document) {
  if (!collection || !document || !collection->HasDocument(document)) return;
  clsDocumentList& list = *DocumentLibrary()->Documents();
  // A document that leaves the list shown takes its edit along, saved.
  const bool leavesList = SameCollection(list.oCollection, collection);
  if (leavesList && !EndEditOf({document})) return;
  const QString notDone = Sentence(DocumentNamed(document->sTitle()) + " was not removed from the collection " +
                                   QStringLiteral("\u201c%1\u201d.").arg(collection->sName()));
  const bool stored = CommitOrTellRefusal(this, notDone, [&] { collection->RemoveDocument(document); });
  if (!stored) return;
  if (leavesList) list.Remove(document);
}

void winManager::ShowInCollectionAction(const CollectionPtr& collection, const DocumentPtr& document) {
  if (!collection) return;
  SwitchFilter(clsDocumentList::kCollection, collection);
  DocumentLibrary()->setSelectedDocument(document);
}
