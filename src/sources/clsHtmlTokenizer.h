#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// One token of an HTML text.
class clsHtmlToken {
 public:
  enum Type : int {
    kStartTag = 0,
    kEndTag = 1,
    kText = 2,
    kProcessingInstruction = 3,
    kDeclaration = 4,
    kComment = 5,
  };
  using Attributes = QMap<QString, QString>;

  // The attributes of a start tag; none for every other token and for a
  // start tag with nothing between its name and its ">".
  std::optional<Attributes> dictAttr;
  int iType = kText;
  // The token's text exactly as it stands in the input, nothing decoded.
  QString sSource;
  // A tag's name as written; for any other token the tag name read last.
  QString sTag;

  // The value of the named attribute (letter case ignored), or empty.
  QString LookupAttribute(const QString& name) const;
};

// Cuts an HTML text into a flat list of tokens. It builds no tree, checks no
// nesting and never fails: whatever cannot be read as markup becomes text.
// All positions count bytes of the UTF-8 input; every delimiter is ASCII, so
// a multi-byte character is never cut.
class clsHtmlTokenizer {
 public:
  explicit clsHtmlTokenizer(const QByteArray& html);
  explicit clsHtmlTokenizer(const QString& html);

  // The next token, or none once the input is used up.
  std::optional<clsHtmlToken> NextToken();

  // The plain text of a piece of HTML text: the five markup characters'
  // references are replaced, other references within reach are dropped,
  // and every run of blanks and line breaks becomes one blank.
  static QString DecodeEntities(const QString& s);
  static QByteArray DecodeEntities(const QByteArray& s);

 private:
  bool ClosingScan();
  void MatchProcessingInstruction();
  void MatchComment();
  void MatchDeclaration();
  void MatchEndTag();
  void MatchStartTag();
  void MatchTagName();
  void MatchText();
  static clsHtmlToken::Attributes ParseAttributes(const QByteArray& text);

  bool m_bLiteral = false;
  std::optional<clsHtmlToken::Attributes> m_dictAttr;
  qsizetype m_iMax = 0;
  // Position of the next byte to read, counted from 0.
  qsizetype m_iPos = 0;
  int m_iType = clsHtmlToken::kText;
  QByteArray m_sHTML;
  QByteArray m_sLiteralTag;
  QByteArray m_sTag;
};
