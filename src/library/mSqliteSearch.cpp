#include "library/mSqliteSearch.h"

#include <algorithm>
#include <vector>

#include <sqlite3.h>

namespace mSqliteSearch {

namespace {

constexpr char32_t kQuote = U'"';
constexpr char32_t kDash = U'-';
constexpr char32_t kStar = U'*';

bool StartsWord(char32_t c) { return IsTerm(c) || c == kDash; }

bool HasTermCharacter(const QString& text) {
  for (char32_t c : text.toUcs4()) {
    if (IsTerm(c)) return true;
  }
  return false;
}

// A word that the full-text module would read as an operator is lowered, so
// that it is searched as a word (the full-text index ignores ASCII case).
QString AsSearchWord(const QString& word) {
  const bool prefix = word.endsWith(QLatin1Char('*'));
  const QString stem = prefix ? word.chopped(1) : word;
  for (const char* op : {"AND", "OR", "NOT", "NEAR"}) {
    if (stem == QLatin1String(op)) return word.toLower();
  }
  return word;
}

// The kMaxFullTextWords longest plain words (no phrase or prefix) of a long
// query, the earlier first among words as long, in their order; the first
// terms when it has no plain word.
QStringList LongestWords(const QStringList& required) {
  std::vector<qsizetype> words;
  for (qsizetype i = 0; i < required.size(); ++i) {
    const QString& term = required[i];
    if (!term.startsWith(QLatin1Char('"')) && !term.endsWith(QLatin1Char('*'))) words.push_back(i);
  }
  if (words.empty()) return required.mid(0, kMaxFullTextWords);
  std::stable_sort(words.begin(), words.end(),
                   [&](qsizetype a, qsizetype b) { return required[a].size() > required[b].size(); });
  if (static_cast<qsizetype>(words.size()) > kMaxFullTextWords) words.resize(kMaxFullTextWords);
  std::sort(words.begin(), words.end());
  QStringList longest;
  for (qsizetype i : words) longest << required[i];
  return longest;
}

}  // namespace

bool IsTerm(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c > 127;
}

QStringList Tokenize(const QString& text) {
  const QList<uint> points = text.toUcs4();
  const qsizetype n = points.size();
  auto at = [&](qsizetype i) { return static_cast<char32_t>(points[i]); };
  auto piece = [&](qsizetype from, qsizetype to) {
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()) + from, to - from);
  };

  QStringList tokens;
  qsizetype i = 0;
  while (i < n) {
    const char32_t c = at(i);
    if (StartsWord(c)) {
      const qsizetype start = i++;
      while (i < n && IsTerm(at(i))) ++i;
      if (i < n && at(i) == kStar) ++i;
      tokens << piece(start, i);
    } else if (c == kQuote) {
      qsizetype close = i + 1;
      while (close < n && at(close) != kQuote) ++close;
      if (close < n) {
        tokens << piece(i, close + 1);
        i = close + 1;
      } else {
        ++i;  // an unclosed quote: read on as if it were absent
      }
    } else {
      ++i;
      while (i < n && !StartsWord(at(i)) && at(i) != kQuote) ++i;
    }
  }
  return tokens;
}

QString ParseTerms(const QString& text) { return Tokenize(text).join(QLatin1Char(' ')); }

QStringList SearchTokens(const QString& text) {
  QString clean = text;
  clean.remove(QChar(u'\0'));
  QStringList tokens = Tokenize(clean);
  if (tokens.size() > kMaxSearchTerms) tokens.resize(kMaxSearchTerms);
  return tokens;
}

bool EnhancedQuerySyntax() {
  static const bool enhanced = sqlite3_compileoption_used("ENABLE_FTS3_PARENTHESIS") != 0;
  return enhanced;
}

QString FullTextQuery(const QStringList& tokens, bool enhancedSyntax) {
  QStringList required;
  QStringList excluded;
  for (const QString& token : tokens) {
    if (token.startsWith(QLatin1Char('"'))) {
      if (HasTermCharacter(token)) required << token;
    } else if (token.startsWith(QLatin1Char('-'))) {
      const QString word = token.mid(1);
      if (HasTermCharacter(word)) excluded << AsSearchWord(word);
    } else {
      required << AsSearchWord(token);
    }
  }
  if (required.isEmpty()) return QString();
  // A word asked for twice costs the index twice and finds nothing more.
  required.removeDuplicates();
  excluded.removeDuplicates();
  if (required.size() > kMaxFullTextWords) return LongestWords(required).join(QLatin1Char(' '));

  QString query = required.join(QLatin1Char(' '));
  if (excluded.isEmpty()) return query;
  if (!enhancedSyntax) return query + QStringLiteral(" -") + excluded.join(QStringLiteral(" -"));
  // A chain "a NOT b NOT c" grows one level a word and is refused beyond the
  // module's depth limit of 12; the words joined by OR form a balanced tree.
  const QString group = excluded.size() == 1 ? excluded.front()
                                             : QLatin1Char('(') + excluded.join(QStringLiteral(" OR ")) +
                                                   QLatin1Char(')');
  return query + QStringLiteral(" NOT ") + group;
}

}  // namespace mSqliteSearch
