/*
 * Reads the update feed and orders version texts by their numbers. readUpdateFeed() passes the
 * version through versionParts() and the page through isDownloadPage(), so a feed it returns has a
 * version compareVersions() can parse and a web address with a host. Every rejection gives the
 * same error.
 */
#include "platform/updater/update_feed.h"

#include <QJsonDocument>
#include <QJsonObject>

Error unreadableFeed() {
    return Error(QStringLiteral("updateFeedUnreadable"), QStringLiteral("The update information couldn't be read."));
}

std::optional<QList<quint64>> versionParts(const QString& version) {
    const QStringList texts = version.split(QLatin1Char('.'));
    QList<quint64> parts;
    for (const QString& text : texts) {
        // Digits only: toULongLong alone would take "+1" and " 1".
        if (text.isEmpty() || text.size() > 9) return std::nullopt;
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        parts.append(text.toULongLong());
    }
    return parts;
}

std::partial_ordering compareVersions(const QString& left, const QString& right) {
    const std::optional<QList<quint64>> a = versionParts(left);
    const std::optional<QList<quint64>> b = versionParts(right);
    // Unordered is neither greater nor less, so an unreadable version never passes for a newer
    // one.
    if (!a || !b) return std::partial_ordering::unordered;
    for (qsizetype i = 0; i < std::max(a->size(), b->size()); ++i) {
        const quint64 x = i < a->size() ? a->at(i) : 0;
        const quint64 y = i < b->size() ? b->at(i) : 0;
        // The first difference decides: "1.10" is above "1.9.3" because 10 > 9, where comparing
        // text would say the opposite.
        if (x != y) return x <=> y;
    }
    return std::partial_ordering::equivalent;
}

bool isDownloadPage(const QUrl& page) {
    const QString scheme = page.scheme().toLower();
    return page.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !page.host().isEmpty();
}

Result<UpdateFeed> readUpdateFeed(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return failure(unreadableFeed());
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue page = object.value(QStringLiteral("page"));
    if (!version.isString() || !versionParts(version.toString()) || !page.isString()) return failure(unreadableFeed());
    const QUrl url(page.toString(), QUrl::StrictMode);
    // Also catches text that strict parsing refused, as the URL is then invalid.
    if (!isDownloadPage(url)) return failure(unreadableFeed());
    return UpdateFeed{version.toString(), url};
}
