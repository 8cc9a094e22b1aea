#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "database/ZNT_ActiveRecordList.h"
#include "library/IDocumentLibraryObserver.h"
#include "library/SkippedFile.h"
#include "views/lists/DocumentListViews.h"
// clsView holds these by QPointer, which needs the complete types.
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"

class EraseCorner;
class QMenu;
class QMimeData;
class QPoint;
class clsDocumentLibrary;
class clsDocumentListbox;
class IDocumentInspectorLink;

// The main window's view of the library's current document list: one
// document list over the whole view. It keeps the list's selected rows and
// the library's selection in step both ways, feeds the document inspector
// beside it while it is the view in front (behind a document tab the
// inspector is that tab's) and keeps an edited document selected until its
// edit is saved, follows every change of the document list (a
// changed document rewrites its row, appended documents add theirs, anything
// else refills the list), and turns the user's gestures into signals for the
// window: open, delete, flag, rate, import the PDF files dropped on it, and
// build a contextual menu. The selected documents are dragged out as library
// documents.
class ccLibraryView : public clsView,
                      private IDocumentLibraryObserver,
                      private ZNT_ActiveRecord::IListObserver {
  Q_OBJECT

 public:
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;
  using DocumentList = std::vector<DocumentPtr>;
  // Fills the empty base menu for a contextual click at (x, y) in the list;
  // true pops it up.
  using ContextualMenuBuilder = std::function<bool(QMenu& base, int x, int y)>;
  // Pops a menu up at a screen position and returns once it has closed.
  using MenuPopUp = std::function<void(QMenu& menu, const QPoint& screenPos)>;

  explicit ccLibraryView(QWidget* parent = nullptr);
  ~ccLibraryView() override;

  // The library whose document list the view shows. Setting it registers the
  // view with the library and its document list (and lets go of the library
  // set before); the window sets it once it opens and clears it on closing.
  const LibraryPtr& DocumentLibrary() const { return m_oRegistration.Library(); }
  void setDocumentLibrary(const LibraryPtr& library);

  // Moves the selection to the next or the previous row, in the list's order.
  void GotoNextDocument();
  void GotoPreviousDocument();

  QString Caption() const override;
  void DocumentUpdate(const DocumentPtr& document) override;
  bool HasPreview() const override;
  void PositionControls() override;

  // Asked on a contextual click in the list; unset, no menu is shown.
  ContextualMenuBuilder onConstructContextualMenu;
  // Unset, the menu is shown with QMenu::exec.
  void setMenuPopUp(MenuPopUp popUp) { m_fnMenuPopUp = std::move(popUp); }

  clsDocumentListbox* lbDocuments() const { return m_lbDocuments; }
  EraseCorner* cvEraseCorner() const { return m_cvEraseCorner; }

 signals:
  void DocumentDeleteAction(const DocumentList& documents);
  void DocumentFlagAction(const DocumentPtr& document);
  // The PDF files of a drop, and the dropped items never read (pipes,
  // sockets, devices) with the reason.
  void DocumentImportPdfAction(const QStringList& files, const SkippedFiles& skipped);
  void DocumentOpenAction(const DocumentPtr& document);
  void DocumentRatingAction(const DocumentPtr& document, int rating);

 private:
  void LibraryUpdate(Notification code) override;
  void RecordListUpdate(ZNT_ActiveRecord::List& list, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>& record) override;

  IDocumentInspectorLink* DocumentInspector() const;
  void ReloadList();
  void SelectionChanged();
  // Highlights the rows of the library's selected documents.
  void ShowSelectedRows();
  // Before the rows picked become the selection: an edit in the inspector
  // beside the view, of a document not picked, is saved and ended. False,
  // with the edited document left selected and its row highlighted, when its
  // save was refused (the user has been told) or when a refill picked the
  // rows: only the user moves away from an edit.
  bool LeaveEdit(const DocumentList& picked);
  // An edit that the inspector kept because its save was refused keeps its
  // document the selected one.
  void KeepEditedDocumentSelected(IDocumentInspectorLink& inspector);

  void Event_ActivateView();
  void Event_Close();
  void lbDocuments_Open();
  void lbDocuments_Change();
  void lbDocuments_DoubleClick();
  void lbDocuments_CellFlagAction(int row, int column);
  void lbDocuments_CellRatingAction(int row, int column, int rating);
  void lbDocuments_DeleteSelection();
  bool lbDocuments_ContextualClick(int x, int y);
  bool lbDocuments_DragRow(QMimeData& data, int row);
  void lbDocuments_DropObject(const QStringList& files);

  LibraryRegistration m_oRegistration{this, this};
  bool m_bLoading = false;
  // The rows are being refilled from the document list.
  bool m_bRefilling = false;
  clsDocumentListbox* m_lbDocuments = nullptr;
  EraseCorner* m_cvEraseCorner = nullptr;
  MenuPopUp m_fnMenuPopUp;
};
