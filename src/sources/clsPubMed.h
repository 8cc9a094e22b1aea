#pragma once

#include <QString>

#include <atomic>

#include "sources/IExternalDataSource.h"
#include "sources/clsCurlClient.h"

// PubMed through the NCBI E-utilities: esearch keeps the hits on the history
// server, efetch reads them 30 at a time as PubMed XML.
class clsPubMed : public clsCurlClient, public IExternalDataSource {
 public:
  static constexpr const char* kDefaultAddress = "https://eutils.ncbi.nlm.nih.gov";
  static constexpr int kPageSize = 30;
  // Elements of an answer nest at most this deep. A record nests a dozen
  // levels, and markup in a title or an abstract a few more; anything far
  // deeper is no record, and is refused where it goes beyond.
  static constexpr int kMaxElementDepth = 256;
  // An answer holds at most this many articles. A page asks for kPageSize,
  // and the service sends no more; an answer with far more is no page of
  // records and is refused.
  static constexpr int kMaxArticles = 10 * kPageSize;
  // An element of an answer carries at most this many attributes; those of
  // a record carry a few.
  static constexpr int kMaxAttributes = 256;

  explicit clsPubMed(const QString& baseAddress = QString::fromLatin1(kDefaultAddress));

  QString DataSourceName() const override;
  bool LoadMoreResults() override;
  QString Query() const override;
  void setQuery(const QString& term) override;
  std::shared_ptr<clsSearchResultList> Results() const override;
  int ResultsCount() const override;
  bool RunQuery() override;

  // Reads an efetch answer in one pass (clsPubMedAnswerReader), building no
  // document of it, so that what it takes stays in step with the answer's
  // length. False, with results empty and the cause in *cause when it is
  // given, when the answer is not well-formed XML, nests its elements deeper
  // than kMaxElementDepth, holds more than kMaxArticles articles, gives an
  // element more than kMaxAttributes attributes or has a document type with
  // declarations of its own (whose entities could stand for gigabytes); also
  // as soon as *stop turns true, when stop is given. An answer without a
  // top-level PubmedArticleSet gives an empty list. The answer's bytes are
  // decoded as they are read; how many were (AnswerBytesRead) goes to
  // *bytesRead when it is given.
  static bool ParseResult(const QByteArray& xml, clsSearchResultList& results,
                          QString* cause = nullptr, const std::atomic<bool>* stop = nullptr,
                          qint64* bytesRead = nullptr);

  // How many bytes of the last efetch answer were read: all of them once it
  // was read through, fewer when its reading was stopped or it was refused
  // before its end, none when no answer arrived.
  qint64 AnswerBytesRead() const { return m_iAnswerBytesRead; }

 private:
  bool ESearch();
  bool EFetch();

  qint64 m_iAnswerBytesRead = 0;
  int m_iStart = 0;
  int m_iTotalResultsCt = 0;
  QString m_sQuery;
  QString m_sQueryKey;
  QString m_sWebEnv;
};
