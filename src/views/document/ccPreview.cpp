/*
 * Hosts a PDF viewer under a toolbar and keeps both in step with one document. Display compares
 * the document's file hash with the one last loaded: only a change reloads the viewer, and a
 * failed load keeps its hash, so the same file is not tried again. Toolbar presses either act on
 * the viewer (print, zoom) or go out as signals that carry the document. The File > Print command
 * is bound to the pane and takes effect only while the pane is visible. Showing and hiding ask the
 * menus to refresh, and the first show raises Open.
 */
#include "views/document/ccPreview.h"

#include <QFileInfo>
#include <QLabel>

#include "controls/Pictures.h"
#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "pdf/viewer/ccPdfViewer.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/DocumentViewsLog.h"
#include "views/document/UnreadablePdf.h"
#include "views/document/ViewToolBar.h"

namespace {

const QString kFilePrint = QStringLiteral("FilePrint");

}  // namespace

ccPreview::ccPreview(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(594, 377);

  m_cvToolbar = new PaneToolBar(this);
  m_cvToolbar->setGeometry(0, 0, 594, 40);
  connect(m_cvToolbar, &PaneToolBar::Action, this, &ccPreview::cvToolbar_Action);

  m_ctlPdfViewer = new ccPdfViewer(this);
  m_ctlPdfViewer->setObjectName(QStringLiteral("ctlPdfViewer"));
  // Starts right under the 40-pixel toolbar; PositionControls keeps it there after each resize.
  m_ctlPdfViewer->setGeometry(0, 40, 594, 337);

  m_stNotice = new QLabel(this);
  m_stNotice->setObjectName(QStringLiteral("stNotice"));
  m_stNotice->setAlignment(Qt::AlignCenter);
  m_stNotice->setWordWrap(true);
  // Plain text, so the wording of an exception in the notice is never read as markup.
  m_stNotice->setTextFormat(Qt::PlainText);
  // Stays hidden until Display fails to load a file.
  m_stNotice->hide();

  // Builds the toolbar and lays out once, before the menu handlers are bound.
  Event_Open();
  AddMenuHandlers();
}

ccPreview::~ccPreview() = default;

void ccPreview::Event_Open() {
  PaneToolBar& bar = *m_cvToolbar;
  // Setup gets the current width (594 from the resize above), so the bar is built to the pane's
  // width.
  ViewToolBar::Setup(bar, width());
  ViewToolBar::AddButton(bar, QStringLiteral("btnUp"), QString(), QStringLiteral("Previous page"),
                         Pictures::document_up(), true);
  ViewToolBar::AddButton(bar, QStringLiteral("btnDown"), QString(), QStringLiteral("Next page"),
                         Pictures::document_down(), true);
  ViewToolBar::AddButton(bar, QStringLiteral("btnFullscreen"), QStringLiteral("Fullscreen"),
                         QStringLiteral("Fullscreen"), Pictures::monitor(), false);
  ViewToolBar::AddButton(bar, QStringLiteral("btnOpenPDF"), QStringLiteral("Open PDF"),
                         QStringLiteral("Open PDF"), Pictures::folder_document(), false);
  ViewToolBar::AddButton(bar, QStringLiteral("btnOpenURL"), QStringLiteral("Open URL"),
                         QStringLiteral("Open URL"), Pictures::window_earth(), false);
  ViewToolBar::AddButton(bar, QStringLiteral("btnEmail"), QStringLiteral("Email"),
                         QStringLiteral("Email"), Pictures::mail2(), false);
  ViewToolBar::AddButton(bar, QStringLiteral("btnPrint"), QStringLiteral("Print"),
                         QStringLiteral("Print"), Pictures::printer3(), false);
  bar.CreateSpacer(true);
  ViewToolBar::AddZoomButtons(bar, false);
  bar.Update();
  PositionControls();
}

void ccPreview::AddMenuHandlers() {
  // The handler's result tells the menu whether the pane took the command.
  MenuHandlers::Bind(this, kFilePrint, [this] { return _FilePrint_Action(); });
  MenuHandlers::SetEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

bool ccPreview::ViewerHoldsDocument() const {
  const clsPDFViewer* viewer = m_ctlPdfViewer->Viewer();
  // False both when there is no viewer object and when the viewer has no document loaded.
  return viewer && viewer->Document();
}

void ccPreview::Event_EnableMenuItems() {
  AppServices::Guard(QStringLiteral("ccPreview.Event_EnableMenuItems"), [this] {
    // This only ever enables: a hidden pane or an empty viewer leaves the item as other handlers
    // set it.
    if (!isVisible() || !ViewerHoldsDocument()) return;
    if (MenuItem* item = FilePrint()) item->setEnabled(true);
  });
}

bool ccPreview::_FilePrint_Action() {
  // A hidden pane leaves the command to whoever else serves it.
  if (!isVisible()) return false;
  m_ctlPdfViewer->Viewer()->Print();
  return true;
}

void ccPreview::Display(const DocumentPtr& document) {
  // Stored before the library check, so Document() reports this document even when Display throws.
  m_oDocument = document;
  // A null document yields an empty hash; that causes a reload only when a non-empty hash was
  // loaded last.
  const QString hash = document ? document->sFileHash() : QString();
  if (!m_oLibrary) throw NilObjectException(QStringLiteral("The preview has no library."));
  const QString file = m_oLibrary->Files()->GetFile(document);
  // Example: showing A, then B with the same file, keeps page and zoom; then C with another hash
  // reloads and hides any notice. A hash whose load failed is not retried, because m_sFileHash
  // already holds it.
  if (hash != m_sFileHash) {
    m_sFileHash = hash;
    // Reset for the new file; set again below if this load fails.
    m_bLoadFailed = false;
    m_stNotice->hide();
    try {
      m_ctlPdfViewer->DisplayPDF(file);
    } catch (const RuntimeException& e) {
      // Never go on showing the previous document's pages for this one;
      // the pane says why it shows none.
      m_bLoadFailed = true;
      m_ctlPdfViewer->DisplayPDF(QString());
      const QString notice = UnreadablePdfNotice(e, QStringLiteral("this document"), QStringLiteral("shown"));
      qCWarning(lcDocumentViews).noquote() << "The PDF file" << file << "cannot be shown:" << notice << "-"
                                          << e.Message();
      m_stNotice->setText(notice);
      m_stNotice->show();
      // raise keeps the label above the viewer that it overlaps.
      m_stNotice->raise();
    } catch (...) {
      // Any other failure also empties the viewer and disables the file buttons, then propagates.
      // Because m_sFileHash already holds the new hash, calling Display again with this document
      // does not retry the load.
      m_bLoadFailed = true;
      m_ctlPdfViewer->DisplayPDF(QString());
      EnableButtons(false);
      MenuUpdater::RequestUpdate();
      throw;
    }
  }
  // fileOk needs all three: no failed load, a path from the file store, and that file on disk. For
  // a null document or a missing file, Fullscreen, Open PDF, Print and the zoom buttons stay
  // disabled.
  const bool fileOk = !m_bLoadFailed && !file.isEmpty() && QFileInfo::exists(file);
  EnableButtons(fileOk);
  MenuUpdater::RequestUpdate();
}

void ccPreview::EnableButtons(bool fileOk) {
  PaneToolBar& bar = *m_cvToolbar;
  bar.EnableButton(QStringLiteral("btnFullscreen"), fileOk);
  // Open URL and Email depend on the document alone, not on its file, so they can be enabled while
  // fileOk is false.
  bar.EnableButton(QStringLiteral("btnOpenURL"), m_oDocument && !m_oDocument->sURL().isEmpty());
  bar.EnableButton(QStringLiteral("btnOpenPDF"), fileOk);
  bar.EnableButton(QStringLiteral("btnEmail"), m_oDocument != nullptr);
  bar.EnableButton(QStringLiteral("btnPrint"), fileOk);
  bar.EnableButton(QStringLiteral("btnZoomIn"), fileOk);
  bar.EnableButton(QStringLiteral("btnZoomOut"), fileOk);
  bar.EnableButton(QStringLiteral("btnZoomFit"), fileOk);
}

void ccPreview::PositionControls() {
  // Placed from the toolbar's actual bottom rather than a fixed 40, so a bar of another height
  // still leaves no gap.
  m_ctlPdfViewer->move(0, m_cvToolbar->y() + m_cvToolbar->height());
  m_ctlPdfViewer->resize(width(), height() - m_ctlPdfViewer->y());
  constexpr int kNoticeMargin = 20;
  // Example: a 594x377 pane with a 40-pixel bar gives a 594x337 viewer and a 554x297 notice, inset
  // 20 pixels on each side.
  m_stNotice->setGeometry(m_ctlPdfViewer->geometry().adjusted(kNoticeMargin, kNoticeMargin, -kNoticeMargin,
                                                              -kNoticeMargin));
}

void ccPreview::cvToolbar_Action(const QString& name, const QString&) {
  AppServices::Guard(QStringLiteral("ccPreview.cvToolbar_Action"), [this, &name] {
    clsPDFViewer* viewer = m_ctlPdfViewer->Viewer();
    if (name == QLatin1String("btnUp")) {
      emit DocumentPrevious();
    } else if (name == QLatin1String("btnDown")) {
      emit DocumentNext();
    } else if (name == QLatin1String("btnFullscreen")) {
      emit DocumentReadFullscreen(m_oDocument);
    } else if (name == QLatin1String("btnOpenPDF")) {
      emit DocumentOpenPDF(m_oDocument);
    } else if (name == QLatin1String("btnOpenURL")) {
      emit DocumentOpenURL(m_oDocument);
    } else if (name == QLatin1String("btnEmail")) {
      emit DocumentEmail(m_oDocument);
    } else if (name == QLatin1String("btnPrint")) {
      viewer->Print();
    } else {
      // Every name not matched above goes to ViewToolBar::ZoomAction.
      ViewToolBar::ZoomAction(*viewer, name);
    }
  });
}

void ccPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The toolbar is locked to the left, top and right edges.
  m_cvToolbar->resize(width(), m_cvToolbar->height());
  PositionControls();
}

void ccPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // FilePrint depends on isVisible, so the menus are refreshed on both show and hide.
  MenuUpdater::RequestUpdate();
  // Open is raised on the first show only; later shows just refresh the menus.
  if (!m_bOpened) {
    m_bOpened = true;
    emit Open();
  }
}

void ccPreview::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  MenuUpdater::RequestUpdate();
}
