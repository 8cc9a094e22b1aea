#pragma once

#include <QByteArray>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <memory>

#include "library/clsDocumentLibrary.h"
#include "library_fixture.h"
#include "sources/IExternalDataSource.h"
#include "support/LocalHttpServer.h"
#include "views/online/OnlineSources.h"

namespace onlinetest {

// A source whose answer waits until the test lets it through, so that an
// answer can arrive after the view stopped waiting for it.
class GatedSource : public IExternalDataSource {
 public:
  GatedSource(QString name, clsSearchResultList answer)
      : m_sName(std::move(name)), m_aroAnswer(std::move(answer)) {}

  // Lets every request through, those waiting and those to come.
  static void Open(const std::shared_ptr<QSemaphore>& gate) { gate->release(1000); }

  QString DataSourceName() const override { return m_sName; }
  bool LoadMoreResults() override { return RunQuery(); }
  QString Query() const override { return m_sQuery; }
  void setQuery(const QString& term) override { m_sQuery = term; }
  std::shared_ptr<clsSearchResultList> Results() const override { return m_aroResult; }
  int ResultsCount() const override { return m_iTotal; }
  bool RunQuery() override {
    gate->acquire();
    *m_aroResult = m_aroAnswer;
    m_iTotal = int(m_aroAnswer.size());
    return true;
  }

  std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();

 private:
  QString m_sName;
  QString m_sQuery;
  clsSearchResultList m_aroAnswer;
  std::shared_ptr<clsSearchResultList> m_aroResult = std::make_shared<clsSearchResultList>();
  int m_iTotal = 0;
};

// One article of a PubMed answer.
struct Article {
  QString pmid;  // empty: none
  QString title;
  QStringList authors{};  // "Last, First"
  QString journal{};
  int year = 0;
};

inline const QString kSearchPath = QStringLiteral("/entrez/eutils/esearch.fcgi");
inline const QString kFetchPath = QStringLiteral("/entrez/eutils/efetch.fcgi");
inline const QString kScholarPath = QStringLiteral("/scholar");

// PubMed's answer to a search with this total.
QByteArray SearchAnswer(int total);
// PubMed's answer to a fetch of these articles.
QByteArray FetchAnswer(const QList<Article>& articles);
// Articles "<prefix> <n>" with the PMIDs from..to.
QList<Article> Numbered(int from, int to, const QString& prefix = QStringLiteral("Paper"));

// A library in a temporary folder, a local server standing in for the online
// services and an application-data folder for their cookies.
class OnlineViewTest : public libtest::LibraryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sources of the names the views know, at the local server.
  OnlineSources::Factory LocalSources();
  // Answers a PubMed search: the total, then one fetch answer a page, in order.
  void ServePubMed(int total, const QList<QList<Article>>& pages);
  // The paths and queries asked for so far.
  QStringList Targets() const;
  // Runs the event loop until the test holds; false after 30 seconds, which
  // only a request that hangs takes.
  static bool WaitFor(const std::function<bool()>& test);

  testsupport::LocalHttpServer m_server;
  std::shared_ptr<clsDocumentLibrary> m_library;
  QString m_sDataFolder;
};

}  // namespace onlinetest
