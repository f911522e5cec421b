// How a built request reaches a service: the `Transport` interface, the network transport over
// Qt Network and a stub that answers from a queue or a handler and records what it was sent.
// A transport judges no status: every HTTP answer comes back as an `HTTPResponse`.
#pragma once

#include "WidgetDataWeb/requests/http_response.h"
#include "WidgetDataWeb/requests/request_builder.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/cancellation.h"

#include <QCoroTask>
#include <QList>
#include <QMutex>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class QSslConfiguration;

namespace web {

using Sent = std::expected<HTTPResponse, APIError>;

class Transport {
public:
    virtual ~Transport() = default;
    // Sends the request and waits for the whole answer; several sends may run at once.
    virtual QCoro::Task<Sent> send(HTTPRequest request, CancellationToken token) = 0;
};

// The network transport: one network manager of its own, on the thread that makes the transport
// (sends run on that thread), with no disk cache, cookies in memory only, no credential prompts
// and no wait for connectivity. A send waits at most the shorter of the request's time-out and
// the transport's between bytes, and in all the whole limit (twice the transport's unless given).
class URLSessionTransport : public Transport {
public:
    // `byteCap`: an answer whose announced length or received bytes pass it is stopped and handed
    // back exactly that many bytes long, so nothing larger is ever kept and a size check below the
    // cap still sees it as too big. None takes any size.
    explicit URLSessionTransport(double timeoutSeconds, std::optional<qint64> byteCap = std::nullopt,
                                 std::optional<double> wholeSeconds = std::nullopt);
    ~URLSessionTransport() override;
    URLSessionTransport(const URLSessionTransport&) = delete;
    URLSessionTransport& operator=(const URLSessionTransport&) = delete;

    // The TLS settings of every later send (tests trust a certificate of their own this way).
    void setTLSConfiguration(const QSslConfiguration& configuration);

    QCoro::Task<Sent> send(HTTPRequest request, CancellationToken token) override;
    // The same with a byte cap of this send's own.
    QCoro::Task<Sent> send(HTTPRequest request, CancellationToken token, std::optional<qint64> byteCap);

    // The text after "Couldn't reach the service. " for a network error code of Qt's that is no
    // offline, time-out or cancel; never the error's own description, which holds the address.
    static QString failureText(int networkError, bool carriesKey);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Answers from a queue, or from a handler when it has one, and records every request, all under
// one lock. The handler runs under the lock, so it must not send through the same stub.
class StubTransport : public Transport {
public:
    using Handler = std::function<Sent(const HTTPRequest&)>;

    explicit StubTransport(QList<HTTPResponse> answers);
    explicit StubTransport(Handler handler);

    QCoro::Task<Sent> send(HTTPRequest request, CancellationToken token) override;
    // The requests sent so far, oldest first.
    QList<HTTPRequest> recorded() const;

private:
    mutable QMutex lock_;
    QList<HTTPResponse> queue_;
    std::optional<Handler> handler_;
    QList<HTTPRequest> recorded_;
};

}  // namespace web
