/*
 * Shows one document's PDF in a frameless window covering the screen, under a toolbar that pages,
 * changes layout and zoom, and opens the info and notes windows. Open builds a hidden reader,
 * gives it its main window and library, and runs Display before Show, so a file that fails never
 * appears. Every toolbar click goes through cvToolbar_Action. Layout changes pass through
 * SetLayout, and UpdateUI then sets the four layout toggles from the viewer's mode. The main
 * window and the two floating windows are held in guarded pointers, and a close goes through
 * Event_Close, which closes the notes window first.
 */
#include "views/document/winFullscreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

#include "controls/Pictures.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/WindowPlacement.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "pdf/IPDFDocument.h"
#include "pdf/PDFViewer.h"
#include "pdf/viewer/ccPdfViewer.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/DocumentViewsLog.h"
#include "views/document/IManagerWindow.h"
#include "views/document/NoteChanges.h"
#include "views/document/ViewToolBar.h"
#include "views/document/winFullscreenInfo.h"
#include "views/document/winFullscreenNotes.h"

namespace {

// Big icons without labels.
constexpr int kBigIconsOnly = 2;

}  // namespace

// The frameless top-level window deletes itself once closed. The child geometries set here are
// only starting values: PositionControls, at the end of Event_Open and on every resize, puts the
// viewer below the toolbar.
winFullscreen::winFullscreen(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Untitled"));
  setMinimumSize(64, 64);
  resize(600, 400);

  m_cvToolbar = new PaneToolBar(this);
  m_cvToolbar->setObjectName(QStringLiteral("cvToolbar"));
  m_cvToolbar->setFocusPolicy(Qt::NoFocus);
  m_cvToolbar->setGeometry(0, 0, 600, 40);
  connect(m_cvToolbar, &PaneToolBar::Action, this, &winFullscreen::cvToolbar_Action);

  // The label is a child of the toolbar, and Event_Open hands it to the bar as its last control,
  // after the Info and Notes buttons.
  m_stPage = new QLabel(QStringLiteral("<page>"), m_cvToolbar);
  m_stPage->setObjectName(QStringLiteral("stPage"));
  m_stPage->setGeometry(442, 10, 146, 20);
  m_stPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_stPage->setTextFormat(Qt::PlainText);
  QFont font = m_stPage->font();
  font.setPixelSize(16);
  m_stPage->setFont(font);
  QPalette palette = m_stPage->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  m_stPage->setPalette(palette);

  m_ctlPDF = new ccPdfViewer(this);
  m_ctlPDF->setObjectName(QStringLiteral("ctlPDF"));
  m_ctlPDF->setGeometry(46, 68, 441, 300);
  // Each page change rewrites the "Page N of M" label through ctlPDF_PageChanged.
  connect(m_ctlPDF, &ccPdfViewer::PageChanged, this, [this] { ctlPDF_PageChanged(); });

  // This runs last because it needs the viewer created above, for its key handler and for the
  // layout toggles.
  Event_Open();
}

winFullscreen::~winFullscreen() = default;

clsPDFViewer* winFullscreen::Viewer() const { return m_ctlPDF->Viewer(); }

winFullscreenInfo* winFullscreen::wInfo() const { return m_wInfo; }

void winFullscreen::setwInfo(winFullscreenInfo* window) { m_wInfo = window; }

winFullscreenNotes* winFullscreen::wNotes() const { return m_wNotes; }

void winFullscreen::setwNotes(winFullscreenNotes* window) { m_wNotes = window; }

IManagerWindow* winFullscreen::Manager() const {
  // Gives null when the main window is gone (the guarded pointer has cleared) or when it does not
  // implement IManagerWindow; callers then tell it nothing.
  return dynamic_cast<IManagerWindow*>(m_wManager.data());
}

winFullscreen* winFullscreen::Open(QWidget* manager, LibraryPtr library,
                                   const DocumentPtr& document) {
  // The reader has no parent; WA_DeleteOnClose frees it once it closes.
  auto* reader = new winFullscreen;
  reader->setwManager(manager);
  reader->setDocumentLibrary(std::move(library));
  try {
    reader->Display(document);
  } catch (...) {
    // Never shown, so no empty window is left on the screen.
    delete reader;
    throw;
  }
  // Reached only after Display has returned without throwing.
  reader->Show();
  return reader;
}

bool winFullscreen::CloseReaders(const QWidget* manager) {
  bool closed = true;
  // Readers of other main windows are left alone. A reader whose close is refused makes the result
  // false, but the loop still closes the rest.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* reader = qobject_cast<winFullscreen*>(window);
    if (reader && reader->wManager() == manager && !reader->close()) closed = false;
  }
  return closed;
}

void winFullscreen::Event_Open() {
  // The handler returns true for a key it used, which the viewer then does not handle.
  Viewer()->setKeyDownHandler([this](const QString& key) { return ViewerKeyDown(key); });

  PaneToolBar& bar = *m_cvToolbar;
  ViewToolBar::Setup(bar, width());
  bar.SetToolbarStyle(kBigIconsOnly);
  auto button = [&bar](const char* name, const char* helpTag, const QImage& picture) {
    ViewToolBar::AddButton(bar, QString::fromLatin1(name), QString(), QString::fromLatin1(helpTag),
                           picture, true);
  };
  button("btnExit", "Exit fullscreen mode", Pictures::picExit());
  button("btnUp", "Previous page", Pictures::arrow_up_blue());
  button("btnDown", "Next page", Pictures::arrow_down_blue());
  bar.CreateSpacer(true);
  button("btnSinglePage", "Single Page View", Pictures::singlePage());
  button("btnDualPage", "Two Page View", Pictures::twoUpPage());
  bar.CreateSpacer(true);
  button("btnSinglePageMode", "Single page mode", Pictures::singlePageMode());
  button("btnContinuousPageMode", "Continuous page mode", Pictures::continuousPageMode());
  bar.CreateSpacer(true);
  ViewToolBar::AddZoomButtons(bar, true);
  bar.CreateSpacer(true);
  button("btnInfo", "Info", Pictures::information());
  button("btnNotes", "Notes", Pictures::document_notebook());
  bar.CreateControl(QStringLiteral("stPage"), QString(), QString(), true, m_stPage, true);
  // The bar is laid out before UpdateUI selects the layout toggles and PositionControls places the
  // viewer under the finished bar.
  bar.Update();
  UpdateUI();
  PositionControls();
}

void winFullscreen::Display(const DocumentPtr& document) {
  m_oDocument = document;
  // Named in the task switcher and the window list by what is being read.
  const QString title = m_oDocument ? m_oDocument->sTitle().simplified() : QString();
  // A null document or a blank title falls back to the application's name.
  setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
  // Checked only after the document and title are set, so even a reader that throws here holds its
  // document.
  if (!m_oLibrary) throw NilObjectException(QStringLiteral("The reader has no library."));
  DisplayPDF(m_oLibrary->Files()->GetFile(m_oDocument));
  UpdateStatus();
  // The toggles show the layout just set, whatever the viewer started in.
  UpdateUI();
}

void winFullscreen::DisplayPDF(const QString& file) {
  // An empty path throws before the viewer is touched, so the viewer keeps whatever it showed
  // before.
  if (file.isEmpty()) throw NilObjectException(QStringLiteral("The document has no PDF file."));
  clsPDFViewer* viewer = Viewer();
  viewer->setDocument(PDFViewer::OpenDocument(file));
  // Every document starts single-page continuous and auto-scaled, whatever layout an earlier
  // reader used.
  viewer->setDisplayMode(PDFViewer::kSinglePageContinuous);
  viewer->setAutoScales(true);
}

void winFullscreen::Show() {
  // Covers the screen also where no window manager applies the full-screen state.
  if (QScreen* display = screen()) setGeometry(display->geometry());
  showFullScreen();
  activateWindow();
  // The viewer takes focus so that its key handler sees the keys.
  Viewer()->setFocus();
}

void winFullscreen::SaveNotes(const QString& text) {
  if (!m_oDocument) return;
  if (!DocumentRowExists(*m_oDocument)) {
    qCWarning(lcDocumentViews).noquote()
        << "Notes of a deleted document were not stored:" << m_oDocument->sTitle();
    return;
  }
  try {
    m_oDocument->setNotes(text);
    // Commit and rollback cover only setNotes; the main window is told only after the commit has
    // succeeded.
    DataFile::Commit();
  } catch (...) {
    DataFile::Rollback();
    throw;
  }
  if (IManagerWindow* manager = Manager()) manager->DocumentUpdate(m_oDocument);
}

void winFullscreen::cvToolbar_Action(const QString& name, const QString&) {
  AppServices::Guard(QStringLiteral("winFullscreen.cvToolbar_Action"), [this, &name] {
    clsPDFViewer* viewer = Viewer();
    const PaneToolBar& bar = *m_cvToolbar;
    // Zoom button names are tried first; ZoomAction returns true when it handled the name.
    if (ViewToolBar::ZoomAction(*viewer, name)) return;
    if (name == QLatin1String("btnExit")) {
      close();
    } else if (name == QLatin1String("btnUp")) {
      viewer->GoToPreviousPage();
    } else if (name == QLatin1String("btnDown")) {
      viewer->GoToNextPage();
    } else if (name == QLatin1String("btnSinglePage")) {
      // The single/dual buttons keep the paging choice: continuous is on unless "Single page mode"
      // is selected. For example, with continuous on, btnDualPage gives SetLayout(false, true),
      // which is kTwoUpContinuous.
      SetLayout(true, !bar.ButtonSelected(QStringLiteral("btnSinglePageMode")));
    } else if (name == QLatin1String("btnDualPage")) {
      SetLayout(false, !bar.ButtonSelected(QStringLiteral("btnSinglePageMode")));
    } else if (name == QLatin1String("btnSinglePageMode")) {
      // The paging buttons keep the single/dual choice, read from the btnSinglePage toggle.
      SetLayout(bar.ButtonSelected(QStringLiteral("btnSinglePage")), false);
    } else if (name == QLatin1String("btnContinuousPageMode")) {
      SetLayout(bar.ButtonSelected(QStringLiteral("btnSinglePage")), true);
    } else if (name == QLatin1String("btnInfo")) {
      ShowInfoWindow();
    } else if (name == QLatin1String("btnNotes")) {
      ShowNoteWindow();
    }
  });
}

void winFullscreen::SetLayout(bool single, bool continuous) {
  // Two flags choose one of four modes: (true, true) is kSinglePageContinuous and (false, false)
  // is kTwoUp.
  const int mode = single ? (continuous ? PDFViewer::kSinglePageContinuous : PDFViewer::kSinglePage)
                          : (continuous ? PDFViewer::kTwoUpContinuous : PDFViewer::kTwoUp);
  Viewer()->setDisplayMode(mode);
  UpdateUI();
}

void winFullscreen::UpdateUI() {
  const int mode = Viewer()->DisplayMode();
  // Any mode outside the range kSinglePage to kTwoUpContinuous leaves the toggles as they were.
  if (mode < PDFViewer::kSinglePage || mode > PDFViewer::kTwoUpContinuous) return;
  const bool single = mode == PDFViewer::kSinglePage || mode == PDFViewer::kSinglePageContinuous;
  const bool continuous =
      mode == PDFViewer::kSinglePageContinuous || mode == PDFViewer::kTwoUpContinuous;
  PaneToolBar& bar = *m_cvToolbar;
  // In each pair exactly one button is selected, so the toggles always show the viewer's mode.
  bar.SelectButton(QStringLiteral("btnSinglePage"), single);
  bar.SelectButton(QStringLiteral("btnDualPage"), !single);
  bar.SelectButton(QStringLiteral("btnSinglePageMode"), !continuous);
  bar.SelectButton(QStringLiteral("btnContinuousPageMode"), continuous);
}

void winFullscreen::ctlPDF_PageChanged() {
  AppServices::Guard(QStringLiteral("winFullscreen.ctlPDF_PageChanged"), [this] { UpdateStatus(); });
}

void winFullscreen::UpdateStatus() {
  const clsPDFViewer* viewer = Viewer();
  const std::shared_ptr<IPDFDocument> document = viewer->Document();
  // With no PDF loaded, the label keeps its old text, which is "<page>" from the constructor.
  if (!document) return;
  // For example, page 3 of a 12-page file reads "Page 3 of 12".
  m_stPage->setText(QStringLiteral("Page ") + QString::number(viewer->CurrentPageNumber()) +
                    QStringLiteral(" of ") + QString::number(document->PageCount()));
}

bool winFullscreen::ViewerKeyDown(const QString& key) {
  // Only a key whose first character has code 27 closes the reader. An empty key or any other key
  // returns false and is left to the viewer.
  if (key.isEmpty() || key.at(0).unicode() != 27) return false;
  close();
  return true;
}

void winFullscreen::PositionControls() {
  const int top = m_cvToolbar->height();
  // The viewer fills everything below the toolbar: on a 1920×1080 screen with a 40-pixel bar it
  // gets 1920×1040 at y = 40.
  m_ctlPDF->setGeometry(0, top, width(), height() - top);
}

void winFullscreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The toolbar is locked to the left, top and right edges; the page label
  // takes up the width it gains or gives back.
  m_cvToolbar->resize(width(), m_cvToolbar->height());
  m_cvToolbar->Update();
  // The viewer is placed only when the control holds a viewer.
  if (Viewer()) PositionControls();
}

void winFullscreen::ShowNoteWindow() {
  // A notes window is built only when none is linked: its close unlinks it through
  // setwNotes(nullptr), and the guarded pointer also clears once the window is deleted.
  if (!m_wNotes) {
    // Read first, afresh (the inspector may have stored them through
    // another object of the document): a window that could not load the
    // notes must never store its empty text over them.
    const QString text = m_oDocument ? StoredNotes(*m_oDocument) : QString();
    auto* notes = new winFullscreenNotes(this);
    m_wNotes = notes;
    notes->setwFullscreen(this);
    notes->setNoteText(text);
    // The notes window goes to the right edge, and the info window to the left edge, so that the
    // two do not overlap.
    PlaceFloatingWindow(notes, true);
  }
  // An open window comes to the front.
  if (m_wNotes->isVisible()) m_wNotes->raise();
  m_wNotes->show();
  m_wNotes->activateWindow();
}

void winFullscreen::ShowInfoWindow() {
  if (!m_wInfo) {
    auto* info = new winFullscreenInfo(this);
    m_wInfo = info;
    info->setwFullscreen(this);
    // Display runs once, when the window is built; reopening Info after a close builds a new
    // window, which reads the document again.
    info->Display(m_oDocument);
    PlaceFloatingWindow(info, false);
  }
  if (m_wInfo->isVisible()) m_wInfo->raise();
  m_wInfo->show();
}

void winFullscreen::PlaceFloatingWindow(QWidget* window, bool atRight) {
  constexpr int kGap = 16;
  // The main window's frame tells how big the window manager draws frames.
  const QMargins margins = WindowPlacement::FrameMargins(window, m_wManager.data());
  const QRect reader(mapToGlobal(QPoint(0, 0)), size());
  const int width = window->width() + margins.left() + margins.right();
  // For example, a reader 1920 wide at x = 0 and a 331-pixel window with no frame give left = 1919
  // + 1 − 16 − 331 = 1573, which leaves a 16-pixel gap at the right edge.
  const int left = atRight ? reader.right() + 1 - kGap - width : reader.left() + kGap;
  // The window's frame starts 16 pixels below the toolbar's bottom edge in screen coordinates: y =
  // 56 for a 40-pixel bar with the reader at the top of the screen.
  const int top = mapToGlobal(QPoint(0, m_cvToolbar->height())).y() + kGap;
  WindowPlacement::PlaceFrameAt(window, QPoint(left, top), margins);
}

void winFullscreen::closeEvent(QCloseEvent* event) {
  // The event is ignored first, so the window stays open if Event_Close throws or returns early;
  // only its accept lets the window close.
  event->ignore();
  AppServices::Guard(QStringLiteral("winFullscreen.Event_Close"), [this, event] { Event_Close(event); });
}

void winFullscreen::Event_Close(QCloseEvent* event) {
  // The notes are stored, and the main window told, before the reader lets
  // go of it; notes that cannot be stored for a fault of the program keep
  // their window and the reader open (those the disk or a damaged library
  // file refuses are told, and close: winFullscreenNotes).
  if (m_wNotes && !m_wNotes->close()) return;
  // The info window stores nothing, so the result of its close is not checked.
  if (m_wInfo) m_wInfo->close();
  // The main window is released only now, because SaveNotes, run while the notes window closed,
  // still needed it through Manager().
  m_wManager = nullptr;
  event->accept();
}
