// The match view and its inspector in a recording window, against a local
// stand-in for PubMed and Google Scholar.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

#include "alert_fixture.h"
#include "controls/AlternatingList.h"
#include "database/Document.h"
#include "online_fixture.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "toolbar/PaneToolBar.h"
#include "views/online/IMatchWindow.h"
#include "views/online/ccMatchInspector.h"
#include "views/online/ccMatchView.h"
#include "views/online/clsProgressWheel.h"

namespace {

using libtest::DocumentPtr;
using onlinetest::Article;
using testsupport::HttpResponse;

// Stands in for the main window: keeps what the match view hands it.
class RecordingMatchWindow : public QWidget, public IMatchWindow {
 public:
  void DocumentMatchCompleted(const DocumentPtr& document,
                              const clsSearchResultPtr& record) override {
    completed.emplace_back(document, record);
  }
  void DocumentMatchCancelled(const DocumentPtr& document) override {
    cancelled.push_back(document);
  }

  std::vector<std::pair<DocumentPtr, clsSearchResultPtr>> completed;
  std::vector<DocumentPtr> cancelled;
};

const QString kDoi = QStringLiteral("10.1234/abcd.5678");

class MatchTest : public onlinetest::OnlineViewTest {
 protected:
  void SetUp() override {
    OnlineViewTest::SetUp();
    m_window = std::make_unique<RecordingMatchWindow>();
    m_window->resize(900, 600);
    m_view = new ccMatchView(m_window.get());
    m_inspector = new ccMatchInspector(m_window.get());
    m_inspector->move(700, 0);
    m_view->setctlInspector(m_inspector);
    m_inspector->setctlMatchView(m_view);
    m_inspector->setSourceFactory(LocalSources());
    m_view->setDocumentLibrary(m_library);
    m_window->show();
  }

  void TearDown() override {
    m_window.reset();
    OnlineViewTest::TearDown();
  }

  // A library document with its PDF and page text that names the DOI.
  DocumentPtr Indexed(const QString& text = QStringLiteral("Received 2009. doi: ") + kDoi +
                                            QStringLiteral(" Copyright")) {
    DocumentPtr document = AddDocument({.title = "To match", .pages = {text}});
    libtest::WriteTestPdf(m_sFolder, QStringLiteral("match.pdf"), {QStringLiteral("Page")});
    document->setsFileName(QStringLiteral("match.pdf"));
    document->Save();
    return document;
  }

  void StartMatch(const DocumentPtr& document) {
    m_view->setDocument(document);
    m_view->ActivateView();
  }

  bool SearchDone() {
    return WaitFor([this] { return m_inspector->pbSearch()->isEnabled(); });
  }

  bool MatchEnabled() const { return m_view->cvMatchToolbar()->ButtonEnabled("btnMatch"); }
  int Rows() const { return m_inspector->lbResults()->ListCount(); }

  std::unique_ptr<RecordingMatchWindow> m_window;
  ccMatchView* m_view = nullptr;
  ccMatchInspector* m_inspector = nullptr;
};

TEST_F(MatchTest, TheDoiInTheTextIsSearchedAtOnceAndOneHitIsPicked) {
  const DocumentPtr document = Indexed();
  ServePubMed(1, {{Article{"42", "The record", {"Smith, John"}, "Nature", 2009}}});
  StartMatch(document);

  EXPECT_EQ(m_inspector->efSearch()->text(), kDoi);
  EXPECT_FALSE(m_inspector->pbSearch()->isEnabled());
  EXPECT_TRUE(m_inspector->ProgressWheel1()->isVisible());
  ASSERT_TRUE(SearchDone());
  EXPECT_FALSE(m_inspector->ProgressWheel1()->isVisible());
  EXPECT_EQ(m_server.Requests().first().query.queryItemValue("term", QUrl::FullyDecoded), kDoi);
  EXPECT_TRUE(m_view->PdfViewer()->Document()) << "the document's PDF is shown";

  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(m_inspector->lbResults()->ListIndex(), 0);
  ASSERT_TRUE(m_view->SearchResult());
  EXPECT_EQ(m_view->SearchResult()->sDocumentIdentifier, QStringLiteral("42"));
  EXPECT_TRUE(MatchEnabled());

  emit m_view->cvMatchToolbar()->Action("btnMatch", "Match");
  ASSERT_EQ(m_window->completed.size(), 1u);
  EXPECT_EQ(m_window->completed[0].first, document);
  EXPECT_EQ(m_window->completed[0].second, m_view->SearchResult());
}

struct HitsCase {
  const char* name;
  int hits;
};
void PrintTo(const HitsCase& c, std::ostream* os) { *os << c.name; }

class MatchHits : public MatchTest, public ::testing::WithParamInterface<HitsCase> {};

TEST_P(MatchHits, NoneOrSeveralLeaveTheChoiceToTheUser) {
  const int hits = GetParam().hits;
  ServePubMed(hits, {onlinetest::Numbered(1, hits)});
  StartMatch(Indexed());
  ASSERT_TRUE(SearchDone());
  ASSERT_EQ(Rows(), hits);
  EXPECT_FALSE(m_view->SearchResult());
  EXPECT_FALSE(MatchEnabled());
  emit m_view->cvMatchToolbar()->Action("btnMatch", "Match");
  EXPECT_TRUE(m_window->completed.empty()) << "no candidate, no match";
  if (hits == 0) return;

  m_inspector->lbResults()->setListIndex(1);
  EXPECT_TRUE(MatchEnabled());
  m_inspector->lbResults()->setListIndex(-1);
  EXPECT_FALSE(MatchEnabled());

  m_inspector->lbResults()->setListIndex(2);
  emit m_inspector->lbResults()->doubleClicked(QModelIndex());
  ASSERT_EQ(m_window->completed.size(), 1u);
  EXPECT_EQ(m_window->completed[0].second->sDocumentIdentifier, QStringLiteral("3"));
}

INSTANTIATE_TEST_SUITE_P(Answers, MatchHits,
                         ::testing::Values(HitsCase{"None", 0}, HitsCase{"Several", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchTest, WithoutADoiNothingIsSearchedAndBlanksSearchNothing) {
  StartMatch(AddDocument({.title = "Not indexed"}));
  EXPECT_EQ(m_inspector->efSearch()->text(), QString());
  m_inspector->efSearch()->setText(QStringLiteral("   "));
  m_inspector->pbSearch()->click();
  EXPECT_TRUE(m_inspector->pbSearch()->isEnabled());
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(MatchTest, AFailedSearchIsReportedAndLeavesNoCandidates) {
  ServePubMed(3, {onlinetest::Numbered(1, 3)});
  StartMatch(Indexed());
  ASSERT_TRUE(SearchDone());
  m_inspector->lbResults()->setListIndex(0);
  ASSERT_TRUE(MatchEnabled());

  m_server.Serve(onlinetest::kSearchPath, HttpResponse::Status(503));
  testsupport::AlertAnswerer answerer;
  m_inspector->efSearch()->setText(QStringLiteral("offline"));
  m_inspector->pbSearch()->click();
  ASSERT_TRUE(SearchDone());
  ASSERT_EQ(answerer.Shown().size(), 1);
  EXPECT_EQ(answerer.Shown()[0].text, QStringLiteral("Connection Error"));
  EXPECT_EQ(answerer.Shown()[0].explanation,
            QStringLiteral("Could not connect to PubMed. Please check your internet connection."));
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(MatchEnabled()) << "the cleared list takes the candidate with it";
  EXPECT_FALSE(m_inspector->ProgressWheel1()->isVisible());
}

TEST_F(MatchTest, AnotherSourceSearchesWithANewSourceAndReplacesTheList) {
  ServePubMed(3, {onlinetest::Numbered(1, 3)});
  StartMatch(Indexed());
  ASSERT_TRUE(SearchDone());
  ASSERT_EQ(Rows(), 3);

  m_server.Serve(onlinetest::kScholarPath, HttpResponse::Ok("<html><body></body></html>",
                                                            "text/html"));
  m_inspector->pmDataSource()->setCurrentText(QStringLiteral("Google Scholar"));
  m_inspector->pbSearch()->click();
  ASSERT_TRUE(SearchDone());
  EXPECT_EQ(m_server.Requests().last().path, onlinetest::kScholarPath);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(MatchTest, AMissingPdfShowsAnEmptyViewerAndTheMatchGoesOn) {
  DocumentPtr document = Indexed();
  document->setsFileName(QStringLiteral("gone.pdf"));
  document->Save();
  ServePubMed(1, {onlinetest::Numbered(7, 7)});
  StartMatch(document);
  EXPECT_FALSE(m_view->PdfViewer()->Document());
  ASSERT_TRUE(SearchDone());
  EXPECT_EQ(Rows(), 1);

  emit m_view->cvMatchToolbar()->Action("btnCancelMatch", "Cancel");
  ASSERT_EQ(m_window->cancelled.size(), 1u);
  EXPECT_EQ(m_window->cancelled[0], document);
  EXPECT_TRUE(m_window->completed.empty());
}

TEST_F(MatchTest, AnswersOfAnEndedMatchOrAnEarlierOneAreDropped) {
  auto gate = std::make_shared<QSemaphore>();
  m_inspector->setSourceFactory([gate](const QString& name) {
    clsSearchResult record;
    record.sTitle = QStringLiteral("Late");
    auto source = std::make_shared<onlinetest::GatedSource>(
        name, clsSearchResultList{std::make_shared<clsSearchResult>(record)});
    source->gate = gate;
    return source;
  });

  // The match ends while its search runs.
  StartMatch(Indexed());
  EXPECT_FALSE(m_inspector->pbSearch()->isEnabled());
  m_view->DeactivateView();
  EXPECT_TRUE(m_inspector->pbSearch()->isEnabled());
  EXPECT_FALSE(m_inspector->ProgressWheel1()->isVisible());

  // A new match starts while the search of the one before runs.
  StartMatch(Indexed());
  StartMatch(AddDocument({.title = "No DOI"}));
  onlinetest::GatedSource::Open(gate);
  QTest::qWait(300);
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(m_view->SearchResult());
}

struct CardCase {
  const char* name;
  QStringList authors;
  QString journal;
  int year;
  QString details;
};
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class MatchCards : public ::testing::TestWithParam<CardCase> {};

TEST_P(MatchCards, SecondLineNamesAuthorsJournalAndYear) {
  const CardCase& c = GetParam();
  clsSearchResult result;
  result.sTitle = QStringLiteral("Title");
  result.arsAuthor = c.authors;
  result.sJournal = c.journal;
  result.iYear = c.year;
  EXPECT_EQ(ccMatchInspector::CardDetails(result), c.details);
}

INSTANTIATE_TEST_SUITE_P(
    Results, MatchCards,
    ::testing::Values(
        CardCase{"Full", {"Smith, John", " Jones, A B "}, "Nature", 2009,
                 "Smith, Jones. Nature (2009)"},
        CardCase{"Nothing", {}, "", 0, ""},
        CardCase{"NoYear", {"Smith, John"}, "Nature", 0, "Smith. Nature"},
        CardCase{"WithoutComma", {"John Smith"}, "", 0, "Smith."},
        CardCase{"NoLastNames", {", "}, "Cell", 0, ". Cell"},
        CardCase{"JournalAndYearOnly", {}, "Cell", 2001, " Cell (2001)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
