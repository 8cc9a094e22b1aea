/*
 * Shows the PDF of the library document being matched under a Match/Cancel toolbar, and relays the
 * user's decision to the window. Activation loads the PDF and tells the inspector to start
 * searching; deactivation abandons the inspector's running search. The inspector sets the
 * candidate through setSearchResult, which also enables or disables Match. Both completing and
 * cancelling go to the top-level window only if it implements IMatchWindow.
 */
#include "views/online/ccMatchView.h"

#include <QResizeEvent>

#include "controls/Pictures.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "pdf/PDFViewer.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/ViewToolBar.h"
#include "views/lists/GuardedSlot.h"
#include "views/online/IMatchWindow.h"
#include "views/online/OnlineViewsLog.h"
#include "views/online/ccMatchInspector.h"

namespace {

constexpr int kDesignWidth = 551;
constexpr int kDesignHeight = 408;
// Toolbar button names, used both to enable Match and to dispatch actions.
const QString kMatch = QStringLiteral("btnMatch");
const QString kCancel = QStringLiteral("btnCancelMatch");

}  // namespace

ccMatchView::ccMatchView(QWidget* parent) : clsView(parent) {
  resize(kDesignWidth, kDesignHeight);

  m_cvMatchToolbar = new PaneToolBar(this);
  m_cvMatchToolbar->setObjectName(QStringLiteral("cvMatchToolbar"));
  m_cvMatchToolbar->setFocusPolicy(Qt::TabFocus);
  m_cvMatchToolbar->setGeometry(0, 0, kDesignWidth, 40);

  // Placed at the origin for now; PositionControls moves it below the toolbar.
  m_ctlPdfViewer = PDFViewer::CreateViewerControl(this);
  m_ctlPdfViewer->move(0, 0);

  ViewToolBar::Setup(*m_cvMatchToolbar, width(), QStringLiteral("Match Toolbar"));
  // Match starts disabled until setSearchResult receives a candidate.
  ViewToolBar::AddButton(*m_cvMatchToolbar, kMatch, QStringLiteral("Match"),
                         QStringLiteral("Match the document"), Pictures::document_ok(), false);
  ViewToolBar::AddButton(*m_cvMatchToolbar, kCancel, QStringLiteral("Cancel"),
                         QStringLiteral("Cancel the match"), Pictures::picCancel(), true);
  m_cvMatchToolbar->Update();

  connect(
      m_cvMatchToolbar, &PaneToolBar::Action, this,
      GuardedSlot(this, "ccMatchView.cvMatchToolbar_Action", &ccMatchView::cvMatchToolbar_Action));
  // Picks the clsView* overload of each signal.
  connect(this, qOverload<clsView*>(&clsView::ActivateView), this,
          [this] { Event_ActivateView(); });
  connect(this, qOverload<clsView*>(&clsView::DeactivateView), this,
          [this] { Event_DeactivateView(); });
  PositionControls();
}

ccMatchView::~ccMatchView() = default;

QString ccMatchView::Caption() const { return QStringLiteral("Match"); }

bool ccMatchView::HideDocumentSearch() const { return true; }

void ccMatchView::resizeEvent(QResizeEvent* event) {
  clsView::resizeEvent(event);
  // The toolbar follows the view's width.
  ZNT_MoveTo::MoveTo(m_cvMatchToolbar, m_cvMatchToolbar->x(), m_cvMatchToolbar->y(), width(), -1);
}

void ccMatchView::PositionControls() {
  const int top = m_cvMatchToolbar->y() + m_cvMatchToolbar->height();
  // Example: a toolbar at y 0 that is 40 high, in a 408-high view, puts the viewer at y 40 with a
  // height of 368.
  ZNT_MoveTo::MoveTo(m_ctlPdfViewer, 0, top, width(), height() - top);
}

ccMatchInspector* ccMatchView::MatchInspector() const {
  // nullptr when there is no inspector or it is not a ccMatchInspector; callers then skip it.
  return qobject_cast<ccMatchInspector*>(ctlInspector());
}

// nullptr when the top-level window does not implement IMatchWindow, so the actions have nothing
// to report to.
IMatchWindow* ccMatchView::MatchWindow() const { return dynamic_cast<IMatchWindow*>(window()); }

void ccMatchView::setSearchResult(const clsSearchResultPtr& result) {
  m_cvMatchToolbar->EnableButton(kMatch, result != nullptr);
  m_oSearchResult = result;
}

void ccMatchView::CompleteMatch() {
  IMatchWindow* host = MatchWindow();
  if (!host || !m_oSearchResult) return;
  host->DocumentMatchCompleted(m_oDocument, m_oSearchResult);
}

void ccMatchView::Event_ActivateView() {
  // Without a library nothing is loaded, and the inspector does not start a search either.
  if (!m_oDocumentLibrary) return;
  m_ctlPdfViewer->setDisplayMode(PDFViewer::kSinglePageContinuous);
  m_ctlPdfViewer->setAutoScales(true);
  // A file that went missing or cannot be read leaves the viewer empty; the
  // user can still search, and cancel.
  std::shared_ptr<IPDFDocument> pdf;
  const QString file = m_oDocumentLibrary->Files()->GetFile(m_oDocument);
  try {
    if (!file.isEmpty()) pdf = PDFViewer::OpenDocument(file);
  } catch (const RuntimeException& e) {
    qCWarning(lcOnlineViews) << "cannot show the document to match:" << e.Message();
  }
  // Passing a null document clears the pages of any previous match.
  m_ctlPdfViewer->setDocument(pdf);
  // The inspector's Display starts the search for the DOI found in the document's text.
  if (ccMatchInspector* inspector = MatchInspector()) inspector->Display();
}

void ccMatchView::Event_DeactivateView() {
  // The match has ended: a search still running has nothing left to answer.
  if (ccMatchInspector* inspector = MatchInspector()) inspector->AbandonSearch();
}

// Only the button's name is used; the caption is ignored.
void ccMatchView::cvMatchToolbar_Action(const QString& name, const QString&) {
  IMatchWindow* host = MatchWindow();
  if (!host) return;
  if (name == kMatch) {
    CompleteMatch();
  } else if (name == kCancel) {
    host->DocumentMatchCancelled(m_oDocument);
  }
}
