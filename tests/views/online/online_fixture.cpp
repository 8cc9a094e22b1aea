#include "online_fixture.h"

#include <QDeadlineTimer>
#include <QTest>

#include "foundation/AppServices.h"
#include "sources/clsGoogleScholar.h"
#include "sources/clsPubMed.h"
#include "support/TestEnvironment.h"

namespace onlinetest {
namespace {

QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

}  // namespace

QByteArray SearchAnswer(int total) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<eSearchResult><Count>" +
         QByteArray::number(total) +
         "</Count><RetMax>1</RetMax><RetStart>0</RetStart><QueryKey>1</QueryKey>"
         "<WebEnv>WE1</WebEnv><IdList/></eSearchResult>\n";
}

QByteArray FetchAnswer(const QList<Article>& articles) {
  QByteArray xml = "<?xml version=\"1.0\" ?>\n<PubmedArticleSet>\n";
  for (const Article& article : articles) {
    xml += "<PubmedArticle><MedlineCitation>";
    if (!article.pmid.isEmpty()) xml += "<PMID>" + Escaped(article.pmid) + "</PMID>";
    xml += "<Article><Journal><JournalIssue><PubDate>";
    if (article.year) xml += "<Year>" + QByteArray::number(article.year) + "</Year>";
    xml += "</PubDate></JournalIssue>";
    if (!article.journal.isEmpty()) xml += "<Title>" + Escaped(article.journal) + "</Title>";
    xml += "</Journal><ArticleTitle>" + Escaped(article.title) + "</ArticleTitle>";
    if (!article.authors.isEmpty()) {
      xml += "<AuthorList>";
      for (const QString& author : article.authors) {
        xml += "<Author><LastName>" + Escaped(author.section(QStringLiteral(", "), 0, 0)) +
               "</LastName><ForeName>" + Escaped(author.section(QStringLiteral(", "), 1)) +
               "</ForeName></Author>";
      }
      xml += "</AuthorList>";
    }
    xml += "</Article></MedlineCitation></PubmedArticle>\n";
  }
  return xml + "</PubmedArticleSet>\n";
}

QList<Article> Numbered(int from, int to, const QString& prefix) {
  QList<Article> articles;
  for (int n = from; n <= to; ++n) {
    articles.append({QString::number(n), prefix + QLatin1Char(' ') + QString::number(n)});
  }
  return articles;
}

void OnlineViewTest::SetUp() {
  LibraryTest::SetUp();
  m_sDataFolder = testsupport::MakeTempFolder(QStringLiteral("data"));
  AppServices::SetDataFolderProvider([folder = m_sDataFolder] { return folder; });
  m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
}

void OnlineViewTest::TearDown() {
  m_library.reset();
  AppServices::SetDataFolderProvider(nullptr);
  LibraryTest::TearDown();
}

OnlineSources::Factory OnlineViewTest::LocalSources() {
  const QString address = m_server.BaseAddress();
  return [address](const QString& name) -> OnlineSources::SourcePtr {
    if (name == OnlineSources::kPubMed) return std::make_shared<clsPubMed>(address);
    if (name == OnlineSources::kGoogleScholar) return std::make_shared<clsGoogleScholar>(address);
    return nullptr;
  };
}

void OnlineViewTest::ServePubMed(int total, const QList<QList<Article>>& pages) {
  m_server.Serve(kSearchPath, testsupport::HttpResponse::Ok(SearchAnswer(total)));
  for (const auto& page : pages)
    m_server.Enqueue(kFetchPath, testsupport::HttpResponse::Ok(FetchAnswer(page)));
}

QStringList OnlineViewTest::Targets() const {
  QStringList targets;
  for (const testsupport::HttpRequest& request : m_server.Requests()) targets << request.path;
  return targets;
}

bool OnlineViewTest::WaitFor(const std::function<bool()>& test) {
  return QTest::qWaitFor(test, 30000);
}

}  // namespace onlinetest
