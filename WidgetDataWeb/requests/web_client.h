// The one road to the web services: a fetch builds an endpoint's requests (one per fan-out item),
// sends them and shapes the answers. Equal requests on the network at once are sent once and
// joined, an answer is handed out again for a few seconds, a rate-limited or busy service is
// asked once more after the wait it names, and answers over the size limit are refused.
//
// The client is an actor on its thread's event loop: its operations run in turn, and between two
// waits nothing else of the client runs. A sending task belongs to no caller and is never
// cancelled by one; it ends early only when the client goes away.
#pragma once

#include "WidgetDataWeb/requests/request_builder.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSslConfiguration;
class WidgetCalendar;

namespace web {

class APIError;
class Transport;
class WebCredentials;
struct Endpoint;
struct HTTPResponse;
struct ResponseMapping;
struct Service;
struct ServiceAuth;

// What one fetch gives: the answer as read (for a fan-out, the answers that came, in request
// order), the shaped value and, for a fan-out that partly failed, one sentence about it.
struct WebFetch {
    JSONValue raw;
    JSONValue value;
    std::optional<QString> partialError;

    friend bool operator==(const WebFetch&, const WebFetch&) = default;
};

// One request's JSON answer or the error it ended with. Tasks give it wrapped: an
// expected<JSONValue, …> as a task's own result cannot be awaited with GCC 12, whose check of
// the awaiter compares the coroutine handle with nullptr, which JSONValue converts from.
struct JSONResult {
    Result<JSONValue> value;

    friend bool operator==(const JSONResult&, const JSONResult&) = default;
};

class WebClient : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<ContinuousClock::Duration()>;
    using Wait = std::function<QCoro::Task<Result<void>>(ContinuousClock::Duration, CancellationToken)>;

    struct Configuration {
        // Extra attempts after the first for a retryable answer.
        qint64 retries = 1;
        // Seconds: the longest wait before a retry.
        double maximumRetryDelay = 3;
        // Seconds an answer is handed out again; 0 or less keeps nothing.
        double shareFor = 3;
        // The largest body accepted.
        qint64 maximumBytes = 4'000'000;
        // The continuous clock that ages kept answers, and its wait before a retry.
        Clock now = &ContinuousClock::now;
        Wait wait = &ContinuousClock::sleep;
    };

    WebClient(std::shared_ptr<Transport> transport, Configuration configuration, WebCredentials& credentials,
              QObject* parent = nullptr);
    // Ends the sending tasks still out with the cancellation error.
    ~WebClient() override;

    // The application's client, made on first use on the GUI thread: the network transport with
    // a 10 s limit and a byte cap one over `maximumBytes`, the shared configuration and keys.
    static WebClient& shared();
    // A client made as the shared one is, on a network transport of its own whose TLS settings
    // are `tls` when given (a tool trusting a local server's certificate).
    static std::unique_ptr<WebClient> overNetwork(const QSslConfiguration* tls = nullptr);

    // The endpoint's answer for the values: `key` takes the place of the stored key (an empty
    // one too). A cancelled caller stops waiting at once with the cancellation error.
    QCoro::Task<Result<WebFetch>> fetch(Service service, Endpoint endpoint, QMap<QString, JSONValue> values,
                                        Instant now, WidgetCalendar calendar,
                                        std::optional<QString> key = std::nullopt, CancellationToken token = {});

    // The request's answer: a kept one while it is fresh, else the one on the network now, else a
    // new send. A cancelled caller stops waiting; the send goes on and its answer is kept.
    QCoro::Task<JSONResult> sharedAnswer(HTTPRequest request, Service service, ResponseMapping mapping,
                                         CancellationToken token = {});

    // One request sent, with at most `retries` more sends after a rate-limited or busy answer,
    // and its body read as JSON. Errors are the web errors, or the cancellation error once the
    // client goes away.
    QCoro::Task<JSONResult> perform(HTTPRequest request, QString serviceName, ResponseMapping mapping);

    // The error for an answer that is no success: `rateLimited` for 429, else `service` with the
    // first message the mapping's paths find in the body, explained by the mapping.
    static APIError serviceError(const HTTPResponse& response, const QString& serviceName, const ResponseMapping& mapping);

    // The request's address, "|", and for a key-header service that header's value.
    static QString sharingKey(const HTTPRequest& request, const ServiceAuth& auth);

    // The "yyyy-MM-dd" day before the day in the first 10 characters of the text, in the
    // calendar's time zone on Gregorian days; none when they are no such day.
    static std::optional<QString> dayBefore(const QString& dateText, const WidgetCalendar& calendar);

    // What the client's operations share with its sending tasks, which may outlive it.
    struct State;

private:
    std::shared_ptr<State> state_;
    WebCredentials& credentials_;
};

}  // namespace web
