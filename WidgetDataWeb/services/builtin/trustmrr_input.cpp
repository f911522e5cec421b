// What a person pastes into the startup picker, read as a startup's slug: its page link with or
// without scheme and "www.", or the bare slug.
#include "WidgetDataWeb/services/builtin/trustmrr.h"

#include "WidgetDataWeb/services/built_in_addresses.h"

#include <QRegularExpression>
#include <QUrl>

namespace web::TrustMRRInput {

bool isSlug(const QString& text) {
    // `anchoredPattern` ties the rule to the whole text, so a valid slug inside a longer text
    // doesn't match.
    static const QRegularExpression rule(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9_-]{0,119}")));
    return rule.match(text).hasMatch();
}

std::optional<QString> parse(const QString& text) {
    // Worked out once, as the build's addresses are fixed.
    static const QString host = BuiltInAddresses::build().trustmrrWebHost;
    return parse(text, host);
}

std::optional<QString> parse(const QString& text, const QString& webHost) {
    QString candidate = text.trimmed().toLower();
    const QString host = webHost.toLower();
    const QString wwwHost = QStringLiteral("www.") + host;
    // A link pasted without a scheme gets one, so that `QUrl` finds its host. The slash is needed:
    // a bare slug that merely starts like the host is left alone.
    if (candidate.startsWith(host + QLatin1Char('/')) || candidate.startsWith(wwwHost + QLatin1Char('/')))
        candidate.prepend(QStringLiteral("https://"));
    if (candidate.contains(QStringLiteral("://"))) {
        const QUrl address(candidate, QUrl::StrictMode);
        if (!address.isValid()) return std::nullopt;
        if (address.host() != host && address.host() != wwwHost) return std::nullopt;
        if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) return std::nullopt;
        // Empty parts are skipped, so a trailing slash does no harm, and a query isn't part of the
        // path. "/startup/acme.md/" gives "startup" and "acme.md", then the slug "acme".
        const QStringList pieces = address.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (pieces.size() != 2 || pieces.first() != QLatin1String("startup")) return std::nullopt;
        candidate = pieces.at(1);
        if (candidate.endsWith(QLatin1String(".md"))) candidate.chop(3);
    }
    // Links and bare slugs both end here, already lower-cased, so "Acme" is read as "acme".
    if (!isSlug(candidate)) return std::nullopt;
    return candidate;
}

}  // namespace web::TrustMRRInput
