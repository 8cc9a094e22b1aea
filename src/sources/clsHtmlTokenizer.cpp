/*
 * Turns an HTML byte string into a flat sequence of tokens, one per call to NextToken. NextToken
 * takes the first byte, picks a matcher from what follows a "<", and packages the state that
 * matcher leaves behind: the position, the type, the tag name and any attributes. ClosingScan
 * serves every markup matcher, and any of them falls back to text when no ">" comes before the
 * next "<". A start tag of a raw-text element sets m_bLiteral and m_sLiteralTag, and until a
 * raw-text end tag clears them, MatchText runs past every "<" except the one that opens that
 * element's end tag. DecodeEntities handles attribute values and is also usable on its own.
 */
#include "sources/clsHtmlTokenizer.h"

#include <QByteArrayView>
#include <QHash>
#include <QtGlobal>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Compared with letter case ignored, so "<SCRIPT>" enters raw-text mode as well.
bool IsRawTextElement(const QByteArray& name) {
  static const char* const kNames[] = {"script", "style", "xmp", "listing", "plaintext"};
  for (const char* raw : kNames) {
    if (qstricmp(name.constData(), raw) == 0) return true;
  }
  return false;
}

bool IsFoldedSpace(char c) { return c == ' ' || c == '\n' || c == '\r'; }

// The references that DecodeEntities replaces; any other is dropped.
const char* Replacement(const QByteArray& entity) {
  static const struct {
    const char* numeric;
    const char* named;
    const char* text;
  } kTable[] = {
      {"&#34;", "&quot;", "\""}, {"&#39;", "&apos;", "'"}, {"&#38;", "&amp;", "&"},
      {"&#60;", "&lt;", "<"},    {"&#62;", "&gt;", ">"},
  };
  for (const auto& row : kTable) {
    if (entity == row.numeric || qstricmp(entity.constData(), row.named) == 0) return row.text;
  }
  return "";
}

}  // namespace

QString clsHtmlToken::LookupAttribute(const QString& name) const {
  if (!dictAttr) return QString();
  for (auto it = dictAttr->cbegin(); it != dictAttr->cend(); ++it) {
    if (QString::compare(it.key(), name, Qt::CaseInsensitive) == 0) return it.value();
  }
  return QString();
}

clsHtmlTokenizer::clsHtmlTokenizer(const QByteArray& html)
    : m_iMax(html.size()), m_sHTML(html) {}

clsHtmlTokenizer::clsHtmlTokenizer(const QString& html) : clsHtmlTokenizer(html.toUtf8()) {}

std::optional<clsHtmlToken> clsHtmlTokenizer::NextToken() {
  if (m_iPos >= m_iMax) return std::nullopt;
  // Cleared first, so that only a start tag with something before its ">" carries attributes.
  m_dictAttr.reset();
  const qsizetype start = m_iPos;
  // The first byte is consumed before dispatch, so every matcher starts just after it.
  const char first = m_sHTML[m_iPos++];
  // A "<" that is the last byte of the input is read as a one-byte text token.
  if (first == '<' && m_iPos < m_iMax) {
    const char next = m_sHTML[m_iPos];
    if (next == '?') {
      MatchProcessingInstruction();
    } else if (next == '!') {
      if (QByteArrayView(m_sHTML).sliced(m_iPos).startsWith("!--")) {
        MatchComment();
      } else {
        MatchDeclaration();
      }
    } else if (next == '/') {
      MatchEndTag();
    } else if (IsLetter(next)) {
      MatchStartTag();
    } else {
      MatchText();
    }
  } else {
    MatchText();
  }

  clsHtmlToken token;
  token.iType = m_iType;
  // The source spans every byte consumed from start up to the new position.
  token.sSource = QString::fromUtf8(m_sHTML.sliced(start, m_iPos - start));
  token.sTag = QString::fromUtf8(m_sTag);
  token.dictAttr = std::move(m_dictAttr);
  // Reset after the move, so the member is surely empty whatever a moved-from optional holds.
  m_dictAttr.reset();
  return token;
}

// Reads up to the ">" that completes a markup token. A "<" or the end of the
// input first turns the token into text; the "<" is left for the next token.
// Quotes are not looked at.
bool clsHtmlTokenizer::ClosingScan() {
  while (m_iPos < m_iMax) {
    const char c = m_sHTML[m_iPos++];
    if (c == '>') return true;
    if (c == '<') {
      // The "<" is put back, so "<a <b>" gives the text "<a " and then the start tag "<b>".
      --m_iPos;
      return false;
    }
  }
  return false;
}

void clsHtmlTokenizer::MatchProcessingInstruction() {
  m_iType = ClosingScan() ? clsHtmlToken::kProcessingInstruction : clsHtmlToken::kText;
}

void clsHtmlTokenizer::MatchDeclaration() {
  m_iType = ClosingScan() ? clsHtmlToken::kDeclaration : clsHtmlToken::kText;
}

// The search for "-->" starts at the "!", so "<!-->" and "<!--->" are whole
// comments. Without it the comment runs to the end of the input.
void clsHtmlTokenizer::MatchComment() {
  const qsizetype end = m_sHTML.indexOf("-->", m_iPos);
  m_iPos = end < 0 ? m_iMax : end + 3;
  m_iType = clsHtmlToken::kComment;
}

// Only ASCII letters and digits form the name. In "<my-tag>" the name is "my", and "-tag" goes to
// the attribute text as an attribute without a value.
void clsHtmlTokenizer::MatchTagName() {
  const qsizetype start = m_iPos;
  while (m_iPos < m_iMax && (IsLetter(m_sHTML[m_iPos]) || IsDigit(m_sHTML[m_iPos]))) ++m_iPos;
  m_sTag = m_sHTML.sliced(start, m_iPos - start);
}

void clsHtmlTokenizer::MatchStartTag() {
  MatchTagName();
  const qsizetype attributesStart = m_iPos;
  if (!ClosingScan()) {
    m_iType = clsHtmlToken::kText;
    return;
  }
  // The 1 leaves out the ">". For "<a href=x>" the name ends at 2, the scan ends at 10, and the
  // attribute text is the 7 bytes " href=x". For "<br>" the length is 0, so no attributes are
  // parsed.
  const qsizetype attributesLength = m_iPos - 1 - attributesStart;
  if (attributesLength > 0) {
    m_dictAttr = ParseAttributes(m_sHTML.sliced(attributesStart, attributesLength));
  }
  if (IsRawTextElement(m_sTag)) {
    m_bLiteral = true;
    m_sLiteralTag = m_sTag;
  }
  m_iType = clsHtmlToken::kStartTag;
}

void clsHtmlTokenizer::MatchEndTag() {
  // The name may be empty: "</>" is an end tag with an empty name.
  ++m_iPos;  // the "/"
  MatchTagName();
  if (!ClosingScan()) {
    m_iType = clsHtmlToken::kText;
    return;
  }
  if (IsRawTextElement(m_sTag)) m_bLiteral = false;
  m_iType = clsHtmlToken::kEndTag;
}

// The first byte is already read. Inside raw-text content only the end tag
// of the open element ends the text.
void clsHtmlTokenizer::MatchText() {
  m_iType = clsHtmlToken::kText;
  while (m_iPos < m_iMax) {
    // The loop starts past the first byte, so a text token that begins with "<" does not stop at
    // that "<".
    if (m_sHTML[m_iPos++] != '<') continue;
    if (!m_bLiteral) {
      --m_iPos;
      return;
    }
    // In raw-text mode, "</" is checked for a prefix of the open element's name, with letter case
    // ignored. "<script>if(a<b)</script>" gives the text "if(a<b)".
    const qsizetype nameStart = m_iPos + 1;
    if (m_iPos < m_iMax && m_sHTML[m_iPos] == '/' &&
        nameStart + m_sLiteralTag.size() <= m_iMax &&
        qstrnicmp(m_sHTML.constData() + nameStart, m_sLiteralTag.constData(),
                  m_sLiteralTag.size()) == 0) {
      // The "<" is put back so that it begins the end-tag token.
      --m_iPos;
      return;
    }
  }
}

// Only the space byte separates names and values, so a tab or a line break stays inside a name or
// an unquoted value. Names are kept undecoded, and only values pass through DecodeEntities.
clsHtmlToken::Attributes clsHtmlTokenizer::ParseAttributes(const QByteArray& text) {
  clsHtmlToken::Attributes attributes;
  // Each attribute's name as written, by its case-folded name.
  QHash<QString, QString> spelling;
  const qsizetype n = text.size();
  qsizetype i = 0;
  auto skipSpaces = [&] {
    while (i < n && text[i] == ' ') ++i;
  };
  for (;;) {
    skipSpaces();
    if (i >= n) return attributes;
    const qsizetype nameStart = i;
    while (i < n && text[i] != ' ' && text[i] != '=') ++i;
    const QString name = QString::fromUtf8(text.sliced(nameStart, i - nameStart));
    skipSpaces();
    QByteArray value;
    if (i < n && text[i] == '=') {
      ++i;
      skipSpaces();
      // A quoted value runs to the same quote character, or to the end of the text when that quote
      // is missing. An unquoted value runs to the next space.
      if (i < n && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i++];
        const qsizetype end = text.indexOf(quote, i);
        const qsizetype stop = end < 0 ? n : end;
        value = text.sliced(i, stop - i);
        i = end < 0 ? n : end + 1;
      } else {
        const qsizetype valueStart = i;
        while (i < n && text[i] != ' ') ++i;
        value = text.sliced(valueStart, i - valueStart);
      }
      value = DecodeEntities(value);
    }
    // A later attribute of the same name (letter case ignored) replaces the
    // earlier one.
    const QString folded = name.toCaseFolded();
    const auto earlier = spelling.constFind(folded);
    // The earlier key is removed under its own spelling, so "ID=a id=b" leaves only {"id": "b"}.
    if (earlier != spelling.cend()) attributes.remove(*earlier);
    spelling.insert(folded, name);
    attributes.insert(name, QString::fromUtf8(value));
  }
}

// Round-trips through UTF-8 so that both overloads share one decoder.
QString clsHtmlTokenizer::DecodeEntities(const QString& s) {
  return QString::fromUtf8(DecodeEntities(s.toUtf8()));
}

QByteArray clsHtmlTokenizer::DecodeEntities(const QByteArray& s) {
  QByteArray out;
  out.reserve(s.size());
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const char c = s[i];
    if (c == '&') {
      // The ";" must lie within the ten bytes after the "&".
      qsizetype semicolon = -1;
      for (qsizetype k = i + 1; k < n && k <= i + 10; ++k) {
        if (s[k] == ';') {
          semicolon = k;
          break;
        }
      }
      // An "&" with no ";" in reach is copied as it is.
      if (semicolon < 0) {
        out.append('&');
        ++i;
      } else {
        // The whole reference is replaced, or dropped when it is not in the table: "AT&T; x"
        // becomes "AT x", and "&nbsp;" vanishes.
        out.append(Replacement(s.sliced(i, semicolon + 1 - i)));
        i = semicolon + 1;
      }
    } else if (IsFoldedSpace(c)) {
      while (i < n && IsFoldedSpace(s[i])) ++i;
      out.append(' ');
    } else {
      const qsizetype start = i;
      while (i < n && s[i] != '&' && !IsFoldedSpace(s[i])) ++i;
      out.append(s.constData() + start, i - start);
    }
  }
  return out;
}
