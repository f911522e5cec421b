// The one way the font store reads the network: https to the three service hosts only, the
// fixed user agent, no cache or cookies, checked redirects, time limits and a size cap.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/bounded_reply.h"
#include "widget/fonts/google_font_failure.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QString invalidFontSource() { return QStringLiteral("Invalid font source."); }
// Used for an oversized answer, a status other than 200 and an empty body.
QString unavailableFont() {
    return QStringLiteral("Google Fonts couldn't provide this font. Check your connection and try Save again.");
}

// The fetch's own failures, beside QNetworkReply's codes.
constexpr int ownTimeout = -1;
// Both own codes are negative, so they can't meet a QNetworkReply code, which start at 0 for no
// error.
constexpr int meteredRefusal = -2;

// The name becomes the error code after the "network." prefix, and connectionErrorCodes() picks
// from these names, so a renamed one must change in both places. Two codes may share a name, as
// both timeouts do.
struct NetworkErrorText {
    int code;
    const char* name;
    const char* sentence;
};

// One fixed sentence per failure: errorString() names the address, so it is never shown.
constexpr NetworkErrorText networkErrorTexts[] = {
    {QNetworkReply::ConnectionRefusedError, "connectionRefused", "The font server refused the connection."},
    {QNetworkReply::RemoteHostClosedError, "remoteHostClosed", "The font server closed the connection."},
    {QNetworkReply::HostNotFoundError, "hostNotFound", "The font server couldn't be found."},
    {QNetworkReply::TimeoutError, "timedOut", "The font server took too long to answer."},
    {ownTimeout, "timedOut", "The font server took too long to answer."},
    {meteredRefusal, "metered", "Fonts aren't downloaded in the background on a metered network."},
    {QNetworkReply::OperationCanceledError, "operationCanceled", "The font download was stopped."},
    {QNetworkReply::SslHandshakeFailedError, "sslHandshakeFailed", "A secure connection to the font server couldn't be made."},
    {QNetworkReply::TemporaryNetworkFailureError, "temporaryNetworkFailure", "The network connection was lost."},
    {QNetworkReply::NetworkSessionFailedError, "networkSessionFailed", "There is no network connection."},
    {QNetworkReply::BackgroundRequestNotAllowedError, "backgroundRequestNotAllowed", "Background downloads aren't allowed now."},
    {QNetworkReply::TooManyRedirectsError, "tooManyRedirects", "The font server redirected too many times."},
    {QNetworkReply::InsecureRedirectError, "insecureRedirect", "The font server redirected to an insecure address."},
    {QNetworkReply::UnknownNetworkError, "unknownNetworkError", "A network error stopped the font download."},
    {QNetworkReply::ProxyConnectionRefusedError, "proxyConnectionRefused", "The proxy server refused the connection."},
    {QNetworkReply::ProxyConnectionClosedError, "proxyConnectionClosed", "The proxy server closed the connection."},
    {QNetworkReply::ProxyNotFoundError, "proxyNotFound", "The proxy server couldn't be found."},
    {QNetworkReply::ProxyTimeoutError, "proxyTimeout", "The proxy server took too long to answer."},
    {QNetworkReply::ProxyAuthenticationRequiredError, "proxyAuthenticationRequired", "The proxy server asks for a sign-in."},
    {QNetworkReply::UnknownProxyError, "unknownProxyError", "A proxy error stopped the font download."},
    {QNetworkReply::ContentAccessDenied, "contentAccessDenied", "The font server denied access."},
    {QNetworkReply::ContentOperationNotPermittedError, "contentOperationNotPermitted", "The font server doesn't permit this request."},
    {QNetworkReply::ContentNotFoundError, "contentNotFound", "The font server doesn't have this file."},
    {QNetworkReply::AuthenticationRequiredError, "authenticationRequired", "The font server asks for a sign-in."},
    {QNetworkReply::ContentReSendError, "contentReSend", "The font request couldn't be sent again."},
    {QNetworkReply::ContentConflictError, "contentConflict", "The font server reported a conflict."},
    {QNetworkReply::ContentGoneError, "contentGone", "The font file is no longer on the server."},
    {QNetworkReply::UnknownContentError, "unknownContentError", "The font server gave an unexpected answer."},
    {QNetworkReply::ProtocolUnknownError, "protocolUnknown", "The font address uses an unknown protocol."},
    {QNetworkReply::ProtocolInvalidOperationError, "protocolInvalidOperation", "The font request isn't valid for its protocol."},
    {QNetworkReply::ProtocolFailure, "protocolFailure", "The font server's answer couldn't be read."},
    {QNetworkReply::InternalServerError, "internalServerError", "The font server had an internal error."},
    {QNetworkReply::OperationNotImplementedError, "operationNotImplemented", "The font server doesn't support this request."},
    {QNetworkReply::ServiceUnavailableError, "serviceUnavailable", "The font service is unavailable."},
    {QNetworkReply::UnknownServerError, "unknownServerError", "The font server reported an error."},
};

// The failures that isConnectionError() counts as trouble with the connection. Other table
// entries, such as contentNotFound or sslHandshakeFailed, carry the same prefix but are not in
// this set.
const QSet<QString>& connectionErrorCodes() {
    static const QSet<QString> codes{
        QStringLiteral("hostNotFound"),       QStringLiteral("connectionRefused"),
        QStringLiteral("remoteHostClosed"),   QStringLiteral("temporaryNetworkFailure"),
        QStringLiteral("networkSessionFailed"), QStringLiteral("unknownNetworkError"),
        QStringLiteral("timedOut"),           QStringLiteral("metered"),
    };
    return codes;
}

// The connection-error marker: a network error's code carries this prefix.
QString networkErrorPrefix() { return QStringLiteral("network."); }

// Loads a backend only when no instance exists yet. Without a backend, or with one that can't
// tell, the answer is false, so background downloads then go ahead.
bool systemNetworkIsMetered() {
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Metered);
    const QNetworkInformation* information = QNetworkInformation::instance();
    return information && information->supports(QNetworkInformation::Feature::Metered) && information->isMetered();
}

// Checks every redirect by `allowed`; a refused one aborts the reply. The handler holds the
// flag weakly, so a late signal finds nothing to touch.
template <typename Allowed>
void checkRedirects(QNetworkReply* reply, const std::shared_ptr<bool>& invalidRedirect, Allowed allowed) {
    const std::weak_ptr<bool> weak = invalidRedirect;
    // Under the user-verified redirect policy the reply follows a redirect only after
    // redirectAllowed() is emitted, so each hop of a chain passes this check.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, weak, allowed](const QUrl& target) {
        const std::shared_ptr<bool> invalid = weak.lock();
        if (!invalid) return;
        if (allowed(target)) {
            Q_EMIT reply->redirectAllowed();
        } else {
            *invalid = true;
            // The flag is set before the abort because abort() can emit finished() at once, and
            // the waiting fetch must already see why the reply ended.
            reply->abort();
        }
    });
}

}  // namespace

// Turns a QNetworkReply code or one of the fetch's own codes into an error: -1 gives
// "network.timedOut". A code missing from the table becomes unknownNetworkError, which counts as a
// connection error.
Error GoogleFontCache::networkError(int networkReplyError) {
    for (const NetworkErrorText& text : networkErrorTexts)
        if (text.code == networkReplyError)
            return Error(networkErrorPrefix() + QLatin1String(text.name), QString::fromUtf8(text.sentence));
    return Error(networkErrorPrefix() + QStringLiteral("unknownNetworkError"),
                 QStringLiteral("A network error stopped the font download."));
}

// Needs the prefix and a listed name: "network.timedOut" is cut after eight characters to
// "timedOut" and is accepted, while "network.contentNotFound" is refused.
bool GoogleFontCache::isConnectionError(const Error& error) {
    if (!error.code.startsWith(networkErrorPrefix())) return false;
    return connectionErrorCodes().contains(error.code.mid(networkErrorPrefix().size()));
}

// Compares scheme, host and port with the configured services and ignores the path. It is applied
// to the first address by fetch() and to each redirect target by the handler above.
bool GoogleFontCache::isAllowed(const QUrl& url) const {
    if (!url.isValid() || url.scheme() != QLatin1String("https")) return false;
    const GoogleFontsService& service = settings_.service;
    for (const QString& address : {service.cssAddress, service.fontFileAddress, service.licenseAddress}) {
        // A configured address that isn't https lets nothing through. Using 443 as the default on
        // both sides makes an address without a port equal to one that spells out :443.
        const QUrl allowed(address);
        if (allowed.scheme() == QLatin1String("https") && allowed.host() == url.host() &&
            allowed.port(443) == url.port(443))
            return true;
    }
    return false;
}

// Succeeds only with a complete, non-empty answer of status 200. The checks after the transfer run
// from the most specific cause to the most general, and their order decides which error the caller
// gets.
QCoro::Task<Result<GoogleFontCache::Fetched>> GoogleFontCache::fetch(QUrl url, bool background, CancellationToken token) {
    if (!isAllowed(url)) co_return googleFontFailure(invalidFontSource());
    if (token.isCancelled()) co_return failure(cancellationError());
    // Only background fetches are refused on a metered network; one with background false goes
    // ahead. A check supplied in the settings replaces the system's answer entirely.
    if (background && (settings_.isMetered ? settings_.isMetered() : systemNetworkIsMetered()))
        co_return failure(networkError(meteredRefusal));

    QNetworkRequest request(url);
    // The same user agent is hashed into the negotiation text in download(), so both must come
    // from userAgent() for stored entries to match what was requested.
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Manual means that Qt neither adds stored cookies to the request nor keeps those in the
    // answer.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Without this policy the reply would not wait for the handler's permission, and a redirect
    // could lead to a host outside the allowed ones.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (settings_.ssl) request.setSslConfiguration(*settings_.ssl);

    QNetworkReply* reply = session_->get(request);
    // Deletion is deferred because this coroutine may be resumed from one of the reply's own
    // signals, where deleting it directly would pull it from under its caller. The owner also
    // keeps the reply alive for the status and error reads below.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    const auto invalidRedirect = std::make_shared<bool>(false);
    checkRedirects(reply, invalidRedirect, [this](const QUrl& target) { return isAllowed(target); });
    // One set of limits serves the CSS, the font files and the licence alike, so the size cap must
    // leave room for the largest of them.
    const TransferLimits limits{settings_.resourceTimeout, settings_.requestTimeout, GoogleFontsLimits::maximumCSSBytes};
    const BoundedAnswer answer = co_await boundedAnswer(reply, limits, token);
    const QByteArray& body = answer.body;

    // Comes first because a refused redirect ends in an abort, which would otherwise look like a
    // cancelled or broken transfer.
    if (*invalidRedirect) co_return googleFontFailure(invalidFontSource());
    if (answer.stop == TransferStop::tooLarge) co_return googleFontFailure(unavailableFont());
    // Reported with the fetch's own code, so a time limit reached here counts as a connection
    // error just as Qt's own timeout does.
    if (answer.stop == TransferStop::timedOut) co_return failure(networkError(ownTimeout));
    if (token.isCancelled() || answer.stop == TransferStop::cancelled) co_return failure(cancellationError());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer arrived, so the reply's error is the only explanation.
    // If it reports no error either, networkError() falls back to unknownNetworkError.
    if (!status.isValid()) co_return failure(networkError(reply->error()));
    // Tested before the reply's error, since Qt also sets an error for HTTP failures: a 404 ends
    // here as an unavailable font and not as "network.contentNotFound". Other success codes, such
    // as 204, are refused as well.
    if (status.toInt() != 200 || body.isEmpty())
        co_return googleFontFailure(unavailableFont());
    // An answer cut short after its status is a failure of the network, not of the service.
    if (reply->error() != QNetworkReply::NoError) co_return failure(networkError(reply->error()));
    co_return Fetched{body};
}
