// A loopback web server for tests: plain HTTP or HTTPS on 127.0.0.1 with an ephemeral port.
// It serves canned answers per request target, or a sequence of them (status, body, size, delay,
// redirect, held until released, trickled, without a length), records every request with its headers and counts the requests in flight. The
// HTTPS form uses a certificate made at build time for "localhost" and "127.0.0.1", so a test
// has two host names for one server; clients trust it only through clientConfiguration().
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <chrono>
#include <functional>

class QTcpServer;
class QTcpSocket;

class LoopbackServer : public QObject {
    Q_OBJECT

public:
    enum class Scheme { http, https };

    struct Route {
        int status = 200;
        QByteArray body;
        // When set, the body is this many bytes of "x" instead.
        qint64 size = -1;
        // Answer after this many milliseconds.
        int delayMs = 0;
        // A Location header (with status 302 unless another 3xx is given).
        QString redirect;
        // Answer only when releaseHeld() is called.
        bool held = false;
        QMap<QByteArray, QByteArray> headers;
        // When set, the head goes at once and the body follows one byte every this many
        // milliseconds (a slow answer that never pauses long).
        int trickleMs = 0;
        // Without it the head names no Content-Length and the body comes in chunks.
        bool sendsLength = true;
    };

    struct Request {
        QByteArray method;
        // Path and query as sent.
        QString target;
        // Lower-case names.
        QMap<QByteArray, QByteArray> headers;
        // When the request was read.
        std::chrono::steady_clock::time_point received;
    };

    explicit LoopbackServer(Scheme scheme = Scheme::http, QObject* parent = nullptr);
    ~LoopbackServer() override;

    quint16 port() const;
    // "<scheme>://<host>:<port>", for "127.0.0.1" or "localhost".
    QString address(const QString& host = QStringLiteral("127.0.0.1")) const;
    QString url(const QString& target, const QString& host = QStringLiteral("127.0.0.1")) const;

    // The answer for a target (path with query); a target without a route of its own takes the
    // route of its path, else 404.
    void setRoute(const QString& target, Route route);
    // Answers for a target in turn, one per request; the last one answers every later request.
    // A sequence takes the place of the target's route.
    void setRoutes(const QString& target, QList<Route> routes);

    QList<Request> requests() const { return requests_; }
    int requestCount(const QString& target) const;
    int inFlight() const { return inFlight_; }
    int maxInFlight() const { return maxInFlight_; }

    // Answers every held request.
    void releaseHeld();
    // Stops listening and drops every open connection.
    void stop();

    // A client configuration that trusts this server's certificate and nothing else.
    static QSslConfiguration clientConfiguration();

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Route& route);

    Scheme scheme_;
    QTcpServer* server_ = nullptr;
    QMap<QString, QList<Route>> routes_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    QList<std::function<void()>> held_;
    QList<Request> requests_;
    int inFlight_ = 0;
    int maxInFlight_ = 0;
};
