#pragma once

#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

#include "views/document/clsView.h"

class PaneToolBar;
class ccDocumentInspector;
class ccPdfViewer;
class clsDocumentLibrary;
class clsPDFSearchResult;
class clsPDFViewer;

// A document tab of the main window: one library document's PDF in a viewer
// under a toolbar that pages, switches between one and two pages side by
// side, zooms, prints, e-mails the document, opens its web address and opens
// the full-screen reader.
//
// While it is the active view the tab writes "Page N of M" into the main
// window's status line. Each time it becomes active it hands the document
// inspector its search hits, searches again when the library's search term
// changed since it last searched, drives the inspector with its document,
// makes that document the library's selected one and takes the keyboard
// focus into the viewer.
//
// In-document search: SearchAction looks for the library's search term in
// the PDF, unless the term differs from the last one only in letter case.
// The hits are kept in the order they arrive, under a lock that is held for
// nothing but the list itself; each hit goes on to the inspector while the
// tab is active. A new term forgets the hits of the last one, and a hit of an
// earlier find never reaches the tab.
//
// Closing cancels a running find and clears the viewer (its private copy of
// the file goes) before the view's own close handling; nothing of the find
// arrives afterwards. File > Print ("FilePrint") prints the shown PDF while
// the tab is the active view and its viewer holds a document.
class ccDocumentView : public clsView {
  Q_OBJECT

 public:
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;
  using HitPtr = std::shared_ptr<clsPDFSearchResult>;

  explicit ccDocumentView(QWidget* parent = nullptr);
  ~ccDocumentView() override;

  // The document shown and the library that holds it; the creator sets both
  // before OpenView. The window hands the tab a fresher record of the same
  // document after it was changed. Both are let go when the view closes.
  const DocumentPtr& Document() const { return m_oDocument; }
  void setDocument(DocumentPtr document) { m_oDocument = std::move(document); }
  const LibraryPtr& DocumentLibrary() const { return m_oLibrary; }
  void setDocumentLibrary(LibraryPtr library) { m_oLibrary = std::move(library); }

  // The inspector pane last shown while this tab drove the inspector: 1 Info,
  // 2 Notes, 3 Search; 0 until the inspector first shows the tab. Only the
  // document inspector reads and writes it.
  int InspectorView() const { return m_iInspectorView; }
  void setInspectorView(int view) { m_iInspectorView = view; }

  // Shows the document: single page continuous, fitted; Open URL enabled for
  // good when the document has a web address. A missing PDF leaves the viewer
  // empty; one that cannot be copied or opened raises, the viewer empty.
  void OpenView();
  // The document's title, the tab's caption.
  QString Caption() const override;
  // The viewer fills the view under the toolbar.
  void PositionControls() override;

  // Searches the PDF for the library's search term when it changed (letter
  // case aside) since the last search; an empty viewer only forgets its hits.
  void SearchAction();
  // Selects the hit chosen in the inspector's Search pane in the viewer.
  virtual void GotoSelection(const HitPtr& hit);

  PaneToolBar* cvToolbar() const { return m_cvToolbar; }
  ccPdfViewer* ctlPdfViewer() const { return m_ctlPdfViewer; }
  // The viewer that ctlPdfViewer holds.
  clsPDFViewer* Viewer() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void ReleaseContent() override;

 private:
  class SearchReceiver;

  void cvToolbar_Action(const QString& name, const QString& caption);
  void ctlPdfViewer_PageChanged();
  void AddMenuHandlers();
  void Event_ActivateView();
  void Event_Close();
  void Event_EnableMenuItems();
  void Event_Open();
  bool _FilePrint_Action();

  // What the running find reports, on the main thread.
  void DidBeginDocumentFind();
  void DidEndDocumentFind();
  void DidFindMatch(const HitPtr& hit);
  // Stops the running find; nothing of it reaches the tab any more.
  void StopSearch();

  void ClearSearchResults();
  // A copy that later hits leave alone.
  std::vector<HitPtr> SearchResults() const;
  ccDocumentInspector* DocumentInspector() const;
  bool ViewerHoldsDocument() const;
  void UpdateStatus();
  void UpdateUI();

  PaneToolBar* m_cvToolbar = nullptr;
  ccPdfViewer* m_ctlPdfViewer = nullptr;
  DocumentPtr m_oDocument;
  LibraryPtr m_oLibrary;
  int m_iInspectorView = 0;

  mutable QMutex m_csSearchLock;
  std::vector<HitPtr> m_aroSearchResults;  // under m_csSearchLock
  QString m_sSearchCriteria;
  std::shared_ptr<SearchReceiver> m_oSearchReceiver;
};
