// The web client: fetches, joined and kept answers, attempts and service errors. All state lives
// in one record that the sending tasks hold, so a send that outlives its client ends cleanly.
// Nothing here logs: addresses carry queries and keys, and sharing keys carry key headers.
#include "WidgetDataWeb/requests/web_client.h"

#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/requests/http_response.h"
#include "WidgetDataWeb/requests/transport.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/values/api_error.h"
#include "WidgetDataWeb/values/relative_date.h"
#include "WidgetDataWeb/values/value_path.h"
#include "platform/foundation/child_tasks.h"
#include "platform/foundation/shared_result.h"
#include "platform/foundation/widget_calendar.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QThread>

namespace web {

namespace {

using Answer = SharedResult<JSONResult>;

// Decides in singleFetch whether the day before is tried. Null and an array without elements are
// empty; a value that is neither, such as 0 or false, is a real answer and ends the search.
bool isEmptyValue(const JSONValue& value) {
    if (value.isNull()) return true;
    const std::optional<JSONValue::Array> elements = value.arrayValue();
    return elements && elements->isEmpty();
}

}  // namespace

// The client and each running operation hold this record through a shared pointer, so it lasts
// until the last of them lets go. Destroying the client cancels the token but leaves the maps in
// place for sends that are still finishing.
struct WebClient::State {
    struct Kept {
        // When the answer came in, not when it was asked for: `sending` reads the clock after
        // `perform` returns, so a slow answer still gets its whole share time.
        ContinuousClock::Duration at;
        JSONValue answer;
    };

    std::shared_ptr<Transport> transport;
    Configuration configuration;
    RequestBuilder builder;
    // By sharing key; in memory only.
    QHash<QString, Answer> inFlight;
    // Holds successful answers only. Old entries are dropped at the next `sharedAnswer` call for
    // any key, not by a timer.
    QHash<QString, Kept> recent;
    // Cancelled when the client goes away, and only then.
    CancellationToken token;
};

namespace {

// The operations below take the state rather than the client, so none touches a client that
// went away while it waited.
class WebClientSteps {
public:
    using State = std::shared_ptr<WebClient::State>;

    // Loops until a success, a final error or a cancellation. A failed send ends it at once: the
    // retry rules judge an HTTP status, and a transport error has none.
    static QCoro::Task<JSONResult> perform(State state, HTTPRequest request, QString serviceName,
                                           ResponseMapping mapping) {
        const CancellationToken token = state->token;
        const WebClient::Configuration& configuration = state->configuration;
        if (token.isCancelled()) co_return {failure(cancellationError())};
        for (qint64 attempt = 0;; ++attempt) {
            const Sent sent = co_await state->transport->send(request, token);
            // A send that the client's going away stopped is a cancellation like every other.
            if (!sent) co_return {failure(token.isCancelled() ? cancellationError() : sent.error().toError())};
            const HTTPResponse& response = *sent;
            if (mapping.isSuccess(response.status)) {
                // Checked before parsing, so an oversized body is never read as JSON. At the
                // default limit a body of 4,000,000 bytes passes and one of 4,000,001 fails.
                if (response.body.size() > configuration.maximumBytes)
                    co_return {failure(APIError::tooBig(serviceName).toError())};
                const auto json = responseJSON(response.body);
                if (!json) co_return {failure(APIError::decoding(serviceName).toError())};
                // Two layers: the outer is empty when the body could not be read as JSON, the
                // inner when it was read but gave no value. The second case counts as a success
                // with a default JSONValue.
                co_return {json->value_or(JSONValue())};
            }
            // Attempts count from 0: with 1 retry, attempt 0 may go on to another send, while
            // attempt 1 ends here with the service's error.
            if (!mapping.shouldRetry(response.status) || attempt >= configuration.retries)
                co_return {failure(WebClient::serviceError(response, serviceName, mapping).toError())};
            const double delay = retryDelay(response.status, response.headers).value_or(1.0);
            // The negated comparison refuses a NaN delay too. At the default limit a delay of 3
            // seconds is still waited for; 3.5 ends at once as rate limited, whatever the
            // retryable status was.
            if (!(delay <= configuration.maximumRetryDelay))
                co_return {failure(APIError::rateLimited(serviceName).toError())};
            // A delay of zero or less skips the wait and sends again right away.
            if (delay > 0) {
                const Result<void> waited = co_await configuration.wait(durationFromSeconds(delay), token);
                if (!waited) co_return {failure(cancellationError())};
            }
            // Also covers the path without a wait, so no further request goes out once the client
            // is gone.
            if (token.isCancelled()) co_return {failure(cancellationError())};
        }
    }

    // Tries the kept answers, then the sends under way, then starts a send. Nothing is awaited
    // between the lookups and the insert, so two callers with the same key cannot both start one.
    // The caller's token reaches only the final wait.
    static QCoro::Task<JSONResult> sharedAnswer(State state, HTTPRequest request, ServiceAuth auth,
                                                QString serviceName, ResponseMapping mapping, CancellationToken token) {
        const QString key = WebClient::sharingKey(request, auth);
        const ContinuousClock::Duration now = state->configuration.now();
        const double shareFor = state->configuration.shareFor;
        // An entry dated after now counts as stale.
        state->recent.removeIf([&](const auto& entry) {
            // With a share time of 3 seconds, an answer kept at 10 is still given out at 12.9 and
            // dropped at 13. With 0 even an entry of age 0 goes.
            return now < entry.value().at || durationSeconds(now - entry.value().at) >= shareFor;
        });
        // The purge above has just run, so whatever is found here is fresh.
        if (const auto kept = state->recent.constFind(key); kept != state->recent.cend()) co_return {kept->answer};

        Answer answer;
        if (const auto running = state->inFlight.constFind(key); running != state->inFlight.cend()) {
            answer = *running;
        } else {
            // The entry must be in the map before `sending` is called. QCoro tasks start at once,
            // and a send that finishes without suspending removes its own entry; inserted
            // afterwards, a finished answer would stay in the map and be joined by every later
            // caller.
            state->inFlight.insert(key, answer);
            sending(state, key, std::move(request), std::move(serviceName), std::move(mapping), answer);
        }
        // No outcome means that this caller's token ended the wait; a failed send arrives as an
        // outcome that holds its error.
        std::optional<JSONResult> outcome = co_await answer.value(std::move(token));
        if (!outcome) co_return {failure(cancellationError())};
        co_return std::move(*outcome);
    }

    // Builds every request before sending the first, so one set of values that cannot be built
    // fails the whole fetch with nothing sent. Parameters are taken by value because they must
    // live in the coroutine across its waits.
    static QCoro::Task<Result<WebFetch>> fetch(State state, Service service, Endpoint endpoint,
                                               QMap<QString, JSONValue> values, Instant now, WidgetCalendar calendar,
                                               std::optional<QString> key, CancellationToken token) {
        const QList<QMap<QString, JSONValue>> sets = state->builder.valueSets(endpoint, values);
        // The error names the missing item from the endpoint's singular word: "team" gives "a
        // team".
        if (endpoint.fanOut && sets.isEmpty())
            co_return failure(APIError::missingValue(QStringLiteral("a ") + endpoint.fanOut->one).toError());
        QList<HTTPRequest> requests;
        for (const QMap<QString, JSONValue>& set : sets) {
            std::expected<HTTPRequest, APIError> built = state->builder.request(service, endpoint, set, now, calendar, key);
            if (!built) co_return failure(built.error().toError());
            requests.append(std::move(*built));
        }
        if (endpoint.fanOut) co_return co_await fanOutFetch(state, service, endpoint, values, requests, token);
        // Guards `requests.first()` below: an endpoint without fan-out may still have given no
        // value set.
        if (requests.isEmpty()) co_return failure(APIError::invalidURL().toError());
        co_return co_await singleFetch(state, service, endpoint, values, now, calendar, key, requests.first(), token);
    }

private:
    // The sending task: no caller's child, so no caller's cancellation reaches it.
    static QCoro::Task<> sending(State state, QString key, HTTPRequest request, QString serviceName,
                                 ResponseMapping mapping, Answer answer) {
        JSONResult outcome = co_await perform(state, std::move(request), std::move(serviceName), std::move(mapping));
        // Failures are not kept, so the next caller after one sends afresh.
        if (outcome.value && state->configuration.shareFor > 0)
            state->recent.insert(key, WebClient::State::Kept{state->configuration.now(), *outcome.value});
        // Erases the entry only while it still stands for this very send, never one that another
        // send put under the same key.
        if (const auto running = state->inFlight.constFind(key); running != state->inFlight.cend() && *running == answer)
            state->inFlight.erase(running);
        // Comes last, so that a waiter that asks again for the same key finds the maps settled:
        // the answer kept, if it may be, and no finished send to join.
        answer.fulfil(std::move(outcome));
    }

    // Not a coroutine itself: `sharedAnswer` takes its arguments by value, so these references
    // need to last only for the call.
    static QCoro::Task<JSONResult> answerFor(const State& state, const HTTPRequest& request, const Service& service,
                                             const Endpoint& endpoint, const CancellationToken& token) {
        return sharedAnswer(state, request, service.auth, service.name, endpoint.responseMapping, token);
    }

    // A fan-out child's outcome: the request's error stays inside the answer.
    static QCoro::Task<Result<JSONResult>> childAnswer(QCoro::Task<JSONResult> answer) { co_return co_await answer; }

    // The values with the day-before parameter moved back one day; none when the endpoint has
    // none, the values lack it or it names no day.
    static std::optional<QMap<QString, JSONValue>> dayBeforeValues(const Endpoint& endpoint, QMap<QString, JSONValue> values,
                                                                   Instant now, const WidgetCalendar& calendar) {
        if (!endpoint.dayBeforeWhenEmpty) return std::nullopt;
        const auto value = values.constFind(*endpoint.dayBeforeWhenEmpty);
        if (value == values.cend()) return std::nullopt;
        const std::optional<QString> text = value->scalarText();
        if (!text) return std::nullopt;
        const std::optional<QString> date = RelativeDate::resolve(*text, now, calendar);
        if (!date) return std::nullopt;
        const std::optional<QString> day = WebClient::dayBefore(*date, calendar);
        if (!day) return std::nullopt;
        // `values` is this function's own copy, so the caller keeps the original day for its first
        // answer.
        values.insert(*endpoint.dayBeforeWhenEmpty, JSONValue(*day));
        return values;
    }

    // Sends once and, if the shaped value is empty, once more for the day before; it never goes
    // back further. The second answer replaces the first only when it has something to show.
    static QCoro::Task<Result<WebFetch>> singleFetch(State state, Service service, Endpoint endpoint,
                                                     QMap<QString, JSONValue> values, Instant now,
                                                     WidgetCalendar calendar, std::optional<QString> key,
                                                     HTTPRequest request, CancellationToken token) {
        const Result<JSONValue> raw = (co_await answerFor(state, request, service, endpoint, token)).value;
        if (!raw) co_return failure(raw.error());
        WebFetch first{*raw, endpoint.answerValue(*raw, service.hooks, values), std::nullopt};
        if (!isEmptyValue(first.value)) co_return first;

        const std::optional<QMap<QString, JSONValue>> earlier = dayBeforeValues(endpoint, values, now, calendar);
        if (!earlier) co_return first;
        const std::expected<HTTPRequest, APIError> again = state->builder.request(service, endpoint, *earlier, now, calendar, key);
        // A second request that cannot be built fails the fetch, whereas one that is sent and
        // fails falls back to the first answer.
        if (!again) co_return failure(again.error().toError());
        const Result<JSONValue> raw2 = (co_await answerFor(state, *again, service, endpoint, token)).value;
        // Tested before the fallback, or a cancelled caller would get the empty first answer as if
        // it were a success.
        if (token.isCancelled()) co_return failure(cancellationError());
        if (!raw2) co_return first;
        // Shaped with the earlier day's values, the ones this answer was requested with.
        JSONValue value2 = endpoint.answerValue(*raw2, service.hooks, *earlier);
        if (isEmptyValue(value2)) co_return first;
        co_return WebFetch{*raw2, std::move(value2), std::nullopt};
    }

    // Every request at once; none's failure stops another, and the results are read in request
    // order.
    static QCoro::Task<Result<WebFetch>> fanOutFetch(State state, Service service, Endpoint endpoint,
                                                     QMap<QString, JSONValue> values, QList<HTTPRequest> requests,
                                                     CancellationToken token) {
        ChildTasks<JSONResult> children(token);
        for (const HTTPRequest& request : requests) {
            // The captures are copies, so a child does not depend on the loop variable. Each child
            // goes through `sharedAnswer`, so equal requests within one fan-out are also sent only
            // once.
            children.start([state, request, service, endpoint](CancellationToken child) {
                return childAnswer(answerFor(state, request, service, endpoint, child));
            });
        }
        QList<JSONValue> answers;
        QList<Error> errors;
        for (qsizetype index = 0; index < children.size(); ++index) {
            // Waiting by index keeps answers and errors in request order, whichever child finishes
            // first.
            Result<JSONValue> outcome = (co_await children.result(index))->value;
            if (outcome)
                answers.append(std::move(*outcome));
            else
                errors.append(outcome.error());
        }
        // Must precede the checks below: cancelled children end as errors, which could otherwise
        // pass for a partial failure.
        if (token.isCancelled()) co_return failure(cancellationError());
        // `errors` cannot be empty here: `fetch` turned away a fan-out without requests, and each
        // request gave either an answer or an error.
        if (answers.isEmpty()) co_return failure(errors.first());

        QList<JSONValue> rows;
        for (const JSONValue& answer : answers) rows.append(endpoint.answer.extractRows(answer, service.hooks));
        // Finishing and picking work on the joined rows of all answers, not on each answer's rows
        // alone.
        rows = endpoint.pickRows(endpoint.answer.finishRows(std::move(rows)), values);
        std::optional<QString> partialError;
        if (!errors.isEmpty()) {
            // With "team" as the singular word and 2 failures in 5 requests this reads "2 of 5
            // teams didn't load: " and then the first error in request order. The plural is made
            // by adding an "s".
            partialError = QString::number(errors.size()) + QStringLiteral(" of ") + QString::number(requests.size()) +
                           QLatin1Char(' ') + endpoint.fanOut->one + QStringLiteral("s didn't load: ") +
                           errors.first().description();
        }
        co_return WebFetch{JSONValue(std::move(answers)), JSONValue(std::move(rows)), std::move(partialError)};
    }
};

}  // namespace

// `credentials` is kept by reference and must outlive the client.
WebClient::WebClient(std::shared_ptr<Transport> transport, Configuration configuration, WebCredentials& credentials,
                     QObject* parent)
    : QObject(parent), state_(std::make_shared<State>()), credentials_(credentials) {
    state_->transport = std::move(transport);
    state_->configuration = std::move(configuration);
}

// Only signals: the sending tasks hold the state themselves and end on their own, and callers
// joined to them get the cancellation error.
WebClient::~WebClient() { state_->token.cancel(); }

WebClient& WebClient::shared() {
    Q_ASSERT(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread());
    // Released from its owner and never deleted, so no destructor runs while the application shuts
    // down.
    static WebClient* const client = overNetwork().release();
    return *client;
}

std::unique_ptr<WebClient> WebClient::overNetwork(const QSslConfiguration* tls) {
    const Configuration configuration;
    // The cap is one byte over the limit so that a cut-off body still measures as too big in
    // `perform`. With a cap equal to the limit, a cut body would look like one that just fits.
    auto transport = std::make_shared<URLSessionTransport>(10.0, configuration.maximumBytes + 1);
    if (tls) transport->setTLSConfiguration(*tls);
    return std::make_unique<WebClient>(std::move(transport), configuration, WebCredentials::shared());
}

QCoro::Task<Result<WebFetch>> WebClient::fetch(Service service, Endpoint endpoint, QMap<QString, JSONValue> values,
                                               Instant now, WidgetCalendar calendar, std::optional<QString> key,
                                               CancellationToken token) {
    // Copied before the first wait because the client may be gone when the key arrives; nothing
    // after that wait touches a member.
    const std::shared_ptr<State> state = state_;
    if (token.isCancelled()) co_return failure(cancellationError());
    if (!key && service.auth.kind != ServiceAuth::Case::none) {
        key = co_await credentials_.key(service.id);
        // Reading the key takes no token, so a cancellation during the read is noticed only here.
        if (token.isCancelled()) co_return failure(cancellationError());
    }
    co_return co_await WebClientSteps::fetch(state, std::move(service), std::move(endpoint), std::move(values), now,
                                             std::move(calendar), std::move(key), std::move(token));
}

QCoro::Task<JSONResult> WebClient::sharedAnswer(HTTPRequest request, Service service, ResponseMapping mapping,
                                                       CancellationToken token) {
    return WebClientSteps::sharedAnswer(state_, std::move(request), service.auth, service.name, std::move(mapping),
                                        std::move(token));
}

QCoro::Task<JSONResult> WebClient::perform(HTTPRequest request, QString serviceName, ResponseMapping mapping) {
    return WebClientSteps::perform(state_, std::move(request), std::move(serviceName), std::move(mapping));
}

APIError WebClient::serviceError(const HTTPResponse& response, const QString& serviceName, const ResponseMapping& mapping) {
    if (response.status == 429) return APIError::rateLimited(serviceName);
    std::optional<QString> message;
    const auto json = responseJSON(response.body);
    // Needs both layers: a body that is not JSON, or holds no value, gives a service error without
    // a message.
    if (json && *json) {
        message = ValuePath::firstText(mapping.errorMessagePaths, **json);
        if (message) message = mapping.explain(*message);
    }
    return APIError::service(response.status, std::move(message), serviceName);
}

// Address and key header are all that tell two requests apart here. The header keeps an answer
// fetched with one key from being handed to a caller with another.
QString WebClient::sharingKey(const HTTPRequest& request, const ServiceAuth& auth) {
    QString key = request.address.toString(QUrl::FullyEncoded) + QLatin1Char('|');
    if (auth.kind == ServiceAuth::Case::apiKeyHeader) key += request.header(auth.name).value_or(QString());
    return key;
}

// Steps back by a calendar day rather than by 24 hours, because a day on which the clocks change
// is shorter or longer. "2024-03-01" gives "2024-02-29".
std::optional<QString> WebClient::dayBefore(const QString& dateText, const WidgetCalendar& calendar) {
    const std::optional<QDate> day = RelativeDate::isoDay(dateText);
    if (!day) return std::nullopt;
    const WidgetCalendar gregorian = RelativeDate::gregorianCalendar(calendar);
    DateComponents parts;
    parts.year = day->year();
    parts.month = day->month();
    parts.day = day->day();
    const std::optional<Instant> start = gregorian.date(parts);
    const std::optional<Instant> before = start ? gregorian.addingDays(*start, -1) : std::nullopt;
    if (!before) return std::nullopt;
    return RelativeDate::dayText(*before, calendar);
}

}  // namespace web
