#include "database/ConditionScope.h"

#include <QSet>

#include <vector>

namespace DataFile {

namespace {

enum class Kind { Name, Keyword, Punctuation, Other };

struct Token {
  Kind kind = Kind::Other;
  QString text;  // a name unquoted; a keyword in capitals; punctuation as it stands
  int group = 0;  // the parentheses around it, see Groups
};

// The words that are never a table's or a column's name here.
bool IsKeyword(const QString& upper) {
  static const QSet<QString> kKeywords = {
      QStringLiteral("SELECT"),  QStringLiteral("FROM"),     QStringLiteral("WHERE"),   QStringLiteral("JOIN"),
      QStringLiteral("INNER"),   QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),   QStringLiteral("FULL"),
      QStringLiteral("OUTER"),   QStringLiteral("CROSS"),    QStringLiteral("NATURAL"), QStringLiteral("ON"),
      QStringLiteral("USING"),   QStringLiteral("AS"),       QStringLiteral("GROUP"),   QStringLiteral("ORDER"),
      QStringLiteral("BY"),      QStringLiteral("HAVING"),   QStringLiteral("LIMIT"),   QStringLiteral("OFFSET"),
      QStringLiteral("UNION"),   QStringLiteral("ALL"),      QStringLiteral("EXCEPT"),  QStringLiteral("INTERSECT"),
      QStringLiteral("WINDOW"),  QStringLiteral("VALUES"),   QStringLiteral("WITH"),    QStringLiteral("DISTINCT"),
      QStringLiteral("INDEXED"), QStringLiteral("NOT"),      QStringLiteral("AND"),     QStringLiteral("OR"),
      QStringLiteral("IN"),      QStringLiteral("IS"),       QStringLiteral("NULL"),    QStringLiteral("LIKE"),
      QStringLiteral("GLOB"),    QStringLiteral("MATCH"),    QStringLiteral("REGEXP"),  QStringLiteral("ESCAPE"),
      QStringLiteral("BETWEEN"), QStringLiteral("EXISTS"),   QStringLiteral("CASE"),    QStringLiteral("WHEN"),
      QStringLiteral("THEN"),    QStringLiteral("ELSE"),     QStringLiteral("END"),     QStringLiteral("COLLATE"),
      QStringLiteral("CAST"),    QStringLiteral("ASC"),      QStringLiteral("DESC")};
  return kKeywords.contains(upper);
}

bool Is(const Token& token, const char* text) {
  return token.kind != Kind::Name && token.text == QLatin1String(text);
}

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
bool IsNamePart(QChar c) { return IsNameStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// The text split into tokens. Quoted texts in double quotes, brackets or
// backticks are names; those in single quotes, numbers and parameters are
// Other; comments and white space are dropped.
std::vector<Token> Tokens(const QString& text) {
  std::vector<Token> tokens;
  const qsizetype n = text.size();
  qsizetype i = 0;
  // The text up to the closing quote, a doubled closing quote standing for one.
  const auto quoted = [&](QChar close) {
    QString value;
    ++i;
    while (i < n) {
      if (text[i] == close) {
        if (i + 1 < n && text[i + 1] == close && close != QLatin1Char(']')) {
          value += close;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      value += text[i++];
    }
    return value;
  };
  while (i < n) {
    const QChar c = text[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
      while (i < n && text[i] != QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (c == QLatin1Char('\'')) {
      quoted(c);
      tokens.push_back({Kind::Other, QString()});
    } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
      tokens.push_back({Kind::Name, quoted(c)});
    } else if (c == QLatin1Char('[')) {
      tokens.push_back({Kind::Name, quoted(QLatin1Char(']'))});
    } else if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@') ||
               c == QLatin1Char('$') || c.isDigit()) {
      // A parameter or a number, with what follows of its name or digits.
      ++i;
      while (i < n && (IsNamePart(text[i]) || (c.isDigit() && text[i] == QLatin1Char('.')))) ++i;
      tokens.push_back({Kind::Other, QString()});
    } else if (IsNameStart(c)) {
      const qsizetype start = i;
      while (i < n && IsNamePart(text[i])) ++i;
      const QString word = text.mid(start, i - start);
      const QString upper = word.toUpper();
      if (IsKeyword(upper)) {
        tokens.push_back({Kind::Keyword, upper});
      } else {
        tokens.push_back({Kind::Name, word});
      }
    } else {
      tokens.push_back({Kind::Punctuation, QString(c)});
      ++i;
    }
  }
  return tokens;
}

// The parentheses of the text: group 0 is the text itself, each pair of
// parentheses a group inside the one around it. A group that begins with
// SELECT, VALUES or WITH is a sub-query, with the names its FROM clauses give
// their tables.
struct Group {
  int parent = -1;
  bool query = false;
  QStringList tableNames;
};

std::vector<Group> Groups(std::vector<Token>& tokens) {
  std::vector<Group> groups(1);
  std::vector<int> open{0};
  for (size_t t = 0; t < tokens.size(); ++t) {
    Token& token = tokens[t];
    if (Is(token, "(")) {
      token.group = open.back();
      Group group;
      group.parent = open.back();
      const Token* next = t + 1 < tokens.size() ? &tokens[t + 1] : nullptr;
      group.query = next && (Is(*next, "SELECT") || Is(*next, "VALUES") || Is(*next, "WITH"));
      groups.push_back(group);
      open.push_back(static_cast<int>(groups.size()) - 1);
    } else if (Is(token, ")")) {
      if (open.size() > 1) open.pop_back();
      token.group = open.back();
    } else {
      token.group = open.back();
    }
  }

  // The table names of each query's FROM clauses: the name after FROM, JOIN
  // or a comma of the clause (the last part of "schema.table"), and the
  // alias after it, after AS or after a parenthesized sub-query.
  for (size_t t = 0; t < tokens.size(); ++t) {
    Group& group = groups[static_cast<size_t>(tokens[t].group)];
    if (!group.query || !Is(tokens[t], "FROM")) continue;
    bool expectTable = true;
    for (size_t u = t + 1; u < tokens.size(); ++u) {
      const Token& item = tokens[u];
      if (item.group != tokens[t].group) continue;  // within parentheses of the clause
      if (Is(item, "JOIN") || Is(item, ",")) {
        expectTable = true;
      } else if (Is(item, "ON") || Is(item, "USING")) {
        expectTable = false;
      } else if (Is(item, "WHERE") || Is(item, "GROUP") || Is(item, "ORDER") || Is(item, "LIMIT") ||
                 Is(item, "HAVING") || Is(item, "WINDOW") || Is(item, "UNION") || Is(item, "EXCEPT") ||
                 Is(item, "INTERSECT")) {
        break;
      } else if (item.kind == Kind::Name) {
        const Token& before = tokens[u - 1];
        const bool qualifier = u + 1 < tokens.size() && Is(tokens[u + 1], ".");
        const bool alias = before.kind == Kind::Name || Is(before, ")") || Is(before, "AS");
        if (!qualifier && (expectTable || alias)) {
          group.tableNames << item.text;
          expectTable = false;
        }
      }
    }
  }
  return groups;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

bool ConditionReadsTable(const QString& condition, const QString& table, const QString& alias,
                         const QStringList& columns) {
  std::vector<Token> tokens = Tokens(condition);
  const std::vector<Group> groups = Groups(tokens);
  // The innermost sub-query around the group, -1 for none.
  const auto query = [&](int group) {
    while (group >= 0 && !groups[static_cast<size_t>(group)].query) group = groups[static_cast<size_t>(group)].parent;
    return group;
  };
  for (size_t t = 0; t < tokens.size(); ++t) {
    const Token& token = tokens[t];
    if (token.kind != Kind::Name) continue;
    const bool qualifies = t + 1 < tokens.size() && Is(tokens[t + 1], ".");
    const bool qualified = t > 0 && Is(tokens[t - 1], ".");
    const bool function = t + 1 < tokens.size() && Is(tokens[t + 1], "(");
    if (qualifies && !qualified) {
      if (!SameName(token.text, alias) && !SameName(token.text, table)) continue;
      // Unless a sub-query around it gives the name to a table of its own.
      bool own = false;
      for (int group = query(token.group); group >= 0 && !own;
           group = query(groups[static_cast<size_t>(group)].parent)) {
        for (const QString& name : groups[static_cast<size_t>(group)].tableNames) own = own || SameName(name, token.text);
      }
      if (!own) return true;
    } else if (!qualifies && !qualified && !function && query(token.group) < 0) {
      for (const QString& column : columns) {
        if (SameName(token.text, column)) return true;
      }
    }
  }
  return false;
}

}  // namespace DataFile
