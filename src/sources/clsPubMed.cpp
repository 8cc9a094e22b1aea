#include "sources/clsPubMed.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QRegularExpression>

#include "foundation/XmlNesting.h"

namespace {

const QString kCookieFile = QStringLiteral("pubmed_cookie.txt");

bool SameName(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// An element's value is its whole text, markup inside it included, so that a
// title with <i> or <sup> arrives whole. An element without child nodes gives
// no value, and the field it would set keeps what it holds.
bool ReadValue(const QDomNode& node, QString& value) {
  if (node.isNull() || !node.hasChildNodes()) return false;
  value = node.toElement().text();
  return true;
}

QString ValueOrEmpty(const QDomNode& node) {
  QString value;
  ReadValue(node, value);
  return value;
}

// Calls fn for every element child of node, in document order.
template <typename Fn>
void ForEachElement(const QDomNode& node, Fn fn) {
  for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
    if (child.isElement()) fn(child, child.localName());
  }
}

}  // namespace

clsPubMed::clsPubMed(const QString& baseAddress) : clsCurlClient(baseAddress) {}

QString clsPubMed::DataSourceName() const { return QStringLiteral("PubMed"); }

QString clsPubMed::Query() const { return m_sQuery; }

void clsPubMed::setQuery(const QString& term) {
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
  if (qint64(m_iStart) + kPageSize >= m_iTotalResultsCt) return false;
  m_iStart += kPageSize;
  return RunQuery();
}

bool clsPubMed::ESearch() {
  ClearResults();
  const QString request =
      QStringLiteral("/entrez/eutils/esearch.fcgi?db=pubmed&retmax=1&usehistory=y&sort=pub+date"
                     "&term=") +
      EncodeURLComponent(m_sQuery);
  if (!PerformRequest(request, kCookieFile)) return false;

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
  if (m_sQueryKey.isEmpty() || m_sWebEnv.isEmpty()) return false;
  const QString request = QStringLiteral("/entrez/eutils/efetch.fcgi?rettype=xml&retmode=xml&retstart=") +
                          QString::number(m_iStart) + QStringLiteral("&retmax=") +
                          QString::number(kPageSize) + QStringLiteral("&db=pubmed&query_key=") +
                          EncodeURLComponent(m_sQueryKey) + QStringLiteral("&WebEnv=") +
                          EncodeURLComponent(m_sWebEnv);
  if (!PerformRequest(request, kCookieFile)) return false;

  clsSearchResultList results;
  QString cause;
  if (!ParseResult(RawData(), results, &cause)) return Failed(cause);
  m_aroResult = std::make_shared<clsSearchResultList>(std::move(results));
  return true;
}

bool clsPubMed::ParseResult(const QByteArray& xml, clsSearchResultList& results, QString* cause) {
  results.clear();
  const auto refuse = [cause](const QString& why) {
    if (cause) *cause = why;
    return false;
  };
  // The answer is read as UTF-8 whatever it declares; the bound is checked
  // on that very text, and text the check cannot read to its end is refused
  // too, so that no depth passes unseen into the document tree.
  const QString text = QString::fromUtf8(xml);
  const XmlNesting::Reading reading = XmlNesting::Read(text, kMaxElementDepth);
  if (reading.lineTooDeep != 0) {
    return refuse(QStringLiteral("the answer nests its elements deeper than %1 at line %2")
                      .arg(kMaxElementDepth)
                      .arg(reading.lineTooDeep));
  }
  if (!reading.error.isEmpty()) return refuse(QStringLiteral("the answer is no XML (%1)").arg(reading.error));
  QDomDocument document;
  if (!document.setContent(text, true)) return refuse(QStringLiteral("the answer is no XML"));
  const QDomNode set = FindChildNode(document, QStringLiteral("PubmedArticleSet"));
  if (!set.isNull()) results = WalkPubmedArticleSet(set);
  return true;
}

QDomNode clsPubMed::FindChildNode(const QDomNode& node, const QString& name) {
  for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
    if (child.isElement() && SameName(child.localName(), name)) return child;
  }
  return QDomNode();
}

clsSearchResultList clsPubMed::WalkPubmedArticleSet(const QDomNode& node) {
  clsSearchResultList results;
  ForEachElement(node, [&](const QDomNode& child, const QString& name) {
    if (!SameName(name, QStringLiteral("PubmedArticle"))) return;
    if (clsSearchResultPtr result = WalkPubmedArticle(child)) results.append(result);
  });
  return results;
}

clsSearchResultPtr clsPubMed::WalkPubmedArticle(const QDomNode& node) {
  const QDomNode citation = FindChildNode(node, QStringLiteral("MedlineCitation"));
  if (citation.isNull()) return nullptr;
  return WalkMedlineCitation(citation);
}

clsSearchResultPtr clsPubMed::WalkMedlineCitation(const QDomNode& node) {
  auto result = std::make_shared<clsSearchResult>();
  ForEachElement(node, [&](const QDomNode& child, const QString& name) {
    if (SameName(name, QStringLiteral("PMID"))) {
      result->sDocumentSource = QStringLiteral("PubMed");
      ReadValue(child, result->sDocumentIdentifier);
    } else if (SameName(name, QStringLiteral("Article"))) {
      WalkArticle(child, *result);
    }
  });
  return result;
}

void clsPubMed::WalkArticle(const QDomNode& node, clsSearchResult& result) {
  ForEachElement(node, [&](const QDomNode& child, const QString& name) {
    if (SameName(name, QStringLiteral("Journal"))) {
      WalkJournal(child, result);
    } else if (SameName(name, QStringLiteral("ArticleTitle"))) {
      ReadValue(child, result.sTitle);
    } else if (SameName(name, QStringLiteral("Pagination"))) {
      ReadValue(FindChildNode(child, QStringLiteral("MedlinePgn")), result.sPages);
    } else if (SameName(name, QStringLiteral("Abstract"))) {
      // A structured abstract keeps every section, in order, separated by a
      // blank line.
      QStringList sections;
      ForEachElement(child, [&](const QDomNode& part, const QString& partName) {
        QString text;
        if (SameName(partName, QStringLiteral("AbstractText")) && ReadValue(part, text)) {
          sections.append(text);
        }
      });
      if (!sections.isEmpty()) result.sAbstract = sections.join(QStringLiteral("\n\n"));
    } else if (SameName(name, QStringLiteral("AuthorList"))) {
      result.arsAuthor = WalkAuthorList(child);
    }
  });
}

void clsPubMed::WalkJournal(const QDomNode& node, clsSearchResult& result) {
  ForEachElement(node, [&](const QDomNode& child, const QString& name) {
    if (SameName(name, QStringLiteral("Title"))) {
      ReadValue(child, result.sJournal);
    } else if (SameName(name, QStringLiteral("ISOAbbreviation"))) {
      ReadValue(child, result.sJournalAbbreviation);
    } else if (SameName(name, QStringLiteral("JournalIssue"))) {
      ReadValue(FindChildNode(child, QStringLiteral("Volume")), result.sVolume);
      ReadValue(FindChildNode(child, QStringLiteral("Issue")), result.sIssue);
      QString year;
      const QDomNode pubDate = FindChildNode(child, QStringLiteral("PubDate"));
      if (!pubDate.isNull() && ReadValue(FindChildNode(pubDate, QStringLiteral("Year")), year)) {
        result.iYear = ReadDecimal(year);
      }
    }
  });
}

QStringList clsPubMed::WalkAuthorList(const QDomNode& node) {
  QStringList authors;
  ForEachElement(node, [&](const QDomNode& child, const QString& name) {
    if (!SameName(name, QStringLiteral("Author"))) return;
    authors.append(ValueOrEmpty(FindChildNode(child, QStringLiteral("LastName"))) +
                   QStringLiteral(", ") +
                   ValueOrEmpty(FindChildNode(child, QStringLiteral("ForeName"))));
  });
  return authors;
}
