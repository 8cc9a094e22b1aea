/*
 * Builds a document tab: a toolbar and a PDF viewer, wired to clsView's activate, close and
 * menu-enable signals. The creator sets the document and library, then calls OpenView. In-document
 * search keeps three pieces of state: the last term (m_sSearchCriteria), the receiver of the
 * running find, and the hit list under m_csSearchLock. Each find gets a fresh SearchReceiver, and
 * the tab detaches it before it drops it, so reports stop reaching the tab.
 */
#include "views/document/ccDocumentView.h"

#include <QMutexLocker>
#include <QPointer>
#include <QResizeEvent>

#include "controls/Pictures.h"
#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/DesktopUrl.h"
#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "pdf/IPDFDocument.h"
#include "pdf/IPDFSearchDelegate.h"
#include "pdf/PDFViewer.h"
#include "pdf/clsPDFSearchResult.h"
#include "pdf/viewer/ccPdfViewer.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/IManagerWindow.h"
#include "views/document/ViewToolBar.h"
#include "views/document/ccDocumentInspector.h"

namespace {

const QString kFilePrint = QStringLiteral("FilePrint");

}  // namespace

// Receives one find's reports for the tab. The tab lets go of it when that
// find is over for it (a new find, a close), so nothing of an earlier find
// reaches the tab, and a tab that is gone is never called.
class ccDocumentView::SearchReceiver : public IPDFSearchDelegate {
 public:
  // Holds the tab through a QPointer, so a tab destroyed without a Detach also reads as null.
  explicit SearchReceiver(ccDocumentView* view) : m_view(view) {}

  void Detach() { m_view = nullptr; }

  void DidBeginDocumentFind() override {
    // The pointer is read once into a local, so the check and the call see the same tab.
    if (ccDocumentView* view = m_view) view->DidBeginDocumentFind();
  }
  void DidEndDocumentFind() override {
    if (ccDocumentView* view = m_view) view->DidEndDocumentFind();
  }
  void DidFindMatch(std::shared_ptr<clsPDFSearchResult> hit) override {
    if (ccDocumentView* view = m_view) view->DidFindMatch(hit);
  }

 private:
  QPointer<ccDocumentView> m_view;
};

ccDocumentView::ccDocumentView(QWidget* parent) : clsView(parent) {
  setFocusPolicy(Qt::ClickFocus);
  resize(664, 414);

  m_cvToolbar = new PaneToolBar(this);
  m_cvToolbar->setObjectName(QStringLiteral("cvToolbar"));
  m_cvToolbar->setGeometry(0, 0, 664, 40);
  connect(m_cvToolbar, &PaneToolBar::Action, this, &ccDocumentView::cvToolbar_Action);

  m_ctlPdfViewer = new ccPdfViewer(this);
  m_ctlPdfViewer->setObjectName(QStringLiteral("ctlPdfViewer"));
  m_ctlPdfViewer->setGeometry(6, 57, 623, 300);
  // The page counter in the status line follows each page change.
  connect(m_ctlPdfViewer, &ccPdfViewer::PageChanged, this, [this] { ctlPdfViewer_PageChanged(); });

  // qOverload picks the overload of ActivateView that carries a clsView*.
  connect(this, qOverload<clsView*>(&clsView::ActivateView), this, [this] {
    AppServices::Guard(QStringLiteral("ccDocumentView.Event_ActivateView"),
                       [this] { Event_ActivateView(); });
  });
  connect(this, &clsView::Close, this, [this] { Event_Close(); });
  connect(this, qOverload<clsView*>(&clsView::EnableMenuItems), this,
          [this] { Event_EnableMenuItems(); });

  // Runs only once the toolbar and viewer exist: it fills the toolbar, and UpdateUI reads the
  // viewer's display mode. No document is set yet at this point.
  Event_Open();
  AddMenuHandlers();
}

// Detaches the receiver, so a find still running cannot call a destroyed tab.
ccDocumentView::~ccDocumentView() { StopSearch(); }

clsPDFViewer* ccDocumentView::Viewer() const { return m_ctlPdfViewer->Viewer(); }

void ccDocumentView::Event_Open() {
  PaneToolBar& bar = *m_cvToolbar;
  ViewToolBar::Setup(bar, width());
  auto button = [&bar](const char* name, const char* caption, const char* helpTag,
                       const QImage& picture) {
    ViewToolBar::AddButton(bar, QString::fromLatin1(name), QString::fromLatin1(caption),
                           QString::fromLatin1(helpTag), picture, true);
  };
  button("btnUp", "", "Previous page", Pictures::arrow_up_blue());
  button("btnDown", "", "Next page", Pictures::arrow_down_blue());
  button("btnFullscreen", "Fullscreen", "Fullscreen", Pictures::monitor());
  button("btnOpenURL", "Open URL", "Open URL", Pictures::window_earth());
  button("btnEmail", "Email", "Email", Pictures::mail2());
  button("btnPrint", "Print", "Print", Pictures::printer3());
  bar.CreateSpacer(true);
  button("btnSinglePage", "", "Single Page View", Pictures::singlePage());
  button("btnDualPage", "", "Two Page View", Pictures::twoUpPage());
  ViewToolBar::AddZoomButtons(bar, true);
  bar.Update();
  UpdateUI();
}

void ccDocumentView::AddMenuHandlers() {
  AddMenuHandler(kFilePrint, [this] { return _FilePrint_Action(); });
}

bool ccDocumentView::ViewerHoldsDocument() const {
  const clsPDFViewer* viewer = Viewer();
  // Both are needed: a viewer may exist with no PDF loaded.
  return viewer && viewer->Document();
}

void ccDocumentView::OpenView() {
  clsPDFViewer* viewer = Viewer();
  viewer->setDisplayMode(PDFViewer::kSinglePageContinuous);
  viewer->setAutoScales(true);
  // Set once here and not revisited; a web address added later leaves the button as it is.
  m_cvToolbar->EnableButton(QStringLiteral("btnOpenURL"), !m_oDocument->sURL().isEmpty());
  try {
    m_ctlPdfViewer->DisplayPDF(m_oLibrary->Files()->GetFile(m_oDocument));
  } catch (...) {
    // The tab opens on an empty viewer rather than on nothing at all.
    m_ctlPdfViewer->DisplayPDF(QString());
    // The error still goes to the caller, and MenuUpdater is then not asked to update.
    throw;
  }
  MenuUpdater::RequestUpdate();
}

QString ccDocumentView::Caption() const { return m_oDocument ? m_oDocument->sTitle() : QString(); }

void ccDocumentView::PositionControls() {
  const int top = m_cvToolbar->y() + m_cvToolbar->height();
  // For example, a toolbar at y 0 and 40 high in a view 414 high puts the viewer at y 40 and 374
  // high.
  m_ctlPdfViewer->setGeometry(0, top, width(), height() - top);
}

void ccDocumentView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The toolbar is locked to the left, top and right edges.
  m_cvToolbar->resize(width(), m_cvToolbar->height());
  m_cvToolbar->Update();
  PositionControls();
}

void ccDocumentView::UpdateUI() {
  const int mode = Viewer()->DisplayMode();
  // Depends on the display modes being ordered from kSinglePage to kTwoUpContinuous; any other
  // mode leaves both buttons as they are.
  if (mode < PDFViewer::kSinglePage || mode > PDFViewer::kTwoUpContinuous) return;
  const bool single = mode == PDFViewer::kSinglePage || mode == PDFViewer::kSinglePageContinuous;
  m_cvToolbar->SelectButton(QStringLiteral("btnSinglePage"), single);
  m_cvToolbar->SelectButton(QStringLiteral("btnDualPage"), !single);
}

void ccDocumentView::UpdateStatus() {
  ccStatusBar* status = ctlStatusBar();
  // Only the active tab writes the shared status line, and nothing is written when there is none.
  if (!IsActive() || !status) return;
  const clsPDFViewer* viewer = Viewer();
  const std::shared_ptr<IPDFDocument> document = viewer->Document();
  if (!document) return;
  // For example, "Page 3 of 12".
  status->setText(QStringLiteral("Page ") + QString::number(viewer->CurrentPageNumber()) +
                  QStringLiteral(" of ") + QString::number(document->PageCount()));
}

void ccDocumentView::ctlPdfViewer_PageChanged() {
  AppServices::Guard(QStringLiteral("ccDocumentView.ctlPdfViewer_PageChanged"),
                     [this] { UpdateStatus(); });
}

void ccDocumentView::cvToolbar_Action(const QString& name, const QString&) {
  AppServices::Guard(QStringLiteral("ccDocumentView.cvToolbar_Action"), [this, &name] {
    clsPDFViewer* viewer = Viewer();
    // The zoom buttons are tried first; a true answer means the name was one of theirs.
    if (ViewToolBar::ZoomAction(*viewer, name)) return;
    if (name == QLatin1String("btnUp")) {
      viewer->GoToPreviousPage();
    } else if (name == QLatin1String("btnDown")) {
      viewer->GoToNextPage();
    } else if (name == QLatin1String("btnFullscreen")) {
      if (IManagerWindow* manager = IManagerWindow::Of(this)) manager->DocumentReadFullscreen(m_oDocument);
    } else if (name == QLatin1String("btnOpenURL")) {
      if (m_oDocument) DesktopUrl::OpenWebAddress(m_oDocument->sURL());
    } else if (name == QLatin1String("btnEmail")) {
      if (m_oDocument && m_oLibrary) m_oLibrary->Email({m_oDocument});
    } else if (name == QLatin1String("btnPrint")) {
      viewer->Print();
    } else if (name == QLatin1String("btnSinglePage")) {
      // The continuous variants are the ones the buttons set, and UpdateUI keeps the two toggles
      // in step with them.
      viewer->setDisplayMode(PDFViewer::kSinglePageContinuous);
      UpdateUI();
    } else if (name == QLatin1String("btnDualPage")) {
      viewer->setDisplayMode(PDFViewer::kTwoUpContinuous);
      UpdateUI();
    }
  });
}

void ccDocumentView::Event_EnableMenuItems() {
  AppServices::Guard(QStringLiteral("ccDocumentView.Event_EnableMenuItems"), [this] {
    // Without a loaded PDF the item keeps whatever state others gave it.
    if (!ViewerHoldsDocument()) return;
    if (MenuItem* item = FilePrint()) item->setEnabled(true);
  });
}

bool ccDocumentView::_FilePrint_Action() {
  // An empty viewer leaves the command to whoever else serves it.
  if (!ViewerHoldsDocument()) return false;
  Viewer()->Print();
  return true;
}

void ccDocumentView::Event_ActivateView() {
  ccDocumentInspector* inspector = DocumentInspector();
  // The hits are handed over before SearchAction, so a changed search term then clears them from
  // the inspector again.
  if (inspector) inspector->DisplaySearchResults(SearchResults());
  SearchAction();
  if (inspector) {
    // The tab is set before the document, so Display sees which tab drives it.
    inspector->setDocumentView(this);
    inspector->setDocument(m_oDocument);
    inspector->Display();
  }
  if (m_oLibrary) m_oLibrary->setSelectedDocument(m_oDocument);
  UpdateStatus();
  Viewer()->setFocus();
}

void ccDocumentView::ReleaseContent() {
  // The find stops before the viewer drops its PDF, so none of its reports arrives during the
  // clearing.
  StopSearch();
  m_ctlPdfViewer->DisplayPDF(QString());
}

void ccDocumentView::Event_Close() {
  m_oDocument.reset();
  m_oLibrary.reset();
}

ccDocumentInspector* ccDocumentView::DocumentInspector() const {
  // Null when the inspector pane is missing or of another kind; every caller checks for it.
  return qobject_cast<ccDocumentInspector*>(ctlInspector());
}

void ccDocumentView::SearchAction() {
  if (!m_oLibrary) return;
  const QString term = m_oLibrary->sSearchTerm();
  // For example, "PDF" after "pdf" starts no new find and keeps the hits.
  if (term.compare(m_sSearchCriteria, Qt::CaseInsensitive) == 0) return;
  StopSearch();
  ClearSearchResults();
  if (ccDocumentInspector* inspector = DocumentInspector()) inspector->ClearSearchResults();
  // Kept before the find starts: a find that cannot start is not retried
  // for the same term.
  m_sSearchCriteria = term;
  const std::shared_ptr<IPDFDocument> document = Viewer()->Document();
  // With no loaded PDF the term is still recorded, so the tab does not try again until the term
  // changes.
  if (!document) return;
  // A new receiver for each find: the old one has been detached by StopSearch, so its late reports
  // are dropped.
  m_oSearchReceiver = std::make_shared<SearchReceiver>(this);
  document->BeginSearch(term, m_oSearchReceiver);
}

void ccDocumentView::StopSearch() {
  if (m_oSearchReceiver) {
    // Detach comes before reset because the find got its own shared reference in BeginSearch; a
    // reset alone would not stop its reports.
    m_oSearchReceiver->Detach();
    m_oSearchReceiver.reset();
  }
  const clsPDFViewer* viewer = Viewer();
  // The viewer can be null, for example during destruction.
  const std::shared_ptr<IPDFDocument> document = viewer ? viewer->Document() : nullptr;
  if (document && document->IsSearching()) document->CancelSearch();
}

void ccDocumentView::GotoSelection(const HitPtr& hit) { Viewer()->setCurrentSelection(hit); }

// Only the tab's own list is cleared; SearchAction has already cleared the inspector's list.
void ccDocumentView::DidBeginDocumentFind() { ClearSearchResults(); }

void ccDocumentView::DidEndDocumentFind() {}

void ccDocumentView::DidFindMatch(const HitPtr& hit) {
  {
    const QMutexLocker lock(&m_csSearchLock);
    m_aroSearchResults.push_back(hit);
  }
  // The inspector is told outside the lock, which guards the list only.
  if (!IsActive()) return;
  if (ccDocumentInspector* inspector = DocumentInspector()) inspector->AddSearchResult(hit);
}

void ccDocumentView::ClearSearchResults() {
  const QMutexLocker lock(&m_csSearchLock);
  m_aroSearchResults.clear();
}

std::vector<ccDocumentView::HitPtr> ccDocumentView::SearchResults() const {
  const QMutexLocker lock(&m_csSearchLock);
  // The copy is taken under the lock, so later hits do not change what the caller holds.
  return m_aroSearchResults;
}
