/*
 * Searches PubMed in two steps. ESearch stores the hit count and the history-server keys, and
 * EFetch asks for one page of records, starting at m_iStart, with those keys. RunQuery runs
 * ESearch only while a key is missing, so paging reuses the same search. setQuery drops the keys
 * and the paging state when the term changes. LoadMoreResults advances m_iStart by one page. Each
 * parsed page replaces m_aroResult.
 */
#include "sources/clsPubMed.h"

#include <QRegularExpression>

#include "sources/clsPubMedAnswerReader.h"

namespace {

const QString kCookieFile = QStringLiteral("pubmed_cookie.txt");

bool SameName(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

}  // namespace

clsPubMed::clsPubMed(const QString& baseAddress) : clsCurlClient(baseAddress) {}

QString clsPubMed::DataSourceName() const { return QStringLiteral("PubMed"); }

QString clsPubMed::Query() const { return m_sQuery; }

void clsPubMed::setQuery(const QString& term) {
  // Letter case is ignored, so a term that differs only in case keeps the history keys and the
  // current page.
  if (SameName(term, m_sQuery)) return;
  m_sWebEnv.clear();
  m_sQueryKey.clear();
  m_iStart = 0;
  m_iTotalResultsCt = 0;
  m_sQuery = term;
}

std::shared_ptr<clsSearchResultList> clsPubMed::Results() const { return m_aroResult; }

int clsPubMed::ResultsCount() const { return m_iTotalResultsCt; }

bool clsPubMed::RunQuery() {
  if (m_sQueryKey.isEmpty() || m_sWebEnv.isEmpty()) {
    if (!ESearch()) return false;
  }
  return EFetch();
}

bool clsPubMed::LoadMoreResults() {
  // Widened before the addition so that it cannot overflow. With 60 hits and m_iStart at 30, 30 +
  // 30 >= 60 means there is no next page; with 61 hits, m_iStart becomes 60 and fetches the last
  // hit.
  if (qint64(m_iStart) + kPageSize >= m_iTotalResultsCt) return false;
  m_iStart += kPageSize;
  return RunQuery();
}

bool clsPubMed::ESearch() {
  ClearResults();
  // retmax=1 keeps the search answer small: only the count and the history keys are used, and the
  // records come through efetch.
  const QString request =
      QStringLiteral("/entrez/eutils/esearch.fcgi?db=pubmed&retmax=1&usehistory=y&sort=pub+date"
                     "&term=") +
      EncodeURLComponent(m_sQuery);
  if (!PerformRequest(request, kCookieFile)) return false;

  // The three elements must appear in this order. DotMatchesEverything lets ".*" cross line
  // breaks, and the static pattern is compiled only once.
  static const QRegularExpression pattern(
      QStringLiteral("<Count>(\\d+)</Count>.*<QueryKey>(\\d+)</QueryKey>.*<WebEnv>(\\S+?)</WebEnv>"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(RawData()));
  if (!match.hasMatch()) return Failed(QStringLiteral("the search answer holds no result count"));
  m_iTotalResultsCt = ReadDecimal(match.capturedView(1));
  m_sQueryKey = match.captured(2);
  m_sWebEnv = match.captured(3);
  return true;
}

bool clsPubMed::EFetch() {
  ClearResults();
  // Reset before any early return, so a request that fails reports no bytes read.
  m_iAnswerBytesRead = 0;
  if (m_sQueryKey.isEmpty() || m_sWebEnv.isEmpty()) return false;
  const QString request = QStringLiteral("/entrez/eutils/efetch.fcgi?rettype=xml&retmode=xml&retstart=") +
                          QString::number(m_iStart) + QStringLiteral("&retmax=") +
                          QString::number(kPageSize) + QStringLiteral("&db=pubmed&query_key=") +
                          EncodeURLComponent(m_sQueryKey) + QStringLiteral("&WebEnv=") +
                          EncodeURLComponent(m_sWebEnv);
  if (!PerformRequest(request, kCookieFile)) return false;

  const QByteArray answer = RawData(AbortFlag());
  // A stop asked during the download ends the call before any parsing.
  if (StopAsked()) return GiveUp();
  clsSearchResultList results;
  QString cause;
  if (!ParseResult(answer, results, &cause, AbortFlag(), &m_iAnswerBytesRead)) {
    // Stopped while it was read, the answer is given up, not found wanting.
    return StopAsked() ? GiveUp() : Failed(cause);
  }
  // A new list is allocated, so a list already returned by Results() keeps its contents.
  m_aroResult = std::make_shared<clsSearchResultList>(std::move(results));
  return true;
}

bool clsPubMed::ParseResult(const QByteArray& xml, clsSearchResultList& results, QString* cause,
                            const std::atomic<bool>* stop, qint64* bytesRead) {
  results.clear();
  // The answer is read as UTF-8 whatever it declares.
  clsPubMedAnswerReader reader(xml, stop);
  QString why;
  const bool read = reader.Read(results, why);
  // Reported even when the read fails, so AnswerBytesRead shows how far it got.
  if (bytesRead) *bytesRead = reader.BytesRead();
  if (read) return true;
  if (cause) *cause = why;
  return false;
}
