/*
 * Searches a scholar results page over clsCurlClient and turns each HTML answer into search
 * records. RunQuery builds the request from the held term and paging position and fetches it.
 * ParseResponse then tokenizes the page, reads the total from a first page, and cuts the tokens
 * into hit blocks, each opened by a div of class gs_r. ParseResult walks a block in a fixed order,
 * taking the title link, the gs_a line, the snippet and then the footer links, each stage resuming
 * where the last stopped. setQuery and LoadMoreResults keep the paging position and the total in
 * step.
 */
#include "sources/clsGoogleScholar.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

// Passed to every request, so the service's cookies are read and written back in the
// application-data folder on each page fetched.
const QString kCookieFile = QStringLiteral("scholar_cookie.txt");

bool SameText(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A token is named X when its sTag is X; tokens that are no tag carry the
// name of the tag read last before them.
bool Named(const clsHtmlToken& token, const QString& name) { return SameText(token.sTag, name); }

bool IsTag(const clsHtmlToken& token) {
  return token.iType == clsHtmlToken::kStartTag || token.iType == clsHtmlToken::kEndTag;
}

QString DecodedText(const clsHtmlToken& token) {
  return clsHtmlTokenizer::DecodeEntities(token.sSource);
}

const QString kDiv = QStringLiteral("div");
const QString kSpan = QStringLiteral("span");
const QString kLink = QStringLiteral("a");

}  // namespace

clsGoogleScholar::clsGoogleScholar(const QString& baseAddress) : clsCurlClient(baseAddress) {}

QString clsGoogleScholar::DataSourceName() const { return QStringLiteral("Google Scholar"); }

QString clsGoogleScholar::Query() const { return m_sQuery; }

// A term differing only in letter case is stored but keeps the paging position and total, so
// paging continues the same search.
void clsGoogleScholar::setQuery(const QString& term) {
  if (!SameText(term, m_sQuery)) {
    m_iStart = 0;
    m_iTotalResultsCt = 0;
  }
  m_sQuery = term;
}

std::shared_ptr<clsSearchResultList> clsGoogleScholar::Results() const { return m_aroResult; }

int clsGoogleScholar::ResultsCount() const { return m_iTotalResultsCt; }

bool clsGoogleScholar::RunQuery() {
  ClearResults();
  // Example: at start 20 with term "gene x", the path begins /scholar?start=20&q=gene%20x;
  // percent-encoding keeps spaces and ampersands in the term from breaking the query.
  const QString request = QStringLiteral("/scholar?start=") + QString::number(m_iStart) +
                          QStringLiteral("&q=") + EncodeURLComponent(m_sQuery) +
                          QStringLiteral("&ie=UTF-8&oe=UTF-8&hl=en&num=") +
                          QString::number(kPageSize);
  if (!PerformRequest(request, kCookieFile)) return false;
  // A new list replaces the held one, so a list handed out by Results earlier stays empty; callers
  // must read Results again after each query.
  m_aroResult = std::make_shared<clsSearchResultList>(ParseResponse());
  return true;
}

// The test looks at the start of the page already read: after a first page
// with a total of 30, the page at 50 is still asked for once.
bool clsGoogleScholar::LoadMoreResults() {
  if (m_iStart >= m_iTotalResultsCt || m_iStart > INT_MAX - kPageSize) return false;
  m_iStart += kPageSize;
  return RunQuery();
}

clsGoogleScholar::TokenList clsGoogleScholar::TokenizeHTML(const QByteArray& html) {
  TokenList tokens;
  clsHtmlTokenizer tokenizer(html);
  while (std::optional<clsHtmlToken> token = tokenizer.NextToken()) tokens.append(std::move(*token));
  return tokens;
}

clsSearchResultList clsGoogleScholar::ParseResponse() {
  clsSearchResultList results;
  const TokenList tokens = TokenizeHTML(RawData());
  qsizetype index = 0;

  // Only a first page carries the total that counts.
  if (m_iStart == 0) {
    QString text;
    // Stops on the first hit's opening div without consuming it, so the loop below starts at that
    // hit.
    for (; index < tokens.size() && !IsResultStart(tokens[index]); ++index) {
      if (tokens[index].iType == clsHtmlToken::kText) text += DecodedText(tokens[index]);
    }
    static const QRegularExpression total(QStringLiteral("Results .+? of about ([0-9,]+)"));
    const QRegularExpressionMatch match = total.match(text);
    if (match.hasMatch()) {
      // Example: "Results 1 - 10 of about 1,234" captures "1,234", and without its commas the
      // total is 1234; a first page lacking that line leaves the total unchanged.
      m_iTotalResultsCt = ReadDecimal(match.captured(1).remove(u','));
    }
  }

  while (index < tokens.size()) {
    // The opening div is consumed before the block is read, so ReadResultBlock starts inside the
    // hit; blocks that yield no record are dropped.
    if (!IsResultStart(tokens[index++])) continue;
    if (clsSearchResultPtr result = ParseResult(ReadResultBlock(tokens, index))) {
      results.append(result);
    }
  }
  return results;
}

bool clsGoogleScholar::IsResultStart(const clsHtmlToken& token) {
  return token.iType == clsHtmlToken::kStartTag && Named(token, kDiv) &&
         HasClass(token, QStringLiteral("gs_r"));
}

bool clsGoogleScholar::HasClass(const clsHtmlToken& token, const QString& word) {
  if (token.iType != clsHtmlToken::kStartTag) return false;
  const QString classes = token.LookupAttribute(QStringLiteral("class"));
  if (classes.isEmpty()) return false;
  const QStringList words = classes.split(u' ');
  return std::any_of(words.cbegin(), words.cend(),
                     [&](const QString& each) { return SameText(each, word); });
}

// The hit's tokens without its opening and closing "div"; a hit that opens
// inside it ends the block, and is left for the caller to read next.
clsGoogleScholar::TokenList clsGoogleScholar::ReadResultBlock(const TokenList& tokens,
                                                              qsizetype& index) {
  TokenList block;
  // The caller consumed the opening div, so the block begins one level deep; the matching close
  // ends it without being added.
  int depth = 1;
  while (index < tokens.size()) {
    const clsHtmlToken& token = tokens[index++];
    if (token.iType == clsHtmlToken::kStartTag && Named(token, kDiv)) {
      if (IsResultStart(token)) {
        --index;
        return block;
      }
      ++depth;
    } else if (token.iType == clsHtmlToken::kEndTag && Named(token, kDiv)) {
      if (--depth == 0) return block;
    }
    block.append(token);
  }
  return block;
}

clsSearchResultPtr clsGoogleScholar::ParseResult(const TokenList& block) {
  const qsizetype n = block.size();
  qsizetype i = 0;

  // The heading, and the title link after it; a "div" on the way means the
  // hit has no title link.
  while (i < n && !HasClass(block[i], QStringLiteral("gs_rt"))) ++i;
  // Steps past the gs_rt token; with no heading, i equals n and no record is made.
  if (i < n) ++i;
  const clsHtmlToken* link = nullptr;
  while (i < n && !link) {
    const clsHtmlToken& token = block[i++];
    // Any token named div stops the search, text after a div tag included, since such tokens carry
    // the last tag's name.
    if (Named(token, kDiv)) return nullptr;
    if (token.iType == clsHtmlToken::kStartTag && Named(token, kLink)) link = &token;
  }
  if (!link) return nullptr;
  const QString url = link->LookupAttribute(QStringLiteral("href"));

  QString title;
  while (i < n) {
    const clsHtmlToken& token = block[i++];
    // Text inside tags within the link, such as bold words, is gathered too, so the title comes
    // out as one flat string.
    if (token.iType == clsHtmlToken::kEndTag && Named(token, kLink)) break;
    if (token.iType == clsHtmlToken::kText) {
      title += DecodedText(token);
    } else if (Named(token, kDiv)) {
      break;
    }
  }

  while (i < n && !HasClass(block[i], QStringLiteral("gs_a"))) ++i;
  if (i < n) ++i;

  QString publication;
  while (i < n) {
    const clsHtmlToken& token = block[i++];
    if (token.iType == clsHtmlToken::kEndTag && (Named(token, kDiv) || Named(token, kSpan))) break;
    if (token.iType == clsHtmlToken::kText) publication += DecodedText(token);
  }

  QString snippet;
  while (i < n) {
    const clsHtmlToken& token = block[i++];
    if (IsTag(token) && (Named(token, kDiv) || Named(token, kSpan))) break;
    if (token.iType == clsHtmlToken::kText) snippet += DecodedText(token);
  }

  int citations = 0;
  QString cluster;
  QString related;
  static const QRegularExpression citesPattern(QStringLiteral("cites=(.*?)&"));
  static const QRegularExpression relatedPattern(QStringLiteral("(related:.*?):"));
  while (i < n) {
    const clsHtmlToken& token = block[i++];
    if (token.iType != clsHtmlToken::kStartTag || !Named(token, kLink)) continue;
    const QString address = token.LookupAttribute(QStringLiteral("href"));
    // The link text is the last text before the next token named "a".
    QString text;
    for (; i < n; ++i) {
      if (block[i].iType == clsHtmlToken::kText) {
        text = DecodedText(block[i]);
      } else if (Named(block[i], kLink)) {
        break;
      }
    }
    const qsizetype citedBy = text.indexOf(QStringLiteral("Cited by "));
    if (citedBy >= 0) {
      // Example: text "Cited by 57" has the phrase at 0; 9 characters on leaves "57", so citations
      // is 57. The cluster is the href text between "cites=" and the next "&".
      citations = ReadDecimal(QStringView(text).sliced(citedBy + 9));
      const QRegularExpressionMatch match = citesPattern.match(address);
      if (match.hasMatch()) cluster = match.captured(1);
    } else if (text.contains(QStringLiteral("Related"))) {
      const QRegularExpressionMatch match = relatedPattern.match(address);
      if (match.hasMatch()) related = match.captured(1);
    }
  }

  QString authors;
  QString journal;
  QString host;
  int year = 0;
  ParsePublicationInfo(publication, authors, journal, year, host);

  auto result = std::make_shared<clsSearchResult>();
  result->sTitle = title;
  result->sURL = url;
  if (!authors.isEmpty()) result->arsAuthor = authors.split(u',');
  // Falls back to the host named after the last dash when the line has no journal part.
  result->sJournal = journal.isEmpty() ? host : journal;
  result->iYear = year;
  result->iCitations = citations;
  result->sAbstract = TrimAbstract(snippet);
  result->sDocumentIdentifier = cluster + related;
  result->sDocumentSource = QStringLiteral("Google Scholar");
  return result;
}

void clsGoogleScholar::ParsePublicationInfo(const QString& line, QString& authors,
                                            QString& journal, int& year, QString& host) {
  static const QString separator = QStringLiteral("- ");
  QString info = line;
  // Example: "A Smith, B Lee - J Biol, 2004 - site" gives host "site"; the first remaining dash
  // leaves "J Biol, 2004" once trimmed, so year is 2004, journal "J Biol", authors "A Smith, B
  // Lee".
  const qsizetype last = info.lastIndexOf(separator);
  if (last >= 0) {
    host = info.mid(last + separator.size());
    info.truncate(last);
  }
  QString journalPart;
  // With a single dash the line was already cut there, so no journal part remains and the rest is
  // all authors.
  const qsizetype first = info.indexOf(separator);
  if (first >= 0) {
    journalPart = info.mid(first + 1);
    info.truncate(first);
  }
  journalPart = journalPart.trimmed();
  if (!journalPart.isEmpty()) {
    qsizetype end = journalPart.size();
    while (end > 0 && journalPart[end - 1] >= u'0' && journalPart[end - 1] <= u'9') --end;
    const QString yearText = journalPart.mid(end);
    while (end > 0 && (journalPart[end - 1] == u',' || journalPart[end - 1] == u' ')) --end;
    if (!yearText.isEmpty()) year = ReadDecimal(yearText);
    journal = journalPart.left(end);
  }
  authors = info.trimmed();
}

// Example: "  Some findings ...  " becomes "Some findings"; a text of dots alone, such as "...",
// is returned trimmed but not emptied.
QString clsGoogleScholar::TrimAbstract(const QString& text) {
  const QString trimmed = text.trimmed();
  qsizetype end = trimmed.size();
  while (end > 0 && trimmed[end - 1] == u'.') --end;
  if (end == 0) return trimmed;
  return trimmed.left(end).trimmed();
}
