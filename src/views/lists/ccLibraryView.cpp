/*
 * The library tab: a document list filling the view, with an erase corner over its scroll-bar
 * corner, tied to the library through a LibraryRegistration. List signals pass through GuardedSlot
 * to handlers that turn the highlighted rows into the library's selection or emit open, flag,
 * rating, delete, drag and import actions. Library and record-list notifications come back to
 * redraw rows, refill the list, or show the library's selection in the rows and, while the view is
 * active, in the inspector. m_bLoading and m_bRefilling keep these two directions from feeding
 * each other.
 */
#include "views/lists/ccLibraryView.h"

#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>

#include "controls/ControlFonts.h"
#include "database/Document.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "library/mScanFolder.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/lists/DragFlavours.h"
#include "views/lists/EraseCorner.h"
#include "views/lists/GuardedSlot.h"
#include "views/document/IDocumentInspectorLink.h"
#include "views/lists/clsDocumentListbox.h"

namespace {

// The size the view is given at construction, before PositionControls lays it out.
constexpr int kDesignWidth = 539;
constexpr int kDesignHeight = 398;

}  // namespace

ccLibraryView::ccLibraryView(QWidget* parent) : clsView(parent) {
  resize(kDesignWidth, kDesignHeight);

  m_lbDocuments = new clsDocumentListbox(this);
  m_lbDocuments->setObjectName(QStringLiteral("lbDocuments"));
  m_lbDocuments->setGeometry(19, 14, 500, 352);
  DocumentListViews::SetUpList(*m_lbDocuments, QAbstractItemView::ExtendedSelection);
  m_lbDocuments->setShowReadStatus(true);
  // These two are callbacks whose bool result goes back to the list. The signals below are wrapped
  // by GuardedSlot, so exceptions raised in them reach the last-chance handler.
  m_lbDocuments->onDragRow = [this](QMimeData& data, int row) {
    return lbDocuments_DragRow(data, row);
  };
  m_lbDocuments->onContextualClick = [this](int x, int y) {
    return lbDocuments_ContextualClick(x, y);
  };
  connect(m_lbDocuments, &clsDocumentListbox::Open, this,
          GuardedSlot(this, "ccLibraryView.lbDocuments_Open", &ccLibraryView::lbDocuments_Open));
  connect(
      m_lbDocuments, &clsDocumentListbox::Change, this,
      GuardedSlot(this, "ccLibraryView.lbDocuments_Change", &ccLibraryView::lbDocuments_Change));
  connect(m_lbDocuments, &clsDocumentListbox::DoubleClick, this,
          GuardedSlot(this, "ccLibraryView.lbDocuments_DoubleClick",
                      &ccLibraryView::lbDocuments_DoubleClick));
  connect(m_lbDocuments, &clsDocumentListbox::CellFlagAction, this,
          GuardedSlot(this, "ccLibraryView.lbDocuments_CellFlagAction",
                      &ccLibraryView::lbDocuments_CellFlagAction));
  connect(m_lbDocuments, &clsDocumentListbox::CellRatingAction, this,
          GuardedSlot(this, "ccLibraryView.lbDocuments_CellRatingAction",
                      &ccLibraryView::lbDocuments_CellRatingAction));
  connect(m_lbDocuments, &clsDocumentListbox::DeleteSelection, this,
          GuardedSlot(this, "ccLibraryView.lbDocuments_DeleteSelection",
                      &ccLibraryView::lbDocuments_DeleteSelection));
  connect(m_lbDocuments, &clsDocumentListbox::FilesDropped, this,
          GuardedSlot(this, "ccLibraryView.lbDocuments_DropObject",
                      &ccLibraryView::lbDocuments_DropObject));

  m_cvEraseCorner = new EraseCorner(this);
  m_cvEraseCorner->setObjectName(QStringLiteral("cvEraseCorner"));
  m_cvEraseCorner->move(512, 378);

  // qOverload picks the ActivateView overload that takes a clsView*; the lambda ignores that
  // argument.
  connect(this, qOverload<clsView*>(&clsView::ActivateView), this,
          [this] { Event_ActivateView(); });
  connect(this, &clsView::Close, this, [this] { Event_Close(); });
}

ccLibraryView::~ccLibraryView() = default;

void ccLibraryView::setDocumentLibrary(const LibraryPtr& library) {
  // setLibrary ends any registration with an earlier library, so Register then joins only the new
  // one.
  m_oRegistration.setLibrary(library);
  m_oRegistration.Register();
}

QString ccLibraryView::Caption() const { return QStringLiteral("Library"); }

bool ccLibraryView::HasPreview() const { return true; }

void ccLibraryView::DocumentUpdate(const DocumentPtr& document) {
  m_lbDocuments->UpdateDocumentRow(document);
}

void ccLibraryView::PositionControls() {
  // The list takes the whole view in place of its designed geometry, and the corner then follows
  // the list's new bottom right.
  ZNT_MoveTo::MoveTo(m_lbDocuments, 0, 0, width(), height());
  m_cvEraseCorner->PlaceAt(*m_lbDocuments);
}

void ccLibraryView::GotoNextDocument() {
  // With no current row, Next goes to the first row, if there is one; on the last row it stays.
  // For example, with 5 rows, row 4 stays at 4.
  const int row = m_lbDocuments->ListIndex();
  if (row < 0) {
    if (m_lbDocuments->ListCount() > 0) m_lbDocuments->setListIndex(0);
  } else if (row < m_lbDocuments->ListCount() - 1) {
    m_lbDocuments->setListIndex(row + 1);
  }
}

void ccLibraryView::GotoPreviousDocument() {
  const int row = m_lbDocuments->ListIndex();
  // Does nothing with no current row (-1) or on the first row.
  if (row > 0) m_lbDocuments->setListIndex(row - 1);
}

IDocumentInspectorLink* ccLibraryView::DocumentInspector() const {
  // Gives nullptr when there is no inspector or it does not implement IDocumentInspectorLink.
  return dynamic_cast<IDocumentInspectorLink*>(ctlInspector());
}

void ccLibraryView::LibraryUpdate(Notification code) {
  if (code == Notification::kSelectionChanged) {
    SelectionChanged();
  } else if (code == Notification::kDocumentsRefreshed && DocumentLibrary()) {
    // Only the rows of the refreshed ids are redrawn, and the list is not refilled.
    m_lbDocuments->UpdateDocumentRows(DocumentLibrary()->RefreshedIds());
  }
}

void ccLibraryView::RecordListUpdate(ZNT_ActiveRecord::List&,
                                     ZNT_ActiveRecord::List::Notification code,
                                     const std::shared_ptr<ZNT_ActiveRecord::Base>& record) {
  // document is null for a record that is not a document, so an Updated notice for such a record
  // falls through to a full reload, as every other notice code does.
  const auto document = std::dynamic_pointer_cast<DataFile::Document>(record);
  if (code == ZNT_ActiveRecord::List::Notification::Updated && document) {
    DocumentUpdate(document);
  } else if (code == ZNT_ActiveRecord::List::Notification::Appended) {
    if (!DocumentLibrary()) return;
    // While this flag is set, LeaveEdit hands the inspector no new document. The rollback restores
    // the flag even if ShowAppended throws.
    const QScopedValueRollback<bool> refilling(m_bRefilling, true);
    DocumentListViews::ShowAppended(*m_lbDocuments, *DocumentLibrary(), ctlStatusBar());
  } else {
    ReloadList();
  }
}

void ccLibraryView::ReloadList() {
  if (!DocumentLibrary()) return;
  const QScopedValueRollback<bool> refilling(m_bRefilling, true);
  DocumentListViews::ReloadList(*m_lbDocuments, *DocumentLibrary(), ctlStatusBar());
}

void ccLibraryView::ShowSelectedRows() {
  // Precondition: the library is set; both callers check DocumentLibrary first.
  clsDocumentSelection& selection = *DocumentLibrary()->SelectedDocuments();
  // m_bLoading makes lbDocuments_Change ignore any Change the selection raises here, so the
  // library's own selection is not written back to it.
  const QScopedValueRollback<bool> loading(m_bLoading, true);
  m_lbDocuments->SelectDocuments(
      [&selection](const DataFile::Document& document) { return selection.HasDocument(document); });
}

void ccLibraryView::SelectionChanged() {
  if (!DocumentLibrary()) return;
  ShowSelectedRows();
  // The inspector belongs to the view in front: behind a document tab the
  // list keeps up with the library, and activation shows its selection.
  if (!IsActive()) return;
  if (IDocumentInspectorLink* inspector = DocumentInspector()) {
    // The multiple-documents state is set before the lead document, for more than one selected
    // document.
    inspector->setMultipleDocuments(DocumentLibrary()->SelectedDocuments()->Count() > 1);
    inspector->setDocument(DocumentLibrary()->SelectedDocument());
    inspector->Display();
    // If the inspector still holds an edited document, the library's selection is moved back to
    // it. When that selection change comes back here, it stops, because the selected document then
    // equals the edited one.
    KeepEditedDocumentSelected(*inspector);
  }
}

// Returns whether the list's new pick may become the library's selection. It may when there is no
// active inspector or edited document, or when the pick is just the edited document. Otherwise the
// rows are reset to the library's selection and the inspector is offered the single pick (nullptr
// for none or several). If the inspector still holds its edited document, it refused, and the pick
// is dropped.
bool ccLibraryView::LeaveEdit(const DocumentList& picked) {
  IDocumentInspectorLink* inspector = IsActive() ? DocumentInspector() : nullptr;
  const DocumentPtr edited = inspector ? inspector->EditedDocument() : nullptr;
  if (!edited) return true;
  const DocumentPtr next = picked.size() == 1 ? picked.front() : nullptr;
  if (next && next->Operator_Compare(edited.get()) == 0) return true;
  // The edited document's row stays highlighted while its edit is saved.
  ShowSelectedRows();
  // During a refill the pick is dropped without asking the inspector, so rebuilding the rows never
  // ends an edit.
  if (m_bRefilling) return false;
  inspector->setDocument(next);
  if (!inspector->EditedDocument()) return true;
  // Refused: the keyboard goes on from the edited document's row.
  const int row = m_lbDocuments->FindDocumentRow(edited.get());
  // NoUpdate moves only the current item and leaves the highlighted rows that ShowSelectedRows
  // set.
  if (row >= 0) m_lbDocuments->setCurrentItem(m_lbDocuments->ItemAt(row), 0, QItemSelectionModel::NoUpdate);
  return false;
}

void ccLibraryView::KeepEditedDocumentSelected(IDocumentInspectorLink& inspector) {
  const DocumentPtr edited = inspector.EditedDocument();
  if (!edited) return;
  const DocumentPtr selected = DocumentLibrary()->SelectedDocument();
  // Compared with Operator_Compare, so another object for the same saved document counts as
  // already selected and the selection is not touched.
  if (selected && selected->Operator_Compare(edited.get()) == 0) return;
  DocumentLibrary()->setSelectedDocument(edited);
}

void ccLibraryView::Event_ActivateView() {
  if (!DocumentLibrary()) return;
  ReloadList();
  if (IDocumentInspectorLink* inspector = DocumentInspector()) {
    // Clears what the previous front view left in the inspector before this view's selection is
    // shown.
    inspector->ClearDocumentView();
    inspector->setMultipleDocuments(DocumentLibrary()->SelectedDocuments()->Count() > 1);
    inspector->setDocument(DocumentLibrary()->SelectedDocument());
    inspector->Display();
  }
}

// Ends the registration, so the library no longer calls into a closed view.
void ccLibraryView::Event_Close() { m_oRegistration.Unregister(); }

void ccLibraryView::lbDocuments_Open() {
  m_lbDocuments->setAlternateRows(true);
  // On opening, the list gets alternating rows, loses the imported-mark column and accepts dropped
  // files.
  m_lbDocuments->setColumnVisible(clsDocumentListbox::kImportedMark, false);
  m_lbDocuments->setAcceptFileDrops(true);
}

void ccLibraryView::lbDocuments_Change() {
  if (m_bLoading || !DocumentLibrary()) return;
  const DocumentList selected = m_lbDocuments->SelectedDocumentsBottomUp();
  if (!LeaveEdit(selected)) return;
  // A pick of one document, or of none, sets the lead document, with nullptr for none; a larger
  // pick replaces the whole selection.
  if (selected.size() <= 1) {
    DocumentLibrary()->setSelectedDocument(selected.empty() ? nullptr : selected.front());
  } else {
    DocumentLibrary()->SelectedDocuments()->setDocuments(selected);
  }
}

void ccLibraryView::lbDocuments_DoubleClick() {
  // Nothing is emitted when the current row gives no document.
  if (const DocumentPtr document = m_lbDocuments->RowDocument(m_lbDocuments->ListIndex()))
    emit DocumentOpenAction(document);
}

void ccLibraryView::lbDocuments_CellFlagAction(int row, int) {
  if (const DocumentPtr document = m_lbDocuments->RowDocument(row))
    emit DocumentFlagAction(document);
}

void ccLibraryView::lbDocuments_CellRatingAction(int row, int, int rating) {
  if (const DocumentPtr document = m_lbDocuments->RowDocument(row))
    emit DocumentRatingAction(document, rating);
}

void ccLibraryView::lbDocuments_DeleteSelection() {
  if (!DocumentLibrary()) return;
  // Deletes the library's selection rather than reading the list's rows, and emits nothing when
  // the selection is empty.
  const DocumentList selected = DocumentLibrary()->SelectedDocuments()->Documents();
  if (!selected.empty()) emit DocumentDeleteAction(selected);
}

bool ccLibraryView::lbDocuments_ContextualClick(int x, int y) {
  // Returns false, leaving the click to the list, when no menu builder is set or the builder
  // declines. The menu pops up at the mouse, through m_fnMenuPopUp when it is set and otherwise
  // with a blocking exec.
  if (!onConstructContextualMenu) return false;
  QMenu base;
  if (!onConstructContextualMenu(base, x, y)) return false;
  const QPoint at = QCursor::pos();
  if (m_fnMenuPopUp) {
    m_fnMenuPopUp(base, at);
  } else {
    base.exec(at);
  }
  return true;
}

bool ccLibraryView::lbDocuments_DragRow(QMimeData& data, int row) {
  // The drag carries every selected document, not only the dragged row: their ids joined by "|",
  // for example 12|40|7, as UTF-8 under kDocuments.
  if (row < 0 || !DocumentLibrary()) return false;
  QStringList ids;
  for (const DocumentPtr& document : DocumentLibrary()->SelectedDocuments()->Documents())
    ids << QString::number(document->ID());
  data.setData(QLatin1String(DragFlavours::kDocuments), ids.join(QLatin1Char('|')).toUtf8());
  return true;
}

void ccLibraryView::lbDocuments_DropObject(const QStringList& files) {
  // ScreenDropped fills cancelled and skipped.
  bool cancelled = false;
  SkippedFiles skipped;
  // Dropped links are followed and folders searched. Only regular files are
  // read: a dropped pipe or device is named to the user instead of keeping
  // the window waiting.
  const QStringList pdfs = mScanFolder::ScreenDropped(
      files,
      [](const QString& file, int errorCode) {
        // The callback answers true, meaning skip this file, only when the user picks the alert's
        // action button, Skip.
        const QString explanation =
            QStringLiteral("The file could not be read. Do you want to skip this file?\n") +
            QStringLiteral("File Name: ") + QFileInfo(file).fileName() + QLatin1Char('\n') +
            QStringLiteral("Error Code: ") + QString::number(errorCode);
        return ZNT::Alert(ZNT::kAlertCaution,
                          QStringLiteral("An error occurred while trying to import"), explanation,
                          QStringLiteral("Skip"), QStringLiteral("Cancel Import"),
                          QString()) == ZNT::kAlertAction;
      },
      &cancelled, &skipped);
  // A cancelled import emits nothing; otherwise the PDFs found and the skipped files are sent on,
  // even when no PDF was found.
  if (!cancelled) emit DocumentImportPdfAction(pdfs, skipped);
}
