/*
 * Builds and runs the library's main window. The constructor sizes the client area and creates the
 * designed controls as its named direct children, and most of their signals go through Handle so
 * that a throw reaches the last-chance handler. The accessors find each control again by that
 * name, so a name in CreateControls and its accessor must match. When the window opens, Event_Open
 * restores the stored place and split values, gives the library to the views, fills the source
 * list and starts the index thread. Closing undoes this in order: inspectors end editing, the
 * thread stops, views close, the library is dropped, and the place is saved before the program
 * quits.
 */
#include "mainwindow/winManager.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "controls/CategoryListbox.h"
#include "controls/ControlFonts.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/UtilityButton.h"
#include "controls/UtilityButtonBar.h"
#include "controls/ccRoundedTextField.h"
#include "database/DataFile.h"
#include "database/DocumentCollection.h"
#include "foundation/AppServices.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/Beep.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/WindowExtensions.h"
#include "foundation/widgets/WindowPlacement.h"
#include "library/clsCollectionNode.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsIndexUpdateThread.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/WindowCanvas.h"
#include "mainwindow/WindowSplitter.h"
#include "views/document/ccPreview.h"
#include "views/document/ccStatusBar.h"
#include "views/document/winFullscreen.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/ccRecordView.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// The client area's designed size and its least size.
constexpr QSize kDesignedSize(850, 550);
// The client area never gets smaller than this. RestorePosition also raises a stored size to it,
// and with the chrome and frame added uses it as the floor when shrinking to a screen.
constexpr QSize kMinimumSize(790, 400);
constexpr int kMaximumSide = 32000;
// The height given to the status bar that Event_Open makes; its width stays as the bar sets it.
constexpr int kStatusBarHeight = 23;

// The preference keys of the window's place and split sizes.
const char kLeftKey[] = "winManager/Left";
const char kTopKey[] = "winManager/Top";
const char kWidthKey[] = "winManager/Width";
const char kHeightKey[] = "winManager/Height";
// The split values kept in m_iLeftSplit, m_iRightSplit and m_iPreviewSplit are written on close
// and read back with defaults of 175, 250 and 175.
const char kLeftSplitKey[] = "winManager/LeftSplit";
const char kRightSplitKey[] = "winManager/RightSplit";
const char kPreviewSplitKey[] = "winManager/PreviewSplit";

// Turns a Latin-1 key constant into the QString that ZNT_Preferences takes.
QString Key(const char* key) { return QString::fromLatin1(key); }

// Runs a handler of the window as an event handler: what it throws goes to
// the last-chance handler.
void Handle(const char* handler, const std::function<void()>& fn) {
  // The handler's name gets the class prefix, so a throw in Event_Resized is reported under
  // "winManager.Resized".
  AppServices::Guard(QStringLiteral("winManager.") + QLatin1String(handler), fn);
}

// Places a designed control where the window's design has it; the layout
// moves it once the window is open.
void Design(QWidget* control, const char* name, int left, int top, int width, int height) {
  // The object name is how Child finds the control later, so it must equal the name its accessor
  // looks up.
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
}

}  // namespace

// Only what needs no library happens here; the rest waits for the window's Open signal, which runs
// Event_Open.
winManager::winManager(const QString& libraryFolder, QWidget* parent)
    : WindowMenuWindow(parent), m_client(new QWidget(this)), m_sLibraryFolder(libraryFolder) {
  setCentralWidget(m_client);
  m_client->setObjectName(QStringLiteral("ClientArea"));
  // Resizes of the client area come to eventFilter, which lays the controls out again once the
  // window has loaded.
  m_client->installEventFilter(this);
  // Layout reads the menu bar's height to size the window, so it sets that bar before it resizes.
  Layout();
  CreateControls();
  BindMenuHandlers();
  connect(this, &WindowMenuWindow::Open, this, [this] { Event_Open(); });
}

winManager::~winManager() {
  // m_bClosed is set only by Event_Close, so this branch runs only for a window that never went
  // through it.
  if (!m_bClosed) {
    // A window destroyed without being closed still stops its thread and
    // closes its views while the library they use is there.
    StopWorkers();
    clsView::CloseViews(this);
  }
  // The menu bar is the application's; it outlives the window.
  if (QWidget* bar = menuWidget()) bar->setParent(nullptr);
}

void winManager::Layout() {
  // The shared menu bar becomes this window's; the destructor takes it back so that it survives
  // the window.
  setMenuBar(ManagerMenuBar::Instance());
  setWindowTitle(QStringLiteral("Sheafwell"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  m_client->setMinimumSize(kMinimumSize);
  m_client->setMaximumSize(kMaximumSide, kMaximumSide);
  QPalette white = m_client->palette();
  white.setColor(QPalette::Window, Qt::white);
  m_client->setPalette(white);
  m_client->setAutoFillBackground(true);
  // The designed client size plus the menu bar's height, so the area below the menu bar gets about
  // 850 by 550.
  resize(kDesignedSize.width(), kDesignedSize.height() + menuWidget()->sizeHint().height());
}

// Searches only the client area's direct children, by name and type. It answers null when none
// matches, and StopWorkers tests for exactly that.
template <class Control>
Control* winManager::Child(const char* name) const {
  return m_client->findChild<Control*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Each accessor searches again on every call; no pointer is cached.
CategoryListbox* winManager::lbViewList() const { return Child<CategoryListbox>("lbViewList"); }
QWidget* winManager::cvLeftBorder() const { return Child<QWidget>("cvLeftBorder"); }
WindowSplitter* winManager::leftSplitter() const { return Child<WindowSplitter>("leftSplitter"); }
QWidget* winManager::cvRightBorder() const { return Child<QWidget>("cvRightBorder"); }
WindowSplitter* winManager::rightSplitter() const { return Child<WindowSplitter>("rightSplitter"); }
CustomTabPanelTabs* winManager::cvDocumentTabs() const {
  return Child<CustomTabPanelTabs>("cvDocumentTabs");
}
LibraryViewControl* winManager::ctlLibraryView() const {
  return Child<LibraryViewControl>("ctlLibraryView");
}
DocumentInspectorControl* winManager::ctlDocumentInspector() const {
  return Child<DocumentInspectorControl>("ctlDocumentInspector");
}
QTimer* winManager::tmrSearch() const { return Child<QTimer>("tmrSearch"); }
UtilityButton* winManager::cvAdd() const { return Child<UtilityButton>("cvAdd"); }
UtilityButton* winManager::cvDelete() const { return Child<UtilityButton>("cvDelete"); }
UtilityButtonBar* winManager::cvBlank() const { return Child<UtilityButtonBar>("cvBlank"); }
ccAuthorInspector* winManager::ctlAuthorInspector() const {
  return Child<ccAuthorInspector>("ctlAuthorInspector");
}
ccAuthorView* winManager::ctlAuthorView() const { return Child<ccAuthorView>("ctlAuthorView"); }
ccJournalView* winManager::ctlJournalView() const { return Child<ccJournalView>("ctlJournalView"); }
ccJournalInspector* winManager::ctlJournalInspector() const {
  return Child<ccJournalInspector>("ctlJournalInspector");
}
ccPreview* winManager::ctlPreview() const { return Child<ccPreview>("ctlPreview"); }
QWidget* winManager::cvPreviewBorder() const { return Child<QWidget>("cvPreviewBorder"); }
WindowSplitter* winManager::previewSplitter() const {
  return Child<WindowSplitter>("previewSplitter");
}
ExternalDataViewControl* winManager::ctlExternalDataView() const {
  return Child<ExternalDataViewControl>("ctlExternalDataView");
}
ccRoundedTextField* winManager::ctlSearch() const { return Child<ccRoundedTextField>("ctlSearch"); }
QWidget* winManager::cvRightTabBorder() const { return Child<QWidget>("cvRightTabBorder"); }
clsIndexUpdateThread* winManager::thUpdateIndex() const {
  return Child<clsIndexUpdateThread>("thUpdateIndex");
}

// Each control is made as a direct child of m_client, named by Design, and wired to its handler.
// Member callbacks set directly on a control, and the few bare connects, are not wrapped in
// Handle.
void winManager::CreateControls() {
  // 1. The source list.
  auto* list = new CategoryListbox(m_client);
  Design(list, "lbViewList", 0, 47, 178, 325);
  list->setColumnCount(1);
  list->setHeaderHidden(true);
  list->setHierarchical(true);
  list->RequiresSelection = true;
  list->setRowHeight(32);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setFrameShape(QFrame::NoFrame);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setFont(ControlFonts::Font(QStringLiteral("System"), 0, false));
  // Event_Open replaces this colour once the window opens.
  list->setBackColor(QColor(0, 0, 0));
  list->setAttribute(Qt::WA_MacShowFocusRect, false);
  for (const char* text : {"~LIBRARY", "Documents", "Last Import", "Authors", "Journals", "Trash",
                           "~REPOSITORIES", "~COLLECTIONS"}) {
    const int row = list->AddRow(QString::fromLatin1(text));
    // A text that starts with '~' becomes a heading row. The rows are added in this order, so a
    // row's number is its place in this list.
    list->setRowHeading(row, text[0] == '~');
  }
  connect(list, &Listbox::Change, this, [this] { Handle("lbViewList_Change", [this] { lbViewList_Change(); }); });
  connect(list, &CategoryListbox::CellGotFocus, this, [this](int row, int column) {
    Handle("lbViewList_CellGotFocus", [&] { lbViewList_CellGotFocus(row, column); });
  });
  connect(list, &Listbox::DoubleClick, this,
          [this] { Handle("lbViewList_DoubleClick", [this] { lbViewList_DoubleClick(); }); });
  connect(list, &CategoryListbox::CellAction, this, [this](int row, int column) {
    Handle("lbViewList_CellAction", [&] { lbViewList_CellAction(row, column); });
  });
  connect(list, &Listbox::Open, this, [this] { Handle("lbViewList_Open", [this] { lbViewList_Open(); }); });
  // These callbacks return a value to the list or run for drag and drop. They are called directly,
  // so what they throw is not caught here.
  list->onCellBackgroundPaint = [this](QPainter& g, const QSize& cell, int row, int column) {
    return lbViewList_CellBackgroundPaint(g, cell, row, column);
  };
  list->onDragExit = [this] { lbViewList_DragExit(); };
  list->onDropObject = [this](const QMimeData& data, bool local) { lbViewList_DropObject(data, local); };
  list->onConstructContextualMenu = [this](MenuItem& base, int x, int y) {
    return lbViewList_ConstructContextualMenu(base, x, y);
  };
  list->onContextualMenuAction = [this](MenuItem* item) { return lbViewList_ContextualMenuAction(item); };
  list->onDragEnter = [this] { lbViewList_DragEnter(); };
  list->onDragOver = [this](int x, int y, const QMimeData& data, bool local) {
    lbViewList_DragOver(x, y, data, local);
  };
  connect(list, &Listbox::ExpandRow, this, [this](int row) { lbViewList_ExpandRow(row); });
  connect(list, &Listbox::CollapseRow, this, [this](int row) { lbViewList_CollapseRow(row); });
  list->onDragRow = [this](QMimeData& data, int row) { return lbViewList_DragRow(data, row); };

  // 2, 3. The left border and splitter.
  auto* leftBorder = new WindowCanvas(m_client);
  Design(leftBorder, "cvLeftBorder", 207, 72, 5, 396);
  leftBorder->onPaint = [this](QPainter& g, const QSize& size) { cvLeftBorder_Paint(g, size); };
  auto* left = new WindowSplitter(Qt::Vertical, m_client);
  Design(left, "leftSplitter", 181, 72, 14, 396);
  left->MacStyle = 4;
  // Not wrapped in Handle, since WindowSplitter emits Open inside its own guard on its first show.
  connect(left, &WindowSplitter::Open, this, [this] { leftSplitter_Open(); });
  // Splitters start at their designed place; their limits are set in Event_Open.
  connect(left, &WindowSplitter::SplitterMoved, this, [this](int dx, int dy) {
    Handle("leftSplitter_SplitterMoved", [&] { leftSplitter_SplitterMoved(dx, dy); });
  });

  // 4, 5. The right border and splitter.
  auto* rightBorder = new WindowCanvas(m_client);
  Design(rightBorder, "cvRightBorder", 647, 72, 5, 371);
  rightBorder->onPaint = [this](QPainter& g, const QSize& size) { cvRightBorder_Paint(g, size); };
  auto* right = new WindowSplitter(Qt::Vertical, m_client);
  Design(right, "rightSplitter", 638, 72, 14, 371);
  right->MacStyle = 4;
  connect(right, &WindowSplitter::SplitterMoved, this, [this](int dx, int dy) {
    Handle("rightSplitter_SplitterMoved", [&] { rightSplitter_SplitterMoved(dx, dy); });
  });
  // As with the left splitter, this Open is already guarded inside WindowSplitter.
  connect(right, &WindowSplitter::Open, this, [this] { rightSplitter_Open(); });

  // 6. The tab strip.
  auto* tabs = new CustomTabPanelTabs(m_client);
  Design(tabs, "cvDocumentTabs", 232, 20, 402, 40);
  tabs->setFacing(0);
  tabs->BackColor = 0x000000;
  tabs->HasBackColor = false;
  connect(tabs, &CustomTabPanelTabs::TabRemoved, this, [this](int index) {
    Handle("cvDocumentTabs_TabRemoved", [&] { cvDocumentTabs_TabRemoved(index); });
  });
  connect(tabs, &CustomTabPanelTabs::TabChanged, this, [this](int index) {
    Handle("cvDocumentTabs_TabChanged", [&] { cvDocumentTabs_TabChanged(index); });
  });
  connect(tabs, &CustomTabPanelTabs::Open, this,
          [this] { Handle("cvDocumentTabs_Open", [this] { cvDocumentTabs_Open(); }); });

  // 7, 8. The library view and the document inspector.
  auto* libraryView = new LibraryViewControl(m_client);
  Design(libraryView, "ctlLibraryView", 232, 72, 402, 178);
  connect(libraryView, &ccLibraryView::DocumentOpenAction, this, [this](const DocumentPtr& document) {
    Handle("ctlLibraryView_DocumentOpenAction", [&] { OpenDocumentAction(document); });
  });
  connect(libraryView, &ccLibraryView::DocumentImportPdfAction, this,
          [this](const QStringList& files, const SkippedFiles& skipped) {
            Handle("ctlLibraryView_DocumentImportPdfAction", [&] { ImportPdfAction(files, skipped); });
          });
  connect(libraryView, &ccLibraryView::DocumentFlagAction, this, [this](const DocumentPtr& document) {
    Handle("ctlLibraryView_DocumentFlagAction", [&] { DocumentFlagAction(document); });
  });
  connect(libraryView, &ccLibraryView::DocumentRatingAction, this, [this](const DocumentPtr& document, int rating) {
    Handle("ctlLibraryView_DocumentRatingAction", [&] { DocumentRatingAction(document, rating); });
  });
  libraryView->onConstructContextualMenu = [this](QMenu& base, int x, int y) {
    bool shown = false;
    // shown stays false when the handler throws, so the list then gets a menu that was not built.
    Handle("ctlLibraryView_ConstructContextualMenu", [&] { shown = ctlLibraryView_ConstructContextualMenu(base, x, y); });
    return shown;
  };
  connect(libraryView, &ccLibraryView::DocumentDeleteAction, this,
          [this](const std::vector<DocumentPtr>& documents) {
            Handle("ctlLibraryView_DocumentDeleteAction", [&] { ctlLibraryView_DocumentDeleteAction(documents); });
          });
  auto* documentInspector = new DocumentInspectorControl(m_client);
  Design(documentInspector, "ctlDocumentInspector", 664, 136, 158, 352);
  documentInspector->setMultipleDocuments(false);
  connect(documentInspector, &ccDocumentInspector::DocumentUpdated, this, [this] {
    Handle("ctlDocumentInspector_DocumentUpdated", [this] { DocumentUpdate(ctlDocumentInspector()->Document()); });
  });
  connect(documentInspector,
          qOverload<const DocumentPtr&, const QString&>(&ccDocumentInspector::DocumentAttachPDF), this,
          [this](const DocumentPtr& document, const QString& file) {
            Handle("ctlDocumentInspector_DocumentAttachPDF", [&] { AttachPdfAction(document, file); });
          });
  connect(documentInspector, &ccDocumentInspector::DocumentImport, this, [this](const DocumentPtr& document) {
    // Imports just this one document. The last argument is true here, while the online search's
    // batch import passes false.
    Handle("ctlDocumentInspector_DocumentImport", [&] { ImportSearchResultsAction({document}, nullptr, true); });
  });
  connect(documentInspector, &ccDocumentInspector::DocumentRestore, this, [this](const DocumentPtr& document) {
    Handle("ctlDocumentInspector_DocumentRestore", [&] { DocumentRestoreAction(document); });
  });
  connect(documentInspector, &ccDocumentInspector::DocumentMatch, this, [this](const DocumentPtr& document) {
    Handle("ctlDocumentInspector_DocumentMatch", [&] { DocumentMatch(document); });
  });

  // 9. The search timer.
  auto* timer = new QTimer(m_client);
  timer->setObjectName(QStringLiteral("tmrSearch"));
  // The timer waits 350 ms and is not started here.
  timer->setInterval(350);
  connect(timer, &QTimer::timeout, this, [this] { Handle("tmrSearch_Action", [this] { tmrSearch_Action(); }); });

  // 10 - 12. The button bar under the source list.
  auto* add = new UtilityButton(m_client);
  Design(add, "cvAdd", 14, 514, 33, 23);
  add->setType(UtilityButton::kAdd);
  add->setHasBorder(true);
  add->setHasTopBorder(false);
  add->setToolTip(QStringLiteral("Add a New Collection"));
  add->SetEnabled(true);
  connect(add, &PushCanvas::Action, this,
          [this](int x, int y) { Handle("cvAdd_Action", [&] { cvAdd_Action(x, y); }); });
  auto* remove = new UtilityButton(m_client);
  Design(remove, "cvDelete", 47, 514, 32, 23);
  remove->setType(UtilityButton::kRemove);
  remove->setHasBorder(true);
  remove->setHasTopBorder(false);
  remove->setToolTip(QStringLiteral("Remove the Collection"));
  // Remove starts disabled and Add enabled.
  remove->SetEnabled(false);
  connect(remove, &PushCanvas::Action, this,
          [this](int x, int y) { Handle("cvDelete_Action", [&] { cvDelete_Action(x, y); }); });
  auto* blank = new UtilityButtonBar(m_client);
  Design(blank, "cvBlank", 79, 514, 124, 23);
  blank->setEnabled(false);
  blank->setCaption(QString());
  blank->HasBottomBorder = true;
  blank->HasRightBorder = true;
  blank->HasLeftBorder = false;
  blank->HasTopBorder = false;
  blank->IsButton = false;
  blank->IsPopupButton = false;
  blank->TextFont = QStringLiteral("SmallSystem");
  blank->TextSize = 0;

  // 13 - 16. The author and journal views and their inspectors, hidden.
  auto* authorInspector = new ccAuthorInspector(m_client);
  // The hidden views and inspectors are placed far below the designed client area, with y from 613
  // down past 1000.
  Design(authorInspector, "ctlAuthorInspector", 392, 809, 200, 195);
  authorInspector->hide();
  connect(authorInspector, &ccAuthorInspector::AuthorUpdated, this,
          [this] { Handle("ctlAuthorInspector_AuthorUpdated", [this] { AuthorUpdate(ctlAuthorInspector()->Author()); }); });
  connect(authorInspector, &ccRecordInspector::DocumentOpen, this, [this](DocumentPtr document) {
    Handle("ctlAuthorInspector_DocumentOpen", [&] { OpenDocumentAction(document); });
  });
  auto* authorView = new ccAuthorView(m_client);
  Design(authorView, "ctlAuthorView", 0, 809, 373, 195);
  authorView->hide();
  connect(authorView, &ccAuthorView::AuthorFlagAction, this, [this](std::shared_ptr<DataFile::Author> author) {
    Handle("ctlAuthorView_AuthorFlagAction", [&] { AuthorFlagAction(author); });
  });
  auto* journalView = new ccJournalView(m_client);
  Design(journalView, "ctlJournalView", 0, 613, 373, 178);
  journalView->hide();
  connect(journalView, &ccJournalView::JournalFlagAction, this,
          [this](std::shared_ptr<DataFile::Journal> journal) {
            Handle("ctlJournalView_JournalFlagAction", [&] { JournalFlagAction(journal); });
          });
  connect(journalView, &ccJournalView::JournalRatingAction, this,
          [this](std::shared_ptr<DataFile::Journal> journal, int rating) {
            Handle("ctlJournalView_JournalRatingAction", [&] { JournalRatingAction(journal, rating); });
          });
  auto* journalInspector = new ccJournalInspector(m_client);
  Design(journalInspector, "ctlJournalInspector", 392, 613, 200, 178);
  journalInspector->hide();
  connect(journalInspector, &ccJournalInspector::JournalUpdated, this, [this] {
    Handle("ctlJournalInspector_JournalUpdated", [this] { JournalUpdate(ctlJournalInspector()->Journal()); });
  });
  connect(journalInspector, &ccRecordInspector::DocumentOpen, this, [this](DocumentPtr document) {
    Handle("ctlJournalInspector_DocumentOpen", [&] { OpenDocumentAction(document); });
  });

  // 17 - 19. The preview pane with its border and splitter. The pane serves
  // File > Print itself while it shows.
  auto* preview = new ccPreview(m_client);
  Design(preview, "ctlPreview", 231, 343, 403, 159);
  connect(preview, &ccPreview::DocumentNext, this,
          [this] { Handle("ctlPreview_DocumentNext", [this] { ctlPreview_DocumentNext(); }); });
  connect(preview, &ccPreview::DocumentPrevious, this,
          [this] { Handle("ctlPreview_DocumentPrevious", [this] { ctlPreview_DocumentPrevious(); }); });
  connect(preview, &ccPreview::DocumentEmail, this, [this](const DocumentPtr& document) {
    // Emails the one document through the library, which DocumentLibrary creates if it does not
    // exist yet.
    Handle("ctlPreview_DocumentEmail", [&] { DocumentLibrary()->Email({document}); });
  });
  connect(preview, &ccPreview::DocumentOpenPDF, this, [this](const DocumentPtr& document) {
    Handle("ctlPreview_DocumentOpenPDF", [&] { OpenDocumentPDF(document); });
  });
  connect(preview, &ccPreview::DocumentOpenURL, this, [this](const DocumentPtr& document) {
    Handle("ctlPreview_DocumentOpenURL", [&] { OpenDocumentURL(document); });
  });
  connect(preview, &ccPreview::DocumentReadFullscreen, this, [this](const DocumentPtr& document) {
    Handle("ctlPreview_DocumentReadFullscreen", [&] { DocumentReadFullscreen(document); });
  });
  auto* previewBorder = new WindowCanvas(m_client);
  Design(previewBorder, "cvPreviewBorder", 239, 272, 353, 14);
  previewBorder->onPaint = [this](QPainter& g, const QSize& size) { cvPreviewBorder_Paint(g, size); };
  auto* previewSplit = new WindowSplitter(Qt::Horizontal, m_client);
  Design(previewSplit, "previewSplitter", 251, 292, 329, 14);
  previewSplit->MacStyle = 3;
  connect(previewSplit, &WindowSplitter::SplitterMoved, this, [this](int dx, int dy) {
    Handle("previewSplitter_SplitterMoved", [&] { previewSplitter_SplitterMoved(dx, dy); });
  });

  // 20. The online search, hidden.
  auto* externalView = new ExternalDataViewControl(m_client);
  Design(externalView, "ctlExternalDataView", 0, 1037, 539, 398);
  externalView->hide();
  connect(externalView, &ExternalDataViewControl::SearchComplete, this, [this](bool created) {
    Handle("ctlExternalDataView_SearchComplete", [&] { ctlExternalDataView_SearchComplete(created); });
  });
  connect(externalView, &ccExternalDataView::DocumentOpenAction, this, [this](const DocumentPtr& document) {
    Handle("ctlExternalDataView_DocumentOpenAction", [&] { OpenDocumentAction(document); });
  });
  connect(externalView, &ccExternalDataView::DocumentRatingAction, this,
          [this](const DocumentPtr& document, int rating) {
            Handle("ctlExternalDataView_DocumentRatingAction", [&] { DocumentRatingAction(document, rating); });
          });
  connect(externalView, &ccExternalDataView::DocumentImportAction, this,
          [this](const std::vector<DocumentPtr>& documents) {
            Handle("ctlExternalDataView_DocumentImportAction",
                   [&] { ImportSearchResultsAction(documents, nullptr, false); });
          });

  // 21, 22. The search field and the band under it.
  auto* search = new ccRoundedTextField(m_client);
  Design(search, "ctlSearch", 655, 10, 191, 31);
  connect(search, &ccRoundedTextField::TextChange, this,
          [this] { Handle("ctlSearch_TextChange", [this] { ctlSearch_TextChange(); }); });
  search->onKeyDown = [this](const QString& key) {
    bool handled = false;
    Handle("ctlSearch_KeyDown", [&] { handled = ctlSearch_KeyDown(key); });
    return handled;
  };
  connect(search, &ccRoundedTextField::ShowSearchMenu, this, [this](int x, int y) {
    Handle("ctlSearch_ShowSearchMenu", [&] { ctlSearch_ShowSearchMenu(x, y); });
  });
  auto* tabBorder = new WindowCanvas(m_client);
  Design(tabBorder, "cvRightTabBorder", 647, 53, 199, 7);
  tabBorder->onPaint = [this](QPainter& g, const QSize& size) { cvRightTabBorder_Paint(g, size); };

  // 23. The index thread, started when the window opens.
  auto* thread = new clsIndexUpdateThread(m_client);
  // Only named and given its parent here; Event_Open initializes it with the library and runs it.
  thread->setObjectName(QStringLiteral("thUpdateIndex"));
}

// ---- Lifetime.

const winManager::LibraryPtr& winManager::DocumentLibrary() {
  // Created on first use, with this window registered as its observer. After Event_Close resets
  // it, a later call would create a new library.
  if (!m_oDocumentLibrary) {
    m_oDocumentLibrary = MakeDocumentLibrary(m_sLibraryFolder);
    m_oDocumentLibrary->RegisterObserver(this);
  }
  return m_oDocumentLibrary;
}

winManager::LibraryPtr winManager::MakeDocumentLibrary(const QString& libraryFolder) {
  // Makes a new library for the folder on each call; DocumentLibrary keeps the one the window
  // uses.
  return std::make_shared<clsDocumentLibrary>(libraryFolder);
}

std::vector<clsView*> winManager::Views() const {
  std::vector<clsView*> views;
  // A view that has been destroyed comes back as a null pointer, since a QPointer clears itself
  // when its object goes.
  for (const QPointer<clsView>& view : m_arccView) views.push_back(view.data());
  return views;
}

void winManager::Event_Open() {
  // Runs first. The resizes it causes do not lay the controls out, because m_bLoaded is still
  // false.
  RestorePosition();

  m_ctlStatusBar = new ccStatusBar(m_client);
  m_ctlStatusBar->setObjectName(QStringLiteral("ctlStatusBar"));
  m_ctlStatusBar->move(0, 0);
  m_ctlStatusBar->resize(m_ctlStatusBar->width(), kStatusBarHeight);
  m_ctlStatusBar->show();
  m_bPreviewVisible = true;

  // Limits on the handle's centre line, from the client area's edges. The left centre stays
  // between 125 and width − 665, and the right between 585 and width − 205. At the least width of
  // 790, both bounds meet (125 and 585), so neither handle can move until the window is wider.
  previewSplitter()->MinBeforeArea = 140;
  previewSplitter()->MinAfterArea = 190;
  leftSplitter()->MinBeforeArea = 125;
  leftSplitter()->MinAfterArea = 665;
  rightSplitter()->MinBeforeArea = 585;
  rightSplitter()->MinAfterArea = 205;
  lbViewList()->setBackColor(QColor(217, 223, 231));

  // The preview, document inspector, library view and online search take the shared pointer. The
  // author and journal views and inspectors get only the raw pointer.
  ctlPreview()->setDocumentLibrary(DocumentLibrary());
  ctlDocumentInspector()->setDocumentLibrary(DocumentLibrary());
  ctlLibraryView()->setDocumentLibrary(DocumentLibrary());
  ctlLibraryView()->setctlInspector(ctlDocumentInspector());
  ctlExternalDataView()->setDocumentLibrary(DocumentLibrary());
  ctlExternalDataView()->setctlInspector(ctlDocumentInspector());
  ctlAuthorView()->setDocumentLibrary(DocumentLibrary().get());
  ctlAuthorView()->setctlInspector(ctlAuthorInspector());
  ctlAuthorInspector()->setDocumentLibrary(DocumentLibrary().get());
  ctlJournalView()->setDocumentLibrary(DocumentLibrary().get());
  ctlJournalView()->setctlInspector(ctlJournalInspector());
  ctlJournalInspector()->setDocumentLibrary(DocumentLibrary().get());

  m_bInspectorVisible = true;
  // From here on, resizes of the client area lay the controls out.
  m_bLoaded = true;

  // The library view becomes the first view and the first tab, which SwitchTabView(0) then
  // selects.
  m_arccView.emplace_back(ctlLibraryView());
  cvDocumentTabs()->appendTab(QStringLiteral("Library"));
  SwitchTabView(0);

  m_oGoogleScholarRoot = CreateSearchHistoryNode(QStringLiteral("Google Scholar"));
  m_oPubmedRoot = CreateSearchHistoryNode(QStringLiteral("PubMed"));
  DisplayRepositories();

  std::vector<NodePtr> nodes;
  for (const CollectionPtr& collection : DataFile::DocumentCollection::ListTopLevel()) {
    nodes.push_back(CreateCollectionNode(collection));
  }
  // The collection root is made with a null collection, and its children are the top-level
  // collections in the order ListTopLevel gives.
  m_oCollectionRoot = std::make_shared<clsCollectionNode>(nullptr, nodes);
  DisplayCollections();

  lbViewList()->setListIndex(kDocumentsRow);
  // −1 means no row of the source list is the target of a drag.
  m_iDragRow = -1;

  clsIndexUpdateThread* thread = thUpdateIndex();
  thread->Initialize(DocumentLibrary(), DataFile::LibraryFile());
  // Started last, after the library and every view are in place.
  thread->Run();
}

void winManager::closeEvent(QCloseEvent* event) {
  // The edits in progress that the library refuses at the close (a damaged
  // file, a disk that is read-only, full or failing) are named in one
  // message, as lost.
  RefusalsTogether refused(this, RefusalsTogether::At::kClose);
  // Full-screen readers close first, storing their notes; one that could not
  // store them stays open, and so does this window: the notes refused
  // meanwhile are told as lost, with the program left open.
  if (!m_bClosed && !winFullscreen::CloseReaders(this)) {
    refused.StaysOpen();
    event->ignore();
    return;
  }
  WindowMenuWindow::closeEvent(event);
  // A close that the base class refused, or one already done, goes no further, so Event_Close runs
  // at most once.
  if (!event->isAccepted() || m_bClosed) return;
  // refused is passed by reference, and Event_Close tells its messages before the quit.
  Handle("Close", [this, &refused] { Event_Close(refused); });
}

void winManager::Event_Close(RefusalsTogether& refused) {
  // Set first, so that the destructor and any later closeEvent skip their own shutdown.
  m_bClosed = true;
  // An author or journal being edited is saved first; a save that fails is
  // reported and the window closes all the same.
  for (ccRecordInspector* inspector :
       std::initializer_list<ccRecordInspector*>{ctlAuthorInspector(), ctlJournalInspector()}) {
    // Each inspector ends editing inside its own Handle, so a throw from the author inspector does
    // not skip the journal inspector.
    Handle("Close.EndEditing", [inspector] { inspector->EndEditing(); });
  }
  // Nothing may use the library or its database once they go.
  StopWorkers();
  // The thread stops and the views close before the library is released, since both use it.
  clsView::CloseViews(this);

  m_oDocumentLibrary.reset();
  // The document inspector shows no document; an edit in progress is saved.
  Handle("Close.Document", [this] { ctlDocumentInspector()->setDocument(nullptr); });
  // The views let go of the library only after the inspector's document is cleared, so that the
  // edit can still be saved.
  ctlLibraryView()->setDocumentLibrary(nullptr);
  ctlDocumentInspector()->setDocumentLibrary(nullptr);
  // Only a window that loaded stores its place, so a window closed before Event_Open never writes
  // split values it did not restore.
  if (m_bLoaded) SavePosition();
  // Before the quit, which ends any message's event loop at once.
  refused.Tell();
  QCoreApplication::quit();
}

void winManager::StopWorkers() {
  // Does nothing when no thread child is found.
  if (clsIndexUpdateThread* thread = thUpdateIndex()) thread->Stop();
}

void winManager::Event_Activate() { m_client->update(); }

void winManager::changeEvent(QEvent* event) {
  WindowMenuWindow::changeEvent(event);
  // Becoming or ceasing to be the active window redraws the window.
  if (event->type() == QEvent::ActivationChange) Event_Activate();
}

bool winManager::eventFilter(QObject* watched, QEvent* event) {
  // Only the client area's resizes are caught; every event still passes to the base class.
  if (watched == m_client && event->type() == QEvent::Resize) {
    Handle("Resized", [this] { Event_Resized(); });
  }
  return WindowMenuWindow::eventFilter(watched, event);
}

void winManager::Event_Resized() {
  // Before Event_Open finishes, resizes come from setup and are ignored.
  if (m_bLoaded) PositionControls();
}

void winManager::LibraryUpdate(Notification code) {
  // Any other notification is ignored here.
  if (code != kSelectionChanged) return;
  // The menus follow the selection, so that a shortcut finds them up to date.
  MenuUpdater::RequestUpdate();
  // The preview follows the library's selection only while the preview is shown.
  if (m_bPreviewVisible) ctlPreview()->Display(DocumentLibrary()->SelectedDocument());
}

void winManager::RestorePosition() {
  // A left and top of 0 mean no stored place. Width and height default to 850 by 600 and are then
  // raised to at least 790 by 400.
  const int left = ZNT_Preferences::IntegerValue(Key(kLeftKey), 0);
  const int top = ZNT_Preferences::IntegerValue(Key(kTopKey), 0);
  const int width = ZNT_Preferences::IntegerValue(Key(kWidthKey), 850);
  const int height = ZNT_Preferences::IntegerValue(Key(kHeightKey), 600);
  // The stored size is that of the area the window lays out, below its menu
  // bar; the menu bar has its place once the window's layout has run.
  if (layout()) layout()->activate();
  // What the window adds around the client area. For example, an 850 by 575 window over an 850 by
  // 550 client gives 0 by 25.
  const QSize chrome = size() - m_client->size();
  resize(std::max(width, kMinimumSize.width()) + chrome.width(),
         std::max(height, kMinimumSize.height()) + chrome.height());
  // The stored place is that of the window's content, as SavePosition takes
  // it: the frame the window manager draws round it is no part of it.
  const QMargins margins = WindowPlacement::FrameMargins(this);
  QRect frame = geometry().marginsAdded(margins);
  // A stored place needs a left or top above zero, so a window stored at 0,0, or at a negative
  // left and top, counts as unplaced and is centred.
  const bool placed = left > 0 || top > 0;
  if (placed) {
    // Only coordinates above zero apply. For example, left 120 with top 0 puts the frame's left at
    // 120 minus the frame's left margin and keeps its top.
    frame.moveTo(left > 0 ? left - margins.left() : frame.x(), top > 0 ? top - margins.top() : frame.y());
  }
  // A window larger than its screen (a small one, or a large scale) shrinks
  // to fit it, down to its least size.
  const QRect stored = frame;
  // The floor is the least client size plus the chrome, grown by the frame margins.
  frame = WindowPlacement::ShrinkToScreen(frame, (kMinimumSize + chrome).grownBy(margins));
  if (!placed) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      // No place yet: the middle of the screen, known before the window
      // shows, so that what opens over the window at start-up opens over it.
      frame.moveCenter(screen->availableGeometry().center());
      frame = WindowPlacement::KeepWithin(frame, screen->availableGeometry());
    }
  }
  // A place on a screen no longer there comes back onto one.
  frame = WindowPlacement::Reachable(frame);
  setGeometry(frame.marginsRemoved(margins));
  // A window the program placed shows whole, frame included, once the window
  // manager has drawn it; one left partly off the screen stays where it was.
  if (!placed || frame != stored) WindowPlacement::KeepFrameOnScreen(this);
  // These are the defaults when no split has been stored yet; they are kept for the layout and
  // saved back on close.
  m_iLeftSplit = ZNT_Preferences::IntegerValue(Key(kLeftSplitKey), 175);
  m_iRightSplit = ZNT_Preferences::IntegerValue(Key(kRightSplitKey), 250);
  m_iPreviewSplit = ZNT_Preferences::IntegerValue(Key(kPreviewSplitKey), 175);
}

void winManager::SavePosition() {
  // A minimized window is restored first, so that the geometry stored is that of the normal
  // window.
  if (WindowExtensions::IsMinimized(this)) showNormal();
  // The place of the content, as RestorePosition applies it.
  ZNT_Preferences::setIntegerValue(Key(kLeftKey), geometry().x());
  ZNT_Preferences::setIntegerValue(Key(kTopKey), geometry().y());
  // The client area's size is stored rather than the window's, so the menu bar's height is not
  // included.
  ZNT_Preferences::setIntegerValue(Key(kWidthKey), m_client->width());
  ZNT_Preferences::setIntegerValue(Key(kHeightKey), m_client->height());
  ZNT_Preferences::setIntegerValue(Key(kLeftSplitKey), m_iLeftSplit);
  ZNT_Preferences::setIntegerValue(Key(kRightSplitKey), m_iRightSplit);
  ZNT_Preferences::setIntegerValue(Key(kPreviewSplitKey), m_iPreviewSplit);
}
