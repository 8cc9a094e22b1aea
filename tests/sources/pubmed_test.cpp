#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "sources/clsPubMed.h"
#include "sources/clsPubMedAnswerReader.h"
#include "sources_fixture.h"

namespace {

using testsupport::HttpResponse;

const QString kSearch = QStringLiteral("/entrez/eutils/esearch.fcgi");
const QString kFetch = QStringLiteral("/entrez/eutils/efetch.fcgi");

QByteArray SearchAnswer(const QByteArray& count, const QByteArray& key = "1",
                        const QByteArray& webEnv = "WE1") {
  // As the service writes it: the identifiers and the translation (with a
  // Count of its own) follow on further lines.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
         "<!DOCTYPE eSearchResult PUBLIC \"-//NLM//DTD esearch 20060628//EN\" "
         "\"https://eutils.ncbi.nlm.nih.gov/eutils/dtd/20060628/esearch.dtd\">\n"
         "<eSearchResult><Count>" + count + "</Count><RetMax>1</RetMax><RetStart>0</RetStart>\n"
         "<QueryKey>" + key + "</QueryKey><WebEnv>" + webEnv + "</WebEnv>\n"
         "<IdList>\n<Id>31452104</Id>\n</IdList><TranslationStack><TermSet><Count>7</Count>"
         "</TermSet></TranslationStack></eSearchResult>\n";
}

// Two full records around an article without a citation, which gives none.
const QByteArray kArticles = R"(<?xml version="1.0" ?>
<!DOCTYPE PubmedArticleSet PUBLIC "-//NLM//DTD PubMedArticle, 1st January 2019//EN" "https://dtd.nlm.nih.gov/ncbi/pubmed/out/pubmed_190101.dtd">
<PubmedArticleSet>
<PubmedArticle>
  <MedlineCitation Status="MEDLINE" Owner="NLM">
    <PMID Version="1">31452104</PMID>
    <Article PubModel="Print">
      <Journal>
        <ISSN IssnType="Electronic">1476-4687</ISSN>
        <JournalIssue CitedMedium="Internet">
          <Volume>572</Volume>
          <Issue>7769</Issue>
          <PubDate><Year>2019</Year><Month>Aug</Month></PubDate>
        </JournalIssue>
        <Title>Nature</Title>
        <ISOAbbreviation>Nat.</ISOAbbreviation>
      </Journal>
      <ArticleTitle>Role of <i>Escherichia coli</i> in CO<sub>2</sub> &amp; café uptake</ArticleTitle>
      <Pagination><MedlinePgn>451-455</MedlinePgn></Pagination>
      <Abstract>
        <AbstractText Label="BACKGROUND">First part.</AbstractText>
        <AbstractText Label="RESULTS">Second &lt;part&gt;.</AbstractText>
      </Abstract>
      <Affiliation>Somewhere</Affiliation>
      <AuthorList CompleteYN="Y">
        <Author><LastName>Müller</LastName><ForeName>Anna B</ForeName><Initials>AB</Initials></Author>
        <Author><LastName>Smith</LastName></Author>
        <Author><CollectiveName>Study Group</CollectiveName></Author>
      </AuthorList>
    </Article>
  </MedlineCitation>
</PubmedArticle>
<PubmedArticle><PubmedData><History/></PubmedData></PubmedArticle>
<PubmedArticle>
  <MedlineCitation>
    <Article>
      <Journal>
        <JournalIssue><Volume/><PubDate><MedlineDate>1998 Dec-1999 Jan</MedlineDate></PubDate></JournalIssue>
        <Title>J Two</Title>
      </Journal>
      <ArticleTitle>Second</ArticleTitle>
    </Article>
  </MedlineCitation>
</PubmedArticle>
</PubmedArticleSet>
)";

// A record whose title holds markup nested to the given depth of the whole
// answer (the title itself lies at depth 5), "deep" innermost.
QByteArray NestedTitle(int depth) {
  const int levels = depth - 5;
  return "<PubmedArticleSet><PubmedArticle><MedlineCitation><Article><ArticleTitle>" +
         QByteArray("<i>").repeated(levels) + "deep" + QByteArray("</i>").repeated(levels) +
         "</ArticleTitle></Article></MedlineCitation></PubmedArticle></PubmedArticleSet>";
}

QByteArray ArticleSet(const QByteArray& content) {
  return "<PubmedArticleSet>" + content + "</PubmedArticleSet>";
}

// An answer of about the given length (by default 31 MiB, within the answer
// bound) whose article set holds the unit repeated.
QByteArray AnswerOf(const QByteArray& unit, qint64 length = 31 * 1024 * 1024) {
  return ArticleSet(unit.repeated((length - ArticleSet("").size()) / unit.size()));
}

// Whether the process runs under a sanitizer, whose own bookkeeping makes its
// memory no measure of the program's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The peak of the process's resident memory (VmHWM), in bytes; -1 when it
// cannot be read.
qint64 PeakMemory() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  }
  return -1;
}

// Has the peak start anew from the memory resident now; false where the
// system does not allow it.
bool RestartPeakMemory() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

class PubMedTest : public OnlineSourceTest {
 protected:
  // A search with this total, key "1" and WebEnv "WE1", and a page of articles.
  void ServeArticles(const QByteArray& total) {
    m_server.Serve(kSearch, HttpResponse::Ok(SearchAnswer(total)));
    m_server.Serve(kFetch, HttpResponse::Ok(kArticles));
  }
};

QString FetchTarget(int start, const QString& key = "1", const QString& webEnv = "WE1") {
  return kFetch + "?rettype=xml&retmode=xml&retstart=" + QString::number(start) +
         "&retmax=30&db=pubmed&query_key=" + key + "&WebEnv=" + webEnv;
}

TEST_F(PubMedTest, SearchesThenFetchesTheFirstPageAndReadsEveryField) {
  m_server.Serve(kSearch, HttpResponse::Ok(SearchAnswer("1234", "1", "NCID_01+a/b=")));
  HttpResponse fetch = HttpResponse::Ok(kArticles);
  // In pieces, the first of which ends in the middle of a character.
  fetch.pieceSize = int(kArticles.indexOf("caf\xc3\xa9") + 4);
  m_server.Serve(kFetch, fetch);

  clsPubMed pubmed(m_server.BaseAddress());
  EXPECT_EQ(pubmed.DataSourceName(), QStringLiteral("PubMed"));
  pubmed.setQuery(QStringLiteral("plasma cells & T"));
  ASSERT_TRUE(pubmed.RunQuery());

  EXPECT_EQ(Targets(),
            QStringList({kSearch + "?db=pubmed&retmax=1&usehistory=y&sort=pub+date"
                                   "&term=plasma%20cells%20%26%20T",
                         FetchTarget(0, "1", "NCID_01%2Ba%2Fb%3D")}));
  EXPECT_EQ(pubmed.ResultsCount(), 1234);
  EXPECT_EQ(pubmed.Query(), QStringLiteral("plasma cells & T"));

  const auto results = pubmed.Results();
  ASSERT_EQ(results->size(), 2);
  const clsSearchResult& first = *results->at(0);
  EXPECT_EQ(first.sDocumentIdentifier, QStringLiteral("31452104"));
  EXPECT_EQ(first.sDocumentSource, QStringLiteral("PubMed"));
  EXPECT_EQ(first.sTitle, QString::fromUtf8("Role of Escherichia coli in CO2 & caf\xc3\xa9 uptake"));
  EXPECT_EQ(first.sPages, QStringLiteral("451-455"));
  EXPECT_EQ(first.sAbstract, QStringLiteral("First part.\n\nSecond <part>."));
  EXPECT_EQ(first.arsAuthor,
            QStringList({QString::fromUtf8("M\xc3\xbcller, Anna B"), "Smith, ", ", "}));
  EXPECT_EQ(first.sJournal, QStringLiteral("Nature"));
  EXPECT_EQ(first.sJournalAbbreviation, QStringLiteral("Nat."));
  EXPECT_EQ(first.sVolume, QStringLiteral("572"));
  EXPECT_EQ(first.sIssue, QStringLiteral("7769"));
  EXPECT_EQ(first.iYear, 2019);
  EXPECT_EQ(first.iCitations, 0);
  EXPECT_EQ(first.sURL, QString());

  const clsSearchResult& second = *results->at(1);
  EXPECT_EQ(second.sDocumentIdentifier, QString());
  EXPECT_EQ(second.sDocumentSource, QString());
  EXPECT_EQ(second.sTitle, QStringLiteral("Second"));
  EXPECT_EQ(second.sJournal, QStringLiteral("J Two"));
  EXPECT_EQ(second.sVolume, QString());
  EXPECT_EQ(second.iYear, 0);
  EXPECT_TRUE(second.arsAuthor.isEmpty());
}

TEST_F(PubMedTest, PagesThroughTheTotalInStepsOfThirty) {
  const struct {
    const char* total;
    QList<int> fetched;  // positions fetched by LoadMoreResults until it gives False
  } cases[] = {
      {"0", {}},
      {"30", {}},
      {"31", {30}},
      {"61", {30, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    m_server.ClearRequests();
    ServeArticles(c.total);
    clsPubMed pubmed(m_server.BaseAddress());
    pubmed.setQuery(QStringLiteral("term"));
    ASSERT_TRUE(pubmed.RunQuery());
    EXPECT_EQ(pubmed.ResultsCount(), QByteArray(c.total).toInt());
    for (int start : c.fetched) {
      EXPECT_TRUE(pubmed.LoadMoreResults());
      EXPECT_EQ(Targets().last(), FetchTarget(start));
    }
    const qsizetype requests = Targets().size();
    EXPECT_FALSE(pubmed.LoadMoreResults());
    EXPECT_EQ(Targets().size(), requests);  // nothing requested
    EXPECT_EQ(Targets().size(), 2 + c.fetched.size());
    EXPECT_EQ(pubmed.Results()->size(), 2);  // the last page read stays
  }
}

TEST_F(PubMedTest, OnlyADifferentTermStartsANewSearch) {
  ServeArticles("100");
  clsPubMed pubmed(m_server.BaseAddress());
  pubmed.setQuery(QStringLiteral("alpha"));
  ASSERT_TRUE(pubmed.RunQuery());
  ASSERT_TRUE(pubmed.LoadMoreResults());

  // The same term in other letter case changes nothing: the held page again.
  m_server.ClearRequests();
  pubmed.setQuery(QStringLiteral("ALPHA"));
  EXPECT_EQ(pubmed.Query(), QStringLiteral("alpha"));
  ASSERT_TRUE(pubmed.RunQuery());
  EXPECT_EQ(Targets(), QStringList{FetchTarget(30)});

  m_server.ClearRequests();
  m_server.Serve(kSearch, HttpResponse::Ok(SearchAnswer("5", "2", "WE2")));
  pubmed.setQuery(QStringLiteral("beta"));
  EXPECT_EQ(pubmed.ResultsCount(), 0);
  ASSERT_TRUE(pubmed.RunQuery());
  EXPECT_EQ(Targets(), QStringList({kSearch + "?db=pubmed&retmax=1&usehistory=y&sort=pub+date"
                                              "&term=beta",
                                    FetchTarget(0, "2", "WE2")}));
  EXPECT_EQ(pubmed.ResultsCount(), 5);
}

TEST_F(PubMedTest, ReportsEveryBrokenAnswerAsFailure) {
  HttpResponse truncatedTransfer = HttpResponse::Ok(kArticles.left(200));
  truncatedTransfer.declaredLength = kArticles.size();
  HttpResponse stall;
  stall.stall = true;
  const HttpResponse good = HttpResponse::Ok(SearchAnswer("40"));

  const struct {
    const char* name;
    HttpResponse search;
    HttpResponse fetch;
    bool ok;
    int total;  // afterwards
    qsizetype records;
  } cases[] = {
      {"search error status", HttpResponse::Status(500, SearchAnswer("40")), {}, false, 0, 0},
      {"search error page", HttpResponse::Ok("<eSearchResult><ERROR>Empty term</ERROR>"), {}, false, 0, 0},
      {"search keys out of order",
       HttpResponse::Ok("<Count>4</Count><WebEnv>W</WebEnv><QueryKey>1</QueryKey>"), {}, false, 0, 0},
      {"search stalls", stall, {}, false, 0, 0},
      {"fetch error status", good, HttpResponse::Status(503, kArticles), false, 40, 0},
      {"fetch stalls", good, stall, false, 40, 0},
      {"fetch transfer cut short", good, truncatedTransfer, false, 40, 0},
      {"fetch XML cut short", good, HttpResponse::Ok(kArticles.left(kArticles.size() / 2)), false, 40, 0},
      {"fetch not XML", good, HttpResponse::Ok("<html><body>Oops</p>"), false, 40, 0},
      {"fetch empty", good, HttpResponse::Ok(""), false, 40, 0},
      {"fetch nested 100000 deep", good, HttpResponse::Ok(NestedTitle(100000)), false, 40, 0},
      {"fetch without an article set", good,
       HttpResponse::Ok("<eFetchResult><ERROR>Unable to obtain query #1</ERROR></eFetchResult>"),
       true, 40, 0},
      {"article set below the root", good,
       HttpResponse::Ok("<Wrapper>" + kArticles.mid(kArticles.indexOf("<PubmedArticleSet>")) +
                        "</Wrapper>"),
       true, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.Serve(kSearch, HttpResponse::Ok(SearchAnswer("3", "9", "OLD")));
    m_server.Serve(kFetch, HttpResponse::Ok(kArticles));
    clsPubMed pubmed(m_server.BaseAddress());
    pubmed.setStallTimeout(1);
    pubmed.setQuery(QStringLiteral("earlier"));
    ASSERT_TRUE(pubmed.RunQuery());
    const auto earlier = pubmed.Results();
    ASSERT_EQ(earlier->size(), 2);

    m_server.Enqueue(kSearch, c.search);
    if (c.total != 0) m_server.Enqueue(kFetch, c.fetch);
    m_server.ClearRequests();
    pubmed.setQuery(QStringLiteral("later"));
    EXPECT_EQ(pubmed.RunQuery(), c.ok);
    // Each failure says why; the index thread logs it.
    EXPECT_EQ(pubmed.LastError().isEmpty(), c.ok) << pubmed.LastError().toStdString();
    EXPECT_EQ(pubmed.ResultsCount(), c.total);
    EXPECT_EQ(pubmed.Results()->size(), c.records);
    EXPECT_TRUE(earlier->isEmpty());
    const bool searched = c.total != 0;
    EXPECT_EQ(Targets().size(), searched ? 2 : 1);

    // A failed fetch keeps the search: trying again fetches without searching.
    if (searched) {
      m_server.ClearRequests();
      EXPECT_TRUE(pubmed.RunQuery());
      EXPECT_EQ(Targets(), QStringList{FetchTarget(0)});
      EXPECT_EQ(pubmed.Results()->size(), 2);
    }
  }
}

// Stopped while its answer arrives, a query ends and says that it was
// stopped: it neither succeeds nor fails, and reads nothing of the answer.
TEST_F(PubMedTest, AQueryStoppedWhileItsAnswerArrivesOrIsReadSaysSo) {
  const QByteArray answer = AnswerOf("<a/>", 4 * 1024 * 1024);
  const struct {
    const char* name;
    bool restSent;
  } cases[] = {
      // Only the stop ends the wait for the rest.
      {"with half of it on the way", false},
      // Heard by the transfer, or by the reading before its first token.
      {"with its last piece on the way", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.ClearRequests();
    m_server.Serve(kSearch, HttpResponse::Ok(SearchAnswer("1")));
    std::atomic<bool> stop{false};
    HttpResponse fetch = HttpResponse::Ok(answer);
    fetch.pieceSize = int(answer.size() + 1) / 2;
    fetch.beforePiece = [&stop, rest = c.restSent](qint64 sent) {
      if (sent == 0) return true;
      stop = true;
      return rest;
    };
    m_server.Serve(kFetch, fetch);
    clsPubMed pubmed(m_server.BaseAddress());
    pubmed.setAbortFlag(&stop);
    pubmed.setQuery(QStringLiteral("term"));

    EXPECT_FALSE(pubmed.RunQuery());
    EXPECT_TRUE(pubmed.Stopped());
    EXPECT_EQ(pubmed.LastError(), QStringLiteral("given up"));
    EXPECT_TRUE(pubmed.Results()->isEmpty());
    EXPECT_EQ(pubmed.AnswerBytesRead(), 0);
    EXPECT_EQ(Targets().size(), 2);
    EXPECT_EQ(pubmed.ResultsCount(), 1);
  }
}

TEST_F(PubMedTest, ClampsATotalBeyond32Bits) {
  ServeArticles("99999999999");
  clsPubMed pubmed(m_server.BaseAddress());
  pubmed.setQuery(QStringLiteral("everything"));
  ASSERT_TRUE(pubmed.RunQuery());
  EXPECT_EQ(pubmed.ResultsCount(), INT_MAX);
  EXPECT_TRUE(pubmed.LoadMoreResults());
  EXPECT_EQ(Targets().last(), FetchTarget(30));
}

TEST(PubMedParse, LaterValuesWinAndEmptyElementsKeepWhatIsHeld) {
  const QByteArray xml = R"(<PubmedArticleSet><PubmedArticle><MedlineCitation>
    <PMID>1</PMID><PMID>2</PMID>
    <Article>
      <ArticleTitle>Old</ArticleTitle><ArticleTitle/><ArticleTitle>New</ArticleTitle>
      <Journal><JournalIssue><Volume>5</Volume><Volume>6</Volume><PubDate><Year>1999x</Year></PubDate></JournalIssue></Journal>
      <Journal><JournalIssue><Volume/><Issue>2</Issue></JournalIssue></Journal>
      <Abstract><AbstractText>Kept</AbstractText></Abstract><Abstract><AbstractText/></Abstract>
      <AuthorList><Author><LastName>A</LastName><ForeName>B</ForeName></Author></AuthorList>
      <AuthorList/>
    </Article>
  </MedlineCitation></PubmedArticle></PubmedArticleSet>)";
  clsSearchResultList results;
  ASSERT_TRUE(clsPubMed::ParseResult(xml, results));
  ASSERT_EQ(results.size(), 1);
  const clsSearchResult& record = *results[0];
  EXPECT_EQ(record.sDocumentIdentifier, QStringLiteral("2"));
  EXPECT_EQ(record.sTitle, QStringLiteral("New"));
  EXPECT_EQ(record.sVolume, QStringLiteral("5"));  // the first Volume of an issue counts
  EXPECT_EQ(record.sIssue, QStringLiteral("2"));
  EXPECT_EQ(record.iYear, 1999);
  EXPECT_EQ(record.sAbstract, QStringLiteral("Kept"));
  EXPECT_TRUE(record.arsAuthor.isEmpty());  // an AuthorList always gives a list
}

// Deep nesting is refused before a document is built of it, which would take
// time growing with more than the square of the depth.
TEST(PubMedParse, AnswersNestedBeyondTheBoundAreRefused) {
  clsSearchResultList results;
  QString cause;
  ASSERT_TRUE(clsPubMed::ParseResult(NestedTitle(clsPubMed::kMaxElementDepth), results, &cause));
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results[0]->sTitle, QStringLiteral("deep"));

  EXPECT_FALSE(clsPubMed::ParseResult(NestedTitle(clsPubMed::kMaxElementDepth + 1), results, &cause));
  EXPECT_TRUE(results.isEmpty());
  EXPECT_EQ(cause, QStringLiteral("the answer nests its elements deeper than 256 at line 1"));

  EXPECT_FALSE(clsPubMed::ParseResult("<PubmedArticleSet><a></b>", results, &cause));
  EXPECT_TRUE(cause.startsWith(QStringLiteral("the answer is no XML (line 1: "))) << cause.toStdString();
}

// However an answer within the size bound is made, reading it takes memory in
// step with its length: no document is built of it, and an answer of far more
// records than a page holds is refused. The peak is not measured under a
// sanitizer.
TEST(PubMedParse, AnswersUpToTheSizeBoundTakeMemoryInStepWithTheirLength) {
  const int levels = clsPubMed::kMaxElementDepth - 1;
  const struct {
    const char* name;
    QByteArray unit;
    bool read;
  } answers[] = {
      {"empty elements", "<a/>", true},
      {"elements nested to the depth bound",
       QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels), true},
      {"small records",
       "<PubmedArticle><MedlineCitation><PMID>31452104</PMID></MedlineCitation></PubmedArticle>",
       false},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.name);
    const QByteArray xml = AnswerOf(a.unit);
    const bool restarted = RestartPeakMemory();
    const qint64 before = PeakMemory();
    QElapsedTimer timer;
    timer.start();
    clsSearchResultList results;
    QString cause;
    EXPECT_EQ(clsPubMed::ParseResult(xml, results, &cause), a.read) << cause.toStdString();
    EXPECT_TRUE(results.isEmpty());
    const qint64 growth = PeakMemory() - before;
    std::printf("%s (%lld bytes): %lld ms, peak %lld MB above the start\n", a.name,
                static_cast<long long>(xml.size()), static_cast<long long>(timer.elapsed()),
                static_cast<long long>(growth / (1024 * 1024)));
    if (restarted && before > 0 && !kSanitized) {
      EXPECT_LT(growth, 300 * 1024 * 1024);
    }
  }
}

// An answer that goes beyond what a page of the service holds is refused, at
// once, whatever it holds; one just at each bound is read. A document type of
// the answer's own could make it stand for gigabytes (entities) or for hours
// of reading (attribute lists), and the service declares none.
TEST(PubMedParse, AnswersBeyondWhatAPageHoldsAreRefused) {
  const QByteArray article =
      "<PubmedArticle><MedlineCitation><PMID>7</PMID></MedlineCitation></PubmedArticle>";
  const auto withAttributes = [&](int count) {
    QByteArray attributes;
    for (int i = 0; i < count; ++i) {
      attributes += " a" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
    }
    return "<PubmedArticleSet>\n<PubmedArticle" + attributes +
           "><MedlineCitation><PMID>7</PMID></MedlineCitation></PubmedArticle></PubmedArticleSet>";
  };
  const QByteArray entities =
      "<!DOCTYPE PubmedArticleSet [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>\n" +
      ArticleSet(QByteArray(article).replace("7", QByteArray("&e;").repeated(10)));
  const struct {
    const char* name;
    QByteArray xml;
    qsizetype records;  // -1: refused
    QString cause;
  } cases[] = {
      {"a page of the most articles", ArticleSet(article.repeated(clsPubMed::kMaxArticles)),
       clsPubMed::kMaxArticles, QString()},
      {"one article more", ArticleSet(article.repeated(clsPubMed::kMaxArticles + 1)), -1,
       QStringLiteral("the answer holds more than 300 articles")},
      {"an element with the most attributes", withAttributes(clsPubMed::kMaxAttributes), 1,
       QString()},
      {"one attribute more", withAttributes(clsPubMed::kMaxAttributes + 1), -1,
       QStringLiteral("the answer gives an element more than 256 attributes at line 2")},
      {"a document type defined elsewhere",
       "<!DOCTYPE PubmedArticleSet PUBLIC \"-//NLM//DTD x//EN\" \"https://x/pubmed[1].dtd\">" +
           ArticleSet(article),
       1, QString()},
      {"entities of the answer's own", entities, -1,
       QStringLiteral("the answer declares markup of its own at line 1")},
      {"attribute defaults of the answer's own",
       "<!DOCTYPE PubmedArticleSet [<!ATTLIST a b CDATA 'x'>]>" + ArticleSet(article), -1,
       QStringLiteral("the answer declares markup of its own at line 1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clsSearchResultList results;
    QString cause;
    EXPECT_EQ(clsPubMed::ParseResult(c.xml, results, &cause), c.records >= 0);
    EXPECT_EQ(results.size(), qMax<qsizetype>(c.records, 0));
    EXPECT_EQ(cause, c.cause);
  }
}

// The answer is read as UTF-8 whatever it declares, and so is the bound
// checked: bytes that a reader of their declared encoding cannot read, or
// that are no UTF-8, hide no depth. Each disguise is read as usual when
// shallow, and refused at once when deep.
TEST(PubMedParse, TheBoundHoldsWhateverTheAnswerDeclaresOrHolds) {
  const struct {
    const char* name;
    QByteArray before;  // the start of the answer, up to its root element
  } disguises[] = {
      {"declared UTF-16 over 8-bit text", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"},
      {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none-such\"?>\n"},
      {"a byte that is no UTF-8 first", "<!-- caf\xe9 -->\n"},
  };
  for (const auto& d : disguises) {
    SCOPED_TRACE(d.name);
    clsSearchResultList results;
    QString cause;
    ASSERT_TRUE(clsPubMed::ParseResult(d.before + NestedTitle(clsPubMed::kMaxElementDepth), results, &cause))
        << cause.toStdString();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0]->sTitle, QStringLiteral("deep"));

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(clsPubMed::ParseResult(d.before + NestedTitle(100000), results, &cause));
    std::printf("%s: refused in %lld ms\n", d.name, static_cast<long long>(timer.elapsed()));
    EXPECT_EQ(cause, QStringLiteral("the answer nests its elements deeper than 256 at line 2"));
    EXPECT_TRUE(results.isEmpty());
  }
}

// Elements are known by their local names, and the answer's namespaces are
// not processed: their declarations are not looked at, so that a name costs
// no more to read however many are in scope, and a prefix declared nowhere,
// or declared as the rules of namespaces forbid, is no fault.
TEST(PubMedParse, NamespacesAreNotProcessed) {
  QByteArray manyInScope;
  for (int e = 0; e < 200; ++e) {
    manyInScope += "<e";
    for (int p = 0; p < clsPubMed::kMaxAttributes; ++p) {
      manyInScope += " xmlns:p" + QByteArray::number(e * clsPubMed::kMaxAttributes + p) + "='u'";
    }
    manyInScope += ">";
  }
  manyInScope += "<p0:i>T</p0:i>" + QByteArray("</e>").repeated(200);
  const struct {
    const char* name;
    QByteArray title;  // the ArticleTitle element
    QString read;
  } cases[] = {
      {"MathML in a title",
       "<ArticleTitle>x <mml:math xmlns:mml='http://www.w3.org/1998/Math/MathML'><mml:mi>y</mml:mi>"
       "</mml:math></ArticleTitle>",
       "x y"},
      {"a field named with a prefix", "<p:ArticleTitle xmlns:p='u'>T</p:ArticleTitle>", "T"},
      {"a prefix declared nowhere", "<p:ArticleTitle>T</p:ArticleTitle>", "T"},
      {"a prefix declared empty", "<ArticleTitle xmlns:p=''>T</ArticleTitle>", "T"},
      {"the prefix xml declared anew", "<ArticleTitle xmlns:xml='u'>T</ArticleTitle>", "T"},
      {"one attribute twice through two prefixes",
       "<ArticleTitle xmlns:p='u' xmlns:q='u' p:a='1' q:a='2'>T</ArticleTitle>", "T"},
      {"51,200 declarations in scope", "<ArticleTitle>" + manyInScope + "</ArticleTitle>", "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clsSearchResultList results;
    QString cause;
    const bool read = clsPubMed::ParseResult(
        "<PubmedArticleSet><PubmedArticle><MedlineCitation><Article>" + c.title +
            "</Article></MedlineCitation></PubmedArticle></PubmedArticleSet>",
        results, &cause);
    EXPECT_TRUE(read) << cause.toStdString();
    if (!read) continue;
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0]->sTitle, c.read);
  }
}

// A stop given before the reading begins is heard before any of the answer
// is decoded for reading; an answer read to its end was decoded whole.
TEST(PubMedParse, AStopIsHeardBeforeTheAnswerIsDecoded) {
  const QByteArray xml = AnswerOf("<a/>", 4 * clsPubMedAnswerReader::kPieceSize);
  std::atomic<bool> stop{true};
  clsSearchResultList results;
  QString cause;
  qint64 bytesRead = -1;
  EXPECT_FALSE(clsPubMed::ParseResult(xml, results, &cause, &stop, &bytesRead));
  EXPECT_EQ(cause, QStringLiteral("given up"));
  EXPECT_EQ(bytesRead, 0);

  stop = false;
  EXPECT_TRUE(clsPubMed::ParseResult(xml, results, &cause, &stop, &bytesRead));
  EXPECT_EQ(bytesRead, xml.size());
}

// The answer is decoded a piece at a time, and what lies across the end of a
// piece reads as it would in one: a character of several bytes, byte order
// marks, and bytes that are no UTF-8; so does a comment over many pieces.
TEST(PubMedParse, WhatLiesAcrossThePiecesOfTheAnswerReadsAsAWhole) {
  const QByteArray before = "<PubmedArticleSet><PubmedArticle><MedlineCitation><Article><ArticleTitle>";
  const QByteArray after = "</ArticleTitle></Article></MedlineCitation></PubmedArticle></PubmedArticleSet>";
  const QByteArray across[] = {
      "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xef\xbb\xbf\xef\xbb\xbf",  // characters, marks
      "\xe9", "\xf0\x9f", "\x80\x80\x80\x80\x80",                              // no UTF-8
  };
  for (const QByteArray& bytes : across) {
    for (int shift = -5; shift <= 2; ++shift) {
      SCOPED_TRACE(bytes.toHex(' ').toStdString() + " at " + std::to_string(shift));
      const QByteArray text =
          QByteArray(clsPubMedAnswerReader::kPieceSize + shift - before.size(), 'x') + bytes + "y";
      clsSearchResultList results;
      ASSERT_TRUE(clsPubMed::ParseResult(before + text + after, results));
      ASSERT_EQ(results.size(), 1);
      EXPECT_EQ(results[0]->sTitle, QString::fromUtf8(text));
    }
  }
  clsSearchResultList results;
  ASSERT_TRUE(clsPubMed::ParseResult(
      before + "t<!--" + QByteArray(40 * clsPubMedAnswerReader::kPieceSize, 'c') + "-->u" + after, results));
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results[0]->sTitle, QStringLiteral("tu"));
}

// What ends a piece of the answer makes no difference to the verdict: read a
// piece at a time, each answer is accepted or refused, for the same cause and
// with the same records, as when it is read in one piece. Each construct is
// put at a few places around the end of the first piece; an answer accepted
// was decoded whole.
TEST(PubMedParse, TheVerdictOnAnAnswerIsTheSameWhereverItsPiecesEnd) {
  const qsizetype piece = clsPubMedAnswerReader::kPieceSize;
  const QByteArray lead = "<PubmedArticleSet><PubmedArticle><MedlineCitation><Article><ArticleTitle>";
  const QByteArray close = "</ArticleTitle></Article></MedlineCitation></PubmedArticle></PubmedArticleSet>";
  const QByteArray blanks(70000, ' ');
  const QByteArray junk = "<html>Service unavailable</html>";
  const struct {
    const char* name;
    QByteArray rest;  // follows the lead and a title of 'x's
    qsizetype at;     // the first piece ends before this byte of rest, give or take 3
    bool accepted;
  } constructs[] = {
      {"the root's end, then blanks", close + blanks, close.size(), true},
      {"the root's end, then a newline", close + "\n", close.size(), true},
      {"the root's end, then a comment", close + "\n<!-- c -->\n", close.size(), true},
      {"the root's end, then blanks and junk", close + blanks + junk, close.size(), false},
      {"the root's end and blanks, then junk", close + "\n\n" + junk, close.size() + 2, false},
      {"the root's end, then text", close + " x", close.size(), false},
      {"the root's end, then a second root", close + "<PubmedArticleSet/>", close.size(), false},
      {"]]> in a title", "a]]>b" + close, 2, false},
      {"]]]> in a title", "a]]]>b" + close, 3, false},
      {"]] and ]> in a title", "a]]b]>c" + close, 3, true},
      {"a CDATA section's end", "<![CDATA[a]]>b" + close, 11, true},
      {"a CDATA section holding ]", "<![CDATA[a]]]>b" + close, 12, true},
      {"an entity reference", "a&amp;b" + close, 3, true},
      {"an end tag", "a" + close, 3, true},
      {"a line's end of two characters", "a\r\nb" + close, 2, true},
      {"a character reference", "a&#x20AC;b" + close, 4, true},
      {"blanks, then text", "</ArticleTitle><ArticleTitle>  \t  t" + close, 33, true},
      {"a comment", "a<!--c-->b" + close, 4, true},
  };
  struct Answer {
    std::string name;
    QByteArray xml;
    bool accepted;
  };
  std::vector<Answer> answers;
  for (const auto& c : constructs) {
    for (qsizetype shift = -3; shift <= 3; ++shift) {
      const qsizetype title = piece + shift - lead.size() - c.at;
      answers.push_back({std::string(c.name) + " at " + std::to_string(shift),
                         lead + QByteArray(title, 'x') + c.rest, c.accepted});
    }
  }
  // A page that the service cut short with a message of its own.
  const QByteArray record =
      "<PubmedArticle><MedlineCitation><PMID>7</PMID><Article><ArticleTitle>T</ArticleTitle>"
      "</Article></MedlineCitation></PubmedArticle>\n";
  answers.push_back({"30 records, then 70,000 blanks and junk",
                     ArticleSet(record.repeated(30)) + blanks + junk, false});

  struct Verdict {
    bool accepted;
    std::string cause;
    QStringList titles;
    qsizetype bytesRead;
  };
  const auto read = [](const QByteArray& xml, qsizetype pieceSize) {
    clsPubMedAnswerReader reader(xml, nullptr, pieceSize);
    clsSearchResultList results;
    QString cause;
    Verdict verdict{reader.Read(results, cause), cause.toStdString(), {}, reader.BytesRead()};
    for (const auto& result : results) verdict.titles.append(result->sTitle);
    return verdict;
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.name);
    const Verdict whole = read(a.xml, a.xml.size());
    ASSERT_EQ(whole.accepted, a.accepted) << whole.cause;
    const Verdict inPieces = read(a.xml, piece);
    EXPECT_EQ(inPieces.accepted, whole.accepted);
    EXPECT_EQ(inPieces.cause, whole.cause);
    EXPECT_TRUE(inPieces.titles == whole.titles) << inPieces.titles.size() << " records";
    if (inPieces.accepted) {
      EXPECT_EQ(inPieces.bytesRead, a.xml.size());
    }
  }
}

}  // namespace
