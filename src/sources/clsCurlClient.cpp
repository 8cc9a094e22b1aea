#include "sources/clsCurlClient.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "foundation/AppServices.h"
#include "sources/SourcesLog.h"

namespace {

// Redirects are followed, but never to another scheme, and never endlessly.
constexpr long kMaxRedirects = 20;
constexpr long kConnectTimeout = 10;
// An upper bound on a whole transfer, so that a server that trickles bytes
// cannot hold a thread either.
constexpr long kTransferTimeout = 300;

void InitialiseCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The cookie file holds session cookies: only its owner may read it. Made
// before libcurl writes it (libcurl keeps the mode of a file that exists).
void KeepPrivate(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    qCWarning(lcSources, "Cookie file \"%s\" cannot be made: %s", path.constData(), std::strerror(errno));
    return;
  }
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    qCWarning(lcSources, "Cookie file \"%s\" cannot be made private: %s", path.constData(),
              std::strerror(errno));
  }
  ::close(fd);
}

}  // namespace

clsCurlClient::clsCurlClient(const QString& baseAddress)
    : m_aroResult(std::make_shared<clsSearchResultList>()), m_sBaseAddress(baseAddress) {
  while (m_sBaseAddress.endsWith(u'/')) m_sBaseAddress.chop(1);
  InitialiseCurl();
}

clsCurlClient::~clsCurlClient() = default;

void clsCurlClient::setStallTimeout(int seconds) { m_iStallTimeout = seconds > 0 ? seconds : 1; }

int clsCurlClient::ReadDecimal(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  qint64 value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    if (value >= INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

QString clsCurlClient::EncodeURLComponent(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void clsCurlClient::ClearResults() {
  m_aroResult->clear();
  m_arsData.clear();
}

QByteArray clsCurlClient::RawData(const std::atomic<bool>* stop) const {
  qsizetype total = 0;
  for (const QByteArray& piece : m_arsData) total += piece.size();
  QByteArray data;
  data.reserve(total);
  for (const QByteArray& piece : m_arsData) {
    if (stop && stop->load(std::memory_order_relaxed)) break;
    data.append(piece);
  }
  return data;
}

size_t clsCurlClient::WriteCallback(char* data, size_t size, size_t count, void* self) {
  auto* client = static_cast<clsCurlClient*>(self);
  const size_t bytes = size * count;
  // An answer that grows beyond the bound ends the transfer (a write error
  // for libcurl), also when its length was not announced.
  if (bytes > static_cast<size_t>(kMaxAnswerSize - client->m_iAnswerSize)) {
    client->m_bAnswerTooLarge = true;
    return 0;
  }
  client->m_iAnswerSize += static_cast<qint64>(bytes);
  client->m_arsData.append(QByteArray(data, static_cast<qsizetype>(bytes)));
  return bytes;
}

int clsCurlClient::ProgressCallback(void* flag, long long, long long, long long, long long) {
  return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

bool clsCurlClient::Failed(const QString& cause) {
  m_sLastError = cause;
  return false;
}

bool clsCurlClient::GiveUp() {
  m_bStopped = true;
  return Failed(QStringLiteral("given up"));
}

bool clsCurlClient::PerformRequest(const QString& pathAndQuery, const QString& cookieFileName) {
  m_sLastError.clear();
  m_iAnswerSize = 0;
  m_bAnswerTooLarge = false;
  m_bStopped = false;
  const QByteArray url = (m_sBaseAddress + pathAndQuery).toUtf8();

  const QString folder = AppServices::DataFolder();
  const QByteArray cookiePath =
      folder.isEmpty() ? QByteArray() : QFile::encodeName(QDir(folder).filePath(cookieFileName));

  if (!cookiePath.isEmpty()) KeepPrivate(cookiePath);
  std::unique_ptr<CURL, CurlHandleDeleter> handle(curl_easy_init());
  if (!handle) return Failed(QStringLiteral("the transfer could not be set up"));
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // A request begun over https is never downgraded: its cookies and answers
  // stay encrypted.
  const bool secure = url.left(6).toLower() == "https:";
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_blob trusted{};
  if (!m_sTrustedCertificates.isEmpty()) {
    trusted.data = const_cast<char*>(m_sTrustedCertificates.constData());
    trusted.len = static_cast<size_t>(m_sTrustedCertificates.size());
    trusted.flags = CURL_BLOB_COPY;
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &trusted);
  }
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // An empty path turns the cookie engine on without a file; only a real
  // file is used as the jar that the cookies are written back to.
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, cookiePath.constData());
  if (!cookiePath.isEmpty()) curl_easy_setopt(curl, CURLOPT_COOKIEJAR, cookiePath.constData());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_iStallTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeout);
  // An answer announced as too long is refused before its body comes.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerSize));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &clsCurlClient::WriteCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  if (m_pAbort) {
    if (m_pAbort->load()) return GiveUp();
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &clsCurlClient::ProgressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_pAbort);
  }

  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  const CURLcode result = curl_easy_perform(curl);
  if (m_bAnswerTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    m_bAnswerTooLarge = true;
    m_arsData.clear();
    return Failed(QStringLiteral("the answer is larger than %1 MB").arg(kMaxAnswerSize / (1024 * 1024)));
  }
  if (result == CURLE_ABORTED_BY_CALLBACK && StopAsked()) return GiveUp();
  if (result != CURLE_OK) {
    return Failed(QString::fromUtf8(*detail ? detail : curl_easy_strerror(result)));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The handle writes the cookie jar when it is cleaned up, at the end of
  // this scope.
  if (status >= 400) return Failed(QStringLiteral("HTTP status %1").arg(status));
  return true;
}
