// The forecast request over HTTP: identical requests in flight share one transfer, failures
// become fixed sentences, and the answer is read for each caller's window.
#include "platform/weather/open_meteo.h"

#include "platform/foundation/shared_result.h"

#include <QCoroSignal>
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

struct WeatherNetworkErrorText {
    int code;
    const char* name;
    const char* sentence;
};

// The request is only ever aborted by its time limit, so a cancelled transfer took too long.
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

bool openMeteoValidLocation(const Location& location) {
    return std::isfinite(location.latitude) && std::isfinite(location.longitude) && std::abs(location.latitude) <= 90 &&
           std::abs(location.longitude) <= 180;
}

Result<OpenMeteoBody> openMeteoOutcome(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return failure(openMeteoNetworkError(reply->error()));
    if (status.toInt() != 200) return failure(openMeteoStatusError(status.toInt()));
    // An answer cut short after its status is a failure of the network.
    if (reply->error() != QNetworkReply::NoError) return failure(openMeteoNetworkError(reply->error()));
    return OpenMeteoBody{reply->readAll()};
}

}  // namespace

OpenMeteoService OpenMeteoService::standard() { return {QStringLiteral(WIDGET_OPEN_METEO_FORECAST_ADDRESS)}; }

WeatherReportAttribution openMeteoAttribution() {
    return {QStringLiteral("Open-Meteo"), QStringLiteral(WIDGET_OPEN_METEO_LICENSE_ADDRESS), std::nullopt, std::nullopt};
}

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

Error openMeteoNetworkError(int networkReplyError) {
    for (const WeatherNetworkErrorText& text : weatherNetworkErrorTexts)
        if (text.code == networkReplyError)
            return Error(QStringLiteral("weather.network.") + QLatin1String(text.name), QString::fromUtf8(text.sentence));
    return Error(QStringLiteral("weather.network.other"), QStringLiteral("A network error stopped the weather request."));
}

struct OpenMeteoWeatherProvider::State {
    OpenMeteoSettings settings;
    QNetworkAccessManager network;
    // Answers of transfers in flight, by request address.
    QHash<QString, SharedResult<Result<OpenMeteoBody>>> inFlight;

    static QCoro::Task<void> transfer(std::shared_ptr<State> self, QUrl url, QString key,
                                      SharedResult<Result<OpenMeteoBody>> answer);
};

QCoro::Task<void> OpenMeteoWeatherProvider::State::transfer(std::shared_ptr<State> self, QUrl url, QString key,
                                                            SharedResult<Result<OpenMeteoBody>> answer) {
    QNetworkRequest request(url);
    request.setTransferTimeout(int(self->settings.timeout.count()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = self->network.get(request);
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    const auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (received <= openMeteoMaximumBytes || *tooLarge) return;
        *tooLarge = true;
        reply->abort();
    });
    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    Result<OpenMeteoBody> outcome = *tooLarge ? failure(openMeteoUnreadableAnswer()) : openMeteoOutcome(reply);
    self->inFlight.remove(key);
    answer.fulfil(std::move(outcome));
}

OpenMeteoWeatherProvider::OpenMeteoWeatherProvider(OpenMeteoSettings settings) : state_(std::make_shared<State>()) {
    state_->settings = std::move(settings);
}

OpenMeteoWeatherProvider::~OpenMeteoWeatherProvider() = default;

QCoro::Task<Result<WeatherReport>> OpenMeteoWeatherProvider::fetch(Location location, WeatherWindow window) {
    if (!openMeteoValidLocation(location))
        co_return failure(Error(QStringLiteral("weather.invalidLocation"),
                                QStringLiteral("The place has no valid coordinates.")));
    const QUrl url = openMeteoForecastURL(state_->settings.service, location, window);
    const QString key = url.toString(QUrl::FullyEncoded);
    SharedResult<Result<OpenMeteoBody>> answer;
    if (const auto found = state_->inFlight.constFind(key); found != state_->inFlight.constEnd()) {
        answer = *found;
    } else {
        state_->inFlight.insert(key, answer);
        State::transfer(state_, url, key, answer);
    }
    const Result<OpenMeteoBody> body = co_await answer.value();
    if (!body) co_return failure(body.error());
    co_return readOpenMeteoAnswer(body->bytes, window);
}

WeatherReportAttribution OpenMeteoWeatherProvider::attribution() const { return openMeteoAttribution(); }

std::shared_ptr<WeatherProvider> applicationWeatherProvider() {
    static const std::shared_ptr<WeatherProvider> provider = std::make_shared<OpenMeteoWeatherProvider>();
    return provider;
}
