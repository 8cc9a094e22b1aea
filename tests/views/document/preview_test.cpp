// The preview pane on a real library: which buttons it offers for which
// document, when it reloads its viewer, what its buttons raise or do, and
// where File > Print goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTest>

#include <functional>
#include <memory>

#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"
#include "pdf/IPDFDocument.h"
#include "pdf/PDFViewer.h"
#include "pdf/viewer/ccPdfViewer.h"
#include "pdf/viewer/ccPopplerPDFViewer.h"
#include "support/QtPrinters.h"
#include "support/TestPdf.h"
#include "toolbar/PaneToolBar.h"
#include "views/ViewTestLibrary.h"
#include "views/document/ccPreview.h"

namespace {

// Every button of the preview bar in bar order, the spacer left out; Enabled walks this list, so
// its answer keeps this order and a button not listed here is never reported.
const QStringList kButtons = {"btnUp",    "btnDown",  "btnFullscreen", "btnOpenPDF",
                              "btnOpenURL", "btnEmail", "btnPrint",      "btnZoomIn",
                              "btnZoomOut", "btnZoomFit"};

// Each test gets a fresh library from ViewLibraryTest and a shown 900x520 window whose only child
// is the pane, sized 900x500.
class PreviewTest : public viewtest::ViewLibraryTest {
 protected:
  void SetUp() override {
    ViewLibraryTest::SetUp();
    // A fatal failure in the library setup stops here, before any widget is built on a library
    // that is not there.
    if (HasFatalFailure()) return;
    // The window is the pane's Qt parent, so resetting the window deletes the pane as well; m_pane
    // is a plain pointer and is not owned.
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 520);
    m_pane = new ccPreview(m_window.get());
    // The library has to be set before Display; without one, Display throws NilObjectException, as
    // WithoutLibraryDisplayFails checks.
    m_pane->setDocumentLibrary(m_library);
    m_window->show();
    m_pane->resize(900, 500);
  }

  void TearDown() override {
    // The window, and with it the pane and its viewer, goes before the library is torn down, so no
    // widget outlives the library it was given.
    m_window.reset();
    ViewLibraryTest::TearDown();
  }

  // The enabled buttons, in bar order, without their "btn".
  static QString Enabled(const ccPreview& pane) {
    // Collects the enabled names with their "btn" cut off by mid(3); with only btnUp and btnDown
    // enabled the answer is "Up Down".
    QStringList names;
    for (const QString& name : kButtons) {
      if (pane.cvToolbar()->ButtonEnabled(name)) names << name.mid(3);
    }
    return names.join(QLatin1Char(' '));
  }
  // The same check on the fixture's pane; the static form serves the panes that a test builds on
  // the stack.
  QString Enabled() const { return Enabled(*m_pane); }

  // Chooses the button on the bar as the mouse does, once the bar has
  // painted which buttons fit.
  void Click(const QString& name) {
    PaneToolBar* bar = m_pane->cvToolbar();
    // Event_Paint is called directly rather than waiting for a paint event, so the buttons'
    // rectangles are current even before the widget is painted.
    bar->Event_Paint();
    for (const auto& button : bar->ButtonsUsed()) {
      if (button->Name != name) continue;
      const QPoint centre = button->Rect().center();
      // A press and a release at the centre of the button's rectangle; a disabled button gets them
      // too but does nothing, which the ZoomFit check relies on.
      bar->Event_MouseDown(centre.x(), centre.y());
      bar->Event_MouseUp(centre.x(), centre.y());
      return;
    }
    // Reached only when no used button has this name, for example one that did not fit the bar's
    // width.
    ADD_FAILURE() << "no button " << name.toStdString() << " on the bar";
  }

  clsPDFViewer* Viewer() const { return m_pane->ctlPdfViewer()->Viewer(); }
  // The Poppler-backed viewer, needed for its zoom and its print setup; the cast gives null for
  // any other kind of viewer.
  ccPopplerPDFViewer* Poppler() const { return dynamic_cast<ccPopplerPDFViewer*>(Viewer()); }
  // True while the viewer has a PDF loaded; it tells a shown file apart from a document shown
  // without pages.
  bool ViewerHoldsDocument() const { return Viewer()->Document() != nullptr; }

  // The viewer prints to a PDF file instead of asking the user.
  void PrintTo(const QString& output) {
    // The lambda holds its own copy of output, so the path stays valid after PrintTo returns; it
    // writes a PDF to that file and returns true, and the print tests then find the file.
    Poppler()->setPrintSetup([output](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(output);
      return true;
    });
  }

  // A document whose library file is no PDF.
  DocumentPtr AddDamagedDocument(const QString& title) {
    // A bare document with a file name and a hash, saved, so the library looks for a file; that
    // file is then written with a PDF header but no usable body.
    DocumentPtr document = AddBareDocument(title);
    document->setsFileName(title + QStringLiteral(".pdf"));
    document->setsFileHash(QStringLiteral("hash of ") + title);
    document->Save();
    testsupport::WriteBytes(LibraryFile(document), "%PDF-1.4\nthis is not a PDF body\n");
    return document;
  }

  std::unique_ptr<QWidget> m_window;
  ccPreview* m_pane = nullptr;
};

TEST_F(PreviewTest, OpensWithItsToolbarAboveTheViewer) {
  // With no document only the list buttons work.
  EXPECT_EQ(Enabled(), QStringLiteral("Up Down"));
  QStringList order;
  for (const auto& item : m_pane->cvToolbar()->ButtonsAvail())
    order << (item->IsSpace ? QStringLiteral("-") : item->Name + ":" + item->Caption);
  // Text buttons carry a caption and icon buttons an empty one; the "-" spacer separates Print
  // from the zoom buttons.
  EXPECT_EQ(order, QStringList({"btnUp:", "btnDown:", "btnFullscreen:Fullscreen",
                                "btnOpenPDF:Open PDF", "btnOpenURL:Open URL", "btnEmail:Email",
                                "btnPrint:Print", "-", "btnZoomIn:", "btnZoomOut:",
                                "btnZoomFit:"}));
  EXPECT_TRUE(m_pane->cvToolbar()->NoCustomize());

  // The bar spans the pane's width at the top and the viewer fills the rest: at 700x400 the viewer
  // is (0, top, 700, 400 - top).
  m_pane->resize(700, 400);
  const int top = m_pane->cvToolbar()->height();
  EXPECT_GT(top, 0);
  EXPECT_EQ(m_pane->cvToolbar()->width(), 700);
  EXPECT_EQ(m_pane->ctlPdfViewer()->geometry(), QRect(0, top, 700, 400 - top));
}

TEST_F(PreviewTest, EnablesButtonsForTheDocumentShown) {
  enum class File { None, Missing, Present };
  struct Case {
    const char* name;
    bool document;
    File file;
    const char* url;
    const char* enabled;
  };
  // Email needs only a document, OpenURL a web address, and Fullscreen, OpenPDF, Print and the
  // zoom buttons a file that is present.
  const Case cases[] = {
      {"no document", false, File::None, "", "Up Down"},
      {"no file name", true, File::None, "", "Up Down Email"},
      {"no file name, web address", true, File::None, "https://example.org/a", "Up Down OpenURL Email"},
      {"missing file", true, File::Missing, "", "Up Down Email"},
      {"missing file, web address", true, File::Missing, "https://example.org/b",
       "Up Down OpenURL Email"},
      {"file", true, File::Present, "",
       "Up Down Fullscreen OpenPDF Email Print ZoomIn ZoomOut ZoomFit"},
      {"file, web address", true, File::Present, "https://example.org/c",
       "Up Down Fullscreen OpenPDF OpenURL Email Print ZoomIn ZoomOut ZoomFit"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentPtr document;
    const QString title = QStringLiteral("Paper %1").arg(++n);
    // A bare document has no library file; AddDocument makes one with a page per title given.
    if (c.document && c.file == File::None) document = AddBareDocument(title, c.url);
    if (c.file != File::None) document = AddDocument(title, {title}, c.url);
    // The file is removed after the import, so the document keeps its file name while no file is
    // there.
    if (c.file == File::Missing) {
      ASSERT_TRUE(QFile::remove(LibraryFile(document)));
    }

    // Each case uses its own pane, so nothing is carried over from the document of the case
    // before.
    ccPreview pane;
    pane.setDocumentLibrary(m_library);
    pane.Display(document);
    EXPECT_EQ(Enabled(pane), QString::fromUtf8(c.enabled));
    // The viewer holds a document only when the file is present.
    EXPECT_EQ(pane.ctlPdfViewer()->Viewer()->Document() != nullptr, c.file == File::Present);
    EXPECT_EQ(pane.Document(), document);
  }
}

// Even a null document throws when no library has been set.
TEST_F(PreviewTest, WithoutLibraryDisplayFails) {
  ccPreview pane;
  EXPECT_THROW(pane.Display(nullptr), NilObjectException);
}

TEST_F(PreviewTest, SameHashKeepsPageAndZoomWhileEventsCarryTheNewerDocument) {
  DocumentPtr first = AddDocument(QStringLiteral("Twice"), {"one", "two", "three"});
  // The same PDF imported a second time: an equal hash, another file.
  DocumentPtr second = AddBareDocument(QStringLiteral("Again"));
  // Importing the same source again gives an equal hash under another library file name.
  ASSERT_TRUE(m_library->Files()->ImportPDF(second, m_sSourceFolder + QStringLiteral("/Twice.pdf"),
                                            QDateTime::currentDateTime()));
  ASSERT_EQ(second->sFileHash(), first->sFileHash());
  ASSERT_NE(LibraryFile(second), LibraryFile(first));

  m_pane->Display(first);
  // CurrentCopy is the file the viewer has loaded; the test later checks that it stays the same.
  const QString copy = m_pane->ctlPdfViewer()->CurrentCopy();
  ASSERT_FALSE(copy.isEmpty());
  // Zooming in ends auto-scaling; together with the page step this gives a state that a reload
  // would lose.
  Click(QStringLiteral("btnZoomIn"));
  Viewer()->GoToNextPage();
  const double zoom = Poppler()->Zoom();
  EXPECT_FALSE(Viewer()->AutoScales());
  EXPECT_EQ(Viewer()->CurrentPageNumber(), 2);

  // The hash is equal, so the viewer keeps its copy, its page 2 and its zoom: nothing is reloaded.
  m_pane->Display(second);
  EXPECT_EQ(m_pane->ctlPdfViewer()->CurrentCopy(), copy);
  EXPECT_EQ(Viewer()->CurrentPageNumber(), 2);
  EXPECT_EQ(Poppler()->Zoom(), zoom);

  QList<DocumentPtr> carried;
  auto record = [&carried](const DocumentPtr& document) { carried << document; };
  QObject::connect(m_pane, &ccPreview::DocumentEmail, record);
  QObject::connect(m_pane, &ccPreview::DocumentOpenPDF, record);
  QObject::connect(m_pane, &ccPreview::DocumentReadFullscreen, record);
  QObject::connect(m_pane, &ccPreview::DocumentOpenURL, record);
  // Each click records the document it carries; OpenURL is disabled, so it adds nothing.
  for (const char* name : {"btnEmail", "btnOpenPDF", "btnFullscreen", "btnOpenURL"})
    Click(QString::fromUtf8(name));
  // Every entry is the second document, the one last given to Display, although the file on screen
  // is the first one's copy.
  EXPECT_EQ(carried, QList<DocumentPtr>({second, second, second}));  // no web address: no URL

  // The file under its new name goes: only the buttons change.
  ASSERT_TRUE(QFile::remove(LibraryFile(second)));
  // The page stays at 2 because the loaded viewer is kept.
  m_pane->Display(second);
  EXPECT_EQ(Enabled(), QStringLiteral("Up Down Email"));
  EXPECT_EQ(Viewer()->CurrentPageNumber(), 2);

  Click(QStringLiteral("btnZoomFit"));  // disabled: nothing happens
  EXPECT_FALSE(Viewer()->AutoScales());
  // The first document's file is still present, so showing it enables ZoomFit again; a click turns
  // auto-scaling back on, and fitting the page gives a smaller zoom than the zoomed-in one.
  m_pane->Display(first);
  Click(QStringLiteral("btnZoomFit"));
  EXPECT_TRUE(Viewer()->AutoScales());
  EXPECT_LT(Poppler()->Zoom(), zoom);
}

TEST_F(PreviewTest, ListButtonsStepWithOrWithoutDocument) {
  int previous = 0;
  int next = 0;
  // Down raises DocumentNext and Up raises DocumentPrevious, once per click, while no document is
  // shown.
  QObject::connect(m_pane, &ccPreview::DocumentPrevious, [&] { ++previous; });
  QObject::connect(m_pane, &ccPreview::DocumentNext, [&] { ++next; });
  Click(QStringLiteral("btnDown"));
  Click(QStringLiteral("btnUp"));
  Click(QStringLiteral("btnUp"));
  EXPECT_EQ(next, 1);
  EXPECT_EQ(previous, 2);
  EXPECT_EQ(m_pane->Document(), nullptr);
}

TEST_F(PreviewTest, NilKeepsAnEmptyViewerUntouched) {
  // Nil on an empty viewer, even twice, leaves it empty with only the list buttons enabled.
  m_pane->Display(nullptr);
  m_pane->Display(nullptr);
  EXPECT_FALSE(ViewerHoldsDocument());
  EXPECT_EQ(Enabled(), QStringLiteral("Up Down"));

  DocumentPtr document = AddDocument(QStringLiteral("Shown"), {"page"});
  m_pane->Display(document);
  EXPECT_TRUE(ViewerHoldsDocument());
  // Nil after a shown document unloads it and clears CurrentCopy.
  m_pane->Display(nullptr);
  EXPECT_FALSE(ViewerHoldsDocument());
  EXPECT_TRUE(m_pane->ctlPdfViewer()->CurrentCopy().isEmpty());
  EXPECT_EQ(Enabled(), QStringLiteral("Up Down"));
}

// A library file that cannot be shown (damaged, empty, or one that cannot
// be read), after a good one: the pane shows the document without pages,
// says why in words, and offers the buttons of a missing file; shown again,
// it is not tried again. The next good file shows its pages, without the
// notice.
TEST_F(PreviewTest, AFileThatCannotBeShownIsToldInThePane) {
  const QString damagedNotice = QStringLiteral("The PDF file of this document is damaged or empty, and cannot be shown.");
  struct Case {
    const char* title;
    std::function<void(const QString&)> make;
    QString notice;
  };
  // Damaged keeps the written bytes, Empty writes zero bytes, and Unreadable puts a directory
  // where the file was, so reading fails with the system's reason.
  const Case cases[] = {
      {"Damaged", [](const QString&) {}, damagedNotice},
      {"Empty", [](const QString& file) { testsupport::WriteBytes(file, QByteArray()); }, damagedNotice},
      {"Unreadable",
       [](const QString& file) {
         // A fatal assertion in a void lambda returns from the lambda only; the loop goes on with
         // the next step.
         ASSERT_TRUE(QFile::remove(file));
         ASSERT_TRUE(QDir().mkpath(file));
       },
       QStringLiteral("The PDF file of this document cannot be read: Is a directory.")},
  };
  // One good document is shared by every case and shown before and after each damaged one.
  DocumentPtr good = AddDocument(QStringLiteral("Good"), {"good page"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    DocumentPtr damaged = AddDamagedDocument(QString::fromLatin1(c.title));
    // The web address is why OpenURL stays enabled while the file cannot be shown.
    damaged->setsURL(QStringLiteral("https://example.org/damaged"));
    c.make(LibraryFile(damaged));

    m_pane->Display(good);
    ASSERT_TRUE(ViewerHoldsDocument());
    EXPECT_TRUE(m_pane->stNotice()->isHidden());
    // The failure shows as a notice in the pane and does not reach the caller as an exception.
    EXPECT_NO_THROW(m_pane->Display(damaged));
    EXPECT_FALSE(ViewerHoldsDocument());
    EXPECT_TRUE(m_pane->ctlPdfViewer()->CurrentCopy().isEmpty());
    EXPECT_EQ(Enabled(), QStringLiteral("Up Down OpenURL Email"));
    EXPECT_EQ(m_pane->Document(), damaged);
    EXPECT_FALSE(m_pane->stNotice()->isHidden());
    EXPECT_EQ(m_pane->stNotice()->text(), c.notice);

    EXPECT_NO_THROW(m_pane->Display(damaged));
    EXPECT_FALSE(ViewerHoldsDocument());
    EXPECT_EQ(Enabled(), QStringLiteral("Up Down OpenURL Email"));
    EXPECT_EQ(m_pane->stNotice()->text(), c.notice);

    // The good file hides the notice and brings back every file button.
    m_pane->Display(good);
    EXPECT_TRUE(ViewerHoldsDocument());
    EXPECT_TRUE(m_pane->stNotice()->isHidden());
    EXPECT_EQ(Enabled(), QStringLiteral("Up Down Fullscreen OpenPDF Email Print ZoomIn ZoomOut ZoomFit"));
  }
}

TEST_F(PreviewTest, PrintButtonPrintsTheShownPdf) {
  DocumentPtr document = AddDocument(QStringLiteral("Printed"), {"first", "second"});
  m_pane->Display(document);
  const QString output = QDir(m_sSourceFolder).filePath(QStringLiteral("printed.pdf"));
  // The print setup is replaced before the click, so no dialog opens.
  PrintTo(output);
  Click(QStringLiteral("btnPrint"));
  ASSERT_TRUE(QFile::exists(output));
  // The printed file has as many pages as the document shown.
  EXPECT_EQ(PDFViewer::OpenDocument(output)->PageCount(), 2);
}

// File > Print with the application's menu bar.
class PreviewMenuTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    if (HasFatalFailure()) return;
    // The application's menu bar is installed only for these tests and removed in TearDown.
    AppServices::SetMenuBar(ManagerMenuBar::Instance());
    QApplication::setActiveWindow(m_window.get());
    // The menu item and Dispatch are checked against the active window, so setup fails if the
    // window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  }
  void TearDown() override {
    // Removing the menu bar keeps the next tests from seeing this one.
    AppServices::SetMenuBar(nullptr);
    PreviewTest::TearDown();
  }

  // The print item's state once the pending menu update has run.
  bool PrintEnabled() {
    // qWait processes events for 20 ms, giving the queued update a chance to run before isEnabled
    // is read.
    QTest::qWait(20);
    return FilePrint()->isEnabled();
  }
};

TEST_F(PreviewMenuTest, PrintItemFollowsTheShownDocumentAndVisibility) {
  DocumentPtr document = AddDocument(QStringLiteral("Menu"), {"page"});
  EXPECT_FALSE(PrintEnabled());
  m_pane->Display(document);
  EXPECT_TRUE(PrintEnabled());

  // The file vanished: the toolbar's Print goes, the menu item stays.
  ASSERT_TRUE(QFile::remove(LibraryFile(document)));
  m_pane->Display(document);
  EXPECT_FALSE(m_pane->cvToolbar()->ButtonEnabled(QStringLiteral("btnPrint")));
  EXPECT_TRUE(PrintEnabled());

  // Hiding the pane disables the item although the document stays.
  m_pane->hide();
  EXPECT_FALSE(PrintEnabled());
  m_pane->show();
  EXPECT_TRUE(PrintEnabled());
  // Nil disables the item while the pane is shown.
  m_pane->Display(nullptr);
  EXPECT_FALSE(PrintEnabled());
}

TEST_F(PreviewMenuTest, PrintCommandReachesOnlyTheVisiblePane) {
  DocumentPtr document = AddDocument(QStringLiteral("Command"), {"page"});
  m_pane->Display(document);
  const QString hidden = QDir(m_sSourceFolder).filePath(QStringLiteral("hidden.pdf"));
  const QString shown = QDir(m_sSourceFolder).filePath(QStringLiteral("shown.pdf"));

  m_pane->hide();
  PrintTo(hidden);
  // The hidden pane does not take the command: Dispatch answers false and nothing is printed.
  EXPECT_FALSE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  EXPECT_FALSE(QFile::exists(hidden));

  m_pane->show();
  PrintTo(shown);
  // The shown pane takes the command and prints to the file set last.
  EXPECT_TRUE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  EXPECT_TRUE(QFile::exists(shown));
}

}  // namespace
