// Creating, renaming and deleting collections and saved searches.

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "database/DocumentCollection.h"
#include "foundation/AlertCodes.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsCollectionNode.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "mainwindow/SourceListTags.h"
#include "mainwindow/winManager.h"
#include "views/refusals/RefusedWrite.h"

using SourceListTags::SameCollection;

// The click position is not used; the new collection goes under the collection the library view
// shows, when it shows one.
void winManager::cvAdd_Action(int, int) { AddCollectionAction(); }

// Asks to delete the collection the library view's list is filtered to; when it holds none,
// RemoveCollectionAction returns before asking.
void winManager::cvDelete_Action(int, int) {
  RemoveCollectionAction(DocumentLibrary()->Documents()->oCollection);
}

void winManager::AddCollectionAction() {
  // The collection the library view shows becomes the parent.
  const clsDocumentList& documents = *DocumentLibrary()->Documents();
  CollectionPtr parent;
  // A parent exists only while the library view is the base view and its list is filtered to a
  // collection; in every other case the new collection is top-level.
  if (m_iBaseView == kLibraryView && documents.iFilter == clsDocumentList::kCollection) {
    parent = documents.oCollection;
  }

  auto collection = std::make_shared<DataFile::DocumentCollection>();
  collection->setsName(QStringLiteral("New Collection"));
  // Appending to the parent and saving are one commit; when it is refused, the user is told and
  // neither the tree nor the list changes.
  const bool stored = CommitOrTellRefusal(this, QStringLiteral("The new collection was not saved."), [&] {
    if (parent) parent->AppendSubCollection(collection);
    collection->Save();
  });
  if (!stored) return;

  // The parent's node is looked up in the tree, whatever row is selected.
  clsCollectionNode* node = m_oCollectionRoot.get();
  if (parent) {
    std::vector<clsCollectionNode*> path;
    // FindCollectionNode fills path, and its front element is taken as the parent's node; if the
    // parent is not found, the new node goes under the root.
    if (m_oCollectionRoot->FindCollectionNode(parent, path)) node = path.front();
  }
  node->AddCollection(collection);
  // The list is rebuilt first, so the new collection has a row for SelectCollectionFromList to
  // find.
  DisplayCollections();
  SelectCollectionFromList(collection);
}

void winManager::BeginRenameCollectionAction(const CollectionPtr& collection) {
  CategoryListbox* list = lbViewList();
  // Rows are searched from the bottom up, and the first one whose node carries the same collection
  // is opened for editing; with no match nothing happens.
  for (int row = list->ListCount() - 1; row >= 0; --row) {
    const NodePtr node = RowNode(row);
    if (node && node->oCollection() && SameCollection(node->oCollection(), collection)) {
      list->EditCell(row, 0);
      return;
    }
  }
}

void winManager::RenameCollectionAction(const CollectionPtr& collection, const QString& name) {
  if (!collection) return;
  const QString old = collection->sName();
  // The message names the old name, taken before the setter changes it.
  const QString notDone = QStringLiteral("The collection \u201c%1\u201d was not renamed.").arg(old);
  CommitOrTellRefusal(
      this, notDone,
      [&] {
        collection->setsName(name);
        collection->Save();
      },
      [&] {
        // The name shown stays the one stored.
        collection->setsName(old);
        // The row is searched for from row 0; -1 means no row shows the collection, and only the
        // object's name is put back.
        const int row = CollectionIndex(collection, 0);
        if (row >= 0) lbViewList()->setCell(row, 0, old);
      });
}

void winManager::RemoveCollectionAction(const CollectionPtr& collection) {
  if (!collection) return;

  // Only the Delete button deletes.
  if (ZNT::AlertWithin(this, ZNT::kAlertQuestion,
                       QStringLiteral("Are you sure you want to delete the collection \"") +
                           collection->sName() + QStringLiteral("\"?"),
                       QString(), QStringLiteral("Delete"), QStringLiteral("Cancel"),
                       QString()) != ZNT::kAlertAction)
    return;

  // A repository's own collection was never stored: there is no record to
  // delete, and no sub-collection can be looked up by its id.
  if (!collection->IsNew()) {
    const QString notDone = QStringLiteral("The collection \u201c%1\u201d was not deleted.").arg(collection->sName());
    // A refused delete returns here, so the tree and the list keep the collection.
    const bool stored = CommitOrTellRefusal(this, notDone, [&] { collection->Delete(); });
    if (!stored) return;
  }

  // A saved search sits under its repository's root, chosen by source name; a source that is
  // neither of the two removes it from no root.
  if (collection->bSearch()) {
    const QString source = collection->sCollectionSource();
    if (source == QLatin1String("Google Scholar")) {
      m_oGoogleScholarRoot->RemoveCollection(collection);
    } else if (source == QLatin1String("PubMed")) {
      m_oPubmedRoot->RemoveCollection(collection);
    }
    DisplayRepositories();
    CategoryListbox* list = lbViewList();
    // After the redraw, the first row whose collection has the same source is selected; with none
    // left, the selection is not changed.
    for (int row = 0; row < list->ListCount(); ++row) {
      const NodePtr node = RowNode(row);
      if (node && node->oCollection() && node->oCollection()->sCollectionSource() == source) {
        list->setListIndex(row);
        break;
      }
    }
    return;
  }
  // The library view falls back to the whole library, since the collection it showed may be the
  // one just deleted.
  m_oCollectionRoot->RemoveCollection(collection);
  DisplayCollections();
  SwitchFilter(clsDocumentList::kLibrary, nullptr);
}
