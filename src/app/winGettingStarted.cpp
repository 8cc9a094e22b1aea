/*
 * Builds the Getting Started dialog in code and runs its three-page flow. The constructor makes
 * the search thread and sends both its Completed and ThreadFailed signals to thSearch_Completed.
 * CreateControls then builds the header, a stacked panel of three pages and the bottom buttons,
 * and SetPanel(0) shows the first page. Next and Previous step through the panel. On the last page
 * Next runs FinishAction, which collects the ticked rows into m_arfFiles and accepts. Every way
 * out passes through done, which detaches, cancels and waits for the search; ShowGettingStarted
 * runs the dialog and acts on its results afterwards.
 */
#include "app/winGettingStarted.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "app/ShellControls.h"
#include "app/clsPDFSearchThread.h"
#include "controls/Pictures.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "foundation/PixelRatio.h"
#include "foundation/ZNT_Preferences.h"

namespace {

using ShellControls::MakeLabel;

// The dialog's fixed size; kWidth is also the page panel's width, so pages span the whole window.
constexpr int kWidth = 621;
constexpr int kHeight = 472;
constexpr int kPanelTop = 54;  // page controls are placed in window coordinates
// Must match the number of pages added in CreateControls. SetPanel labels the page at kPageCount -
// 1 Finish, and pbNext_Action finishes there instead of stepping past it.
constexpr int kPageCount = 3;

// Read and written only by ShowGettingStarted, and only in the start-up case.
const QString kDoNotShowKey = QStringLiteral("DoNotShowGettingStarted");

// A place given in window coordinates, on a page of the page panel.
QRect OnPage(int left, int top, int width, int height) {
  // Page controls are children of the panel, which sits kPanelTop pixels down, so subtracting it
  // lets the layout keep window coordinates. For example, OnPage(20, 63, 581, 85) lands at y 9
  // inside the panel, which is still y 63 in the window.
  return QRect(left, top - kPanelTop, width, height);
}

// One feature on pages 1 and 2: a picture, a heading and a text under it.
struct Feature {
  // canvas, heading and text are object names for the three widgets. headingText and textText hold
  // untranslated strings marked with QT_TR_NOOP, which AddFeature translates through
  // winGettingStarted::tr.
  const char* canvas;
  // Called once when the page is built, to give the image for the 64 by 64 canvas.
  QImage (*picture)();
  // Window coordinates of the picture's top left corner; its y is also the heading's top.
  QPoint picturePlace;
  const char* heading;
  const char* headingText;
  const char* text;
  const char* textText;
  // Height of the body label, which starts 23 pixels under the heading's top; longer texts are
  // given taller labels.
  int textHeight;
};

// A canvas showing a picture from its top left corner; a picture larger than
// the canvas is scaled down to fit.
QLabel* MakePicture(QWidget* parent, const char* name, const QImage& picture, const QRect& place) {
  auto* canvas = new QLabel(parent);
  canvas->setObjectName(QLatin1String(name));
  canvas->setGeometry(place);
  canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A null image leaves the canvas empty instead of setting a pixmap.
  if (!picture.isNull()) {
    QImage shown = picture;
    const QSize size = PixelRatio::SizeOf(shown);
    if (size.width() > place.width() || size.height() > place.height()) {
      // The target is the place's size times the image's device pixel ratio, and the ratio is set
      // again on the result. So a ratio-2 image scaled into a 64 by 64 place becomes up to 128 by
      // 128 pixels.
      const qreal ratio = shown.devicePixelRatio();
      shown = shown.scaled(place.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      shown.setDevicePixelRatio(ratio);
    }
    canvas->setPixmap(QPixmap::fromImage(shown));
  }
  return canvas;
}

// Lays out one feature: a 64 by 64 picture at picturePlace, a bold underlined heading at x 126
// level with the picture's top, and the body text 23 pixels lower and 370 wide. Every position
// goes through OnPage, so picturePlace is in window coordinates.
void AddFeature(QWidget* page, const Feature& feature) {
  const int top = feature.picturePlace.y();
  MakePicture(page, feature.canvas, feature.picture(),
              OnPage(feature.picturePlace.x(), top, 64, 64));
  QLabel* heading = MakeLabel(page, feature.heading,
                              winGettingStarted::tr(feature.headingText), OnPage(126, top, 149, 20));
  // The font is copied, changed and set back, because changing the copy alone would leave the
  // label as it was.
  QFont font = heading->font();
  font.setBold(true);
  font.setUnderline(true);
  heading->setFont(font);
  MakeLabel(page, feature.text, winGettingStarted::tr(feature.textText),
            OnPage(126, top + 23, 370, feature.textHeight), true);
}

// autoDefault and default are both turned off so that Enter in the dialog never presses these
// buttons as QDialog's default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setGeometry(place);
  return button;
}

}  // namespace

// CustomizeWindowHint with only the title and close-button hints leaves a title bar whose only
// button is close.
winGettingStarted::winGettingStarted(const QString& libraryFolder, QWidget* parent,
                                     const QString& searchFolder)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("winGettingStarted"));
  setWindowTitle(tr("Sheafwell"));
  setFixedSize(kWidth, kHeight);
  setModal(true);
  ShellControls::SetBackground(this, Qt::white);

  m_thSearch = new clsPDFSearchThread(libraryFolder, searchFolder, this);
  m_thSearch->setObjectName(QStringLiteral("thSearch"));
  connect(m_thSearch, &clsPDFSearchThread::Completed, this,
          &winGettingStarted::thSearch_Completed);
  // A failed search still ends the searching state, with what it found.
  connect(m_thSearch, &ZNT_UpdateUIThread::ThreadFailed, this,
          &winGettingStarted::thSearch_Completed);

  // SetPanel uses m_PagePanel1, m_pbPrevious and m_pbNext, so it must run after CreateControls.
  // Page 0 hides Previous and labels the button Next.
  CreateControls();
  SetPanel(0);
}

// Covers a dialog destroyed without passing through done, so the thread is still stopped before
// the dialog's members go away.
winGettingStarted::~winGettingStarted() { StopSearch(); }

// Builds the parts shared by all pages, in window coordinates: the icon, the right-aligned title,
// a 1-pixel rule made from a frame's black background, the page panel, the check box and the three
// bottom buttons. CreatePage3 runs from here and must run before anything uses m_pbSearch or
// m_lbImport.
void winGettingStarted::CreateControls() {
  MakePicture(this, "Canvas1", Pictures::picIcon(), QRect(13, 10, 32, 32));
  QLabel* title = MakeLabel(this, "Label9", tr("Getting Started With Sheafwell"),
                            QRect(183, 10, 418, 29), false, Qt::AlignRight | Qt::AlignVCenter);
  QFont titleFont = title->font();
  titleFont.setBold(true);
  titleFont.setPixelSize(18);
  title->setFont(titleFont);

  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("Line1"));
  line->setGeometry(9, 47, 604, 1);
  ShellControls::SetBackground(line, Qt::black);

  m_PagePanel1 = new QStackedWidget(this);
  m_PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
  m_PagePanel1->setGeometry(0, kPanelTop, kWidth, 341);
  // The order of insertion fixes the indices SetPanel uses. Pages 0 and 1 present features, and
  // page 2 is the search page whose list FinishAction reads.
  m_PagePanel1->addWidget(CreatePage1());
  m_PagePanel1->addWidget(CreatePage2());
  m_PagePanel1->addWidget(CreatePage3());

  m_chkDoNotShowAgain = new QCheckBox(tr("Do not show this message again"), this);
  m_chkDoNotShowAgain->setObjectName(QStringLiteral("chkDoNotShowAgain"));
  m_chkDoNotShowAgain->setGeometry(20, 400, 250, 20);
  connect(m_chkDoNotShowAgain, &QCheckBox::toggled, this,
          &winGettingStarted::chkDoNotShowAgain_Action);

  m_pbClose = MakeButton(this, "pbClose", tr("Close"), QRect(20, 432, 123, 24));
  m_pbPrevious = MakeButton(this, "pbPrevious", tr("Previous"), QRect(343, 432, 123, 24));
  // Previous starts hidden; SetPanel shows it on any page after the first.
  m_pbPrevious->hide();
  m_pbNext = MakeButton(this, "pbNext", tr("Next"), QRect(478, 432, 123, 24));
  connect(m_pbClose, &QPushButton::clicked, this, &winGettingStarted::pbClose_Action);
  connect(m_pbPrevious, &QPushButton::clicked, this, &winGettingStarted::pbPrevious_Action);
  connect(m_pbNext, &QPushButton::clicked, this, &winGettingStarted::pbNext_Action);
}

QWidget* winGettingStarted::CreatePage1() {
  // The table is static, so it is built once. tr is applied on every call through AddFeature, so
  // each new dialog uses the current translation.
  static const Feature features[] = {
      {"Canvas2", &Pictures::picOrganize, {57, 155}, "Label10", QT_TR_NOOP("Organize"), "Label11",
       QT_TR_NOOP("Quickly organize your library by topic or project by creating collections.  "
                  "It\u2019s like a binder for your documents.  Just click the + button at the "
                  "bottom left and drag in your documents."),
       53},
      {"Canvas3", &Pictures::picSearch, {57, 237}, "Label12", QT_TR_NOOP("Search"), "Label13",
       QT_TR_NOOP("Easily find, browse or search your PDF library! Find a keyword or text in your "
                  "sea of documents! Sheafwell allows you to instantly find the document "
                  "you\u2019re looking for by using our \u201cspotlight\u201d search at the "
                  "top-right."),
       68},
      {"Canvas4", &Pictures::picRead, {50, 330}, "Label15", QT_TR_NOOP("Read"), "Label14",
       QT_TR_NOOP("All your papers in one place.  Read your documents in full-screen mode."), 41},
  };
  auto* page = new QWidget;
  MakeLabel(page, "Label1",
            tr("There\u2019s now an easy way to organize, search, read, edit, print and share "
               "your library of PDF files.  Sheafwell will revolutionize the way you work with "
               "your PDF files and academic literature.  Sheafwell has been employed by many "
               "institutions and professional users such as medical and science researchers, "
               "doctors, lawyers, writers and even students who want to streamline and "
               "seamlessly manage their documents."),
            OnPage(20, 63, 581, 85), true);
  for (const Feature& feature : features) AddFeature(page, feature);
  return page;
}

QWidget* winGettingStarted::CreatePage2() {
  // Features are listed top to bottom, with pictures at y 62, 168, 244 and 314.
  static const Feature features[] = {
      {"Canvas8", &Pictures::picManage, {49, 62}, "Label23", QT_TR_NOOP("Manage"), "Label22",
       QT_TR_NOOP("Sheafwell will automatically tag your document for easier organization.  "
                  "Simply click on the \"Match\" button and then search through Pubmed and "
                  "Google Scholar to select and tag the appropriate citation and meta-data to "
                  "your document"),
       80},
      {"Canvas7", &Pictures::picAnnotate, {57, 168}, "Label21", QT_TR_NOOP("Annotate"), "Label20",
       QT_TR_NOOP("Have a PDF that you would like to take notes on?  Just activate the note box "
                  "and start taking notes. You can always come back and review your notes at any "
                  "time."),
       50},
      {"Canvas6", &Pictures::picShare, {57, 244}, "Label19", QT_TR_NOOP("Share"), "Label18",
       QT_TR_NOOP("Share your document with a friend or colleague.  With a single click, you can "
                  "email the article seamlessly."),
       41},
      {"Canvas5", &Pictures::picPrint, {57, 314}, "Label17", QT_TR_NOOP("Print"), "Label16",
       QT_TR_NOOP("Print your documents on the fly!"), 25},
  };
  auto* page = new QWidget;
  for (const Feature& feature : features) AddFeature(page, feature);
  return page;
}

// Builds the search page: a Find Documents button, and a Cancel button, busy wheel and Searching
// label that show only while a search runs. It also adds the Documents Found count and the
// two-column result list.
QWidget* winGettingStarted::CreatePage3() {
  auto* page = new QWidget;
  MakeLabel(page, "stSearch", tr("Search your computer for PDF documents:"),
            OnPage(20, 63, 384, 20));
  m_pbSearch = MakeButton(page, "pbSearch", tr("Find Documents"), OnPage(20, 93, 145, 24));
  m_pbCancel = MakeButton(page, "pbCancel", tr("Cancel"), OnPage(176, 93, 86, 24));
  m_pbCancel->hide();
  connect(m_pbSearch, &QPushButton::clicked, this, &winGettingStarted::pbSearch_Action);
  connect(m_pbCancel, &QPushButton::clicked, this, &winGettingStarted::pbCancel_Action);

  // The busy wheel: a progress bar without a range moves while it is shown.
  m_ctlSearchProgress = new QProgressBar(page);
  m_ctlSearchProgress->setObjectName(QStringLiteral("ctlSearchProgress"));
  m_ctlSearchProgress->setRange(0, 0);
  m_ctlSearchProgress->setTextVisible(false);
  m_ctlSearchProgress->setGeometry(OnPage(274, 97, 24, 16));
  m_ctlSearchProgress->hide();

  m_stSearching = MakeLabel(page, "stSearching", tr("Searching..."), OnPage(306, 95, 83, 20));
  m_stSearching->hide();
  MakeLabel(page, "Label24", tr("Documents Found:"), OnPage(406, 95, 142, 20), false,
            Qt::AlignRight | Qt::AlignTop);
  // Empty until the first search ends; thSearch_Completed writes the number of files found.
  m_stCount = MakeLabel(page, "stCount", QString(), OnPage(551, 95, 50, 20), false,
                        Qt::AlignRight | Qt::AlignTop);

  m_lbImport = new QTreeWidget(page);
  m_lbImport->setObjectName(QStringLiteral("lbImport"));
  m_lbImport->setGeometry(OnPage(20, 127, 581, 261));
  // Column 0 holds only the check box, at a fixed 75 pixels. Column 1 stretches over the rest and
  // elides long paths in the middle, so both the start and the file name stay visible.
  m_lbImport->setColumnCount(2);
  m_lbImport->setHeaderLabels({tr("Import"), tr("File")});
  m_lbImport->setRootIsDecorated(false);
  m_lbImport->setItemsExpandable(false);
  m_lbImport->setUniformRowHeights(true);
  m_lbImport->setSelectionMode(QAbstractItemView::SingleSelection);
  // With sorting off, rows keep the order they were added in, and FinishAction copies that order
  // into Files().
  m_lbImport->setSortingEnabled(false);
  m_lbImport->setDragEnabled(false);
  m_lbImport->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_lbImport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_lbImport->setTextElideMode(Qt::ElideMiddle);
  QHeaderView* header = m_lbImport->header();
  header->setSectionsMovable(false);
  header->setStretchLastSection(true);
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  header->resizeSection(0, 75);
  return page;
}

// Keeps the buttons in step with the page. With kPageCount 3, SetPanel(2) shows Previous and
// labels the button Finish, while SetPanel(0) hides Previous and shows Next.
void winGettingStarted::SetPanel(int page) {
  m_PagePanel1->setCurrentIndex(page);
  m_pbPrevious->setVisible(page > 0);
  m_pbNext->setText(page == kPageCount - 1 ? tr("Finish") : tr("Next"));
}

void winGettingStarted::pbNext_Action() {
  const int page = m_PagePanel1->currentIndex();
  // From page 0 or 1 this steps forward. On page 2, 2 + 1 is not below 3, so it finishes instead.
  if (page + 1 < kPageCount)
    SetPanel(page + 1);
  else
    FinishAction();
}

void winGettingStarted::pbPrevious_Action() {
  const int page = m_PagePanel1->currentIndex();
  // The guard keeps index -1 out of SetPanel; Previous is hidden on page 0 anyway.
  if (page > 0) SetPanel(page - 1);
}

// For a shown QDialog, close() ends in reject and so in done, which stops the search. FinishAction
// never runs, so Files() stays empty.
void winGettingStarted::pbClose_Action() { close(); }

void winGettingStarted::chkDoNotShowAgain_Action() {
  // Reads the box itself rather than the toggled argument. The value stays on the dialog so
  // ShowGettingStarted can read it after the dialog closes.
  m_bDoNotShowAgain = m_chkDoNotShowAgain->isChecked();
}

void winGettingStarted::FinishAction() {
  // m_arfFiles is rebuilt from scratch, so pressing Finish more than once never duplicates
  // entries.
  m_arfFiles.clear();
  for (int row = 0; row < m_lbImport->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = m_lbImport->topLevelItem(row);
    // Rows are read top to bottom, and the path comes from column 1's UserRole data, not its shown
    // text. With three rows and the middle one unticked, Files() holds the first and third paths
    // in that order.
    if (item->checkState(0) == Qt::Checked) m_arfFiles << item->data(1, Qt::UserRole).toString();
  }
  // accept leads into done, so the search is stopped before the owner reads Files().
  accept();
}

// One switch for the busy state. While searching, Find Documents is disabled until the thread
// reports back, and Cancel, the wheel and the label are shown.
void winGettingStarted::SetSearching(bool searching) {
  m_pbSearch->setEnabled(!searching);
  m_ctlSearchProgress->setVisible(searching);
  m_pbCancel->setVisible(searching);
  m_stSearching->setVisible(searching);
}

void winGettingStarted::pbSearch_Action() {
  // The busy state is set before Run, so the page is already busy whenever the thread reports
  // back.
  SetSearching(true);
  m_thSearch->Run();
}

// Only asks the thread to stop; the busy state is cleared in thSearch_Completed, not here.
void winGettingStarted::pbCancel_Action() { m_thSearch->Cancel(); }

// Replaces the list with the thread's file list and shows the count, for example 0 when nothing
// was found. Each row starts ticked and keeps its path as text, tool tip and UserRole data;
// FinishAction reads the UserRole data.
void winGettingStarted::thSearch_Completed() {
  SetSearching(false);
  // Clearing first makes a second search replace the earlier results instead of adding to them.
  m_lbImport->clear();
  const QStringList files = m_thSearch->GetFiles();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(files.size());
  for (const QString& file : files) {
    auto* row = new QTreeWidgetItem;
    // ItemIsUserCheckable lets the user untick a row; without ItemIsEditable, the path itself
    // cannot be changed.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                  Qt::ItemNeverHasChildren);
    row->setCheckState(0, Qt::Checked);
    row->setText(1, file);
    row->setToolTip(1, file);
    row->setData(1, Qt::UserRole, file);  // the row's file
    rows << row;
  }
  // All rows are added in one call rather than one at a time.
  m_lbImport->addTopLevelItems(rows);
  m_stCount->setText(QString::number(files.size()));
}

void winGettingStarted::StopSearch() {
  // Whatever the search still reports belongs to a window that has closed.
  disconnect(m_thSearch, nullptr, this, nullptr);
  // Runs from both done and the destructor, so it can run twice for one dialog. Cancel is asked
  // for before the wait.
  m_thSearch->Cancel();
  m_thSearch->wait();
}

// Finish's accept, Close and the close box all pass through done, so the search is stopped before
// the base class hides the dialog and ends the modal run.
void winGettingStarted::done(int result) {
  StopSearch();
  QDialog::done(result);
}

void ShowGettingStarted(QWidget* owner, bool atStartUp, const QString& libraryFolder,
                        const AppServices::ImportFiles& importFiles) {
  if (atStartUp && ZNT_Preferences::BooleanValue(kDoNotShowKey, false)) return;
  // The window lives on the stack, so it ends when this function returns, after its results have
  // been read.
  winGettingStarted window(libraryFolder, owner);
  if (!atStartUp) window.chkDoNotShowAgain()->hide();
  ZNT::RunModal(window);
  // This only ever stores true; nothing here clears the preference again.
  if (atStartUp && window.DoNotShowAgain()) ZNT_Preferences::setBooleanValue(kDoNotShowKey, true);
  // Files() is empty unless Finish was pressed, and an empty importFiles callback is skipped.
  if (!window.Files().isEmpty() && importFiles) importFiles(window.Files());
}
