// The picture transport: a network transport whose answers never hold more than the byte limit
// and one byte, with the other statuses' bodies dropped.
#include "WidgetDataWeb/source/web_images.h"

#include <QCoreApplication>
#include <QThread>

namespace web {

namespace {

constexpr double idleSeconds = 8;
constexpr double wholeSeconds = 15;

APIError tooBig() { return APIError::transport(QStringLiteral("The picture is too big.")); }

}  // namespace

WebImages::Fetch WebImages::networkFetch(std::shared_ptr<URLSessionTransport> transport) {
    return [transport](HTTPRequest request, qint64 mostBytes, CancellationToken token) -> QCoro::Task<Sent> {
        Sent sent = co_await transport->send(std::move(request), std::move(token), mostBytes + 1);
        if (!sent) co_return sent;
        if (sent->status < 200 || sent->status > 299) {
            sent->body.clear();
            co_return sent;
        }
        if (const std::optional<QString> announced = sent->header(QStringLiteral("Content-Length"))) {
            bool read = false;
            const qint64 length = announced->trimmed().toLongLong(&read);
            if (read && length > mostBytes) co_return std::unexpected(tooBig());
        }
        if (sent->body.size() > mostBytes) co_return std::unexpected(tooBig());
        co_return sent;
    };
}

WebImages::Fetch WebImages::builtInFetch() {
    return [](HTTPRequest request, qint64 mostBytes, CancellationToken token) -> QCoro::Task<Sent> {
        // Its network manager lives on the thread that made it, and sends run there. It is never
        // deleted: it would outlive the application's TLS plugins at exit.
        Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
        static const Fetch* const shared =
            new Fetch(networkFetch(std::make_shared<URLSessionTransport>(idleSeconds, std::nullopt, wholeSeconds)));
        co_return co_await (*shared)(std::move(request), mostBytes, std::move(token));
    };
}

}  // namespace web
