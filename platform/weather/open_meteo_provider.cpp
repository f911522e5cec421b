// The forecast request over HTTP: identical requests in flight share one transfer, failures
// become fixed sentences, and the answer is read for each caller's window.
#include "platform/weather/open_meteo.h"

#include "platform/foundation/bounded_reply.h"
#include "platform/foundation/shared_result.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cmath>

// The body of a successful answer (outside the anonymous namespace: the provider's state holds it).
struct OpenMeteoBody {
    QByteArray bytes;
};

namespace {

// More than any forecast answer; a longer body is not read.
constexpr qint64 openMeteoMaximumBytes = 16 * 1024 * 1024;

// The whole request within the settings' time; the service has no pause limit of its own.
TransferLimits openMeteoTransferLimits(const OpenMeteoSettings& settings) {
    // The limit without a value is the pause limit, so a slow answer is ended by the total time or
    // the size cap alone.
    return TransferLimits{settings.timeout, std::nullopt, openMeteoMaximumBytes};
}

struct WeatherNetworkErrorText {
    // A QNetworkReply::NetworkError value, held as int to compare with the plain int that
    // openMeteoNetworkError takes.
    int code;
    // Last part of the error code after "weather.network."; several Qt errors may share one, as
    // the proxy failures do.
    const char* name;
    const char* sentence;
};

// Aborts by the time limit, the size cap or the callers are told apart before this table; an
// abort that still gets here ended a transfer that took too long.
constexpr WeatherNetworkErrorText weatherNetworkErrorTexts[] = {
    {QNetworkReply::HostNotFoundError, "hostNotFound", "The weather service couldn't be found."},
    {QNetworkReply::ConnectionRefusedError, "connectionRefused", "The weather service refused the connection."},
    {QNetworkReply::RemoteHostClosedError, "remoteHostClosed", "The weather service closed the connection."},
    {QNetworkReply::TimeoutError, "timedOut", "The weather service took too long to answer."},
    {QNetworkReply::OperationCanceledError, "timedOut", "The weather service took too long to answer."},
    {QNetworkReply::SslHandshakeFailedError, "sslHandshakeFailed",
     "A secure connection to the weather service couldn't be made."},
    {QNetworkReply::TemporaryNetworkFailureError, "temporaryNetworkFailure", "The network connection was lost."},
    {QNetworkReply::NetworkSessionFailedError, "networkSessionFailed", "There is no network connection."},
    {QNetworkReply::TooManyRedirectsError, "tooManyRedirects", "The weather service redirected too many times."},
    {QNetworkReply::InsecureRedirectError, "insecureRedirect",
     "The weather service redirected to an insecure address."},
    {QNetworkReply::ProxyConnectionRefusedError, "proxy", "The proxy server couldn't reach the weather service."},
    {QNetworkReply::ProxyConnectionClosedError, "proxy", "The proxy server couldn't reach the weather service."},
    {QNetworkReply::ProxyNotFoundError, "proxy", "The proxy server couldn't reach the weather service."},
    {QNetworkReply::ProxyTimeoutError, "proxy", "The proxy server couldn't reach the weather service."},
    {QNetworkReply::ProxyAuthenticationRequiredError, "proxy",
     "The proxy server couldn't reach the weather service."},
    {QNetworkReply::UnknownProxyError, "proxy", "The proxy server couldn't reach the weather service."},
};

// The limits are inclusive: latitude 90 and longitude -180 pass, 90.1 fails. fetch asks this
// before it builds an address, so NaN and infinity don't get into a request.
bool openMeteoValidLocation(const Location& location) {
    return std::isfinite(location.latitude) && std::isfinite(location.longitude) && std::abs(location.latitude) <= 90 &&
           std::abs(location.longitude) <= 180;
}

// Turns a finished transfer into a body or one error, from the most exact cause to the least: why
// the transfer was stopped, then the HTTP status, then Qt's network error. Only a full answer with
// status 200 yields a body.
Result<OpenMeteoBody> openMeteoOutcome(const QNetworkReply* reply, const BoundedAnswer& answer) {
    switch (answer.stop) {
    case TransferStop::timedOut: return failure(openMeteoNetworkError(QNetworkReply::TimeoutError));
    // A body over the size cap gives the same error as one that can't be read.
    case TransferStop::tooLarge: return failure(openMeteoUnreadableAnswer());
    case TransferStop::cancelled: return failure(cancellationError());
    case TransferStop::none: break;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived, so only Qt's error can explain the failure.
    if (!status.isValid()) return failure(openMeteoNetworkError(reply->error()));
    // This must come before the check of reply->error(): Qt also reports HTTP 4xx and 5xx as reply
    // errors, and 429 would then end as "weather.network.other" instead of "weather.busy".
    if (status.toInt() != 200) return failure(openMeteoStatusError(status.toInt()));
    // An answer cut short after its status is a failure of the network.
    if (reply->error() != QNetworkReply::NoError) return failure(openMeteoNetworkError(reply->error()));
    return OpenMeteoBody{answer.body};
}

}  // namespace

OpenMeteoService OpenMeteoService::standard() { return {QStringLiteral(WIDGET_OPEN_METEO_FORECAST_ADDRESS)}; }

WeatherReportAttribution openMeteoAttribution() {
    return {QStringLiteral("Open-Meteo"), QStringLiteral(WIDGET_OPEN_METEO_LICENSE_ADDRESS), std::nullopt, std::nullopt};
}

// Meant for any status but 200. What no earlier test takes ends in "weather.badRequest", so 404
// lands there, and so do 204 and an unfollowed 302, while 503 gives "weather.unavailable".
Error openMeteoStatusError(int httpStatus) {
    if (httpStatus == 401 || httpStatus == 403)
        return Error(weatherServiceRefusedCode(), QStringLiteral("The weather service refused the request."));
    if (httpStatus == 429)
        return Error(QStringLiteral("weather.busy"),
                     QStringLiteral("The weather service has had too many requests. Try again later."));
    if (httpStatus >= 500)
        return Error(QStringLiteral("weather.unavailable"),
                     QStringLiteral("The weather service is unavailable. Try again later."));
    return Error(QStringLiteral("weather.badRequest"), QStringLiteral("The weather service couldn't answer the request."));
}

// Takes the first table row with this code: TimeoutError gives "weather.network.timedOut". An
// error without a row gets the general code and sentence, so a new Qt error needs no change here.
Error openMeteoNetworkError(int networkReplyError) {
    for (const WeatherNetworkErrorText& text : weatherNetworkErrorTexts)
        if (text.code == networkReplyError)
            return Error(QStringLiteral("weather.network.") + QLatin1String(text.name), QString::fromUtf8(text.sentence));
    return Error(QStringLiteral("weather.network.other"), QStringLiteral("A network error stopped the weather request."));
}

// One transfer in flight: its answer, how many callers wait for it, and the token that stops
// it once none does.
struct OpenMeteoTransfer {
    SharedResult<Result<OpenMeteoBody>> answer;
    // fetch raises this once when it joins and lowers it once when it is done, either directly
    // after an answer or through leave after a cancellation. A missed or doubled step would stop a
    // transfer that others still need, or keep one that nobody waits for.
    int waiting = 0;
    CancellationToken stop;
};

// Held by shared pointer, and each running coroutine keeps its own copy. Destroying the provider
// during a fetch therefore leaves the network manager and the table alive until the last coroutine
// ends.
struct OpenMeteoWeatherProvider::State {
    OpenMeteoSettings settings;
    QNetworkAccessManager network;
    // Transfers in flight, by request address.
    QHash<QString, std::shared_ptr<OpenMeteoTransfer>> inFlight;

    static QCoro::Task<void> transfer(std::shared_ptr<State> self, QUrl url, QString key,
                                      std::shared_ptr<OpenMeteoTransfer> shared);
    // A caller stopped waiting; the last one to go stops the transfer.
    void leave(const QString& key, const std::shared_ptr<OpenMeteoTransfer>& shared);
};

// Runs one request to its end and hands the outcome to everyone waiting on the shared entry. The
// parameters are values, not references, because the coroutine goes on after the fetch that
// started it may have returned.
QCoro::Task<void> OpenMeteoWeatherProvider::State::transfer(std::shared_ptr<State> self, QUrl url, QString key,
                                                            std::shared_ptr<OpenMeteoTransfer> shared) {
    QNetworkRequest request(url);
    // The cache is neither read nor written, so each transfer asks the service anew.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Manual keeps the network manager from sending stored cookies or storing those that come
    // back.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = self->network.get(request);
    // The reply is released through deleteLater because this coroutine may be resumed from within
    // one of the reply's own signals, where a direct delete would pull the object from under Qt.
    // It stays valid until the function ends, so the outcome below can still read it.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    const BoundedAnswer answer =
        co_await boundedAnswer(reply, openMeteoTransferLimits(self->settings), shared->stop);
    // The entry may no longer be this transfer's: after leave removed it, a new fetch can have put
    // a fresh transfer under the same key, and that one must stay. Removal comes before the answer
    // is given out, so a caller that asks again on waking starts a new request instead of joining
    // a finished one.
    if (const auto found = self->inFlight.constFind(key); found != self->inFlight.constEnd() && *found == shared)
        self->inFlight.erase(found);
    shared->answer.fulfil(openMeteoOutcome(reply, answer));
}

void OpenMeteoWeatherProvider::State::leave(const QString& key,
                                            const std::shared_ptr<OpenMeteoTransfer>& shared) {
    // With two callers waiting, the first to leave lowers the count to 1 and the transfer goes on;
    // the second reaches 0 and stops it.
    if (--shared->waiting > 0) return;
    // Nobody joins a stopped transfer.
    if (const auto found = inFlight.constFind(key); found != inFlight.constEnd() && *found == shared)
        inFlight.erase(found);
    // Cancelled only after the entry is gone, so a fetch that starts in response can't find it.
    shared->stop.cancel();
}

OpenMeteoWeatherProvider::OpenMeteoWeatherProvider(OpenMeteoSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
}

OpenMeteoWeatherProvider::~OpenMeteoWeatherProvider() = default;

// Joins the transfer for the same address or starts one, waits for its body and reads that body
// for this caller's own window. Cancelling the token ends only this caller's wait, unless it was
// the last one.
QCoro::Task<Result<WeatherReport>> OpenMeteoWeatherProvider::fetch(Location location, WeatherWindow window,
                                                                   CancellationToken token) {
    if (!openMeteoValidLocation(location))
        co_return failure(Error(QStringLiteral("weather.invalidLocation"),
                                QStringLiteral("The place has no valid coordinates.")));
    if (token.isCancelled()) co_return failure(cancellationError());
    // Own copy of the state: the provider may be destroyed while this coroutine is suspended, so
    // nothing after the wait may use this.
    const std::shared_ptr<State> state = state_;
    const QUrl url = openMeteoForecastURL(state->settings.service, location, window);
    // The complete encoded address is the key, so requests that differ in any part of it don't
    // share a transfer.
    const QString key = url.toString(QUrl::FullyEncoded);
    std::shared_ptr<OpenMeteoTransfer> shared = state->inFlight.value(key);
    const bool starts = !shared;
    if (starts) {
        shared = std::make_shared<OpenMeteoTransfer>();
        // Entered and counted before the transfer starts. If the transfer ended at once, a later
        // insert would leave a finished entry in the table for others to join.
        state->inFlight.insert(key, shared);
    }
    ++shared->waiting;
    // The task isn't awaited: QCoro starts it right away and it runs on by itself, so it can
    // outlive the fetch that began it while others wait.
    if (starts) State::transfer(state, url, key, shared);

    const std::optional<Result<OpenMeteoBody>> body = co_await shared->answer.value(token);
    // The token is looked at again because it may be cancelled when the answer is already there;
    // the caller then still gets the cancellation error.
    if (!body || token.isCancelled()) {
        state->leave(key, shared);
        co_return failure(cancellationError());
    }
    // The transfer has ended and removed its own entry, so lowering the count is enough and there
    // is nothing to stop.
    --shared->waiting;
    if (!*body) co_return failure(body->error());
    co_return readOpenMeteoAnswer((*body)->bytes, window);
}

WeatherReportAttribution OpenMeteoWeatherProvider::attribution() const { return openMeteoAttribution(); }

std::shared_ptr<WeatherProvider> applicationWeatherProvider() {
    // Created on the first call and kept until the program ends. All callers get this one object,
    // and so one table of transfers, which lets their identical requests share.
    static const std::shared_ptr<WeatherProvider> provider = std::make_shared<OpenMeteoWeatherProvider>();
    return provider;
}
