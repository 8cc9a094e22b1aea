// The document tab in the test host beside a real document inspector: its
// toolbar, what it does on activation, the status line, printing, the web
// address, closing, and the in-document search with its hits in the
// inspector.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <memory>

#include "alert_fixture.h"
#include "controls/CustomTabPanelTabs.h"
#include "controls/Listbox.h"
#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"
#include "library/clsDocumentLibrary.h"
#include "paneviews_fixture.h"
#include "pdf/IPDFDocument.h"
#include "pdf/PDFViewer.h"
#include "pdf/clsPDFSearchResult.h"
#include "pdf/viewer/ccPdfViewer.h"
#include "pdf/viewer/ccPopplerPDFViewer.h"
#include "support/QtPrinters.h"
#include "support/TestPdf.h"
#include "support/UrlRecorder.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccInspectorSearchPanel.h"

namespace {

using paneviewtest::Click;
using paneviewtest::DrainEvents;
using HitPtr = std::shared_ptr<clsPDFSearchResult>;

// Each test gets the host library fixture plus a real document inspector, added to the host and
// tied to the same library.
class DocumentViewTest : public paneviewtest::HostLibraryTest {
 protected:
  void SetUp() override {
    HostLibraryTest::SetUp();
    // After a fatal failure in the base set-up the host may not exist, so nothing more is built.
    if (HasFatalFailure()) return;
    m_inspector = m_host->AddInspector(new ccDocumentInspector);
    m_inspector->setDocumentLibrary(m_library);
  }

  // As the main window opens a document in a tab; answers the tab's index.
  int OpenTab(const DocumentPtr& document) {
    auto* view = new ccDocumentView;
    view->setDocumentLibrary(m_library);
    view->setDocument(document);
    view->setctlInspector(m_inspector);
    view->setParent(&m_host->window);
    view->OpenView();
    return m_host->AddView(view);
  }

  ccDocumentView* Tab(int index) const {
    // Answers null where the tab at that index holds another kind of view.
    return qobject_cast<ccDocumentView*>(m_host->views.at(index).data());
  }

  void Search(const QString& term) {
    // The term goes to the library first. Only the active tab is asked to search, and only if it
    // is a document tab.
    m_library->setsSearchTerm(term);
    if (auto* tab = qobject_cast<ccDocumentView*>(m_host->activeView.data())) tab->SearchAction();
  }

  // Runs the event loop until no find of the tabs is running.
  void WaitForFinds() {
    // True while any document tab's open PDF reports a search in progress; tabs with no PDF are
    // skipped.
    const auto running = [this] {
      for (const auto& view : m_host->views) {
        auto* tab = qobject_cast<ccDocumentView*>(view.data());
        if (!tab) continue;
        const auto document = tab->Viewer()->Document();
        if (document && document->IsSearching()) return true;
      }
      return false;
    };
    // Processes events for up to 10 seconds and fails the expectation if a find is still running
    // by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running(); }, 10000));
  }

  Listbox& Hits() const { return *m_inspector->ctlSearchPanel()->lbSearchResults(); }
  // Each row's first cell carries the hit object as its tag.
  HitPtr HitAt(int row) const { return Hits().CellTag(row, 0).value<HitPtr>(); }
  // The inspector's hits as "page:term" in list order, the term as the
  // hit's context holds it.
  QStringList ShownHits(const QString& term) const {
    QStringList hits;
    for (int row = 0; row < Hits().ListCount(); ++row) {
      const HitPtr hit = HitAt(row);
      // The term is found case-insensitively in the hit's context but copied with the context's
      // own letters, so a hit whose context holds "Alpha" shows as "3:Alpha".
      const qsizetype at = hit->Context().indexOf(term, 0, Qt::CaseInsensitive);
      // A context without the term shows as the page number and a colon alone.
      hits << QString::number(hit->PageNumber()) + ':' + (at < 0 ? QString() : hit->Context().mid(at, term.size()));
    }
    return hits;
  }
  QString StatusText() const { return m_host->ctlStatusBar->Text(); }

  static void PrintTo(ccDocumentView* tab, const QString& output) {
    // The print hook exists only on the Poppler viewer; any other viewer stops the test at once.
    auto* viewer = dynamic_cast<ccPopplerPDFViewer*>(tab->Viewer());
    ASSERT_TRUE(viewer);
    // The set-up hook sends the print to a PDF file at output and answers true so printing goes
    // on.
    viewer->setPrintSetup([output](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(output);
      return true;
    });
  }

  ccDocumentInspector* m_inspector = nullptr;
};

TEST_F(DocumentViewTest, OpensUnderItsToolbarAndDrivesTheInspectorWhenActive) {
  DocumentPtr document = AddDocument(QStringLiteral("Tabbed"), {"one", "two", "three"});
  const int tab = OpenTab(document);
  ccDocumentView* view = Tab(tab);
  EXPECT_EQ(m_host->tabCaptions.at(tab), QStringLiteral("Tabbed"));

  PaneToolBar* bar = view->cvToolbar();
  // The toolbar's item names in order, with "-" for the separator between the page controls and
  // the layout controls.
  EXPECT_EQ(paneviewtest::ItemNames(bar),
            QStringList({"btnUp", "btnDown", "btnFullscreen", "btnOpenURL", "btnEmail", "btnPrint",
                         "-", "btnSinglePage", "btnDualPage", "btnZoomIn", "btnZoomOut",
                         "btnZoomFit"}));
  EXPECT_TRUE(bar->NoCustomize());
  EXPECT_TRUE(bar->UseCaption());
  // No web address: Open URL stays off for the life of the tab.
  EXPECT_FALSE(bar->ButtonEnabled(QStringLiteral("btnOpenURL")));
  EXPECT_TRUE(bar->ButtonEnabled(QStringLiteral("btnEmail")));
  EXPECT_EQ(view->Viewer()->DisplayMode(), PDFViewer::kSinglePageContinuous);
  EXPECT_TRUE(view->Viewer()->AutoScales());
  // The tab shows a private copy, never the library's file.
  EXPECT_FALSE(view->ctlPdfViewer()->CurrentCopy().isEmpty());
  EXPECT_NE(view->ctlPdfViewer()->CurrentCopy(), LibraryFile(document));

  // Nothing is written while the tab is inactive.
  m_host->ctlStatusBar->setText(QStringLiteral("12 documents"));
  view->Viewer()->GoToNextPage();
  EXPECT_EQ(StatusText(), QStringLiteral("12 documents"));

  m_host->SwitchTabView(tab);
  // Activation writes the position reached while inactive: page 2, after the earlier next-page
  // step.
  EXPECT_EQ(StatusText(), QStringLiteral("Page 2 of 3"));
  EXPECT_EQ(m_inspector->Document(), document);
  EXPECT_EQ(m_inspector->DocumentView(), view);
  // The inspector takes this tab's document and view and shows three tabs.
  EXPECT_EQ(m_inspector->cvTabs()->tabCount(), 3);
  EXPECT_EQ(m_library->SelectedDocument(), document);
  EXPECT_EQ(view->InspectorView(), ccDocumentInspector::kViewInfo);
  const int top = bar->y() + bar->height();
  // The viewer fills everything below the toolbar.
  EXPECT_EQ(view->ctlPdfViewer()->geometry(), QRect(0, top, view->width(), view->height() - top));
  Click(bar, QStringLiteral("btnUp"));
  EXPECT_EQ(StatusText(), QStringLiteral("Page 1 of 3"));
  Click(bar, QStringLiteral("btnDown"));
  Click(bar, QStringLiteral("btnDown"));
  EXPECT_EQ(StatusText(), QStringLiteral("Page 3 of 3"));

  // A tab on a document whose PDF is missing shows an empty viewer and
  // leaves the line as the tab before wrote it.
  DocumentPtr missing = AddDocument(QStringLiteral("Missing"), {"page"}, "https://example.org/a");
  ASSERT_TRUE(QFile::remove(LibraryFile(missing)));
  const int empty = OpenTab(missing);
  // Open URL follows the web address alone, so it is enabled even with no PDF.
  EXPECT_TRUE(Tab(empty)->cvToolbar()->ButtonEnabled(QStringLiteral("btnOpenURL")));
  m_host->SwitchTabView(empty);
  EXPECT_EQ(Tab(empty)->Viewer()->Document(), nullptr);
  // The empty viewer writes no status, so the line keeps "Page 3 of 3" from the first tab.
  EXPECT_EQ(StatusText(), QStringLiteral("Page 3 of 3"));
  EXPECT_EQ(m_library->SelectedDocument(), missing);
  // Switching back writes the tab's own position over it.
  m_host->SwitchTabView(tab);
  // Returning writes the first tab's own position, which is still page 3.
  EXPECT_EQ(StatusText(), QStringLiteral("Page 3 of 3"));
  EXPECT_EQ(m_inspector->Document(), document);
}

TEST_F(DocumentViewTest, APdfThatCannotBeOpenedLeavesAnEmptyViewer) {
  DocumentPtr shown = AddDocument(QStringLiteral("Shown"), {"page"});
  DocumentPtr damaged = AddBareDocument(QStringLiteral("Damaged"));
  // The document gets a file name and is saved before the file is written, so the library path
  // points at the damaged bytes.
  damaged->setsFileName(QStringLiteral("Damaged.pdf"));
  damaged->Save();
  // The header looks like a PDF, but the body cannot be parsed.
  testsupport::WriteBytes(LibraryFile(damaged), "%PDF-1.4\nnot a PDF body\n");

  auto* view = new ccDocumentView(&m_host->window);
  view->setDocumentLibrary(m_library);
  view->setDocument(shown);
  view->OpenView();
  // A good document opens first, so the failure below must also clear pages already on show.
  ASSERT_TRUE(view->Viewer()->Document());
  // The creator learns of the failure; the tab is left on an empty viewer,
  // never on another document's pages.
  view->setDocument(damaged);
  try {
    view->OpenView();
    ADD_FAILURE() << "the damaged PDF opened";
  } catch (const RuntimeException& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to open file ("))) << e.Message().toStdString();
  }
  EXPECT_EQ(view->Viewer()->Document(), nullptr);
  // After the failure, both the viewer's document and its private copy are cleared.
  EXPECT_TRUE(view->ctlPdfViewer()->CurrentCopy().isEmpty());
}

TEST_F(DocumentViewTest, LayoutButtonsSetTheContinuousLayouts) {
  const int tab = OpenTab(AddDocument(QStringLiteral("Layout"), {"1", "2", "3"}));
  m_host->SwitchTabView(tab);
  ccDocumentView* view = Tab(tab);
  PaneToolBar* bar = view->cvToolbar();
  const QStringList pair = {"btnSinglePage", "btnDualPage"};
  EXPECT_EQ(paneviewtest::Selected(bar, pair), QStringLiteral("btnSinglePage"));

  struct Case {
    int before;
    const char* button;
    int after;
    const char* selected;
  };
  // Whatever the layout before, each button sets the continuous form of its own layout. Dual page
  // gives two-up continuous even from plain two-up, and single page gives single page continuous.
  const Case cases[] = {
      {PDFViewer::kSinglePageContinuous, "btnDualPage", PDFViewer::kTwoUpContinuous, "btnDualPage"},
      {PDFViewer::kTwoUp, "btnDualPage", PDFViewer::kTwoUpContinuous, "btnDualPage"},
      {PDFViewer::kSinglePage, "btnSinglePage", PDFViewer::kSinglePageContinuous, "btnSinglePage"},
      {PDFViewer::kTwoUpContinuous, "btnSinglePage", PDFViewer::kSinglePageContinuous,
       "btnSinglePage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    view->Viewer()->setDisplayMode(c.before);
    Click(bar, QString::fromLatin1(c.button));
    EXPECT_EQ(view->Viewer()->DisplayMode(), c.after);
    EXPECT_EQ(paneviewtest::Selected(bar, pair), QString::fromLatin1(c.selected));
  }
  // Zooming changes no layout.
  for (const char* zoom : {"btnZoomIn", "btnZoomOut"}) Click(bar, QString::fromLatin1(zoom));
  EXPECT_FALSE(view->Viewer()->AutoScales());
  Click(bar, QStringLiteral("btnZoomFit"));
  EXPECT_TRUE(view->Viewer()->AutoScales());
  EXPECT_EQ(view->Viewer()->DisplayMode(), PDFViewer::kSinglePageContinuous);
}

TEST_F(DocumentViewTest, ButtonsReachTheMainWindowTheMailProgramAndTheBrowser) {
  DocumentPtr web = AddDocument(QStringLiteral("Web"), {"page"}, "https://example.org/paper?id=7");
  // A local file address stands beside a web address to show which of them reach the browser.
  DocumentPtr local = AddBareDocument(QStringLiteral("Local"), QStringLiteral("file:///etc/passwd"));
  const int webTab = OpenTab(web);
  const int localTab = OpenTab(local);
  // Records each URL handed to the desktop instead of opening it.
  testsupport::UrlRecorder desktop;
  testsupport::AlertAnswerer alerts;

  m_host->SwitchTabView(webTab);
  Click(Tab(webTab)->cvToolbar(), QStringLiteral("btnOpenURL"));
  // Full screen is a request to the main window with the document, not to the desktop.
  Click(Tab(webTab)->cvToolbar(), QStringLiteral("btnFullscreen"));
  ASSERT_EQ(desktop.urls.size(), 1);
  EXPECT_EQ(desktop.urls[0].toString(), QStringLiteral("https://example.org/paper?id=7"));
  ASSERT_EQ(m_host->window.calls.size(), 1u);
  EXPECT_EQ(m_host->window.calls[0].sName, QStringLiteral("DocumentReadFullscreen"));
  EXPECT_EQ(m_host->window.calls[0].oDocument, web);

  // Only web pages reach the browser; anything else is refused and said so.
  m_host->SwitchTabView(localTab);
  // The file address is refused: no new URL is recorded and one alert appears.
  Click(Tab(localTab)->cvToolbar(), QStringLiteral("btnOpenURL"));
  EXPECT_EQ(desktop.urls.size(), 1);
  ASSERT_EQ(alerts.Shown().size(), 1);
  EXPECT_EQ(alerts.Shown()[0].text, QStringLiteral("The web address cannot be opened."));

  // A document without a PDF goes to the mail program without attachments.
  Click(Tab(localTab)->cvToolbar(), QStringLiteral("btnEmail"));
  ASSERT_EQ(desktop.urls.size(), 2);
  EXPECT_EQ(desktop.urls[1].scheme(), QStringLiteral("mailto"));
  EXPECT_TRUE(desktop.urls[1].toString().contains(QStringLiteral("Local")));
}

TEST_F(DocumentViewTest, PrintsThroughTheButtonAndFilePrintOfTheActiveTab) {
  AppServices::SetMenuBar(ManagerMenuBar::Instance());
  // The host window is made active so that the menu's print item follows the active tab.
  QApplication::setActiveWindow(&m_host->window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host->window));
  const auto printEnabled = [] {
    // Waits 20 milliseconds so the menu item's enabled state can update before it is read.
    QTest::qWait(20);
    return FilePrint()->isEnabled();
  };
  DocumentPtr document = AddDocument(QStringLiteral("Printed"), {"first", "second"});
  DocumentPtr missing = AddDocument(QStringLiteral("No pages"), {"page"});
  ASSERT_TRUE(QFile::remove(LibraryFile(missing)));
  const int printed = OpenTab(document);
  const int empty = OpenTab(missing);
  const QDir out(m_sSourceFolder);

  m_host->SwitchTabView(printed);
  // The print goes to a PDF in the source folder, whose page count shows that both pages were
  // printed.
  PrintTo(Tab(printed), out.filePath(QStringLiteral("button.pdf")));
  Click(Tab(printed)->cvToolbar(), QStringLiteral("btnPrint"));
  ASSERT_TRUE(QFile::exists(out.filePath(QStringLiteral("button.pdf"))));
  EXPECT_EQ(PDFViewer::OpenDocument(out.filePath(QStringLiteral("button.pdf")))->PageCount(), 2);

  EXPECT_TRUE(printEnabled());
  PrintTo(Tab(printed), out.filePath(QStringLiteral("menu.pdf")));
  // Dispatch answers true when the active tab handled File Print.
  EXPECT_TRUE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("menu.pdf"))));

  // An inactive tab never prints; an empty viewer offers nothing.
  m_host->SwitchTabView(empty);
  // The printed tab's hook is armed while another tab is active, so a missing file shows that the
  // inactive tab ignored the request.
  PrintTo(Tab(printed), out.filePath(QStringLiteral("inactive.pdf")));
  EXPECT_FALSE(printEnabled());
  EXPECT_FALSE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("inactive.pdf"))));
  // Clears the menu bar so later tests do not use it.
  AppServices::SetMenuBar(nullptr);
}

TEST_F(DocumentViewTest, HitsArriveInOrderPerTabAndShowWhenTheTabBecomesActive) {
  DocumentPtr first = AddDocument(QStringLiteral("First"),
                                  {"alpha one", "nothing here", "alpha two and Alpha three"});
  DocumentPtr second = AddDocument(QStringLiteral("Second"), {"beta alpha four"});
  const int a = OpenTab(first);
  const int b = OpenTab(second);
  m_host->SwitchTabView(a);

  Search(QStringLiteral("alpha"));
  WaitForFinds();
  // Pages 1 and 3 hold the term, page 3 twice with one capitalised, and the hits keep page and
  // text order.
  const QStringList firstHits = {"1:alpha", "3:alpha", "3:Alpha"};
  EXPECT_EQ(ShownHits("alpha"), firstHits);
  EXPECT_EQ(m_inspector->CurrentView(), ccDocumentInspector::kViewSearch);

  // The term in other letter case starts nothing and keeps the hits.
  Search(QStringLiteral("ALPHA"));
  EXPECT_FALSE(Tab(a)->Viewer()->Document()->IsSearching());
  EXPECT_EQ(ShownHits("alpha"), firstHits);

  // B searches for the term on its first activation, with its own hits.
  m_host->SwitchTabView(b);
  WaitForFinds();
  // The second tab's hits replace the first's and come from its single page.
  EXPECT_EQ(ShownHits("alpha"), QStringList({"1:alpha"}));

  // A new term searched in B: A's hits for it arrive while A is inactive,
  // and show once A is active again.
  m_library->setsSearchTerm(QStringLiteral("three"));
  Tab(b)->SearchAction();
  m_host->SwitchTabView(a);
  m_host->SwitchTabView(b);
  WaitForFinds();
  // B's document has no "three", so its list is empty while A's hit waits.
  EXPECT_EQ(Hits().ListCount(), 0);
  m_host->SwitchTabView(a);
  EXPECT_EQ(ShownHits("three"), QStringList({"3:three"}));
  // A's find had already finished before A became active again.
  EXPECT_FALSE(Tab(a)->Viewer()->Document()->IsSearching());

  // A chosen hit is selected in the viewer.
  Hits().setListIndex(0);
  // Choosing row 0 makes that same hit object the viewer's selection.
  EXPECT_EQ(Tab(a)->Viewer()->CurrentSelection(), HitAt(0));

  // An empty term empties the list.
  Search(QString());
  WaitForFinds();
  EXPECT_EQ(Hits().ListCount(), 0);
}

TEST_F(DocumentViewTest, AQuickSecondTermLeavesNoHitOfTheFirst) {
  QStringList pages;
  // Odd-numbered pages hold "early" and even-numbered pages "late": i = 0 writes page 1 and i = 1
  // writes page 2.
  for (int i = 0; i < 40; ++i) pages << (i % 2 ? QStringLiteral("late words") : QStringLiteral("early words"));
  const int tab = OpenTab(AddDocument(QStringLiteral("Long"), pages));
  m_host->SwitchTabView(tab);
  Search(QStringLiteral("early"));
  // The second term follows without waiting, so the first find is still running when it is
  // replaced.
  Search(QStringLiteral("late"));
  WaitForFinds();
  QStringList late;
  // Pages 2 to 40 in steps of 2 give twenty hits, and none may be for "early".
  for (int page = 2; page <= 40; page += 2) late << QString::number(page) + QStringLiteral(":late");
  EXPECT_EQ(ShownHits("late"), late);
}

TEST_F(DocumentViewTest, ClosingDuringAFindCancelsItAndLetsGoOfTheFile) {
  QStringList pages;
  // Sixty pages with several hits each keep the find running long enough to close the tab midway.
  for (int i = 0; i < 60; ++i) pages << QStringLiteral("word after word after word");
  DocumentPtr document = AddDocument(QStringLiteral("Closed"), pages);
  const int tab = OpenTab(document);
  QPointer<ccDocumentView> view = Tab(tab);
  m_host->SwitchTabView(tab);
  const QString copy = view->ctlPdfViewer()->CurrentCopy();
  ASSERT_TRUE(QFile::exists(copy));

  QStringList order;
  // Records the deactivation and whether the viewer had already let go of its PDF by then.
  QObject::connect(view, qOverload<clsView*>(&clsView::DeactivateView), view, [&](clsView*) {
    order << QStringLiteral("DeactivateView");
    if (!view->Viewer()->Document()) order << QStringLiteral("viewer empty");
  });
  QObject::connect(view, &clsView::Close, view, [&](clsView*) { order << QStringLiteral("Close"); });

  Search(QStringLiteral("word"));
  const std::shared_ptr<IPDFDocument> pdf = view->Viewer()->Document();
  // The find must still be running when the tab closes; otherwise the cancel is not exercised.
  ASSERT_TRUE(pdf->IsSearching());
  view->close();
  EXPECT_FALSE(pdf->IsSearching());
  // Deactivation comes first, with the viewer already empty, and Close comes last.
  EXPECT_EQ(order, QStringList({"DeactivateView", "viewer empty", "Close"}));
  // The private copy is deleted, and the view drops its document and library.
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_EQ(view->Document(), nullptr);
  EXPECT_EQ(view->DocumentLibrary(), nullptr);

  // Nothing of the find reaches the inspector afterwards.
  const int shown = Hits().ListCount();
  // Waits 300 milliseconds for any late results; the hit count must not change.
  QTest::qWait(300);
  EXPECT_EQ(Hits().ListCount(), shown);
  // Nothing thrown may reach the unhandled list; if anything does, its entries are printed.
  EXPECT_TRUE(m_arsUnhandled.isEmpty()) << m_arsUnhandled.join('\n').toStdString();
}

}  // namespace
