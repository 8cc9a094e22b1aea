#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace testsupport {

// One request as the server received it.
struct HttpRequest {
  QByteArray method;
  QString target;  // path and query exactly as sent
  QString path;
  QUrlQuery query;
  QList<QPair<QByteArray, QByteArray>> headers;

  QByteArray Header(const QByteArray& name) const;  // letter case ignored
};

// A canned answer.
struct HttpResponse {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "text/plain; charset=utf-8";
  QList<QPair<QByteArray, QByteArray>> headers;  // extra headers (Location, Set-Cookie...)
  // Send the body in pieces of this many bytes, a few milliseconds apart
  // (0: in one piece).
  int pieceSize = 0;
  // With pieces: called on the server's thread before each piece is sent,
  // with the bytes of the body sent so far; false holds the rest back for
  // good, the connection left open.
  std::function<bool(qint64 sent)> beforePiece;
  // Announce this Content-Length instead of the body's size (-1: the real
  // size); a larger value with a shorter body makes a truncated answer.
  qint64 declaredLength = -1;
  // Announce no Content-Length at all: the body ends when the connection
  // closes.
  bool withoutLength = false;
  // Read the request and never answer, holding the connection open.
  bool stall = false;

  static HttpResponse Ok(const QByteArray& body, const QByteArray& contentType = "text/xml");
  static HttpResponse Status(int status, const QByteArray& body = QByteArray());
  static HttpResponse Redirect(const QByteArray& location, int status = 302);
};

// A small HTTP/1.1 server on 127.0.0.1 with a port of its own, running on its
// own thread so that clients that block the calling thread can reach it.
// Every request is recorded; answers are served by path: one-shot answers
// first, in the order queued, then the path's standing answer, else 404.
// An https server shows TestCertificate(), which clients must be told to trust.
class LocalHttpServer {
 public:
  enum class Scheme { kHttp, kHttps };

  explicit LocalHttpServer(Scheme scheme = Scheme::kHttp);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  quint16 Port() const;
  // "http://127.0.0.1:<port>", or "https://..." for an https server
  QString BaseAddress() const;

  // The standing answer for every request to path.
  void Serve(const QString& path, const HttpResponse& response);
  // An answer for the next request to path only.
  void Enqueue(const QString& path, const HttpResponse& response);

  QList<HttpRequest> Requests() const;
  void ClearRequests();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace testsupport
