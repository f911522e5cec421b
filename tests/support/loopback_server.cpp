/*
 * Serves canned HTTP/1.1 answers from Qt signal handlers. accept() gives each socket a buffer,
 * read() fills it until the request head is complete, records the request and picks its route,
 * then answers at once, after a timer, or when releaseHeld() runs the stored answer; answer()
 * writes the response and closes the connection. The lists and counters have no lock, so calls
 * belong on the object's own thread, and its event loop must run while a client waits.
 */
#include "tests/support/loopback_server.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <memory>

namespace {

// Without the file no HTTPS test could mean anything, so the process ends here rather than at some
// later handshake.
QByteArray loopbackFile(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    return file.readAll();
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

LoopbackServer::LoopbackServer(Scheme scheme, QObject* parent) : QObject(parent), scheme_(scheme) {
    if (scheme == Scheme::https) {
        auto* ssl = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(loopbackFile(LOOPBACK_CERTIFICATE), QSsl::Pem));
        configuration.setPrivateKey(QSslKey(loopbackFile(LOOPBACK_KEY), QSsl::Rsa, QSsl::Pem));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(configuration);
        server_ = ssl;
    } else {
        server_ = new QTcpServer(this);
    }
    // This signal comes once a connection is queued, for QSslServer after the handshake, so
    // nextPendingConnection() in accept() finds a socket that is ready for use.
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, &LoopbackServer::accept);
    if (!server_->listen(QHostAddress::LocalHost, 0)) std::abort();
}

LoopbackServer::~LoopbackServer() { stop(); }

quint16 LoopbackServer::port() const { return server_->serverPort(); }

QString LoopbackServer::address(const QString& host) const {
    return (scheme_ == Scheme::https ? QStringLiteral("https://") : QStringLiteral("http://")) + host +
           QLatin1Char(':') + QString::number(port());
}

QString LoopbackServer::url(const QString& target, const QString& host) const { return address(host) + target; }

void LoopbackServer::setRoute(const QString& target, Route route) { routes_.insert(target, {std::move(route)}); }

void LoopbackServer::setRoutes(const QString& target, QList<Route> routes) {
    // read() calls first() on the list it finds, so a stored list must hold at least one route.
    if (routes.isEmpty()) std::abort();
    routes_.insert(target, std::move(routes));
}

// Compares the whole target: a request for "/a?x=1" does not count for "/a", even when it took the
// route of "/a".
int LoopbackServer::requestCount(const QString& target) const {
    int count = 0;
    for (const Request& request : requests_) count += request.target == target ? 1 : 0;
    return count;
}

void LoopbackServer::releaseHeld() {
    // The list is emptied before the answers run, so a request that becomes held meanwhile waits
    // for the next release.
    const QList<std::function<void()>> held = std::exchange(held_, {});
    for (const auto& respond : held) respond();
}

void LoopbackServer::stop() {
    server_->close();
    held_.clear();
    // abort() emits disconnected, whose handler edits buffers_, so the loop walks a copy of the
    // keys. With buffers_ already empty, a late read() returns at its first check.
    const QList<QTcpSocket*> sockets = buffers_.keys();
    buffers_.clear();
    for (QTcpSocket* socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
}

void LoopbackServer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        buffers_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read here.
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

void LoopbackServer::read(QTcpSocket* socket) {
    // The operator[] below would put a dropped socket back into the map.
    if (!buffers_.contains(socket)) return;
    QByteArray& buffer = buffers_[socket];
    buffer.append(socket->readAll());
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // The head may arrive in several pieces; the buffer keeps them until the blank line comes.
    if (end < 0) return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request{requestLine.value(0), QString::fromUtf8(requestLine.value(1)), {}, std::chrono::steady_clock::now()};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Only the first colon splits: "Host: localhost:8080" gives "host" and "localhost:8080".
        // The trimming also takes off the "\r" that splitting at "\n" leaves.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    requests_.append(request);
    // Raised before the route is chosen, so held and delayed requests count towards the peak.
    maxInFlight_ = std::max(maxInFlight_, ++inFlight_);

    Route route{404, "not found"};
    const QString path = QUrl(request.target).path();
    const auto routes = routes_.contains(request.target) ? routes_.find(request.target) : routes_.find(path);
    // With routes A and B the first request takes A out and the second finds B alone, which then
    // stays. The route is copied, so a later setRoute() does not change an answer already chosen.
    if (routes != routes_.end()) route = routes->size() > 1 ? routes->takeFirst() : routes->first();

    QPointer<QTcpSocket> guarded(socket);
    // The count falls even when the client has hung up, and before the answer is written, so a
    // trickling answer is no longer in flight.
    const auto respond = [this, guarded, route] {
        --inFlight_;
        if (guarded) answer(guarded, route);
    };
    if (route.held)
        held_.append(respond);
    else if (route.delayMs > 0)
        QTimer::singleShot(route.delayMs, this, respond);
    else
        respond();
}

void LoopbackServer::answer(QTcpSocket* socket, const Route& route) {
    const QByteArray body = route.size >= 0 ? QByteArray(route.size, 'x') : route.body;
    int status = route.status;
    // A redirect with the default status 200 goes out as 302, while a given 301 stays.
    if (!route.redirect.isEmpty() && (status < 300 || status > 399)) status = 302;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // A body of unannounced length comes in chunks: a body that ended with the connection could
    // meet the client's retry of a request whose connection it finds closed before it read it.
    const bool chunked = !route.sendsLength;
    // A chunk is its size in hexadecimal, then the bytes: 20 bytes start with "14". Empty bytes
    // get no frame, because a chunk of size zero ends the body.
    const auto framed = [chunked](const QByteArray& bytes) {
        return chunked && !bytes.isEmpty() ? QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n" : bytes;
    };
    const QByteArray last = chunked ? QByteArray("0\r\n\r\n") : QByteArray();
    if (route.sendsLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    else head += "Transfer-Encoding: chunked\r\n";
    head += "Connection: close\r\n";
    if (!route.redirect.isEmpty()) head += "Location: " + route.redirect.toUtf8() + "\r\n";
    for (auto it = route.headers.begin(); it != route.headers.end(); ++it) head += it.key() + ": " + it.value() + "\r\n";
    if (route.trickleMs <= 0 || body.isEmpty()) {
        socket->write(head + "\r\n" + framed(body) + last);
        // disconnectFromHost() lets the written bytes go out first, where abort() would discard
        // them.
        socket->disconnectFromHost();
        return;
    }
    socket->write(head + "\r\n");
    // The timer belongs to the socket: a client that hangs up ends the trickle.
    auto* trickle = new QTimer(socket);
    // The count lives outside the lambda, whose own copies are const, so that it carries over from
    // tick to tick.
    auto sent = std::make_shared<qsizetype>(0);
    // One byte per tick: a body of 3 bytes at 100 ms is sent at about 100, 200 and 300 ms, and the
    // third tick also ends the answer.
    connect(trickle, &QTimer::timeout, socket, [socket, trickle, body, sent, framed, last] {
        socket->write(framed(body.mid((*sent)++, 1)));
        if (*sent < body.size()) return;
        trickle->stop();
        socket->write(last);
        socket->disconnectFromHost();
    });
    trickle->start(route.trickleMs);
}

QSslConfiguration LoopbackServer::clientConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({QSslCertificate(loopbackFile(LOOPBACK_CERTIFICATE), QSsl::Pem)});
    return configuration;
}
