// The source list: its rows built from the collection trees, finding and
// selecting rows, the filters of the library's document list, and the
// list's selection, editing, menu and folder events.

#include <QLineEdit>

#include "controls/CategoryListbox.h"
#include "controls/Pictures.h"
#include "controls/UtilityButton.h"
#include "controls/ccRoundedTextField.h"
#include "database/DocumentCollection.h"
#include "database/ZNT_Database.h"
#include "foundation/widgets/ZNT_MenuItem.h"
#include "library/clsCollectionNode.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "mainwindow/SourceListTags.h"
#include "mainwindow/winManager.h"
#include "views/lists/DragFlavours.h"

using SourceListTags::SameCollection;

namespace {

// The repository names serve as their row text, as the source of each in-memory repository
// collection, and as the values sCollectionSource is compared with to choose a root for new
// results.
const QString kPubMed = QStringLiteral("PubMed");
const QString kGoogleScholar = QStringLiteral("Google Scholar");

}  // namespace

// Gives null for a row outside the list and for a row whose tag holds no node, since
// QVariant::value then returns an empty pointer; the code below relies on that to tell node rows
// from the others.
winManager::NodePtr winManager::RowNode(int row) const {
  const CategoryListbox* list = lbViewList();
  if (row < 0 || row >= list->ListCount()) return nullptr;
  return list->RowTag(row).value<NodePtr>();
}

void winManager::SetRowPicture(int row, const char* picture) {
  lbViewList()->setRowPicture(row, Pictures::ByName(QString::fromLatin1(picture)));
}

// ---- The trees.

winManager::NodePtr winManager::CreateSearchHistoryNode(const QString& source) {
  // Only stored search collections of this one source are listed, sorted by name; the source is
  // escaped before it goes between the quotes.
  const QString condition =
      QStringLiteral("bSearch<>0 AND sCollectionSource='%1'").arg(ZNT_Database::SQLEscape(source));
  std::vector<NodePtr> children;
  for (const CollectionPtr& search :
       DataFile::DocumentCollection::List(condition, QStringLiteral("sName"))) {
    children.push_back(CreateCollectionNode(search));
  }
  // The repository itself is a search collection made in memory and never stored.
  auto repository = std::make_shared<DataFile::DocumentCollection>();
  repository->setsName(source);
  repository->setsCollectionSource(source);
  repository->setbSearch(true);
  // The repository node holds the in-memory collection with the stored searches as its children;
  // lbViewList_Change tells its row from a saved search by IsNew.
  return std::make_shared<clsCollectionNode>(repository, children);
}

winManager::NodePtr winManager::CreateCollectionNode(const CollectionPtr& collection) {
  return clsCollectionNode::Create(collection);
}

// ---- The rows.

void winManager::DisplayRepositories() {
  // The repository rows sit from kFirstRepositoryRow up to the next heading; they are all removed
  // and inserted again from the two roots.
  CategoryListbox* list = lbViewList();
  // The collections heading is the first heading after the repositories'.
  int heading = -1;
  for (int row = kFirstRepositoryRow; row < list->ListCount() && heading < 0; ++row) {
    if (list->RowHeading(row)) heading = row;
  }
  // With no heading at or after that row the list is left untouched, since the removal below stops
  // only at a heading.
  if (heading < 0) return;
  while (!list->RowHeading(kFirstRepositoryRow)) list->RemoveRow(kFirstRepositoryRow);

  // Both roots go in at the same row, so the one inserted later lands above: PubMed is put at
  // kFirstRepositoryRow, then Google Scholar is put there too and pushes PubMed one row down. A
  // null root gets no row, and a root with stored searches becomes a folder so it can expand.
  for (const auto& [name, root] : {std::pair{kPubMed, m_oPubmedRoot}, std::pair{kGoogleScholar, m_oGoogleScholarRoot}}) {
    if (!root) continue;
    if (root->NodeCount() > 0) {
      list->InsertFolder(kFirstRepositoryRow, name);
    } else {
      list->InsertRow(kFirstRepositoryRow, name);
    }
    SetRowPicture(kFirstRepositoryRow, "view");
    list->setRowTag(kFirstRepositoryRow, QVariant::fromValue(root));
    if (root->bExpanded) list->setExpanded(kFirstRepositoryRow, true);
  }
}

void winManager::DisplayCollections() {
  CategoryListbox* list = lbViewList();
  // Removes rows from the end while they carry a node, so the collection rows must be the last
  // rows of the list; the first row from the end without a node stops the removal.
  while (list->ListCount() > 0 && RowNode(list->ListCount() - 1)) {
    list->RemoveRow(list->ListCount() - 1);
  }
  if (m_oCollectionRoot) AddSubCollections(m_oCollectionRoot);
}

void winManager::AddSubCollections(const NodePtr& node) {
  CategoryListbox* list = lbViewList();
  // Adds one row per child in order; a child without a collection gets an empty name, and one with
  // children of its own becomes a folder so it can expand.
  for (int i = 0; i < node->NodeCount(); ++i) {
    const NodePtr child = node->Node(i);
    const QString name = child->oCollection() ? child->oCollection()->sName() : QString();
    if (child->NodeCount() > 0) {
      list->AddFolder(name);
    } else {
      list->AddRow(name);
    }
    const int row = list->LastIndex();
    list->setRowTag(row, QVariant::fromValue(child));
    SetRowPicture(row, "folder_closed");
    // Expanding raises the expand event, which adds the child's own rows.
    if (child->bExpanded) list->setExpanded(row, true);
  }
}

// ---- Finding and selecting rows.

winManager::NodePtr winManager::FindCollectionNodeById(int id) const {
  // Scans from the last row up, so when two rows hold the same ID the lower one is returned.
  for (int row = lbViewList()->ListCount() - 1; row >= 0; --row) {
    const NodePtr node = RowNode(row);
    if (node && node->oCollection() && node->oCollection()->ID() == id) return node;
  }
  return nullptr;
}

int winManager::CollectionIndex(const CollectionPtr& collection, int startRow) const {
  const int selected = lbViewList()->ListIndex();
  // The selected row is checked first and wins wherever it sits, even above startRow; only then
  // are rows scanned down from startRow, a negative start counting as 0. Gives -1 when no row
  // matches.
  if (const NodePtr node = RowNode(selected); node && SameCollection(node->oCollection(), collection)) {
    return selected;
  }
  for (int row = std::max(startRow, 0); row < lbViewList()->ListCount(); ++row) {
    const NodePtr node = RowNode(row);
    if (node && SameCollection(node->oCollection(), collection)) return row;
  }
  return -1;
}

void winManager::SelectCollectionFromList(const CollectionPtr& collection) {
  CategoryListbox* list = lbViewList();
  int anchor = -1;
  std::vector<clsCollectionNode*> path;
  // Looks from the bottom up for a row whose node has the collection in its subtree; path is
  // cleared before each try so a failed search leaves nothing in it, and anchor becomes the row of
  // the first hit.
  for (int row = list->ListCount() - 1; row >= 0 && anchor < 0; --row) {
    const NodePtr node = RowNode(row);
    if (!node) continue;
    path.clear();
    if (node->FindCollectionNode(collection, path)) anchor = row;
  }
  if (anchor < 0) return;

  int found = -1;
  // The path is walked from its back to its front, the node finally selected, each node looked for
  // from the row of the one before. With a path C, B, A and A on row 10: A is found at 10 and
  // opened, B is found at or below it and opened, then C's row is selected.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    clsCollectionNode* node = *it;
    const int row = CollectionIndex(node->oCollection(), anchor);
    // A node with no row stops the walk; the deepest row reached so far is still selected, and
    // nothing is selected if the first node had none.
    if (row < 0) break;
    // Every ancestor on the way down opens, so that its children show.
    if (node != path.front() && node->NodeCount() > 0) list->setExpanded(row, true);
    anchor = row;
    found = row;
  }
  if (found >= 0) list->setListIndex(found);
}

void winManager::SelectFilterFromList(int filter, const CollectionPtr& collection) {
  // Each filter maps to its fixed row, or for a collection to that collection's row; any other
  // filter leaves the selection as it is.
  switch (filter) {
    case clsDocumentList::kLibrary: lbViewList()->setListIndex(kDocumentsRow); break;
    case clsDocumentList::kLastImport: lbViewList()->setListIndex(kLastImportRow); break;
    case clsDocumentList::kCollection: SelectCollectionFromList(collection); break;
    case clsDocumentList::kTrash: lbViewList()->setListIndex(kTrashRow); break;
    default: break;
  }
}

void winManager::SwitchFilter(int filter, const CollectionPtr& collection) {
  clsDocumentLibrary& library = *DocumentLibrary();
  clsDocumentList& documents = *library.Documents();
  // Choosing the filter already shown changes nothing: no reload, and the search term stays.
  if (documents.iFilter == filter && SameCollection(documents.oCollection, collection)) return;

  documents.oCollection = collection;
  documents.iFilter = filter;
  // A new filter clears the search term before loading, and the field then shows the cleared term.
  library.setsSearchTerm(QString());
  library.Load();
  ctlSearch()->setText(library.sSearchTerm());
  cvDelete()->SetEnabled(filter == clsDocumentList::kCollection && collection);
  if (ActiveView() == ctlExternalDataView() && filter == clsDocumentList::kCollection) {
    // The online view gets the collection only when it is a search collection; any other
    // collection clears its results.
    ctlExternalDataView()->setResultsCollection(collection && collection->bSearch() ? collection
                                                                                    : nullptr);
  }
  SwitchTabView(0);
  // The list row follows the filter last; if selecting it raises lbViewList_Change again, the
  // early return at the top ends that round.
  SelectFilterFromList(filter, collection);
}

void winManager::ctlExternalDataView_SearchComplete(bool newCollection) {
  const CollectionPtr results = ctlExternalDataView()->ResultsCollection();
  // Only a new results collection is added to a root, chosen by comparing its source with the two
  // repository names; a source matching neither goes under no root. The repository rows are
  // rebuilt either way.
  if (newCollection && results) {
    if (results->sCollectionSource() == kGoogleScholar) {
      m_oGoogleScholarRoot->AddCollection(results);
    } else if (results->sCollectionSource() == kPubMed) {
      m_oPubmedRoot->AddCollection(results);
    }
  }
  DisplayRepositories();
  SelectFilterFromList(clsDocumentList::kCollection, results);
}

// ---- The list's events.

void winManager::lbViewList_Open() {
  m_iDragTargetRow = -1;
  SetRowPicture(kDocumentsRow, "cabinet");
  SetRowPicture(kLastImportRow, "cabinet_open");
  SetRowPicture(kAuthorsRow, "businesspeople");
  SetRowPicture(kJournalsRow, "newspaper");
  SetRowPicture(kTrashRow, "garbage_empty");
  for (const char* type : {DragFlavours::kDocuments, DragFlavours::kSearchResult, DragFlavours::kCollection}) {
    lbViewList()->AcceptRawDataDrop(QString::fromLatin1(type));
  }
}

void winManager::lbViewList_Change() {
  const int row = lbViewList()->ListIndex();
  switch (row) {
    // Authors and journals only change the view and turn Delete off; the document filter stays as
    // it was.
    case kAuthorsRow:
      SwitchBaseView(kAuthorView);
      cvDelete()->SetEnabled(false);
      return;
    case kJournalsRow:
      SwitchBaseView(kJournalView);
      cvDelete()->SetEnabled(false);
      return;
    case kDocumentsRow:
      SwitchBaseView(kLibraryView);
      SwitchFilter(clsDocumentList::kLibrary, nullptr);
      return;
    case kLastImportRow:
      SwitchBaseView(kLibraryView);
      SwitchFilter(clsDocumentList::kLastImport, nullptr);
      return;
    case kTrashRow:
      SwitchBaseView(kLibraryView);
      SwitchFilter(clsDocumentList::kTrash, nullptr);
      return;
    default: break;
  }
  const NodePtr node = RowNode(row);
  if (!node || !node->oCollection()) return;
  const CollectionPtr collection = node->oCollection();
  if (!collection->bSearch()) {
    SwitchBaseView(kLibraryView);
    SwitchFilter(clsDocumentList::kCollection, collection);
    return;
  }
  // A saved search shows its stored results; the repository's own row, whose
  // collection was never stored, is ready for a new query.
  ctlExternalDataView()->setDataSource(collection->sCollectionSource());
  SwitchBaseView(kOnlineView);
  // The data source is set before the online view comes up, taken from the collection's source.
  SwitchFilter(clsDocumentList::kCollection, collection->IsNew() ? nullptr : collection);
}

void winManager::lbViewList_DoubleClick() {
  const int row = lbViewList()->ListIndex();
  const NodePtr node = RowNode(row);
  // Only rows of plain collections open an editor; repositories and saved searches cannot be
  // renamed from the list.
  if (node && node->oCollection() && !node->oCollection()->bSearch()) lbViewList()->EditCell(row, 0);
}

void winManager::lbViewList_CellGotFocus(int, int) {
  if (QLineEdit* editor = lbViewList()->ActiveEditor()) editor->selectAll();
}

void winManager::lbViewList_CellAction(int row, int) {
  const NodePtr node = RowNode(row);
  if (!node) return;
  RenameCollectionAction(node->oCollection(), lbViewList()->Cell(row, 0));
}

bool winManager::lbViewList_ConstructContextualMenu(MenuItem& base, int x, int y) {
  const CategoryListbox* list = lbViewList();
  const int row = list->RowFromXY(x, y);
  const int column = list->ColumnFromXY(x, y);
  if (row < 0 || column < 0) return false;

  const NodePtr node = RowNode(row);
  if (const CollectionPtr collection = node ? node->oCollection() : nullptr) {
    const QVariant tag = QVariant::fromValue(collection);
    // Search collections can be deleted but not renamed, matching the double-click rule; the
    // collection travels in each item's tag to lbViewList_ContextualMenuAction.
    if (!collection->bSearch()) {
      auto* rename = new MenuItem(QStringLiteral("Rename Collection"), tag);
      rename->setName(QStringLiteral("Rename"));
      base.Append(rename);
    }
    auto* remove = new MenuItem(QStringLiteral("Delete Collection"), tag);
    remove->setName(QStringLiteral("Delete"));
    base.Append(remove);
    return true;
  }
  if (row == kTrashRow) {
    // The trash row's one item calls HandleEmptyTrash directly instead of going through
    // lbViewList_ContextualMenuAction.
    base.Append(new ZNT_MenuItem(QStringLiteral("Empty Trash"), QVariant(),
                                 [this](ZNT_MenuItem* item) { return HandleEmptyTrash(item); }));
    return true;
  }
  return false;
}

bool winManager::lbViewList_ContextualMenuAction(MenuItem* item) {
  // The item's name picks the action and its tag gives the collection; every case returns false.
  const CollectionPtr collection = item->Tag().value<CollectionPtr>();
  if (item->Name() == QLatin1String("Rename")) {
    BeginRenameCollectionAction(collection);
  } else if (item->Name() == QLatin1String("Delete")) {
    RemoveCollectionAction(collection);
  }
  return false;
}

void winManager::lbViewList_ExpandRow(int row) {
  const NodePtr node = RowNode(row);
  if (!node) return;
  // The flag is kept on the node so the row opens again when the rows are rebuilt.
  node->bExpanded = true;
  AddSubCollections(node);
}

void winManager::lbViewList_CollapseRow(int row) {
  // Only the flag changes here; this handler removes no rows.
  if (const NodePtr node = RowNode(row)) node->bExpanded = false;
}
