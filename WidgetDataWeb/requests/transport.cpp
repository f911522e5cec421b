// The network transport over Qt Network and the stub transport. Qt's error descriptions hold the
// address with its query, where a key may stand, so every failure becomes a fixed sentence.
#include "WidgetDataWeb/requests/transport.h"

#include "platform/foundation/bounded_reply.h"

#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

#include <algorithm>
#include <chrono>
#include <limits>

namespace web {

namespace {

struct FailureText {
    QNetworkReply::NetworkError code;
    const char* text;
};

// Codes Qt ends a transfer with when no HTTP answer came; offline, time-out and cancel apart.
constexpr FailureText failureTexts[] = {
    {QNetworkReply::SslHandshakeFailedError, "A secure connection couldn't be made."},
    {QNetworkReply::TooManyRedirectsError, "It redirected too many times."},
    {QNetworkReply::InsecureRedirectError, "It redirected to an address that isn't safe."},
    {QNetworkReply::BackgroundRequestNotAllowedError, "Background requests aren't allowed now."},
    {QNetworkReply::ProxyConnectionRefusedError, "The proxy server refused the connection."},
    {QNetworkReply::ProxyConnectionClosedError, "The proxy server closed the connection."},
    {QNetworkReply::ProxyNotFoundError, "The proxy server couldn't be found."},
    {QNetworkReply::ProxyTimeoutError, "The proxy server took too long to answer."},
    {QNetworkReply::ProxyAuthenticationRequiredError, "The proxy server asks for a sign-in."},
    {QNetworkReply::UnknownProxyError, "A proxy error stopped the request."},
    {QNetworkReply::ProtocolUnknownError, "The address uses an unknown protocol."},
    {QNetworkReply::ProtocolInvalidOperationError, "The request isn't valid for its protocol."},
    {QNetworkReply::ProtocolFailure, "The answer couldn't be read."},
};

constexpr auto otherSite = "It redirected to another site, and a request with a key only goes to its own.";
constexpr auto otherFailure = "A network error stopped the request.";

bool isOffline(QNetworkReply::NetworkError code) {
    switch (code) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError: return true;
    default: return false;
    }
}

APIError timedOut(const QUrl& address) {
    const QString host = address.host(QUrl::FullyEncoded);
    return APIError::timedOut(host.isEmpty() ? QStringLiteral("The service") : host);
}

std::chrono::milliseconds milliseconds(double seconds) {
    return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(std::max(0.0, seconds)));
}

QMap<QString, QString> deliveredHeaders(const QNetworkReply& reply) {
    QMap<QString, QString> headers;
    for (const auto& [name, value] : reply.rawHeaderPairs())
        headers.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return headers;
}

}  // namespace

struct URLSessionTransport::State {
    double timeoutSeconds = 0;
    double wholeSeconds = 0;
    std::optional<qint64> byteCap;
    QNetworkAccessManager manager;
    std::optional<QSslConfiguration> tls;
};

URLSessionTransport::URLSessionTransport(double timeoutSeconds, std::optional<qint64> byteCap,
                                         std::optional<double> wholeSeconds)
    : state_(std::make_unique<State>()) {
    state_->timeoutSeconds = timeoutSeconds;
    state_->wholeSeconds = wholeSeconds.value_or(2 * timeoutSeconds);
    state_->byteCap = byteCap;
    // No disk cache is set, the cookie jar is the in-memory default, and nothing answers the
    // manager's credential prompts, so a 401 comes back as an answer.
    state_->manager.setAutoDeleteReplies(false);
}

URLSessionTransport::~URLSessionTransport() = default;

void URLSessionTransport::setTLSConfiguration(const QSslConfiguration& configuration) {
    state_->tls = configuration;
}

QString URLSessionTransport::failureText(int networkError, bool carriesKey) {
    if (networkError == QNetworkReply::InsecureRedirectError && carriesKey) return QString::fromUtf8(otherSite);
    for (const FailureText& entry : failureTexts) {
        if (entry.code == networkError) return QString::fromUtf8(entry.text);
    }
    return QString::fromUtf8(otherFailure);
}

QCoro::Task<Sent> URLSessionTransport::send(HTTPRequest request, CancellationToken token) {
    return send(std::move(request), std::move(token), state_->byteCap);
}

QCoro::Task<Sent> URLSessionTransport::send(HTTPRequest request, CancellationToken token,
                                            std::optional<qint64> cap) {
    QNetworkRequest outgoing(request.address);
    for (const auto& [name, value] : request.headers) outgoing.setRawHeader(name.toLatin1(), value.toUtf8());
    // A key never goes to another origin; Qt's default would still send it to another host over https.
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          request.carriesKey ? QNetworkRequest::SameOriginRedirectPolicy
                                             : QNetworkRequest::NoLessSafeRedirectPolicy);
    if (state_->tls) outgoing.setSslConfiguration(*state_->tls);
    // The manager deletes its replies when the transport goes first.
    const QPointer<QNetworkReply> reply =
        request.method == QLatin1String("GET") ? state_->manager.get(outgoing)
                                               : state_->manager.sendCustomRequest(outgoing, request.method.toLatin1());
    const TransferLimits limits{milliseconds(state_->wholeSeconds),
                                milliseconds(std::min(request.timeoutSeconds, state_->timeoutSeconds)),
                                cap.value_or(std::numeric_limits<qint64>::max() - 1)};
    const BoundedAnswer answer = co_await boundedAnswer(reply.data(), limits, std::move(token), CappedBytes::kept);
    if (!reply) co_return std::unexpected(APIError::cancelled());
    // Deleted once the event loop runs again: everything below reads it before then.
    reply->deleteLater();

    switch (answer.stop) {
    case TransferStop::timedOut: co_return std::unexpected(timedOut(request.address));
    case TransferStop::cancelled: co_return std::unexpected(APIError::cancelled());
    case TransferStop::tooLarge:
    case TransferStop::none: break;
    }
    const QNetworkReply::NetworkError error = reply->error();
    // A refused redirect still carries the redirect's status: it is no answer.
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError)
        co_return std::unexpected(APIError::transport(failureText(error, request.carriesKey)));
    // Qt reports 4xx and 5xx as errors, yet they are answers like any other.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        QByteArray body = answer.body;
        if (answer.stop == TransferStop::tooLarge) {
            // Filled out when the announced length stopped it before the bytes came.
            body.truncate(*cap);
            body.append(QByteArray(*cap - body.size(), '\0'));
        }
        co_return HTTPResponse{status.toLongLong(), deliveredHeaders(*reply), std::move(body)};
    }
    if (error == QNetworkReply::NoError) co_return std::unexpected(APIError::transport(QStringLiteral("The answer wasn't HTTP.")));
    if (error == QNetworkReply::OperationCanceledError) co_return std::unexpected(APIError::cancelled());
    if (isOffline(error)) co_return std::unexpected(APIError::offline());
    if (error == QNetworkReply::TimeoutError) co_return std::unexpected(timedOut(request.address));
    co_return std::unexpected(APIError::transport(failureText(error, request.carriesKey)));
}

StubTransport::StubTransport(QList<HTTPResponse> answers) : queue_(std::move(answers)) {}

StubTransport::StubTransport(Handler handler) : handler_(std::move(handler)) {}

QCoro::Task<Sent> StubTransport::send(HTTPRequest request, CancellationToken) {
    const Sent result = [&]() -> Sent {
        const QMutexLocker locker(&lock_);
        recorded_.append(request);
        if (handler_) return (*handler_)(request);
        if (queue_.isEmpty()) return std::unexpected(APIError::transport(QStringLiteral("StubTransport ran out of responses.")));
        return queue_.takeFirst();
    }();
    co_return result;
}

QList<HTTPRequest> StubTransport::recorded() const {
    const QMutexLocker locker(&lock_);
    return recorded_;
}

}  // namespace web
