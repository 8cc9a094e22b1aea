// The views behind the tabs: which one shows, the base views of tab 0, the
// document tabs, and a changed document shown again everywhere.

#include "controls/CustomTabPanelTabs.h"
#include "controls/ccRoundedTextField.h"
#include "database/AllOrNothing.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "foundation/DesktopUrl.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/Beep.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/winManager.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccPreview.h"
#include "views/document/ccStatusBar.h"
#include "views/document/UnreadablePdf.h"
#include "views/lists/ccRecordView.h"
#include "views/online/ccMatchInspector.h"
#include "views/online/ccMatchView.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// Views that are not shown wait hidden, out of sight.
constexpr int kParkedLeft = -5000;

void Park(QWidget* view) {
  view->hide();
  ZNT_MoveTo::MoveTo(view, kParkedLeft, view->y());
}

}  // namespace

void winManager::SwitchTabView(int index) {
  if (index < 0 || index >= static_cast<int>(m_arccView.size())) return;
  clsView* view = m_arccView[static_cast<size_t>(index)];
  if (!view || view == m_ccActiveView) return;

  if (clsView* old = m_ccActiveView) {
    old->setctlStatusBar(nullptr);
    old->DeactivateView();
  }
  view->setctlStatusBar(m_ctlStatusBar);
  m_ccActiveView = view;

  ccInspector* inspector = view->ctlInspector();
  if (m_ctlInspector && m_ctlInspector != inspector) m_ctlInspector->hide();
  m_ctlInspector = inspector;
  if (inspector && m_bInspectorVisible) inspector->show();

  view->ActivateView();
  MenuUpdater::RequestUpdate();
  PositionControls();
  if (view->isHidden()) view->show();
  for (const QPointer<clsView>& other : m_arccView) {
    if (other && other != view && !other->isHidden()) Park(other);
  }
  ShowPreviewControls(view->HasPreview() ? PreviewVisible() : false);
  ctlSearch()->setVisible(!view->HideDocumentSearch());
  cvDocumentTabs()->setValue(index);
}

void winManager::SwitchBaseView(int code) {
  if (m_arccView.empty()) return;
  if (code == m_iBaseView) {
    cvDocumentTabs()->setCaption(0, m_arccView.front()->Caption());
    return;
  }
  clsView* view = nullptr;
  switch (code) {
    case kLibraryView: view = ctlLibraryView(); break;
    case kAuthorView: view = ctlAuthorView(); break;
    case kJournalView: view = ctlJournalView(); break;
    case kOnlineView: view = ctlExternalDataView(); break;
    case kMatchView: view = MatchViewFor(m_oMatchDocument); break;
    default: return;
  }
  m_iBaseView = code;
  MenuUpdater::RequestUpdate();

  if (view != m_arccView.front()) {
    Park(m_arccView.front());
    m_arccView.front() = view;
  }
  cvDocumentTabs()->setCaption(0, view->Caption());
  SwitchTabView(0);
}

ccMatchView* winManager::MatchViewFor(const DocumentPtr& document) {
  if (!m_ctlMatchView) {
    // The pair is made once, waiting out of sight in its designed size.
    auto* view = new ccMatchView(m_client);
    view->setObjectName(QStringLiteral("ctlMatchView"));
    ZNT_MoveTo::MoveTo(view, kParkedLeft, 0);
    view->hide();
    auto* inspector = new ccMatchInspector(m_client);
    inspector->setObjectName(QStringLiteral("ctlMatchInspector"));
    ZNT_MoveTo::MoveTo(inspector, kParkedLeft, 0);
    inspector->hide();
    inspector->setctlMatchView(view);
    view->setctlInspector(inspector);
    m_ctlMatchView = view;
  }
  m_ctlMatchView->setDocumentLibrary(DocumentLibrary());
  m_ctlMatchView->setDocument(document);
  return m_ctlMatchView;
}

void winManager::cvDocumentTabs_Open() {
  cvDocumentTabs()->BackColor = 0xFFFFFF;
  cvDocumentTabs()->HasBackColor = true;
}

void winManager::cvDocumentTabs_TabChanged(int index) { SwitchTabView(index); }

void winManager::cvDocumentTabs_TabRemoved(int index) {
  if (index > 0 && index < static_cast<int>(m_arccView.size())) {
    const QPointer<clsView> view = m_arccView[static_cast<size_t>(index)];
    m_arccView.erase(m_arccView.begin() + index);
    if (view) {
      if (view == m_ccActiveView) {
        view->DeactivateView();
        m_ccActiveView = nullptr;
      }
      view->close();
      view->deleteLater();
    }
  }
  SwitchTabView(cvDocumentTabs()->value());
}

void winManager::OpenDocumentAction(const DocumentPtr& document) {
  if (!document) return;
  if (DocumentLibrary()->Files()->HasFile(document)) {
    OpenDocumentPDF(document);
  } else if (!document->sURL().isEmpty()) {
    OpenDocumentURL(document);
  } else {
    ZNT::Beep();
  }
}

void winManager::OpenDocumentPDF(const DocumentPtr& document) {
  if (!document) return;
  // A document with a tab already is brought to the front, its reading date
  // left alone; a record of it loaded again counts as the same document.
  const int open = DocumentTabIndex(document);
  if (open > 0) {
    SwitchTabView(open);
    return;
  }

  auto* view = new ccDocumentView(m_client);
  view->setObjectName(QStringLiteral("ctlDocumentView"));
  view->hide();
  ZNT_MoveTo::MoveTo(view, kParkedLeft, 0);
  view->setDocumentLibrary(DocumentLibrary());
  view->setDocument(document);
  view->setctlInspector(ctlDocumentInspector());
  // Until the view is a tab, any failure takes it away again.
  const auto discard = [](ccDocumentView* unused) {
    unused->close();
    delete unused;
  };
  std::unique_ptr<ccDocumentView, decltype(discard)> pending(view, discard);
  try {
    view->OpenView();
  } catch (const RuntimeException& e) {
    // A PDF that cannot be shown gets no tab, and the document is not read.
    pending.reset();
    if (TellPdfNotOpened(document, e)) return;
    throw;
  }
  StoreReadingDate(document);
  m_arccView.emplace_back(pending.release());
  cvDocumentTabs()->appendTab(view->Caption(), true);
  SwitchTabView(static_cast<int>(m_arccView.size()) - 1);
}

void winManager::StoreReadingDate(const DocumentPtr& document) {
  try {
    UpdateDocumentRead(document, QDateTime::currentDateTime());
  } catch (const RuntimeException& e) {
    // The reading date comes along with the opening, which the user asked
    // for: a library that refuses it (a damaged file, a disk that is
    // read-only, full or failing) still opens the document.
    if (!IsRefusedWrite(e)) throw;
    qCWarning(lcMainWindow).noquote() << "The reading date of" << document->sTitle()
                                      << "was not stored, the library refusing writes:" << e.Message();
  }
}

bool winManager::TellPdfNotOpened(const DocumentPtr& document, const RuntimeException& failure) {
  // A document without a file or a view without its library is the
  // program's fault, not the file's.
  if (dynamic_cast<const NilObjectException*>(&failure)) return false;
  const QString message = UnreadablePdfNotice(failure, DocumentNamed(document->sTitle()), QStringLiteral("opened"));
  qCWarning(lcMainWindow).noquote() << "The PDF file" << DocumentLibrary()->Files()->GetFile(document)
                                    << "was not opened:" << message << "-" << failure.Message();
  ZNT::AlertWithin(this, ZNT::kAlertCaution, message,
                   QStringLiteral("To read the document here, attach a good copy of its PDF file with "
                                  "Document > Attach PDF..."),
                   QString(), QString(), QString());
  return true;
}

int winManager::DocumentTabIndex(const DocumentPtr& document) const {
  for (size_t index = 1; index < m_arccView.size(); ++index) {
    const auto* tab = qobject_cast<const ccDocumentView*>(m_arccView[index].data());
    if (tab && tab->Document() && tab->Document()->Operator_Compare(document.get()) == 0) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

void winManager::FollowInDocumentTab(const DocumentPtr& document) {
  const int index = document ? DocumentTabIndex(document) : -1;
  if (index <= 0) return;
  auto* tab = qobject_cast<ccDocumentView*>(m_arccView[static_cast<size_t>(index)].data());
  if (!tab) return;
  // The record just saved is the freshest: another record of the same
  // document (one the library's list loaded) replaces the tab's.
  tab->setDocument(document);
  cvDocumentTabs()->setCaption(index, tab->Caption());
}

void winManager::FollowInLibraryList(const DocumentPtr& document) {
  if (!document || document->IsNew()) return;
  clsDocumentLibrary& library = *DocumentLibrary();
  const auto listed = library.Documents()->Record(document->ID());
  if (listed && listed != document) library.ReloadDocument(document->ID());
}

void winManager::CloseDocumentTabIfOpen(const DocumentPtr& document) {
  if (!document) return;
  const int open = DocumentTabIndex(document);
  if (open > 0) cvDocumentTabs()->removeTab(open);
}

bool winManager::IsDocumentTab(const clsView* view) {
  return qobject_cast<const ccDocumentView*>(view) != nullptr;
}

void winManager::SearchInDocumentTab(clsView* view) {
  if (auto* tab = qobject_cast<ccDocumentView*>(view)) tab->SearchAction();
}

void winManager::OpenDocumentURL(const DocumentPtr& document) {
  // The address comes from the web: only a web page is opened, never a
  // local file or another program's scheme.
  if (document) DesktopUrl::OpenWebAddress(document->sURL());
}

void winManager::DocumentUpdate(const DocumentPtr& document) {
  FollowInDocumentTab(document);
  FollowInLibraryList(document);
  if (clsView* view = m_ccActiveView) view->DocumentUpdate(document);
  if (PreviewVisible()) ctlPreview()->Display(document);
  if (ccInspector* inspector = m_ctlInspector) inspector->Update();
}

void winManager::UpdateDocumentRead(const DocumentPtr& document, const QDateTime& when) {
  const QDateTime before = document->dtLastRead();
  DataFile::ChangeAllOrNothing(
      [&] {
        document->setdtLastRead(when);
        document->Save();
      },
      // The record shows what is stored.
      [&] { document->setdtLastRead(before); });
  DocumentUpdate(document);
}
