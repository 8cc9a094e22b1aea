#pragma once

#include <memory>

// clsView holds these by QPointer, which needs the complete types.
#include "sources/clsSearchResult.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"

class IMatchWindow;
class PaneToolBar;
class ccMatchInspector;
class clsDocumentLibrary;
class clsPDFViewer;

// The view in which the user completes one library document's metadata from
// a record found online: the document's PDF under a toolbar with Match and
// Cancel. Its inspector searches and lists the candidates; the one the user
// picks becomes the view's SearchResult, which Match hands with the document
// to the window.
class ccMatchView : public clsView {
  Q_OBJECT

 public:
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;

  explicit ccMatchView(QWidget* parent = nullptr);
  ~ccMatchView() override;

  // The document being matched; the window sets it before each activation.
  const DocumentPtr& Document() const { return m_oDocument; }
  void setDocument(const DocumentPtr& document) { m_oDocument = document; }
  const LibraryPtr& DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(const LibraryPtr& library) { m_oDocumentLibrary = library; }

  // The candidate picked in the inspector, or nullptr; Match is enabled
  // exactly while there is one.
  const clsSearchResultPtr& SearchResult() const { return m_oSearchResult; }
  void setSearchResult(const clsSearchResultPtr& result);

  // Hands the document and the picked candidate to the window; nothing
  // happens without a candidate or outside the main window.
  void CompleteMatch();

  QString Caption() const override;
  bool HideDocumentSearch() const override;
  void PositionControls() override;

  PaneToolBar* cvMatchToolbar() const { return m_cvMatchToolbar; }
  clsPDFViewer* PdfViewer() const { return m_ctlPdfViewer; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ccMatchInspector* MatchInspector() const;
  IMatchWindow* MatchWindow() const;

  void Event_ActivateView();
  void Event_DeactivateView();
  void cvMatchToolbar_Action(const QString& name, const QString& caption);

  DocumentPtr m_oDocument;
  LibraryPtr m_oDocumentLibrary;
  clsSearchResultPtr m_oSearchResult;
  PaneToolBar* m_cvMatchToolbar = nullptr;
  clsPDFViewer* m_ctlPdfViewer = nullptr;
};
