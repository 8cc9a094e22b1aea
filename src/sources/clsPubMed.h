#pragma once

#include <QString>

#include "sources/IExternalDataSource.h"
#include "sources/clsCurlClient.h"

class QDomNode;

// PubMed through the NCBI E-utilities: esearch keeps the hits on the history
// server, efetch reads them 30 at a time as PubMed XML.
class clsPubMed : public clsCurlClient, public IExternalDataSource {
 public:
  static constexpr const char* kDefaultAddress = "https://eutils.ncbi.nlm.nih.gov";
  static constexpr int kPageSize = 30;
  // Elements of an answer nest at most this deep. A record nests a dozen
  // levels, and markup in a title or an abstract a few more; anything far
  // deeper is no record and is refused before it is parsed.
  static constexpr int kMaxElementDepth = 256;

  explicit clsPubMed(const QString& baseAddress = QString::fromLatin1(kDefaultAddress));

  QString DataSourceName() const override;
  bool LoadMoreResults() override;
  QString Query() const override;
  void setQuery(const QString& term) override;
  std::shared_ptr<clsSearchResultList> Results() const override;
  int ResultsCount() const override;
  bool RunQuery() override;

  // Reads an efetch answer. False, with the cause in *cause when it is given,
  // when it is not well-formed XML or nests its elements deeper than
  // kMaxElementDepth; an answer without a top-level PubmedArticleSet gives an
  // empty list.
  static bool ParseResult(const QByteArray& xml, clsSearchResultList& results,
                          QString* cause = nullptr);

 private:
  bool ESearch();
  bool EFetch();

  static QDomNode FindChildNode(const QDomNode& node, const QString& name);
  static clsSearchResultList WalkPubmedArticleSet(const QDomNode& node);
  static clsSearchResultPtr WalkPubmedArticle(const QDomNode& node);
  static clsSearchResultPtr WalkMedlineCitation(const QDomNode& node);
  static void WalkArticle(const QDomNode& node, clsSearchResult& result);
  static void WalkJournal(const QDomNode& node, clsSearchResult& result);
  static QStringList WalkAuthorList(const QDomNode& node);

  int m_iStart = 0;
  int m_iTotalResultsCt = 0;
  QString m_sQuery;
  QString m_sQueryKey;
  QString m_sWebEnv;
};
