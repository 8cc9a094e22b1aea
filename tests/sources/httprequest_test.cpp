/*
 * Tests the HTTP layer that the Google Scholar and PubMed clients share (clsCurlClient, as the
 * size test's cast shows), using local servers. It covers redirects, failed transfers and stall
 * time-outs, the abort flag, cookie files in the data folder, staying on https, the answer size
 * bound, and a missing or failing data folder. Each test serves canned HttpResponse values, runs a
 * query and checks both the client's verdict and the requests the server recorded.
 */
#include <QFile>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "sources/clsGoogleScholar.h"
#include "sources/clsPubMed.h"
#include "sources_fixture.h"
#include "support/TestCertificate.h"

namespace {

using testsupport::HttpResponse;

// Masking with kEveryone compares only these permission bits. kOwnerOnly, read and write for the
// owner, is the mask a cookie file must end with.
const QFileDevice::Permissions kEveryone =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
const QFileDevice::Permissions kOwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// The smallest page that gives exactly one hit, titled "Hit".
const QByteArray kPage = R"(<div class="gs_r"><h3 class="gs_rt"><a href="u">Hit</a></h3></div>)";

using HttpRequestTest = OnlineSourceTest;

TEST_F(HttpRequestTest, FollowsRedirectsAndReadsTheFinalAnswer) {
  m_server.Serve("/scholar", HttpResponse::Redirect("/moved?page=1"));
  m_server.Serve("/moved", HttpResponse::Ok(kPage));
  clsGoogleScholar scholar(m_server.BaseAddress());
  scholar.setQuery(QStringLiteral("x"));
  ASSERT_TRUE(scholar.RunQuery());
  ASSERT_EQ(scholar.Results()->size(), 1);
  EXPECT_EQ(scholar.Results()->at(0)->sTitle, QStringLiteral("Hit"));
  // The recorded target is the redirect's, and the results come from the final answer only.
  EXPECT_EQ(Targets().last(), QStringLiteral("/moved?page=1"));
}

TEST_F(HttpRequestTest, ReportsFailedTransfersAndErrorStatusAsFailure) {
  QString refusedAddress;
  {
    // The server is destroyed at the end of this block, so its address has nobody listening and a
    // connection to it is refused.
    testsupport::LocalHttpServer gone;
    refusedAddress = gone.BaseAddress();
  }
  HttpResponse stall;
  stall.stall = true;
  // An ftp address on the same port as the running server.
  const QByteArray ftp = "ftp://127.0.0.1:" + QByteArray::number(m_server.Port()) + "/x";

  const struct {
    const char* name;
    HttpResponse answer;
    QString address;
  } cases[] = {
      {"server stalls", stall, m_server.BaseAddress()},
      {"connection refused", HttpResponse::Ok(kPage), refusedAddress},
      {"not found", HttpResponse::Status(404, kPage), m_server.BaseAddress()},
      {"server error", HttpResponse::Status(500, kPage), m_server.BaseAddress()},
      {"redirect to ftp", HttpResponse::Redirect(ftp), m_server.BaseAddress()},
      {"redirect to a file", HttpResponse::Redirect("file:///etc/hostname"), m_server.BaseAddress()},
      {"endless redirects", HttpResponse::Redirect("/scholar"), m_server.BaseAddress()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.Serve("/scholar", c.answer);
    clsGoogleScholar scholar(c.address);
    // A short stall timeout ends the stalling case as a failure instead of holding up the loop.
    scholar.setStallTimeout(1);
    scholar.setQuery(QStringLiteral("x"));
    EXPECT_FALSE(scholar.RunQuery());
    EXPECT_TRUE(scholar.Results()->isEmpty());
  }
}

TEST_F(HttpRequestTest, AbortFlagEndsARequestInProgress) {
  HttpResponse stall;
  stall.stall = true;
  m_server.Serve("/scholar", stall);
  // Atomic, because the stopper thread writes it while RunQuery reads it.
  std::atomic<bool> abort{false};
  clsGoogleScholar scholar(m_server.BaseAddress());
  scholar.setStallTimeout(30);
  scholar.setAbortFlag(&abort);
  scholar.setQuery(QStringLiteral("x"));
  // Once the request has arrived, the client waits for an answer that never
  // comes: only the flag ends the wait before the stall timeout, which would
  // end it as a failure.
  std::thread stopper([&] {
    while (m_server.Requests().isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    abort = true;
  });
  EXPECT_FALSE(scholar.RunQuery());
  stopper.join();
  EXPECT_TRUE(scholar.Stopped());
  // A stop is reported by Stopped and by the error text "given up".
  EXPECT_EQ(scholar.LastError(), QStringLiteral("given up"));
  // With the flag already set no request is sent at all.
  m_server.ClearRequests();
  // The flag is still set from the previous query.
  EXPECT_FALSE(scholar.RunQuery());
  EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(HttpRequestTest, KeepsEachClientsCookiesInItsFileOfTheDataFolder) {
  const struct {
    const char* file;
    QString path;
    std::function<std::unique_ptr<IExternalDataSource>(const QString&)> make;
  } cases[] = {
      {"pubmed_cookie.txt", "/entrez/eutils/esearch.fcgi",
       [](const QString& address) { return std::make_unique<clsPubMed>(address); }},
      {"scholar_cookie.txt", "/scholar",
       [](const QString& address) { return std::make_unique<clsGoogleScholar>(address); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The answer is a 404, so the query fails, yet the cookie it sets is still expected to be
    // stored and sent by a later object.
    HttpResponse withCookie = HttpResponse::Status(404);
    withCookie.headers.append({"Set-Cookie", QByteArray("sid=") + c.file + "; Path=/"});
    m_server.Serve(c.path, withCookie);
    // A file left readable by others from before is made private too.
    QFile cookies(m_sDataFolder + "/" + c.file);
    ASSERT_TRUE(cookies.open(QIODevice::WriteOnly));
    cookies.close();
    cookies.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
    c.make(m_server.BaseAddress())->RunQuery();
    EXPECT_TRUE(cookies.exists());
    // The file that had been left readable by group and others now has owner-only permissions.
    EXPECT_EQ(cookies.permissions() & kEveryone, kOwnerOnly);

    // Another object, as the index thread makes one for every look-up.
    m_server.ClearRequests();
    m_server.Serve(c.path, HttpResponse::Status(404));
    c.make(m_server.BaseAddress())->RunQuery();
    ASSERT_FALSE(m_server.Requests().isEmpty());
    // The new object reads the cookie from the file and sends it with its first request.
    EXPECT_EQ(m_server.Requests().first().Header("Cookie"), QByteArray("sid=") + c.file);
  }
}

TEST_F(HttpRequestTest, NewCookieFilesAreReadableByTheirOwnerOnly) {
  HttpResponse withCookie = HttpResponse::Ok(kPage);
  withCookie.headers.append({QByteArray("Set-Cookie"), QByteArray("sid=secret; Path=/")});
  m_server.Serve("/scholar", withCookie);
  clsGoogleScholar scholar(m_server.BaseAddress());
  ASSERT_TRUE(scholar.RunQuery());
  const QFile cookies(m_sDataFolder + "/scholar_cookie.txt");
  ASSERT_TRUE(cookies.exists());
  EXPECT_EQ(cookies.permissions() & kEveryone, kOwnerOnly);
}

// A request begun over https follows a redirect to another https address,
// never to plain http, where its cookies would travel in the clear.
TEST_F(HttpRequestTest, RequestsBegunOverHttpsStayOnHttps) {
  // The https server uses the test certificate, which each client must be told to trust through
  // setTrustedCertificates.
  testsupport::LocalHttpServer secure(testsupport::LocalHttpServer::Scheme::kHttps);
  secure.Serve("/moved", HttpResponse::Ok(kPage));
  m_server.Serve("/plain", HttpResponse::Ok(kPage));
  const struct {
    const char* name;
    QByteArray location;
    bool followed;
  } cases[] = {
      {"to https", secure.BaseAddress().toUtf8() + "/moved", true},
      {"to http", m_server.BaseAddress().toUtf8() + "/plain", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse redirect = HttpResponse::Redirect(c.location);
    redirect.headers.append({QByteArray("Set-Cookie"), QByteArray("sid=secret; Path=/")});
    secure.Serve("/scholar", redirect);
    secure.ClearRequests();
    clsGoogleScholar scholar(secure.BaseAddress());
    scholar.setTrustedCertificates(testsupport::TestCertificate());
    EXPECT_EQ(scholar.RunQuery(), c.followed);
    // When the redirect is followed, the secure server sees the first request and /moved, two in
    // all. When it is refused, it sees one, and the plain server none.
    EXPECT_EQ(secure.Requests().size(), c.followed ? 2 : 1);
    EXPECT_TRUE(m_server.Requests().isEmpty());
  }
}

// Whichever the service, an answer longer than the bound is refused and said
// to be, whether its length is announced or not; one just at the bound is
// read, also by a client that refused one before.
TEST_F(HttpRequestTest, AnswersLongerThanTheBoundAreRefused) {
  const QByteArray search = "<Count>3</Count><QueryKey>1</QueryKey><WebEnv>W</WebEnv>";
  // atBound is exactly kMaxAnswerSize bytes of valid search answer, so ' ' + atBound is one byte
  // over the bound.
  const QByteArray atBound = QByteArray(clsCurlClient::kMaxAnswerSize - search.size(), ' ') + search;
  HttpResponse unannounced = HttpResponse::Ok(' ' + atBound);
  unannounced.withoutLength = true;
  HttpResponse unannouncedPage = HttpResponse::Ok(QByteArray(clsCurlClient::kMaxAnswerSize, ' ') + kPage);
  unannouncedPage.withoutLength = true;
  // The search at the bound goes on to a fetch, and "<eFetchResult/>" holds no articles, so even
  // that case ends with no results.
  m_server.Serve("/entrez/eutils/efetch.fcgi", HttpResponse::Ok("<eFetchResult/>"));

  clsPubMed pubmed(m_server.BaseAddress());
  clsGoogleScholar scholar(m_server.BaseAddress());
  const struct {
    const char* name;
    IExternalDataSource& source;
    const char* path;
    HttpResponse answer;
    bool read;
  } cases[] = {
      {"announced as too long", pubmed, "/entrez/eutils/esearch.fcgi", HttpResponse::Ok(' ' + atBound), false},
      {"too long, not announced", pubmed, "/entrez/eutils/esearch.fcgi", unannounced, false},
      {"just at the bound", pubmed, "/entrez/eutils/esearch.fcgi", HttpResponse::Ok(atBound), true},
      {"a page too long, not announced", scholar, "/scholar", unannouncedPage, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.Serve(c.path, c.answer);
    // Both sources derive from clsCurlClient; a reference dynamic_cast would throw std::bad_cast
    // otherwise.
    auto& client = dynamic_cast<clsCurlClient&>(c.source);
    // A different term per case makes each query a new search. The pubmed object reused across
    // cases shows that an earlier refusal does not carry over.
    c.source.setQuery(QString::fromLatin1(c.name));
    EXPECT_EQ(c.source.RunQuery(), c.read);
    EXPECT_EQ(client.AnswerTooLarge(), !c.read);
    EXPECT_EQ(client.LastError(), c.read ? QString() : QStringLiteral("the answer is larger than 32 MB"));
    EXPECT_TRUE(c.source.Results()->isEmpty());
  }
}

TEST_F(HttpRequestTest, RequestsWithoutCookieFileWhenThereIsNoDataFolder) {
  // An empty folder means no cookie file, and the request still goes out.
  AppServices::SetDataFolderProvider([] { return QString(); });
  m_server.Serve("/scholar", HttpResponse::Ok(kPage));
  clsGoogleScholar scholar(m_server.BaseAddress());
  EXPECT_TRUE(scholar.RunQuery());
  EXPECT_EQ(Targets().size(), 1);
}

TEST_F(HttpRequestTest, PassesADataFolderFailureToTheCaller) {
  // The exception thrown by the provider leaves RunQuery before any request is sent.
  AppServices::SetDataFolderProvider([]() -> QString {
    throw ZNT_FileException(102, QStringLiteral("Access denied"));
  });
  clsGoogleScholar scholar(m_server.BaseAddress());
  EXPECT_THROW(scholar.RunQuery(), ZNT_FileException);
  EXPECT_TRUE(m_server.Requests().isEmpty());
}

}  // namespace
