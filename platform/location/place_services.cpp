/*
 * Supplies the base addresses, the User-Agent and the fixed errors for place lookups, and runs
 * their requests through getJson. getJson sorts the outcome in a set order: cancellation, the time
 * and size limits, network failure, busy statuses, other error statuses, and last the JSON itself.
 * Apart from cancellation, each kind of failure becomes one of the errors defined here, which
 * callers can pass on unchanged.
 */
#include "platform/location/place_services.h"

#include "platform/foundation/bounded_reply.h"
#include "platform/foundation/logging.h"

#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <memory>

namespace {

// More than any answer of the place services; a longer one is refused unread.
constexpr qint64 maximumAnswerBytes = 1024 * 1024;

// Logged outside the coroutine: a logging category cannot live in a coroutine frame.
void notePlaceServiceProblem(const char* what, int number) { qCInfo(lcLocation, "place service %s %d", what, number); }

}  // namespace

namespace PlaceServices {

// The build constants have to be string literals, since QStringLiteral takes nothing else.
QUrl nominatimBase() { return QUrl(QStringLiteral(PLACE_NOMINATIM_BASE_URL)); }

QUrl photonBase() { return QUrl(QStringLiteral(PLACE_PHOTON_BASE_URL)); }

const QString& userAgent() {
    static const QString text = QStringLiteral("WidgetZindle/" PLACE_APPLICATION_VERSION " (com.pellavin.widget)");
    return text;
}

Error unreachable() {
    return Error(QStringLiteral("placeServiceUnreachable"), QStringLiteral("The place service couldn't be reached."));
}

Error timedOut() {
    return Error(QStringLiteral("placeServiceTimedOut"), QStringLiteral("The place service took too long to answer."));
}

Error refused() {
    return Error(QStringLiteral("placeServiceRefused"), QStringLiteral("The place service refused the request."));
}

Error unreadable() {
    return Error(QStringLiteral("placeServiceUnreadable"), QStringLiteral("The place service gave an unreadable answer."));
}

Error busy() {
    return Error(QStringLiteral("placeServiceBusy"), QStringLiteral("The place service is busy."));
}

QCoro::Task<Result<QJsonDocument>> getJson(QUrl url, ContinuousClock::Duration limit, CancellationToken token,
                                           bool acceptsErrorStatus) {
    // Both checks come before there is a request, so a cancelled or expired call sends nothing.
    // NominatimReverse::lookUp relies on the second one: waiting for its turn can use up the time
    // and leave a limit of zero or less.
    if (token.isCancelled()) co_return failure(cancellationError());
    if (limit <= ContinuousClock::Duration::zero()) co_return failure(timedOut());

    QNetworkRequest request = jsonRequest(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());

    // One manager per request: the request runs on the caller's thread, whichever that is. The
    // manager and its reply are deleted later, never inside the reply's own signal.
    const std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager*)> session(
        new QNetworkAccessManager, [](QNetworkAccessManager* manager) { manager->deleteLater(); });
    QNetworkReply* reply = session->get(request);
    // Rounded up, because cutting a remainder of 0.4 ms to whole milliseconds would make it 0.
    const TransferLimits limits{std::chrono::ceil<std::chrono::milliseconds>(limit), std::nullopt, maximumAnswerBytes};
    const BoundedAnswer bounded = co_await boundedAnswer(reply, limits, token);

    // The token is asked as well as the stop reason, so a cancellation that arrives just as the
    // transfer ends still wins over the answer.
    if (token.isCancelled() || bounded.stop == TransferStop::cancelled) co_return failure(cancellationError());
    if (bounded.stop == TransferStop::timedOut) co_return failure(timedOut());
    if (bounded.stop == TransferStop::tooLarge) co_return failure(unreadable());
    // Reads as 0 when no HTTP status arrived, for example when the host name couldn't be resolved.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray& body = bounded.body;
    // Qt also reports an error for statuses of 400 and above; those are left to the checks below.
    // An error with a lower status means the transfer itself failed, such as a connection lost in
    // the middle of a 200 answer.
    if (status == 0 || (reply->error() != QNetworkReply::NoError && status < 400)) {
        notePlaceServiceProblem("unreachable, network error", int(reply->error()));
        co_return failure(unreachable());
    }
    // Tested before acceptsErrorStatus, so a caller that accepts error statuses still gets the
    // busy error, even if the body has an "error" member.
    if (status == 429 || status == 503) {
        notePlaceServiceProblem("busy, status", status);
        co_return failure(busy());
    }
    if (status >= 400 && !acceptsErrorStatus) {
        notePlaceServiceProblem("answered status", status);
        co_return failure(refused());
    }
    QJsonParseError parseError;
    const QJsonDocument answer = QJsonDocument::fromJson(body, &parseError);
    // With acceptsErrorStatus, a 404 whose body is {"error": "Unable to geocode"} goes back as a
    // normal document, while a 404 with an HTML page is refused.
    if (status >= 400) {
        // Only a refusal explained in an "error" member passes.
        if (parseError.error == QJsonParseError::NoError && answer.isObject() &&
            answer.object().contains(QStringLiteral("error")))
            co_return answer;
        notePlaceServiceProblem("answered status", status);
        co_return failure(refused());
    }
    // An empty body is a parse error as well. Whether the document is an object or an array is
    // left to the callers, which check isObject() themselves.
    if (parseError.error != QJsonParseError::NoError) co_return failure(unreadable());
    co_return answer;
}

}  // namespace PlaceServices
