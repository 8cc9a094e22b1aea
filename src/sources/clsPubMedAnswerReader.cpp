#include "sources/clsPubMedAnswerReader.h"

#include "foundation/XmlScreen.h"
#include "sources/clsPubMed.h"

namespace {

// Where the piece of the answer that should end at wanted ends: at the start
// of the UTF-8 sequence that wanted falls in, so that no sequence, valid or
// not, is cut in two; past the brackets of a "]]>" that it would end within
// (a stream reader that is given its first bracket or two at the end of the
// text passes them as text, and never sees the sequence, which text must not
// hold); and past byte order marks that would begin the next piece, one of
// which decoding the piece alone would drop.
qsizetype PieceEnd(QByteArrayView answer, qsizetype wanted) {
  if (wanted >= answer.size()) return answer.size();
  const auto continuation = [&](qsizetype at) { return (uchar(answer[at]) & 0xC0) == 0x80; };
  // A sequence is at most 4 bytes long: where the 3 bytes before wanted are
  // continuation bytes as well, the one at wanted belongs to no sequence
  // begun before it.
  qsizetype end = wanted;
  while (end > wanted - 3 && continuation(end)) --end;
  if (continuation(end)) end = wanted;
  if (answer[end - 1] == ']') {
    while (end < answer.size() && answer[end] == ']') ++end;
    if (end < answer.size() && answer[end] == '>') ++end;
  }
  while (answer.sliced(end).startsWith("\xef\xbb\xbf")) end += 3;
  return end;
}

bool Named(QStringView name, QLatin1String wanted) {
  return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Whether an element of this name is the first of its siblings named wanted;
// seen remembers that one was met.
bool FirstNamed(QStringView name, QLatin1String wanted, bool& seen) {
  if (seen || !Named(name, wanted)) return false;
  seen = true;
  return true;
}

}  // namespace

clsPubMedAnswerReader::clsPubMedAnswerReader(const QByteArray& answer, const std::atomic<bool>* stop,
                                             qsizetype pieceSize)
    : m_sAnswer(answer), m_pStop(stop), m_iFirstPieceSize(qMax(pieceSize, kPieceSize)) {
  m_reader.setNamespaceProcessing(false);
  // The service declares nothing of its own, and its elements carry a few
  // attributes each.
  // A stop meanwhile is heard with the first token.
  const XmlScreen::Finding found = XmlScreen::Look(m_sAnswer, clsPubMed::kMaxAttributes, stop);
  switch (found.kind) {
    case XmlScreen::Finding::Kind::kDeclarations:
      Refuse(QStringLiteral("the answer declares markup of its own at line %1").arg(found.line));
      break;
    case XmlScreen::Finding::Kind::kManyAttributes:
      Refuse(QStringLiteral("the answer gives an element more than %1 attributes at line %2")
                 .arg(clsPubMed::kMaxAttributes)
                 .arg(found.line));
      break;
    case XmlScreen::Finding::Kind::kNone:
      break;
  }
}

bool clsPubMedAnswerReader::Read(clsSearchResultList& results, QString& cause) {
  while (Next()) {
    if (m_iDepth == 1 && m_reader.isStartElement() &&
        Named(m_reader.name(), QLatin1String("PubmedArticleSet"))) {
      ReadArticleSet(results);
    }
  }
  if (m_sRefusal.isEmpty() && !m_reader.hasError()) return true;
  cause = !m_sRefusal.isEmpty() ? m_sRefusal
                                : QStringLiteral("the answer is no XML (line %1: %2)")
                                      .arg(m_reader.lineNumber())
                                      .arg(m_reader.errorString());
  results.clear();
  return false;
}

bool clsPubMedAnswerReader::Next() {
  if (m_reader.atEnd()) return false;
  QXmlStreamReader::TokenType token;
  // Where the text given ends within a token, the token is read again once
  // the next piece is given.
  do {
    if (m_pStop && m_pStop->load(std::memory_order_relaxed)) {
      Refuse(QStringLiteral("given up"));
      return false;
    }
    token = m_reader.readNext();
  } while (token == QXmlStreamReader::Invalid &&
           m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && GiveMore());
  m_bTokenRead = true;
  switch (token) {
    case QXmlStreamReader::StartElement:
      if (++m_iDepth > clsPubMed::kMaxElementDepth) {
        Refuse(QStringLiteral("the answer nests its elements deeper than %1 at line %2")
                   .arg(clsPubMed::kMaxElementDepth)
                   .arg(qMax<qint64>(m_reader.lineNumber(), 1)));
        return false;
      }
      return true;
    case QXmlStreamReader::EndElement:
      // Once the root element has ended, a stream reader takes the end of the
      // text given for the end of the document, and reads no further: what
      // follows the root is given whole, to be read as it would be in one
      // piece (blanks, comments and processing instructions, and nothing
      // else).
      if (--m_iDepth == 0) GiveRest();
      return true;
    case QXmlStreamReader::Invalid:
      return false;
    default:
      return true;
  }
}

bool clsPubMedAnswerReader::GiveMore() {
  if (m_iGiven >= m_sAnswer.size()) return false;
  // A token that goes on past the text given is scanned anew from its start
  // with each piece; while one does, the pieces double, so that a long
  // comment or CDATA section is scanned a few times at most.
  m_iPieceSize = m_bTokenRead ? m_iFirstPieceSize : 2 * m_iPieceSize;
  m_bTokenRead = false;
  const qsizetype end = PieceEnd(m_sAnswer, m_iGiven + m_iPieceSize);
  // Text given to the stream reader is read as UTF-8 whatever the answer
  // declares.
  m_reader.addData(QString::fromUtf8(QByteArrayView(m_sAnswer).sliced(m_iGiven, end - m_iGiven)));
  m_iGiven = end;
  return true;
}

void clsPubMedAnswerReader::GiveRest() {
  if (m_iGiven >= m_sAnswer.size()) return;
  m_reader.addData(QString::fromUtf8(QByteArrayView(m_sAnswer).sliced(m_iGiven)));
  m_iGiven = m_sAnswer.size();
}

void clsPubMedAnswerReader::Refuse(const QString& cause) {
  m_sRefusal = cause;
  // Ends the reading: every later Next() gives false.
  m_reader.raiseError(cause);
}

template <typename Fn>
void clsPubMedAnswerReader::ForEachChild(Fn fn) {
  const int depth = m_iDepth;
  while (Next()) {
    if (m_reader.isStartElement()) {
      fn(m_reader.name());
      while (m_iDepth > depth && Next()) {
      }
    } else if (m_iDepth < depth) {
      return;
    }
  }
}

bool clsPubMedAnswerReader::ReadValue(QString& value) {
  const int depth = m_iDepth;
  QString text;
  bool hasChildNode = false;
  while (Next() && m_iDepth >= depth) {
    switch (m_reader.tokenType()) {
      case QXmlStreamReader::Characters:
        if (m_reader.isCDATA() || !m_reader.text().trimmed().isEmpty()) {
          text += m_reader.text();
          hasChildNode = true;
        }
        break;
      case QXmlStreamReader::StartElement:
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::ProcessingInstruction:
      case QXmlStreamReader::EntityReference:
        hasChildNode = true;
        break;
      default:
        break;
    }
  }
  if (!hasChildNode) return false;
  value = text;
  return true;
}

bool clsPubMedAnswerReader::ReadChildValue(QLatin1String wanted, QString& value) {
  bool seen = false;
  bool read = false;
  ForEachChild([&](QStringView name) {
    if (FirstNamed(name, wanted, seen)) read = ReadValue(value);
  });
  return read;
}

void clsPubMedAnswerReader::ReadArticleSet(clsSearchResultList& results) {
  ForEachChild([&](QStringView name) {
    if (!Named(name, QLatin1String("PubmedArticle"))) return;
    if (++m_iArticles > clsPubMed::kMaxArticles) {
      Refuse(QStringLiteral("the answer holds more than %1 articles").arg(clsPubMed::kMaxArticles));
      return;
    }
    if (clsSearchResultPtr result = ReadArticle()) results.append(result);
  });
}

clsSearchResultPtr clsPubMedAnswerReader::ReadArticle() {
  clsSearchResultPtr result;
  bool seen = false;
  ForEachChild([&](QStringView name) {
    if (FirstNamed(name, QLatin1String("MedlineCitation"), seen)) result = ReadCitation();
  });
  return result;
}

clsSearchResultPtr clsPubMedAnswerReader::ReadCitation() {
  auto result = std::make_shared<clsSearchResult>();
  ForEachChild([&](QStringView name) {
    if (Named(name, QLatin1String("PMID"))) {
      result->sDocumentSource = QStringLiteral("PubMed");
      ReadValue(result->sDocumentIdentifier);
    } else if (Named(name, QLatin1String("Article"))) {
      ReadArticleFields(*result);
    }
  });
  return result;
}

void clsPubMedAnswerReader::ReadArticleFields(clsSearchResult& result) {
  ForEachChild([&](QStringView name) {
    if (Named(name, QLatin1String("Journal"))) {
      ReadJournal(result);
    } else if (Named(name, QLatin1String("ArticleTitle"))) {
      ReadValue(result.sTitle);
    } else if (Named(name, QLatin1String("Pagination"))) {
      ReadChildValue(QLatin1String("MedlinePgn"), result.sPages);
    } else if (Named(name, QLatin1String("Abstract"))) {
      ReadAbstract(result);
    } else if (Named(name, QLatin1String("AuthorList"))) {
      result.arsAuthor = ReadAuthorList();
    }
  });
}

void clsPubMedAnswerReader::ReadJournal(clsSearchResult& result) {
  ForEachChild([&](QStringView name) {
    if (Named(name, QLatin1String("Title"))) {
      ReadValue(result.sJournal);
    } else if (Named(name, QLatin1String("ISOAbbreviation"))) {
      ReadValue(result.sJournalAbbreviation);
    } else if (Named(name, QLatin1String("JournalIssue"))) {
      ReadJournalIssue(result);
    }
  });
}

void clsPubMedAnswerReader::ReadJournalIssue(clsSearchResult& result) {
  bool volume = false;
  bool issue = false;
  bool pubDate = false;
  ForEachChild([&](QStringView name) {
    if (FirstNamed(name, QLatin1String("Volume"), volume)) {
      ReadValue(result.sVolume);
    } else if (FirstNamed(name, QLatin1String("Issue"), issue)) {
      ReadValue(result.sIssue);
    } else if (FirstNamed(name, QLatin1String("PubDate"), pubDate)) {
      QString year;
      if (ReadChildValue(QLatin1String("Year"), year)) {
        result.iYear = clsCurlClient::ReadDecimal(year);
      }
    }
  });
}

// A structured abstract keeps every section, in order, separated by a blank
// line.
void clsPubMedAnswerReader::ReadAbstract(clsSearchResult& result) {
  QStringList sections;
  ForEachChild([&](QStringView name) {
    QString text;
    if (Named(name, QLatin1String("AbstractText")) && ReadValue(text)) sections.append(text);
  });
  if (!sections.isEmpty()) result.sAbstract = sections.join(QStringLiteral("\n\n"));
}

QStringList clsPubMedAnswerReader::ReadAuthorList() {
  QStringList authors;
  ForEachChild([&](QStringView name) {
    if (!Named(name, QLatin1String("Author"))) return;
    QString last;
    QString fore;
    bool lastSeen = false;
    bool foreSeen = false;
    ForEachChild([&](QStringView part) {
      if (FirstNamed(part, QLatin1String("LastName"), lastSeen)) {
        ReadValue(last);
      } else if (FirstNamed(part, QLatin1String("ForeName"), foreSeen)) {
        ReadValue(fore);
      }
    });
    authors.append(last + QStringLiteral(", ") + fore);
  });
  return authors;
}

