#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <atomic>
#include <cstddef>
#include <memory>

#include "sources/clsSearchResult.h"

// The HTTP side shared by the online clients: one blocking GET over libcurl
// with the client's cookie file, the collected answer, and the records of the
// last page. A client object belongs to the thread that uses it.
class clsCurlClient {
 public:
  virtual ~clsCurlClient();
  clsCurlClient(const clsCurlClient&) = delete;
  clsCurlClient& operator=(const clsCurlClient&) = delete;

  // Scheme, host and port that every request path is appended to.
  const QString& BaseAddress() const { return m_sBaseAddress; }

  // A request is given up when the server sends nothing for this many
  // seconds (30 unless set).
  void setStallTimeout(int seconds);

  // A request in progress, or the reading of its answer, is given up (and
  // reports failure, with Stopped true) as soon as the flag turns true; the
  // flag must outlive the client. Null: never.
  void setAbortFlag(const std::atomic<bool>* flag) { m_pAbort = flag; }
  // Whether the last request or the reading of its answer was given up
  // because the abort flag turned true: the user stopped it, nothing failed.
  bool Stopped() const { return m_bStopped; }

  // Trusts only these certificates (PEM) for https instead of the system's
  // store, for a server with a certificate of its own. Empty: the system's.
  void setTrustedCertificates(const QByteArray& pem) { m_sTrustedCertificates = pem; }

  // Why the last request or the reading of its answer failed; empty after
  // one that succeeded.
  const QString& LastError() const { return m_sLastError; }

  // An answer longer than this is refused, whoever sends it: far more than
  // any page of records, and a bound on what a server can make a client hold.
  static constexpr qint64 kMaxAnswerSize = 32 * 1024 * 1024;
  // Whether the last request failed because its answer was longer.
  bool AnswerTooLarge() const { return m_bAnswerTooLarge; }

  // Reads a leading run of decimal digits (after blanks), clamped to the
  // 32-bit range; 0 when the text starts with no digit.
  static int ReadDecimal(QStringView text);

  // Percent-encodes a text as one component of a URL.
  static QString EncodeURLComponent(const QString& text);

 protected:
  explicit clsCurlClient(const QString& baseAddress);

  // Empties the records and the collected answer in place, so that a list
  // handed out by Results before is empty too.
  void ClearResults();

  // GETs BaseAddress() + pathAndQuery with the named cookie file of the
  // application-data folder (read and written back; only its owner may read
  // it). True when the answer arrived whole with an HTTP status below 400,
  // and was no longer than kMaxAnswerSize.
  // A request begun over https follows redirects over https only. The cookie folder's lookup
  // may raise ZNT_FileException, which passes to the caller.
  bool PerformRequest(const QString& pathAndQuery, const QString& cookieFileName);

  // The collected answer's bytes, joined once. Given a flag, the join looks
  // at it between the pieces, and ends with the bytes joined so far once it
  // has turned true.
  QByteArray RawData(const std::atomic<bool>* stop = nullptr) const;

  // Records why the request or its answer failed (LastError); returns false.
  bool Failed(const QString& cause);

  // The abort flag (null when there is none), for reading an answer.
  const std::atomic<bool>* AbortFlag() const { return m_pAbort; }
  // Whether the abort flag has turned true.
  bool StopAsked() const { return m_pAbort && m_pAbort->load(); }
  // Records that the request or the reading of its answer was given up on
  // the abort flag (Stopped, LastError); returns false.
  bool GiveUp();

  std::shared_ptr<clsSearchResultList> m_aroResult;
  QList<QByteArray> m_arsData;

 private:
  static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
  static int ProgressCallback(void* flag, long long, long long, long long, long long);

  QString m_sBaseAddress;
  int m_iStallTimeout = 30;
  QByteArray m_sTrustedCertificates;
  const std::atomic<bool>* m_pAbort = nullptr;
  QString m_sLastError;
  qint64 m_iAnswerSize = 0;
  bool m_bAnswerTooLarge = false;
  bool m_bStopped = false;
};
