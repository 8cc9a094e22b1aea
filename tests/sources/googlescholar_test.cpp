/*
 * Tests the Google Scholar client against the fixture's local HTTP server. A served result page is
 * parsed into clsSearchResult records, the total comes from the page's summary line, and
 * LoadMoreResults pages on in steps of fifty. Page builds a result page around a total and a block
 * of hits. Target rebuilds the request target the client should send, so tests compare it with the
 * targets the server recorded. The last two tests call the static text helpers
 * ParsePublicationInfo and TrimAbstract directly, with no server.
 */
#include <QStringList>

#include <climits>

#include "sources/clsGoogleScholar.h"
#include "sources_fixture.h"

namespace {

using testsupport::HttpResponse;

const QString kPath = QStringLiteral("/scholar");

// The expected target for a query starting at result number start. The term must already be
// percent-encoded as the client sends it: Target(50, "plasma") gives
// "/scholar?start=50&q=plasma&ie=UTF-8&oe=UTF-8&hl=en&num=50".
QString Target(int start, const QString& term) {
  return kPath + "?start=" + QString::number(start) + "&q=" + term +
         "&ie=UTF-8&oe=UTF-8&hl=en&num=50";
}

// Puts the total into the summary line "Results 1 - 50 of about <total>", the text ResultsCount is
// read from. The total keeps its thousands separators, so "1,230" is expected to read as 1230.
QByteArray Page(const QByteArray& total, const QByteArray& hits = QByteArray()) {
  return "<html><head><title>plasma</title></head><body><div id=\"gs_ab_md\">Results <b>1</b> - "
         "<b>50</b> of about <b>" + total + "</b>. (<b>0.05</b> sec)</div>" + hits +
         "</body></html>";
}

// Hits as the result page lays them out, each one with its own trap.
const QByteArray kHits = R"(
<script>var s = "<div class='gs_r'><h3 class='gs_rt'><a href='no'>Not a hit</a>";</script>
<div class="gs_r"><h3 class="gs_rt"><a href="https://example.org/a?x=1&amp;y=2">Plasma <b>cells</b> &amp; T</a></h3>
<span class="gs_a">X Y, Z W - Journal of Examples, 1999 - example.org</span><br>Plasma <b>cells</b> are
  good ...<br><span class="gs_fl"><a href="/scholar?cites=123&amp;hl=en">Cited by 57</a> - <a href="/scholar?q=related:abc:xyz/&amp;hl=en">Related Articles</a> - <a>All 3 versions</a></span></div>
<div class="gs_r"><h3 class="gs_rt"><a href="http://h/2">Second</a></h3><span class="gs_a">A B - 2001 - host.org</span> Before the inner hit.
<div class="gs_r foo"><h3 class="gs_rt"><a href="http://h/3">Inner</a></h3><span class="gs_a">C D</span></div> after the inner hit</div>
<div class="gs_r"><a href="x">No heading</a></div>
<div class="gs_r"><div class="gs_rt"> <a href="y">Div heading, blank before its link</a></div></div>
<div class="gs_r"><h3 class="gs_rt"><div class="gs_ggs"></div><a href="y">Div before the link</a></h3></div>
<div class="gs_r"></div>
<div class="gs_rt"><h3 class="gs_rt"><a href="w">Class word gs_rt alone opens no hit</a></h3></div>
<div class="gs_r"><h3 class="gs_rt"> <a href="z">Heading, blank before its link</a></h3></div>
)";

using GoogleScholarTest = OnlineSourceTest;

// With no query set, the client holds no results, counts zero and sends no request, even when
// asked for more.
TEST_F(GoogleScholarTest, ANewObjectHoldsNothingAndRequestsNothing) {
  clsGoogleScholar scholar(m_server.BaseAddress());
  EXPECT_EQ(scholar.DataSourceName(), QStringLiteral("Google Scholar"));
  EXPECT_EQ(scholar.ResultsCount(), 0);
  EXPECT_TRUE(scholar.Results()->isEmpty());
  EXPECT_EQ(scholar.Query(), QString());
  EXPECT_FALSE(scholar.LoadMoreResults());
  EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(GoogleScholarTest, ReadsEveryHitOfAPage) {
  m_server.Serve(kPath, HttpResponse::Ok(Page("1,230", kHits), "text/html"));
  clsGoogleScholar scholar(m_server.BaseAddress());
  scholar.setQuery(QString::fromUtf8("T cells & caf\xc3\xa9"));
  ASSERT_TRUE(scholar.RunQuery());
  // The term is sent percent-encoded: each space becomes %20, the ampersand %26, and each byte of
  // a non-ASCII character's UTF-8 form a %XX escape.
  EXPECT_EQ(Targets(), QStringList{Target(0, "T%20cells%20%26%20caf%C3%A9")});
  EXPECT_EQ(scholar.ResultsCount(), 1230);

  const auto results = scholar.Results();
  QStringList titles;
  for (const auto& result : *results) titles << result->sTitle;
  // Only four blocks of kHits give results. The block inside the script, the one without a
  // heading, the div heading, the div before the link, the empty block and the block whose class
  // is gs_rt alone give none.
  EXPECT_EQ(titles, QStringList({"Plasma cells & T", "Second", "Inner",
                                 "Heading, blank before its link"}));
  ASSERT_EQ(results->size(), 4);

  const clsSearchResult& first = *results->at(0);
  EXPECT_EQ(first.sURL, QStringLiteral("https://example.org/a?x=1&y=2"));
  // Authors are split at commas without trimming, so the second keeps its leading space.
  EXPECT_EQ(first.arsAuthor, QStringList({"X Y", " Z W"}));
  EXPECT_EQ(first.sJournal, QStringLiteral("Journal of Examples"));
  EXPECT_EQ(first.iYear, 1999);
  // The citation count is taken from the "Cited by 57" link text.
  EXPECT_EQ(first.iCitations, 57);
  EXPECT_EQ(first.sAbstract, QStringLiteral("Plasma cells are good"));
  // The identifier is expected to join the number after "cites=" with the related key up to its
  // second colon: "123" and "related:abc".
  EXPECT_EQ(first.sDocumentIdentifier, QStringLiteral("123related:abc"));
  EXPECT_EQ(first.sDocumentSource, QStringLiteral("Google Scholar"));
  EXPECT_EQ(first.sVolume + first.sIssue + first.sPages + first.sJournalAbbreviation, QString());

  // The inner hit ends the outer one's block and is read as a hit of its own.
  const clsSearchResult& second = *results->at(1);
  EXPECT_EQ(second.sURL, QStringLiteral("http://h/2"));
  EXPECT_EQ(second.arsAuthor, QStringList{"A B"});
  // ParsePublicationInfo gives "A B - 2001 - host.org" an empty journal, and the record is
  // expected to carry the host part in its place.
  EXPECT_EQ(second.sJournal, QStringLiteral("host.org"));
  EXPECT_EQ(second.iYear, 2001);
  // The abstract stops where the inner hit begins, and the text after the inner hit belongs to
  // neither record.
  EXPECT_EQ(second.sAbstract, QStringLiteral("Before the inner hit"));
  EXPECT_EQ(second.iCitations, 0);
  EXPECT_EQ(second.sDocumentIdentifier, QString());

  const clsSearchResult& inner = *results->at(2);
  EXPECT_EQ(inner.arsAuthor, QStringList{"C D"});
  EXPECT_EQ(inner.sJournal, QString());
  // "C D" has no " - " separator, so journal, year and host keep the record's empty defaults.
  EXPECT_EQ(inner.iYear, 0);
  EXPECT_EQ(inner.sAbstract, QString());

  const clsSearchResult& last = *results->at(3);
  EXPECT_EQ(last.sURL, QStringLiteral("z"));
  EXPECT_TRUE(last.arsAuthor.isEmpty());
}

TEST_F(GoogleScholarTest, PagesByFiftyUntilTheStartPassesTheTotal) {
  m_server.Serve(kPath, HttpResponse::Ok(Page("30")));
  clsGoogleScholar scholar(m_server.BaseAddress());
  scholar.setQuery(QStringLiteral("plasma"));
  ASSERT_TRUE(scholar.RunQuery());
  EXPECT_EQ(scholar.ResultsCount(), 30);

  // A later page's total text counts for nothing.
  m_server.Serve(kPath, HttpResponse::Ok(Page("9,999")));
  EXPECT_TRUE(scholar.LoadMoreResults());
  EXPECT_EQ(scholar.ResultsCount(), 30);
  // The first LoadMoreResults asks for start 50 although 50 already passes the total of 30. The
  // second call sends nothing, as the two recorded targets show.
  EXPECT_FALSE(scholar.LoadMoreResults());
  EXPECT_EQ(Targets(), QStringList({Target(0, "plasma"), Target(50, "plasma")}));

  // The same term in other letter case keeps the place; another term starts over.
  scholar.setQuery(QStringLiteral("PLASMA"));
  EXPECT_EQ(scholar.ResultsCount(), 30);
  scholar.setQuery(QStringLiteral("serum"));
  // A different term drops the count to zero before any request is sent.
  EXPECT_EQ(scholar.ResultsCount(), 0);
  ASSERT_TRUE(scholar.RunQuery());
  EXPECT_EQ(Targets().last(), Target(0, "serum"));
  // The 9,999 still being served now counts, because it is the first page of a new term.
  EXPECT_EQ(scholar.ResultsCount(), 9999);
}

TEST_F(GoogleScholarTest, AFailedPageKeepsTheAdvancedStartAndEmptiesEarlierResults) {
  m_server.Enqueue(kPath, HttpResponse::Ok(Page("500", kHits)));
  m_server.Enqueue(kPath, HttpResponse::Status(503, Page("500", kHits)));
  m_server.Serve(kPath, HttpResponse::Ok(Page("500", kHits)));
  clsGoogleScholar scholar(m_server.BaseAddress());
  scholar.setQuery(QStringLiteral("plasma"));
  ASSERT_TRUE(scholar.RunQuery());
  const auto earlier = scholar.Results();
  ASSERT_FALSE(earlier->isEmpty());

  // The failed page empties, in place, the very list object that Results returned earlier, rather
  // than only replacing it.
  EXPECT_FALSE(scholar.LoadMoreResults());
  EXPECT_TRUE(earlier->isEmpty());
  EXPECT_TRUE(scholar.Results()->isEmpty());
  EXPECT_EQ(scholar.ResultsCount(), 500);
  EXPECT_TRUE(scholar.LoadMoreResults());
  // The retry asks for start 100, not 50: the start moved on before the failed request and stayed
  // there.
  EXPECT_EQ(Targets().last(), Target(100, "plasma"));
  EXPECT_EQ(scholar.Results()->size(), 4);
}

TEST_F(GoogleScholarTest, ClampsATotalBeyond32Bits) {
  m_server.Serve(kPath, HttpResponse::Ok(Page("99,999,999,999")));
  clsGoogleScholar scholar(m_server.BaseAddress());
  scholar.setQuery(QStringLiteral("all"));
  ASSERT_TRUE(scholar.RunQuery());
  // 99,999,999,999 does not fit an int, so the count is clamped to INT_MAX.
  EXPECT_EQ(scholar.ResultsCount(), INT_MAX);
}

// The four output arguments are in and out: "(kept)" and -1 mark fields the line gives no value
// for, which keep what the caller held. Fields are split only at " - ", so the hyphens in "X-Y Z"
// and "2-D" stay inside. "X Y - , 2001" gives an empty journal, and a year too large for an int
// becomes INT_MAX.
TEST(GoogleScholarText, SplitsPublicationLines) {
  const struct {
    const char* line;
    const char* authors;
    const char* journal;
    int year;
    const char* host;
  } cases[] = {
      {"X Y, Z W - Journal of Examples, 1999 - host", "X Y, Z W", "Journal of Examples", 1999, "host"},
      {"X Y - 2001 - host", "X Y", "", 2001, "host"},
      {"X Y - , 2001 - host", "X Y", "", 2001, "host"},
      {"X Y - host", "X Y", "(kept)", -1, "host"},
      {"X Y", "X Y", "(kept)", -1, "(kept)"},
      {"X-Y Z - Proc. 2-D Imaging - h", "X-Y Z", "Proc. 2-D Imaging", -1, "h"},
      {"A - J, 99999999999 - h", "A", "J", INT_MAX, "h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    QString authors = QStringLiteral("(kept)");
    QString journal = QStringLiteral("(kept)");
    QString host = QStringLiteral("(kept)");
    int year = -1;
    clsGoogleScholar::ParsePublicationInfo(QString::fromUtf8(c.line), authors, journal, year, host);
    EXPECT_EQ(authors, QString::fromUtf8(c.authors));
    EXPECT_EQ(journal, QString::fromUtf8(c.journal));
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(host, QString::fromUtf8(c.host));
  }
}

// Trailing dots and the blanks around them are removed ("Ends. Here." gives "Ends. Here"). A
// snippet of nothing but dots keeps them, so " ... " gives "...".
TEST(GoogleScholarText, TrimsSnippets) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {" Plasma cells are good ... ", "Plasma cells are good"},
      {"No period  ", "No period"},
      {"Ends. Here.", "Ends. Here"},
      {" ... ", "..."},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(clsGoogleScholar::TrimAbstract(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
  }
}

}  // namespace
