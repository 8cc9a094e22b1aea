/*
 * Runs a small HTTP/1.1 server on a thread of its own. The constructor starts that thread, which
 * builds a QTcpServer or QSslServer on a free loopback port, hands the port back through a promise
 * and runs an event loop. A connection's bytes collect until a blank line ends the head. The head
 * is then parsed and recorded, and the answer is taken from the queued responses, then the
 * standing one, under the shared mutex. The destructor sets stopping, which a timer on the server
 * thread sees, and then joins.
 */
#include "support/LocalHttpServer.h"

#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QQueue>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "support/TestCertificate.h"

namespace testsupport {

namespace {
// kPieceDelayMs spaces the body pieces, and kStopCheckMs is how often the loop looks at stopping.
constexpr int kPieceDelayMs = 5;
constexpr int kStopCheckMs = 10;

QByteArray ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Any status not listed gets the phrase "Status".
    default: return "Status";
  }
}

// Writes the body in pieces, one every few milliseconds, from sent on, then
// closes.
void SendPieces(QPointer<QTcpSocket> socket, const HttpResponse& response, qint64 sent) {
  if (!socket) return;
  if (response.beforePiece && !response.beforePiece(sent)) return;
  // sent is the offset of the next piece, and mid clips the last one: a 10-byte body with
  // pieceSize 4 sends 4, 4 and 2 bytes at offsets 0, 4 and 8, then closes at sent 12.
  socket->write(response.body.mid(sent, response.pieceSize));
  socket->flush();
  sent += response.pieceSize;
  if (sent >= response.body.size()) {
    socket->disconnectFromHost();
    return;
  }
  // With the socket as the timer's context and the QPointer check, the chain stops once the socket
  // is deleted.
  QTimer::singleShot(kPieceDelayMs, socket, [socket, response, sent] { SendPieces(socket, response, sent); });
}
}  // namespace

QByteArray HttpRequest::Header(const QByteArray& name) const {
  for (const auto& header : headers) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
  }
  return QByteArray();
}

HttpResponse HttpResponse::Ok(const QByteArray& body, const QByteArray& contentType) {
  HttpResponse response;
  response.body = body;
  response.contentType = contentType;
  return response;
}

HttpResponse HttpResponse::Status(int status, const QByteArray& body) {
  HttpResponse response;
  response.status = status;
  response.body = body;
  return response;
}

HttpResponse HttpResponse::Redirect(const QByteArray& location, int status) {
  HttpResponse response;
  response.status = status;
  response.headers.append({"Location", location});
  return response;
}

// The server thread is a plain std::thread that runs its own event loop, and
// the test thread reaches it only through a std::mutex: every hand-over is
// visible to ThreadSanitizer, which cannot see Qt's own locks.
struct LocalHttpServer::State {
  Scheme scheme = Scheme::kHttp;
  std::thread thread;
  std::atomic<bool> stopping{false};
  quint16 port = 0;  // set before the constructor returns, read-only afterwards

  mutable std::mutex mutex;
  QMap<QString, HttpResponse> standing;
  QMap<QString, QQueue<HttpResponse>> queued;
  QList<HttpRequest> requests;

  // Used on the server thread only.
  QObject* context = nullptr;
  // The unfinished request heads of each connection, dropped when the connection drops.
  QHash<QTcpSocket*, QByteArray> buffers;

  // listening gets the port once the server listens, which unblocks the constructor; if listen
  // fails, the port given is 0.
  void Run(std::promise<quint16>& listening) {
    QEventLoop loop;
    QObject owner;
    context = &owner;
    QTcpServer* server = nullptr;
    if (scheme == Scheme::kHttps) {
      auto* tls = new QSslServer(&owner);
      QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
      configuration.setLocalCertificate(QSslCertificate(TestCertificate()));
      configuration.setPrivateKey(QSslKey(TestPrivateKey(), QSsl::Rsa));
      tls->setSslConfiguration(configuration);
      server = tls;
    } else {
      server = new QTcpServer(&owner);
    }
    // Port 0 lets the system pick a free port.
    server->listen(QHostAddress::LocalHost, 0);
    // A TLS connection is pending once its handshake is done.
    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this, server] {
      while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Parenting to owner lets the shutdown find every socket with findChildren, and owner's
        // end at the close of Run deletes any that remain.
        socket->setParent(context);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
          buffers.remove(socket);
          socket->deleteLater();
        });
        // Bytes that arrived with the handshake.
        if (socket->bytesAvailable() > 0) Read(socket);
      }
    });
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [this, &loop] {
      if (stopping.load()) loop.quit();
    });
    stopCheck.start(kStopCheckMs);
    // The constructor blocks on this value, so the server already listens before test code can
    // connect.
    listening.set_value(server->serverPort());
    loop.exec();

    // Drop every open connection, stalled ones included.
    for (QTcpSocket* socket : owner.findChildren<QTcpSocket*>()) {
      // The signals are cut first so that abort does not run the disconnected handler; owner's
      // destruction deletes the sockets instead.
      QObject::disconnect(socket, nullptr, nullptr, nullptr);
      socket->abort();
    }
    buffers.clear();
  }

  void Read(QTcpSocket* socket) {
    QByteArray& buffer = buffers[socket];
    buffer += socket->readAll();
    // Nothing happens until the blank line that ends the head arrives; bytes after it stay in the
    // buffer.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = buffer.left(end);
    buffer.remove(0, end + 4);
    Answer(socket, Record(head));
  }

  HttpRequest Record(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    HttpRequest request;
    // A request line such as "GET /feed?x=1 HTTP/1.1" gives the method "GET" and the target
    // "/feed?x=1"; the path and query come from the target read as a URL.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = QString::fromLatin1(first.value(1));
    const QUrl url(request.target);
    request.path = url.path();
    request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      // colon > 0 skips lines with no name, and trimmed drops the \r that each line keeps after
      // splitting on \n alone.
      if (colon > 0) {
        request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
      }
    }
    // Only the shared list needs the lock; the parsing above runs without it.
    std::lock_guard lock(mutex);
    requests.append(request);
    return request;
  }

  HttpResponse ResponseFor(const QString& path) {
    std::lock_guard lock(mutex);
    auto queue = queued.find(path);
    // Queued answers win over the standing one, oldest first; once a queue is empty, the path
    // falls back to its standing answer, then to 404.
    if (queue != queued.end() && !queue->isEmpty()) return queue->dequeue();
    auto fixed = standing.find(path);
    if (fixed != standing.end()) return *fixed;
    return HttpResponse::Status(404, "not found");
  }

  void Answer(QTcpSocket* socket, const HttpRequest& request) {
    const HttpResponse response = ResponseFor(request.path);
    // A stalled request gets no bytes, and its connection stays open until the client closes it or
    // the server shuts down.
    if (response.stall) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      ReasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // declaredLength lets the head promise more than is sent: 100 announced with a 40-byte body
    // gives a cut answer.
    const qint64 length = response.declaredLength >= 0 ? response.declaredLength
                                                        : response.body.size();
    if (!response.withoutLength) head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& header : response.headers) head += header.first + ": " + header.second + "\r\n";
    head += "\r\n";
    socket->write(head);
    // With pieces, the head is flushed alone and the body follows from a timer, so the head goes
    // out before any body bytes.
    if (response.pieceSize > 0 && !response.body.isEmpty()) {
      socket->flush();
      QTimer::singleShot(kPieceDelayMs, socket,
                         [s = QPointer<QTcpSocket>(socket), response] { SendPieces(s, response, 0); });
      return;
    }
    socket->write(response.body);
    socket->disconnectFromHost();
  }
};

LocalHttpServer::LocalHttpServer(Scheme scheme) : m_state(std::make_unique<State>()) {
  m_state->scheme = scheme;
  std::promise<quint16> listening;
  std::future<quint16> port = listening.get_future();
  // listening lives on this stack; the thread may use it because port.get() blocks until set_value
  // has run, and the thread does not touch it after that.
  m_state->thread = std::thread([state = m_state.get(), &listening] { state->Run(listening); });
  m_state->port = port.get();
}

LocalHttpServer::~LocalHttpServer() {
  // The server thread sees stopping within one kStopCheckMs tick, aborts its connections and
  // returns from Run, which join waits for.
  m_state->stopping.store(true);
  m_state->thread.join();
}

quint16 LocalHttpServer::Port() const { return m_state->port; }

QString LocalHttpServer::BaseAddress() const {
  return (m_state->scheme == Scheme::kHttps ? QStringLiteral("https") : QStringLiteral("http")) +
         QStringLiteral("://127.0.0.1:") + QString::number(m_state->port);
}

void LocalHttpServer::Serve(const QString& path, const HttpResponse& response) {
  std::lock_guard lock(m_state->mutex);
  m_state->standing.insert(path, response);
}

void LocalHttpServer::Enqueue(const QString& path, const HttpResponse& response) {
  std::lock_guard lock(m_state->mutex);
  m_state->queued[path].enqueue(response);
}

QList<HttpRequest> LocalHttpServer::Requests() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->requests;
}

void LocalHttpServer::ClearRequests() {
  std::lock_guard lock(m_state->mutex);
  m_state->requests.clear();
}

}  // namespace testsupport
