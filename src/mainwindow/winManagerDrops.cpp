// The source list as a drop target and as the source of collection drags:
// library documents dropped on a collection or on "Trash", online results
// dropped on "Documents" or a collection, collections moved in the tree, and
// the highlight of the row a drop would land on.

#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/Exceptions.h"
#include "library/clsCollectionNode.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/RunStop.h"
#include "mainwindow/SourceListTags.h"
#include "mainwindow/winManager.h"
#include "views/lists/DragFlavours.h"
#include "views/refusals/RefusedWrite.h"

using SourceListTags::SameCollection;

namespace {

const QString kDocuments = QString::fromLatin1(DragFlavours::kDocuments);
const QString kSearchResult = QString::fromLatin1(DragFlavours::kSearchResult);
const QString kCollection = QString::fromLatin1(DragFlavours::kCollection);

// A record id in a payload: a plain decimal above 0; 0 for anything else.
int RecordId(const QByteArray& piece) {
  static const QRegularExpression kDecimal(QStringLiteral("^[0-9]{1,10}$"));
  const QString text = QString::fromLatin1(piece);
  if (!kDecimal.match(text).hasMatch()) return 0;
  bool ok = false;
  const int id = text.toInt(&ok);
  return ok && id > 0 ? id : 0;
}

// The stored documents that the pieces of a payload name, in payload order.
std::vector<std::shared_ptr<DataFile::Document>> LoadDocuments(const QByteArray& payload) {
  std::vector<std::shared_ptr<DataFile::Document>> documents;
  for (const QByteArray& piece : payload.split('|')) {
    const int id = RecordId(piece);
    if (id == 0) continue;
    auto document = std::make_shared<DataFile::Document>();
    if (document->Load(id)) documents.push_back(document);
  }
  return documents;
}

}  // namespace

bool winManager::lbViewList_DragRow(QMimeData& data, int row) {
  if (row < 0 || row >= lbViewList()->ListCount()) return false;
  const NodePtr node = RowNode(row);
  const CollectionPtr collection = node ? node->oCollection() : nullptr;
  // Only library collections move: not the fixed rows, the headings, the
  // repositories or the saved searches.
  if (!collection || collection->bSearch() || collection->IsNew()) return false;
  data.setData(kCollection, QByteArray::number(collection->ID()));
  return true;
}

void winManager::lbViewList_DragEnter() {
  // A drop lands only on a row highlighted during this same drag.
  m_iDragRow = -1;
  m_iDragTargetRow = -1;
}

void winManager::lbViewList_DragOver(int x, int y, const QMimeData& data, bool fromThisProgram) {
  // The private types name records of this program's library; another copy
  // of the program names those of another library.
  if (!fromThisProgram) return;
  const CategoryListbox* list = lbViewList();
  int row = list->RowFromXY(x, y);

  if (data.hasFormat(kDocuments) || data.hasFormat(kSearchResult)) {
    const NodePtr node = RowNode(row);
    if (row >= 0 && !node) {
      const bool trash = row == kTrashRow && data.hasFormat(kDocuments);
      const bool documents = row == kDocumentsRow && data.hasFormat(kSearchResult);
      if (!trash && !documents) row = -1;
    } else if (node) {
      const CollectionPtr collection = node->oCollection();
      // Not the repositories or saved searches, nor the collection shown.
      if (!collection || collection->bSearch() ||
          SameCollection(collection, DocumentLibrary()->Documents()->oCollection)) {
        row = -1;
      }
    }
  } else if (data.hasFormat(kCollection)) {
    const int id = RecordId(data.data(kCollection));
    const NodePtr dragged = id > 0 ? FindCollectionNodeById(id) : nullptr;
    if (!dragged) {
      m_iDragRow = -1;
      RedrawList();
      return;
    }
    if (row >= 0) {
      const NodePtr node = RowNode(row);
      const CollectionPtr collection = node ? node->oCollection() : nullptr;
      std::vector<clsCollectionNode*> path;
      if (!collection || collection->bSearch() || SameCollection(collection, dragged->oCollection()) ||
          dragged->FindCollectionNode(collection, path)) {
        row = -1;
      }
    }
    // Anywhere else the collection goes to the top level: the collections
    // heading is the target.
    if (row < 0) {
      for (row = list->ListCount() - 1; row >= 0 && RowNode(row); --row) {
      }
    }
  } else {
    return;
  }
  m_iDragRow = row;
  RedrawList();
}

void winManager::lbViewList_DragExit() {
  m_iDragTargetRow = m_iDragRow;
  m_iDragRow = -1;
  RedrawList();
}

void winManager::lbViewList_DropObject(const QMimeData& data, bool fromThisProgram) {
  if (!fromThisProgram) return;
  if (!data.hasFormat(kDocuments) && !data.hasFormat(kSearchResult) && !data.hasFormat(kCollection)) {
    return;
  }
  if (m_iDragRow >= 0) {
    m_iDragTargetRow = m_iDragRow;
    m_iDragRow = -1;
    RedrawList();
  }
  if (m_iDragTargetRow < 0) return;
  const int target = m_iDragTargetRow;
  // The target is used once, whatever the drop does.
  m_iDragTargetRow = -1;
  const NodePtr node = RowNode(target);
  const CollectionPtr collection = node ? node->oCollection() : nullptr;

  if (data.hasFormat(kDocuments) && (target == kTrashRow || collection)) {
    const auto documents = LoadDocuments(data.data(kDocuments));
    if (target == kTrashRow) {
      DocumentDeleteAction(documents);
    } else {
      AddToCollectionAction(collection, documents);
    }
  } else if (data.hasFormat(kSearchResult)) {
    ImportSearchResultsAction(LoadDocuments(data.data(kSearchResult)), collection, true);
  } else if (data.hasFormat(kCollection)) {
    MoveCollection(data.data(kCollection), node);
  }
}

void winManager::MoveCollection(const QByteArray& payload, const NodePtr& targetNode) {
  const NodePtr target = targetNode ? targetNode : m_oCollectionRoot;
  const int id = RecordId(payload);
  const NodePtr moved = id > 0 ? FindCollectionNodeById(id) : nullptr;
  std::vector<clsCollectionNode*> path;
  if (!moved || !target || !m_oCollectionRoot ||
      !m_oCollectionRoot->FindCollectionNode(moved->oCollection(), path) || path.size() < 2) {
    return;
  }
  clsCollectionNode* parent = path[1];
  if (parent == target.get()) return;
  const CollectionPtr collection = moved->oCollection();
  const CollectionPtr newParent = target->oCollection();
  // Never under a saved search, nor inside its own subtree.
  std::vector<clsCollectionNode*> inside;
  if ((newParent && newParent->bSearch()) || (newParent && moved->FindCollectionNode(newParent, inside))) {
    return;
  }

  const QString notDone = QStringLiteral("The collection \u201c%1\u201d was not moved.").arg(collection->sName());
  const bool stored = CommitOrTellRefusal(
      this, notDone,
      [&] {
        collection->SetParent(newParent);
        collection->Save();
      },
      // The record keeps the parent it still has in the library.
      [&] { collection->SetParent(parent->oCollection()); });
  if (!stored) return;
  parent->RemoveCollection(collection);
  target->AddCollection(collection);
  DisplayCollections();
  SelectCollectionFromList(collection);
}

void winManager::ImportSearchResultsAction(const std::vector<DocumentPtr>& documents,
                                           const CollectionPtr& collection, bool oneByOne) {
  if (documents.empty()) return;
  // Those not imported before the run: the run's own.
  std::vector<DocumentPtr> run;
  for (const auto& document : documents) {
    if (document && !document->HasBeenImported()) run.push_back(document);
  }
  try {
    if (!oneByOne) {
      DocumentLibrary()->ImportSearchResult(documents);
      return;
    }
    for (const auto& document : documents) DocumentLibrary()->ImportSearchResult(document, collection);
  } catch (const RuntimeException& e) {
    // Worded once the run is over: what was stored before the refusal stays.
    if (!TellWriteRefused(this, SearchResultsNotImported(run), e)) throw;
  }
}

QString winManager::SearchResultsNotImported(const std::vector<DocumentPtr>& documents) {
  QStringList notImported;
  for (const auto& document : documents) {
    if (!document->HasBeenImported()) notImported << document->sTitle();
  }
  const qsizetype n = static_cast<qsizetype>(documents.size());
  const qsizetype imported = n - notImported.size();
  if (n == 0) return QStringLiteral("The search results were not imported.");
  // One result is judged as many are: by whether it was stored before the
  // refusal (the lists read again after it may be what was refused).
  const QString one = DocumentNamed(documents.front()->sTitle());
  if (imported == 0) {
    return n == 1 ? Sentence(one + " was not imported.")
                  : QStringLiteral("The %1 search results were not imported.").arg(n);
  }
  if (imported == n) {
    return n == 1 ? Sentence(one + " was imported.") : QStringLiteral("The %1 search results were imported.").arg(n);
  }
  return RunStop::ImportedCount(imported, n, QStringLiteral("search results")) +
         QStringLiteral("; these were not: %1.").arg(RunStop::QuotedNames(notImported));
}

bool winManager::lbViewList_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int) {
  if (row != m_iDragRow || row < 0) return false;
  const int width = cell.width();
  const int height = cell.height();
  g.fillRect(QRect(QPoint(0, 0), cell), lbViewList()->BackColor());
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0x1E, 0x1E, 0x64));
  g.drawRoundedRect(QRectF(2, 0, width - 4, height), 4, 4);
  g.setBrush(lbViewList()->palette().color(QPalette::Highlight));
  g.drawRoundedRect(QRectF(4, 2, width - 8, height - 4), 4, 4);
  return true;
}

void winManager::RedrawList() { lbViewList()->viewport()->update(); }
