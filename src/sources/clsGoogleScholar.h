#pragma once

#include <QList>
#include <QString>

#include "sources/IExternalDataSource.h"
#include "sources/clsCurlClient.h"
#include "sources/clsHtmlTokenizer.h"

// Google Scholar: one result page of up to 50 hits as HTML, cut into one
// block of tokens per hit, each block read into a record.
class clsGoogleScholar : public clsCurlClient, public IExternalDataSource {
 public:
  static constexpr const char* kDefaultAddress = "https://scholar.google.com";
  static constexpr int kPageSize = 50;

  explicit clsGoogleScholar(const QString& baseAddress = QString::fromLatin1(kDefaultAddress));

  QString DataSourceName() const override;
  bool LoadMoreResults() override;
  QString Query() const override;
  void setQuery(const QString& term) override;
  std::shared_ptr<clsSearchResultList> Results() const override;
  int ResultsCount() const override;
  bool RunQuery() override;

  // Splits a publication line "authors - journal, year - host". Each
  // out-argument is written only when the line gives it.
  static void ParsePublicationInfo(const QString& line, QString& authors, QString& journal,
                                   int& year, QString& host);
  // Trims a snippet and the periods (an ellipsis) at its end.
  static QString TrimAbstract(const QString& text);

 private:
  using TokenList = QList<clsHtmlToken>;

  static TokenList TokenizeHTML(const QByteArray& html);
  clsSearchResultList ParseResponse();
  static bool IsResultStart(const clsHtmlToken& token);
  static bool HasClass(const clsHtmlToken& token, const QString& word);
  static TokenList ReadResultBlock(const TokenList& tokens, qsizetype& index);
  static clsSearchResultPtr ParseResult(const TokenList& block);

  int m_iStart = 0;
  int m_iTotalResultsCt = 0;
  QString m_sQuery;
};
