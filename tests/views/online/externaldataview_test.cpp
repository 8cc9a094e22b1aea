// The online search view against a local stand-in for PubMed, with a real
// library in a temporary folder and the test host in place of the window.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "alert_fixture.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/ZNT_Database.h"
#include "library/clsDocumentList.h"
#include "sources/clsCurlClient.h"
#include "online_fixture.h"
#include "views/RecordingDocumentInspector.h"
#include "views/ViewTestHost.h"
#include "views/lists/DragFlavours.h"
#include "views/lists/EraseCorner.h"
#include "views/lists/clsDocumentListbox.h"
#include "views/online/ccExternalDataView.h"

namespace {

using onlinetest::Article;
using onlinetest::Numbered;
using testsupport::HttpResponse;
using CollectionPtr = std::shared_ptr<DataFile::DocumentCollection>;
using DocumentPtr = std::shared_ptr<DataFile::Document>;

// Each test gets a fresh host with one external data view, sources made by LocalSources so
// requests go to the test server, a recording inspector and the library. The window is shown and
// PubMed is selected with no collection.
class ExternalDataViewTest : public onlinetest::OnlineViewTest {
 protected:
  void SetUp() override {
    OnlineViewTest::SetUp();
    m_host = std::make_unique<viewtest::ViewTestHost>();
    m_view = new ccExternalDataView;
    // Tests replace this factory to hold back an answer or to keep the source it made.
    m_view->setSourceFactory(LocalSources());
    m_view->setctlInspector(m_host->AddInspector(new viewtest::RecordingDocumentInspector));
    m_tab = m_host->AddView(m_view);
    m_view->setDocumentLibrary(m_library);
    m_host->window.show();
    // The window shows a new search collection once it is complete.
    QObject::connect(m_view, &ccExternalDataView::SearchComplete, m_view,
                     [this] { Show(m_view->DataSource(), m_view->ResultsCollection()); });
    // PubMed with no collection is the starting state; a first search from here makes a new
    // collection.
    Show(QStringLiteral("PubMed"), nullptr);
  }

  void TearDown() override {
    // The host goes first, closing the view and ending any transfer still running, before the base
    // fixture's TearDown.
    m_host.reset();
    OnlineViewTest::TearDown();
  }

  // What the window does when the user picks a repository (no collection)
  // or a saved search.
  void Show(const QString& source, const CollectionPtr& collection) {
    // The order follows the window: source, then tab, then the library's document list filtered to
    // the collection and reloaded, and the view's collection last.
    m_view->setDataSource(source);
    m_host->SwitchTabView(m_tab);
    clsDocumentList& documents = *m_library->Documents();
    documents.iFilter = clsDocumentList::kCollection;
    documents.oCollection = collection;
    m_library->Load();
    m_view->setResultsCollection(collection);
  }

  // Types the text, presses Search and waits for the answer.
  bool Search(const QString& text) {
    m_view->efSearch()->setText(text);
    m_view->pbSearch()->click();
    // Search is re-enabled once the answer has been handled, so waiting on it covers success and
    // failure alike; the result is false if WaitFor gives up.
    return WaitFor([this] { return m_view->pbSearch()->isEnabled(); });
  }

  // A search collection stored earlier, holding the articles.
  CollectionPtr SavedSearch(const QString& query, const QList<Article>& articles) {
    auto collection = std::make_shared<DataFile::DocumentCollection>();
    collection->setsName(query);
    collection->setsCollectionSource(QStringLiteral("PubMed"));
    collection->setbSearch(true);
    collection->Save();
    for (const Article& article : articles) collection->AppendDocument(Stored(article));
    return collection;
  }

  DocumentPtr Stored(const Article& article) {
    clsSearchResult result;
    result.sTitle = article.title;
    result.sDocumentIdentifier = article.pmid;
    result.sDocumentSource = QStringLiteral("PubMed");
    // Stores the result as the library stores a search hit, so tests can set up stored records
    // without a request.
    return m_library->SaveSearchResult(result);
  }

  QStringList ListedTitles() const {
    QStringList titles;
    const clsDocumentListbox& list = *m_view->lbDocuments();
    for (int row = 0; row < list.ListCount(); ++row) titles << list.RowDocument(row)->sTitle();
    // Sorted so tests compare titles without depending on the row order.
    titles.sort();
    return titles;
  }

  static int Count(const QString& sql) {
    // Runs a single-value query and returns that value as an int; for example, 4 for four matching
    // rows.
    return ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), sql).IdxField(1).toInt();
  }

  QString Status() const { return m_view->stResults()->text(); }

  std::unique_ptr<viewtest::ViewTestHost> m_host;
  ccExternalDataView* m_view = nullptr;
  int m_tab = 0;
};

// Whitespace alone sends no request, sets no status and leaves Search enabled.
TEST_F(ExternalDataViewTest, BlankSearchDoesNothing) {
  m_view->efSearch()->setText(QStringLiteral("  \t "));
  m_view->pbSearch()->click();
  EXPECT_TRUE(m_server.Requests().isEmpty());
  EXPECT_EQ(Status(), QString());
  EXPECT_TRUE(m_view->pbSearch()->isEnabled());
}

// The server reports 45 hits and serves pages of 30 and 15. The query is trimmed to "plasma cells"
// for the collection name. The first page fills the collection with 30 and enables More Results,
// and the second adds 15 and disables it. SearchComplete's argument is true for the page that
// created the collection and false for the next.
TEST_F(ExternalDataViewTest, PagesOfOneQueryGoIntoOneNewSearchCollection) {
  ServePubMed(45, {Numbered(1, 30), Numbered(31, 45)});
  QSignalSpy complete(m_view, &ccExternalDataView::SearchComplete);

  m_view->efSearch()->setText(QStringLiteral("  plasma cells "));
  m_view->pbSearch()->click();
  EXPECT_EQ(Status(), QStringLiteral("Connecting to PubMed..."));
  EXPECT_FALSE(m_view->pbSearch()->isEnabled());
  EXPECT_FALSE(m_view->pbMoreResults()->isEnabled());
  ASSERT_TRUE(complete.wait(30000));

  const CollectionPtr collection = m_view->ResultsCollection();
  ASSERT_TRUE(collection);
  EXPECT_EQ(complete.at(0).at(0).toBool(), true);
  EXPECT_EQ(collection->sName(), QStringLiteral("plasma cells"));
  EXPECT_EQ(collection->sCollectionSource(), QStringLiteral("PubMed"));
  EXPECT_TRUE(collection->bSearch());
  EXPECT_EQ(collection->DocumentCount(), 30);
  EXPECT_EQ(m_view->lbDocuments()->ListCount(), 30);
  EXPECT_EQ(Status(), QStringLiteral("Found 45 results"));
  EXPECT_TRUE(m_view->pbMoreResults()->isEnabled());
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("30 documents"));

  m_view->pbMoreResults()->click();
  ASSERT_TRUE(complete.wait(30000));
  EXPECT_EQ(complete.at(1).at(0).toBool(), false);
  EXPECT_EQ(m_view->ResultsCollection(), collection);
  EXPECT_EQ(collection->DocumentCount(), 45);
  EXPECT_FALSE(m_view->pbMoreResults()->isEnabled()) << "all 45 are held";
  EXPECT_EQ(Targets(),
            QStringList({onlinetest::kSearchPath, onlinetest::kFetchPath, onlinetest::kFetchPath}));
  // retstart is the offset of the second page: 30, the number already received.
  EXPECT_EQ(m_server.Requests().last().query.queryItemValue("retstart"), QStringLiteral("30"));

  // A new Search starts again at the first page.
  ServePubMed(45, {Numbered(1, 30)});
  // All 30 records returned are already held, so linking them adds nothing and the count stays 45.
  ASSERT_TRUE(Search(QStringLiteral("plasma cells")));
  EXPECT_EQ(m_server.Requests().last().query.queryItemValue("retstart"), QStringLiteral("0"));
  EXPECT_EQ(collection->DocumentCount(), 45) << "records held already are linked once";
}

// Both counts use the singular for one.
TEST_F(ExternalDataViewTest, OneHitIsCountedInTheSingular) {
  ServePubMed(1, {Numbered(1, 1)});
  ASSERT_TRUE(Search(QStringLiteral("rare")));
  EXPECT_EQ(Status(), QStringLiteral("Found 1 result"));
  EXPECT_EQ(m_host->ctlStatusBar->Text(), QStringLiteral("1 document"));
}

// The saved search "old" holds records 1 and 2, and 2 is also kept in another collection.
// Searching "new" reuses and renames the saved collection instead of making one, so SearchComplete
// gives false. Record 2 comes back, and the stored document is reused with its title "Old 2",
// while record 1, held by no other collection, is deleted.
TEST_F(ExternalDataViewTest, NewTextOverASavedSearchTurnsItIntoTheNewSearch) {
  const CollectionPtr saved = SavedSearch(QStringLiteral("old"), Numbered(1, 2, "Old"));
  auto keep = AddCollection(QStringLiteral("Keep"));
  keep->AppendDocument(DataFile::Document::ListByIdentifier("2", "PubMed").front());
  Show(QStringLiteral("PubMed"), saved);
  EXPECT_EQ(m_view->efSearch()->text(), QStringLiteral("old"));
  EXPECT_EQ(ListedTitles(), QStringList({"Old 1", "Old 2"}));

  ServePubMed(2, {{Article{"2", "Again"}, Article{"3", "New 3"}}});
  QSignalSpy complete(m_view, &ccExternalDataView::SearchComplete);
  ASSERT_TRUE(Search(QStringLiteral("new")));

  ASSERT_EQ(complete.count(), 1);
  EXPECT_EQ(complete.at(0).at(0).toBool(), false);
  EXPECT_EQ(m_view->ResultsCollection()->ID(), saved->ID());
  EXPECT_EQ(m_view->ResultsCollection()->sName(), QStringLiteral("new"));
  EXPECT_EQ(ListedTitles(), QStringList({"New 3", "Old 2"})) << "the stored record is reused";
  EXPECT_TRUE(DataFile::Document::ListByIdentifier("1", "PubMed").empty())
      << "a search-only record no collection holds is gone";
}

TEST_F(ExternalDataViewTest, StoredRecordsAreFoundByIdentifierAndSource) {
  // A library document completed from PubMed record 7 earlier.
  DocumentPtr imported =
      AddDocument({.title = "Imported", .imported = QDateTime::currentDateTime()});
  imported->setsDocumentIdentifier("7");
  imported->setsDocumentSource("PubMed");
  imported->Save();
  // Document 7 was imported into the library earlier, identifier 12'34 contains a quote, and two
  // results have no identifier. Across two rounds each identified record must exist once, so
  // matching goes by identifier and source, quote included.
  const QList<Article> page = {Article{"7", "Seven"}, Article{"12'34", "Quoted"},
                               Article{"", "No id A"}, Article{"", "No id B"}};

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ServePubMed(4, {page});
    ASSERT_TRUE(Search(QStringLiteral("stored")));
    EXPECT_EQ(DataFile::Document::ListByIdentifier("7", "PubMed").size(), 1u);
    EXPECT_EQ(DataFile::Document::ListByIdentifier("12'34", "PubMed").size(), 1u);
  }
  // Records without an identifier are never merged, not even with themselves.
  EXPECT_EQ(m_view->ResultsCollection()->DocumentCount(), 6);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDocument WHERE sTitle LIKE 'No id%'"), 4);

  // The imported row drags as a library document, the others as results.
  clsDocumentListbox& list = *m_view->lbDocuments();
  for (int row = 0; row < list.ListCount(); ++row) {
    const DocumentPtr document = list.RowDocument(row);
    std::unique_ptr<QMimeData> drag(list.DragRowData(row));
    ASSERT_TRUE(drag);
    // The format follows HasBeenImported: record 7 drags as library documents and the rest as
    // search results, each carrying the document ID as decimal text.
    const char* flavour =
        document->HasBeenImported() ? DragFlavours::kDocuments : DragFlavours::kSearchResult;
    EXPECT_EQ(drag->formats(), QStringList({flavour}));
    EXPECT_EQ(drag->data(flavour), QByteArray::number(document->ID()));
  }
  // A row index of -1 gives no drag data.
  EXPECT_FALSE(list.DragRowData(-1));
}

// The server answers with a count of 0 and an empty page. The saved search keeps its name and two
// documents, More Results stays off, and the status still reports 0 results.
TEST_F(ExternalDataViewTest, AnAnswerWithoutRecordsChangesNoCollection) {
  const CollectionPtr saved = SavedSearch(QStringLiteral("old"), Numbered(1, 2, "Old"));
  Show(QStringLiteral("PubMed"), saved);
  ServePubMed(0, {{}});
  QSignalSpy complete(m_view, &ccExternalDataView::SearchComplete);
  ASSERT_TRUE(Search(QStringLiteral("nothing at all")));

  ASSERT_EQ(complete.count(), 1);
  EXPECT_EQ(complete.at(0).at(0).toBool(), false);
  EXPECT_EQ(Status(), QStringLiteral("Found 0 results"));
  EXPECT_EQ(m_view->ResultsCollection()->sName(), QStringLiteral("old"));
  EXPECT_EQ(saved->DocumentCount(), 2);
  EXPECT_FALSE(m_view->pbMoreResults()->isEnabled());
}

// A failed request is told for what it is, and stores nothing.
TEST_F(ExternalDataViewTest, AFailedRequestIsReportedAndStoresNothing) {
  // The two failures are a 503 status and an answer one byte over clsCurlClient::kMaxAnswerSize;
  // each must show one alert with its own explanation.
  const struct {
    const char* name;
    HttpResponse answer;
    QString explanation;
  } cases[] = {
      {"server error", HttpResponse::Status(503),
       QStringLiteral("Could not connect to PubMed. Please check your internet connection.")},
      {"answer too long", HttpResponse::Ok(QByteArray(clsCurlClient::kMaxAnswerSize + 1, ' ')),
       QStringLiteral("The answer from PubMed was larger than 32 MB and was not read.")},
  };
  const CollectionPtr saved = SavedSearch(QStringLiteral("old"), Numbered(1, 2, "Old"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Show runs each round, so every case starts from the saved search and must leave it showing.
    Show(QStringLiteral("PubMed"), saved);
    m_server.Serve(onlinetest::kSearchPath, c.answer);
    // The answerer is made per case, and each case expects exactly one alert in it.
    testsupport::AlertAnswerer answerer;
    QSignalSpy complete(m_view, &ccExternalDataView::SearchComplete);
    ASSERT_TRUE(Search(QString::fromLatin1(c.name)));

    ASSERT_EQ(answerer.Shown().size(), 1);
    EXPECT_EQ(answerer.Shown()[0].text, QStringLiteral("Connection Error"));
    EXPECT_EQ(answerer.Shown()[0].explanation, c.explanation);
    EXPECT_EQ(Status(), QStringLiteral("Connection failed"));
    EXPECT_FALSE(m_view->pbMoreResults()->isEnabled());
    EXPECT_EQ(complete.count(), 0);
    EXPECT_EQ(m_view->ResultsCollection()->sName(), QStringLiteral("old"));
    EXPECT_EQ(ListedTitles(), QStringList({"Old 1", "Old 2"}));
  }
}

// A temporary trigger aborts every insert into tblCollectionDocument, so linking the page fails.
// The counts of 0 then show that the whole page was rolled back, including the new collection and
// its documents.
TEST_F(ExternalDataViewTest, ADatabaseErrorRollsThePageBack) {
  ZNT_Database::SQLExecuteRaiseOnError(
      DataFile::Db(), QStringLiteral("CREATE TEMP TRIGGER tFull BEFORE INSERT ON "
                                     "main.tblCollectionDocument BEGIN SELECT RAISE(ABORT, "
                                     "'disk full'); END"));
  ServePubMed(3, {Numbered(1, 3)});
  testsupport::AlertAnswerer answerer;
  QSignalSpy complete(m_view, &ccExternalDataView::SearchComplete);
  ASSERT_TRUE(Search(QStringLiteral("doomed")));

  EXPECT_EQ(complete.count(), 0);
  ASSERT_EQ(answerer.Shown().size(), 1);
  EXPECT_EQ(answerer.Shown()[0].text, QStringLiteral("The search results could not be saved"));
  EXPECT_FALSE(m_view->ResultsCollection());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblCollection"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDocument"), 0);
  EXPECT_TRUE(m_view->pbSearch()->isEnabled());
  EXPECT_FALSE(m_view->pbMoreResults()->isEnabled());
}

// Picks which change abandons the running search: a different data source, or showing the saved
// collection.
struct AbandonCase {
  const char* name;
  bool changeSource;  // else the collection shown
};
void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }

class ExternalDataViewAbandon : public ExternalDataViewTest,
                                public ::testing::WithParamInterface<AbandonCase> {};

// The search is still running when the source or collection changes; the change must re-enable
// Search, clear the status and disable More Results. When the gate opens, the late answer must
// store nothing and leave the saved search as it was.
TEST_P(ExternalDataViewAbandon, AnAnswerThatArrivesLateIsDropped) {
  const CollectionPtr saved = SavedSearch(QStringLiteral("old"), Numbered(1, 2, "Old"));
  auto gate = std::make_shared<QSemaphore>();
  // The factory makes a GatedSource for each name, each with one result titled Late with
  // identifier 99, all sharing one gate.
  m_view->setSourceFactory([gate](const QString& name) {
    clsSearchResult record;
    record.sTitle = QStringLiteral("Late");
    record.sDocumentIdentifier = QStringLiteral("99");
    record.sDocumentSource = name;
    auto source = std::make_shared<onlinetest::GatedSource>(
        name, clsSearchResultList{std::make_shared<clsSearchResult>(record)});
    source->gate = gate;
    return source;
  });
  QSignalSpy complete(m_view, &ccExternalDataView::SearchComplete);
  m_view->efSearch()->setText(QStringLiteral("slow"));
  m_view->pbSearch()->click();
  ASSERT_FALSE(m_view->pbSearch()->isEnabled());

  if (GetParam().changeSource) {
    m_view->setDataSource(QStringLiteral("Google Scholar"));
  } else {
    Show(QStringLiteral("PubMed"), saved);
  }
  EXPECT_TRUE(m_view->pbSearch()->isEnabled());
  EXPECT_FALSE(m_view->pbMoreResults()->isEnabled());
  EXPECT_EQ(Status(), QString());

  onlinetest::GatedSource::Open(gate);
  // A fixed wait, since a dropped answer sends no signal to wait for.
  QTest::qWait(300);
  EXPECT_EQ(complete.count(), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDocument WHERE sTitle='Late'"), 0);
  EXPECT_EQ(saved->sName(), QStringLiteral("old"));
  EXPECT_EQ(saved->DocumentCount(), 2);

  // The view goes on with a source of its own.
  ASSERT_TRUE(Search(QStringLiteral("again")));
  EXPECT_EQ(complete.count(), 1);
  // The abandoned search stored no Late record, so the one counted here comes from the new search.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM tblDocument WHERE sTitle='Late'"), 1);
}

// The third argument names each instance after its case, as in
// Changes/ExternalDataViewAbandon.AnAnswerThatArrivesLateIsDropped/Source.
INSTANTIATE_TEST_SUITE_P(Changes, ExternalDataViewAbandon,
                         ::testing::Values(AbandonCase{"Source", true},
                                           AbandonCase{"Collection", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The transfer ends once the view goes: stopped, not given up when the
// service has sent nothing for the stall timeout.
TEST_F(ExternalDataViewTest, ClosingTheViewAbortsAStalledRequest) {
  HttpResponse stalled = HttpResponse::Ok(onlinetest::SearchAnswer(3));
  stalled.stall = true;
  m_server.Serve(onlinetest::kSearchPath, stalled);
  std::shared_ptr<clsCurlClient> client;
  // The factory wraps LocalSources only to keep the client it made, so the test can ask it
  // afterwards whether it was stopped.
  m_view->setSourceFactory([this, &client](const QString& name) {
    OnlineSources::SourcePtr source = LocalSources()(name);
    client = std::dynamic_pointer_cast<clsCurlClient>(source);
    return source;
  });
  m_view->efSearch()->setText(QStringLiteral("never answered"));
  m_view->pbSearch()->click();
  // Waits until the server has the request, so the transfer is under way before the host goes.
  ASSERT_TRUE(WaitFor([this] { return !m_server.Requests().isEmpty(); }));
  ASSERT_NE(client, nullptr);
  // Destroying the host closes the view; Stopped must be true right away, without waiting for the
  // stall timeout.
  m_host.reset();
  EXPECT_TRUE(client->Stopped());
}

// A separately loaded object of the same collection and the same source name count as no change:
// the text, the status and the source's paging stay, so More Results still asks from offset 30. A
// null collection clears them, and a new source name changes the caption and sends the next search
// to the Scholar path.
TEST_F(ExternalDataViewTest, SettingTheSameCollectionOrSourceKeepsTheState) {
  ServePubMed(45, {Numbered(1, 30), Numbered(31, 45)});
  ASSERT_TRUE(Search(QStringLiteral("kept")));
  const CollectionPtr collection = m_view->ResultsCollection();
  auto reloaded = std::make_shared<DataFile::DocumentCollection>();
  ASSERT_TRUE(reloaded->Load(collection->ID()));

  m_view->setResultsCollection(reloaded);
  m_view->setDataSource(QStringLiteral("PubMed"));
  EXPECT_EQ(m_view->efSearch()->text(), QStringLiteral("kept"));
  EXPECT_EQ(Status(), QStringLiteral("Found 45 results"));
  ASSERT_TRUE(m_view->pbMoreResults()->isEnabled());
  // The source in hand kept its paging.
  m_view->pbMoreResults()->click();
  ASSERT_TRUE(WaitFor([this] { return m_view->pbSearch()->isEnabled(); }));
  EXPECT_EQ(m_server.Requests().last().query.queryItemValue("retstart"), QStringLiteral("30"));

  m_view->setResultsCollection(nullptr);
  EXPECT_EQ(m_view->efSearch()->text(), QString());
  EXPECT_EQ(Status(), QString());
  EXPECT_FALSE(m_view->pbMoreResults()->isEnabled());

  m_view->setDataSource(QStringLiteral("Google Scholar"));
  EXPECT_EQ(m_view->Caption(), QStringLiteral("Google Scholar"));
  m_server.Serve(onlinetest::kScholarPath, HttpResponse::Ok("<html></html>", "text/html"));
  ASSERT_TRUE(Search(QStringLiteral("scholar")));
  EXPECT_EQ(m_server.Requests().last().path, onlinetest::kScholarPath);
}

// Selecting row 2 selects its document in the library and shows it in the inspector. Selecting a
// document the list does not show drops the row selection, and that clears the library's selection
// too. Repeated with no row selected, the library keeps the document and the inspector shows it.
TEST_F(ExternalDataViewTest, SelectionFollowsTheLibraryAndFeedsTheInspector) {
  const CollectionPtr saved = SavedSearch(QStringLiteral("old"), Numbered(1, 3, "Old"));
  Show(QStringLiteral("PubMed"), saved);
  auto* inspector = static_cast<viewtest::RecordingDocumentInspector*>(m_view->ctlInspector());
  clsDocumentListbox& list = *m_view->lbDocuments();
  ASSERT_EQ(list.ListCount(), 3);

  list.setListIndex(2);
  ASSERT_TRUE(m_library->SelectedDocument());
  EXPECT_EQ(m_library->SelectedDocument()->ID(), list.RowDocument(2)->ID());
  EXPECT_EQ(inspector->shownDocument, m_library->SelectedDocument());

  // A document the list does not show: the row lets go, and so does the library.
  DocumentPtr elsewhere = AddDocument({.title = "Elsewhere"});
  m_library->setSelectedDocument(elsewhere);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_FALSE(m_library->SelectedDocument());
  EXPECT_FALSE(inspector->shownDocument);

  // With no row selected, the library keeps it.
  m_library->setSelectedDocument(elsewhere);
  EXPECT_EQ(m_library->SelectedDocument(), elsewhere);
  EXPECT_EQ(inspector->shownDocument, elsewhere);
}

// Import All with nothing listed still emits once, with an empty list; with the three-document
// saved search shown, it hands over all 3.
TEST_F(ExternalDataViewTest, ImportAllHandsOverEveryListedDocument) {
  QSignalSpy imports(m_view, &ccExternalDataView::DocumentImportAction);
  m_view->pbImportAll()->click();
  ASSERT_EQ(imports.count(), 1);
  EXPECT_TRUE(imports.at(0).at(0).value<ccExternalDataView::DocumentList>().empty());

  Show(QStringLiteral("PubMed"), SavedSearch(QStringLiteral("old"), Numbered(1, 3, "Old")));
  m_view->pbImportAll()->click();
  ASSERT_EQ(imports.count(), 2);
  EXPECT_EQ(imports.at(1).at(0).value<ccExternalDataView::DocumentList>().size(), 3u);
}

// For an 800×600 view, the search box and the results bar sit 20 from the left with width 760. The
// list takes everything from 101 down, so its height is 600 − 101 = 499, and the erase corner sits
// at 800 − 14 = 786 and 600 − 14 = 586.
TEST_F(ExternalDataViewTest, ColumnsAndLayout) {
  const clsDocumentListbox& list = *m_view->lbDocuments();
  QStringList headings;
  for (int i = 0; i < list.ColumnCount(); ++i) headings << list.Heading(i);
  EXPECT_EQ(headings, QStringList({" ", "Title", "Authors", "Year", "Journal", "Volume", "Issue",
                                   "Rating", "Imported"}));
  EXPECT_TRUE(m_view->HideDocumentSearch());
  EXPECT_FALSE(m_view->HasPreview());

  m_view->resize(800, 600);
  m_view->PositionControls();
  EXPECT_EQ(m_view->gbSearch()->geometry().topLeft(), QPoint(20, 14));
  EXPECT_EQ(m_view->gbSearch()->width(), 760);
  EXPECT_EQ(m_view->cvResults()->geometry().topLeft(), QPoint(20, 68));
  EXPECT_EQ(m_view->cvResults()->width(), 760);
  EXPECT_EQ(list.geometry(), QRect(0, 101, 800, 499));
  EXPECT_EQ(m_view->cvEraseCorner()->pos(), QPoint(786, 586));
  // The bars' children keep their distance to the right edge.
  EXPECT_EQ(m_view->pbSearch()->geometry().right(), 760 - 8 - 1);
  EXPECT_EQ(m_view->pbMoreResults()->geometry().right(), 760 - 8 - 1);
}

}  // namespace
