/*
 * Tests the clsPDFViewer base class and the Poppler-backed ccPopplerPDFViewer. The base class is
 * expected to throw ZNT_NotImplementedException for each viewer operation, and to route keys and
 * page changes to handlers set on it or else to KeyDown. The ViewerTest fixture gets a viewer from
 * PDFViewer::CreateViewerControl, gives it freshly written PDFs through PDFViewer::OpenDocument,
 * and counts page-change notices. Results are judged from grabs of the scroll area's viewport,
 * using the fixture helpers. The cases cover paging in each display mode, fitting and zoom,
 * background rendering, selection highlights, the key hook, printing and refusing a foreign
 * document.
 */
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPrinter>
#include <QScrollBar>

#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <cmath>
#include <memory>

#include "foundation/Exceptions.h"
#include "pdf/viewer/ccPopplerPDFViewer.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "pdf/PDFViewer.h"
#include "pdf/clsPopplerPDFDocument.h"
#include "pdf/clsPopplerPDFSearchResult.h"
#include "support/TestEnvironment.h"
#include "viewer_fixture.h"

using namespace viewertest;

// ---------------------------------------------------------------- base class

namespace {

// Counts calls to KeyDown and returns an answer the test chooses, so the test can tell whether a
// key went to KeyDown or to the handler.
class CountingViewer : public clsPDFViewer {
 public:
  int iKeyDownCalls = 0;
  bool bKeyDownAnswer = false;

 protected:
  bool KeyDown(const QString&) override {
    ++iKeyDownCalls;
    return bKeyDownAnswer;
  }
};

}  // namespace

TEST(BarePDFViewer, EveryViewerOperationIsLeftToSubclasses) {
  clsPDFViewer viewer;
  // A setter is expected under the getter's name: setAutoScales must throw with the message
  // "clsPDFViewer.AutoScales".
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"AutoScales", [&] { viewer.AutoScales(); }},
      {"AutoScales", [&] { viewer.setAutoScales(true); }},
      {"CanGoToNextPage", [&] { viewer.CanGoToNextPage(); }},
      {"CanGoToPreviousPage", [&] { viewer.CanGoToPreviousPage(); }},
      {"CurrentPageNumber", [&] { viewer.CurrentPageNumber(); }},
      {"CurrentSelection", [&] { viewer.CurrentSelection(); }},
      {"CurrentSelection", [&] { viewer.setCurrentSelection(nullptr); }},
      {"DisplayMode", [&] { viewer.DisplayMode(); }},
      {"DisplayMode", [&] { viewer.setDisplayMode(1); }},
      {"Document", [&] { viewer.Document(); }},
      {"Document", [&] { viewer.setDocument(nullptr); }},
      {"GoToNextPage", [&] { viewer.GoToNextPage(); }},
      {"GoToPreviousPage", [&] { viewer.GoToPreviousPage(); }},
      {"Print", [&] { viewer.Print(); }},
      {"ZoomIn", [&] { viewer.ZoomIn(); }},
      {"ZoomOut", [&] { viewer.ZoomOut(); }},
  };
  for (const auto& [name, call] : operations) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const ZNT_NotImplementedException& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("clsPDFViewer.") + name);
    }
  }
}

TEST(BarePDFViewer, KeysGoToTheHandlerWhenSetElseToTheKeyDownEvent) {
  CountingViewer viewer;
  // With no handler set, HandleKeyDown calls KeyDown and returns its answer.
  EXPECT_FALSE(viewer.HandleKeyDown("a"));
  EXPECT_EQ(viewer.iKeyDownCalls, 1);
  viewer.bKeyDownAnswer = true;
  EXPECT_TRUE(viewer.HandleKeyDown("a"));

  QString seen;
  viewer.setKeyDownHandler([&](const QString& characters) {
    seen = characters;
    return false;
  });
  viewer.iKeyDownCalls = 0;
  // Once a handler is set, it alone answers, and KeyDown is not called at all.
  EXPECT_FALSE(viewer.HandleKeyDown("\x1b")) << "the handler's answer, not KeyDown's";
  EXPECT_EQ(seen, "\x1b");
  EXPECT_EQ(viewer.iKeyDownCalls, 0);

  viewer.HandlePageChange();  // no handler: nothing happens
  int changes = 0;
  viewer.setPageChangedHandler([&] { ++changes; });
  viewer.HandlePageChange();
  EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------- the viewer

namespace {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sFolder = testsupport::MakeTempFolder("viewer");
    // The fixture relies on CreateViewerControl building a ccPopplerPDFViewer, because the tests
    // need its Zoom and RenderedPageCount.
    m_pViewer.reset(static_cast<ccPopplerPDFViewer*>(PDFViewer::CreateViewerControl()));
    m_pViewer->resize(420, 560);
    // The tests reset m_iPageChanges just before the steps they count, so notices from opening a
    // document are left out.
    m_pViewer->setPageChangedHandler([this] { ++m_iPageChanges; });
    m_pViewer->show();
  }

  std::shared_ptr<IPDFDocument> Open(int pages) {
    // Each call writes a new file (doc1.pdf, doc2.pdf, ...), so no earlier document's file is ever
    // written over.
    const QString path = m_sFolder + QStringLiteral("/doc%1.pdf").arg(++m_iFiles);
    WritePdf(path, pages);
    auto document = PDFViewer::OpenDocument(path);
    m_pViewer->setDocument(document);
    return document;
  }

  // The view is the viewer's child scroll area. Grabs take only its viewport, so coordinates leave
  // out the scroll bars.
  QAbstractScrollArea* View() const { return m_pViewer->findChild<QAbstractScrollArea*>(); }
  QImage Grab() const { return View()->viewport()->grab().toImage(); }
  QScrollBar* VerticalBar() const { return View()->verticalScrollBar(); }

  // The horizontal extent of the page crossing the middle of the view.
  int PageWidth() const {
    const QImage image = Grab();
    const auto [left, right] = WhiteSpanInRow(image, image.height() / 2);
    // The width counts both end pixels: left 10 and right 409 give 400. It is 0 when the middle
    // row has no white pixel.
    return left < 0 ? 0 : right - left + 1;
  }

  QString m_sFolder;
  std::unique_ptr<ccPopplerPDFViewer> m_pViewer;
  int m_iPageChanges = 0;
  int m_iFiles = 0;
};

}  // namespace

TEST_F(ViewerTest, WithoutADocumentThereIsNothingToPage) {
  EXPECT_EQ(m_pViewer->Document(), nullptr);
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 0);
  EXPECT_FALSE(m_pViewer->CanGoToNextPage());
  EXPECT_FALSE(m_pViewer->CanGoToPreviousPage());
  m_pViewer->GoToNextPage();
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 0);
  EXPECT_EQ(m_pViewer->DisplayMode(), PDFViewer::kSinglePageContinuous);

  Open(2);
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 1);
  m_pViewer->setDocument(nullptr);
  EXPECT_EQ(m_pViewer->Document(), nullptr);
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 0);
}

TEST_F(ViewerTest, PagesForwardAndBackInEveryDisplayMode) {
  const struct {
    int mode;
    std::vector<int> forward;  // page numbers met going forward from page 1
  } cases[] = {
      {PDFViewer::kSinglePage, {1, 2, 3, 4, 5}},
      {PDFViewer::kSinglePageContinuous, {1, 2, 3, 4, 5}},
      {PDFViewer::kTwoUp, {1, 3, 5}},
      {PDFViewer::kTwoUpContinuous, {1, 3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode is set before Open, so each new document starts in that mode on page 1.
    m_pViewer->setDisplayMode(c.mode);
    Open(5);
    m_iPageChanges = 0;
    std::vector<int> seen{m_pViewer->CurrentPageNumber()};
    EXPECT_FALSE(m_pViewer->CanGoToPreviousPage());
    while (m_pViewer->CanGoToNextPage()) {
      m_pViewer->GoToNextPage();
      seen.push_back(m_pViewer->CurrentPageNumber());
    }
    EXPECT_EQ(seen, c.forward);
    // There is one notice per step forward: in two-up, 1 to 3 to 5 makes two.
    EXPECT_EQ(m_iPageChanges, int(c.forward.size()) - 1);
    m_pViewer->GoToNextPage();  // at the end: stays
    EXPECT_EQ(m_pViewer->CurrentPageNumber(), c.forward.back());
    m_pViewer->GoToPreviousPage();
    // Going back from the end lands on the entry before the last: page 4 in the single-page modes,
    // page 3 in two-up.
    EXPECT_EQ(m_pViewer->CurrentPageNumber(), c.forward[c.forward.size() - 2]);
  }
}

// The viewer shows the document as it was opened, even when its file was
// replaced since.
TEST_F(ViewerTest, ShowsTheDocumentAsOpenedAfterItsFileIsReplaced) {
  const QString path = m_sFolder + QStringLiteral("/replaced.pdf");
  WritePdf(path, 5);
  const auto document = PDFViewer::OpenDocument(path);
  // The file is rewritten with one page after it was opened but before it is shown. The viewer
  // must still page through all five.
  WritePdf(path, 1);
  m_pViewer->setDocument(document);
  int last = m_pViewer->CurrentPageNumber();
  while (m_pViewer->CanGoToNextPage()) {
    m_pViewer->GoToNextPage();
    last = m_pViewer->CurrentPageNumber();
  }
  EXPECT_EQ(last, 5);
}

TEST_F(ViewerTest, DisplayModeReadsBackIgnoresUnknownValuesAndKeepsThePage) {
  Open(6);
  m_pViewer->GoToNextPage();
  m_pViewer->GoToNextPage();
  m_pViewer->setDisplayMode(PDFViewer::kTwoUp);
  EXPECT_EQ(m_pViewer->DisplayMode(), PDFViewer::kTwoUp);
  // Switching to two-up keeps page 3 as the current page.
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 3);
  // 4 and -1 are none of the four modes, and the mode read back stays kTwoUp.
  m_pViewer->setDisplayMode(4);
  m_pViewer->setDisplayMode(-1);
  EXPECT_EQ(m_pViewer->DisplayMode(), PDFViewer::kTwoUp);
  // Page 3 stands left in the row of pages 3 and 4: forward is page 5.
  m_pViewer->GoToNextPage();
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 5);
}

TEST_F(ViewerTest, FitsZoomsAndZoomingEndsFitting) {
  Open(3);
  m_pViewer->ZoomOut();
  m_pViewer->ZoomOut();
  // Zooming out twice first means fitting really changes the scale, so the test can see that it
  // did.
  m_pViewer->setAutoScales(true);
  EXPECT_TRUE(m_pViewer->AutoScales());
  EXPECT_EQ(VerticalBar()->value(), 0) << "a view at the top stays there";
  const int viewWidth = View()->viewport()->width();
  const int fitted = PageWidth();
  // A fitted page leaves kMargin on each side, so its width is the viewport width less 2 *
  // kMargin, within 2 pixels.
  EXPECT_NEAR(fitted, viewWidth - 2 * PDFPageLayout::kMargin, 2);

  m_pViewer->ZoomIn();
  EXPECT_FALSE(m_pViewer->AutoScales());
  // Wider than the view now: the page fills it from edge to edge.
  EXPECT_GT(m_pViewer->Zoom() * kPageSize.width() * m_pViewer->logicalDpiX() / 72.0,
            fitted * 1.4);
  m_pViewer->ZoomOut();
  m_pViewer->ZoomOut();
  // One step in and two out leaves one step below fit, and the page is expected at fitted /
  // sqrt(2).
  EXPECT_NEAR(PageWidth(), fitted / std::sqrt(2.0), 2);

  // Fitting a layout that is not continuous shows the whole page, top to bottom.
  m_pViewer->setDisplayMode(PDFViewer::kSinglePage);
  m_pViewer->setAutoScales(true);
  const QImage image = Grab();
  const auto [top, bottom] = WhiteSpanInColumn(image, image.width() / 2);
  // In single-page mode the whole page must sit inside the margins, from top to bottom.
  EXPECT_GE(top, PDFPageLayout::kMargin - 1);
  EXPECT_LE(bottom, image.height() - PDFPageLayout::kMargin);
  const auto [left, right] = WhiteSpanInRow(image, (top + bottom) / 2);
  // The white area must keep the page's shape: 300 / 400 = 0.75, within 0.02.
  EXPECT_NEAR(double(right - left + 1) / (bottom - top + 1),
              kPageSize.width() / kPageSize.height(), 0.02);
}

TEST_F(ViewerTest, RendersThePagesInSightOffTheMainThread) {
  m_pViewer->setAutoScales(true);
  Open(300);
  // The first page's box shows once its render comes back.
  const double scale = double(PageWidth()) / kPageSize.width();
  const QImage blank = Grab();
  const auto [left, right] = WhiteSpanInRow(blank, blank.height() / 2);
  const QPointF boxCenter = BoxOnPage(0).center() * scale;
  // Box 0 has its centre at (65, 100) points. Scaled, that is added to the page's left edge, and
  // downward from kMargin, where the first page starts.
  const QPoint probe(left + int(boxCenter.x()), PDFPageLayout::kMargin + int(boxCenter.y()));
  // Until its render arrives the page is drawn white, so the probe turns dark only once rendering
  // is done.
  ASSERT_TRUE(WaitFor([&] { return IsDark(Grab().pixelColor(probe)); }));
  // Of 300 pages, only those in sight and next to them may have been rendered.
  EXPECT_LE(m_pViewer->RenderedPageCount(), 4) << "only pages in sight and next to it";

  // The last page renders when it comes into sight.
  VerticalBar()->setValue(VerticalBar()->maximum());
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 300);
  const QPointF lastBox = BoxOnPage(299).center() * scale;
  // A column just inside the page's left edge. Its last white pixel is the bottom of the last
  // page.
  const auto [top, bottom] = WhiteSpanInColumn(Grab(), left + 2);
  const QPoint lastProbe(left + int(lastBox.x()),
                         bottom + 1 - int(kPageSize.height() * scale) + int(lastBox.y()));
  EXPECT_TRUE(WaitFor([&] { return IsDark(Grab().pixelColor(lastProbe)); }));
  EXPECT_LE(m_pViewer->RenderedPageCount(), 10);
}

TEST_F(ViewerTest, PagesInSightAtTheLargestZoomAreRenderedOnceNotOverAndOver) {
  // Two rows of two pages each wanted at once, each page large at this zoom.
  m_pViewer->setDisplayMode(PDFViewer::kTwoUpContinuous);
  Open(8);
  for (int step = 0; step < 8; ++step) m_pViewer->ZoomIn();  // to the largest zoom

  // The renders come to rest once every wanted page is in the cache.
  int last = -1;
  QElapsedTimer quiet;
  quiet.start();
  EXPECT_TRUE(WaitFor(
      [&] {
        // The timer restarts whenever the count changes. The wait succeeds once the count has held
        // still for 1.5 s. If renders never stop, WaitFor gives up after 60 s.
        if (m_pViewer->RenderedPageCount() != last) {
          last = m_pViewer->RenderedPageCount();
          quiet.restart();
        }
        return quiet.elapsed() > 1500;
      },
      60000))
      << last << " pages rendered and counting";
}

TEST_F(ViewerTest, PageChangesReachOnlyTheViewerThatChanged) {
  Open(4);
  ccPopplerPDFViewer other;
  int otherChanges = 0;
  other.setPageChangedHandler([&] { ++otherChanges; });
  other.resize(420, 560);
  other.show();
  WritePdf(m_sFolder + "/other.pdf", 4);
  other.setDocument(PDFViewer::OpenDocument(m_sFolder + "/other.pdf"));
  // Both counters are zeroed after setup, so notices caused by opening documents are not counted.
  otherChanges = 0;
  m_iPageChanges = 0;

  m_pViewer->GoToNextPage();
  EXPECT_EQ(m_iPageChanges, 1);
  // Scrolling by hand moves the current page too.
  VerticalBar()->setValue(VerticalBar()->maximum());
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 4);
  EXPECT_EQ(m_iPageChanges, 2);
  // One pixel above the bottom still shows page 4, so no notice is due.
  VerticalBar()->setValue(VerticalBar()->maximum() - 1);
  EXPECT_EQ(m_iPageChanges, 2) << "same page, no notice";
  EXPECT_EQ(otherChanges, 0);
  // The other viewer got no notice and is still on page 1.
  EXPECT_EQ(other.CurrentPageNumber(), 1);
}

TEST_F(ViewerTest, ASelectedHitIsHighlightedInSightUntilCleared) {
  const auto box = QRectF(150, 300, 60, 20);  // on white paper
  // The pages are black, white and grey: only the highlight is blue.
  const auto TintedPixels = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Only pixels whose blue is more than 40 above their red are counted. Black, white and
        // grey have equal channels, so the pages alone give 0.
        count += c.blue() - c.red() > 40;
      }
    return count;
  };
  for (int mode : {PDFViewer::kSinglePageContinuous, PDFViewer::kSinglePage}) {
    SCOPED_TRACE(mode);
    m_pViewer->setDisplayMode(mode);
    Open(10);
    m_pViewer->setAutoScales(true);
    m_pViewer->ZoomIn();
    PDFSelection selection;
    // iPageIndex counts from 0, so index 6 is page number 7.
    selection.iPageIndex = 6;
    selection.iLength = 7;
    selection.arLineRects = {box};
    auto hit = std::make_shared<clsPopplerPDFSearchResult>(PDFPageText(), selection);
    m_iPageChanges = 0;
    m_pViewer->setCurrentSelection(hit);
    EXPECT_EQ(m_pViewer->CurrentPageNumber(), 7);
    EXPECT_EQ(m_iPageChanges, 1);
    EXPECT_EQ(m_pViewer->CurrentSelection(), hit);
    // Repeated reads return the same shared pointer, not a fresh object each time.
    EXPECT_EQ(m_pViewer->CurrentSelection(), m_pViewer->CurrentSelection());

    // The hit is in sight, drawn tinted over the white paper.
    const double scale = m_pViewer->Zoom() * m_pViewer->logicalDpiX() / 72.0;
    // The box is 60 x 20 points, so it covers 1200 * scale² pixels. A scale of 1.5 gives 2700, and
    // 10% (270) of leeway is allowed.
    const int area = int(box.width() * scale * box.height() * scale);
    EXPECT_NEAR(TintedPixels(Grab()), area, area / 10);

    // A hit of another kind changes nothing.
    m_pViewer->setCurrentSelection(std::make_shared<clsPDFSearchResult>());
    EXPECT_EQ(m_pViewer->CurrentSelection(), hit);

    m_pViewer->setCurrentSelection(nullptr);
    EXPECT_EQ(m_pViewer->CurrentSelection(), nullptr);
    EXPECT_EQ(TintedPixels(Grab()), 0);
  }
}

TEST_F(ViewerTest, KeyPressesReachTheKeyHookBeforeTheView) {
  Open(5);
  QStringList seen;
  m_pViewer->setKeyDownHandler([&](const QString& characters) {
    seen << characters;
    // The hook claims only Escape; for any other key it returns false.
    return characters == "\x1b";
  });
  // Keys are sent to the focus proxy, which is the widget that gets real keyboard input.
  QWidget* target = m_pViewer->focusProxy();
  ASSERT_NE(target, nullptr);

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
  QApplication::sendEvent(target, &escape);
  EXPECT_TRUE(escape.isAccepted());

  // A key the hook leaves alone scrolls the view.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(target, &down);
  // PageDown carries no text, so the hook sees "" and returns false, and the view handles the key
  // by scrolling.
  EXPECT_EQ(seen, QStringList({"\x1b", ""}));
  EXPECT_GT(VerticalBar()->value(), 0);
}

TEST_F(ViewerTest, PrintsThroughThePrinterThatTheSetUpChose) {
  Open(3);
  const QString output = m_sFolder + "/printed.pdf";
  bool print = false;
  int fromPage = 0;
  // The setup callback configures the printer and returns whether to print; returning false
  // cancels the job.
  m_pViewer->setPrintSetup([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    if (fromPage > 0) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(fromPage, fromPage);
    }
    return print;
  });

  m_pViewer->Print();
  EXPECT_FALSE(QFile::exists(output)) << "cancelled";

  print = true;
  m_pViewer->Print();
  auto printed = Poppler::Document::load(output);
  ASSERT_TRUE(printed);
  ASSERT_EQ(printed->numPages(), 3);
  // The second page carries its own box, where it lies once the page is
  // fitted to the middle of the paper (72 dpi: a pixel per point).
  const QImage page = printed->page(1)->renderToImage(72, 72);
  const QSizeF paper = printed->page(1)->pageSizeF();
  // The page is scaled by the smaller of the two paper-to-page ratios, so it fits, and is centred.
  // The offset is half of the space left over on each axis.
  const double fit =
      std::min(paper.width() / kPageSize.width(), paper.height() / kPageSize.height());
  const QPointF offset((paper.width() - kPageSize.width() * fit) / 2,
                       (paper.height() - kPageSize.height() * fit) / 2);
  const QPoint probe = (offset + BoxOnPage(1).center() * fit).toPoint();
  EXPECT_TRUE(IsDark(page.pixelColor(probe)));

  QFile::remove(output);
  // A range from 2 to 2 prints page 2 alone.
  fromPage = 2;
  m_pViewer->Print();
  printed = Poppler::Document::load(output);
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->numPages(), 1);
}

TEST_F(ViewerTest, ADocumentOfAnotherKindIsRefusedAndChangesNothing) {
  // A document that implements IPDFDocument but is not a Poppler document. setDocument must throw
  // and keep showing the earlier document on page 1.
  class OtherDocument : public IPDFDocument {
    void BeginSearch(const QString&, std::shared_ptr<IPDFSearchDelegate>) override {}
    void CancelSearch() override {}
    bool IsSearching() const override { return false; }
    int PageCount() const override { return 1; }
    QString PageText(int) const override { return {}; }
  };
  const auto shown = Open(2);
  EXPECT_THROW(m_pViewer->setDocument(std::make_shared<OtherDocument>()), ZNT_ArgumentException);
  EXPECT_EQ(m_pViewer->Document(), shown);
  EXPECT_EQ(m_pViewer->CurrentPageNumber(), 1);
}
