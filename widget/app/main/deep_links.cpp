/*
 * Sorts a link's text into one of three meanings without opening or logging anything itself; the
 * caller acts on the result. The gallery is tested first, then a file to import, and whatever
 * remains becomes a forward with its log line. Scheme and host are cut from the raw text, while
 * QUrl supplies paths and query items.
 */
#include "widget/app/main/deep_links.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>

namespace deeplinks {

namespace {

// The scheme and the host as written in the text: the scheme before the first ":", the host
// between "//" and the next "/", "?" or "#", without user information or port.
struct RawParts {
    QString scheme;
    std::optional<QString> host;
};

RawParts rawParts(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(//([^/?#]*))?"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return {};
    RawParts parts{match.captured(1), std::nullopt};
    if (match.capturedStart(2) >= 0) {
        QString authority = match.captured(3);
        // Without an "@" the index is -1 and the whole text is kept. "me@gallery:80" becomes
        // "gallery:80" here and "gallery" once the port is removed.
        authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
        static const QRegularExpression port(QStringLiteral(":[0-9]*$"));
        authority.remove(port);
        parts.host = authority;
    }
    return parts;
}

bool insideFolders(const QString& path, const QStringList& folders) {
    // Links and ".." are resolved before comparing, so a file is judged by where it really lies. A
    // path that does not exist gives an empty text and is turned down.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty()) return false;
    for (const QString& folder : folders) {
        const QString root = QDir(folder).canonicalPath();
        // The added slash keeps "/Pics2/a.png" from counting as inside "/Pics".
        if (!root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'))) return true;
    }
    return false;
}

// The text of the first "url" query item, percent-decoding done; none when there is no such
// item, it has no value, or the link does not parse.
std::optional<QString> urlItem(const QString& text) {
    const QUrl link(text, QUrl::StrictMode);
    if (!link.isValid() || !link.hasQuery()) return std::nullopt;
    // Split while still encoded, so "url=x%26y" stays one item and decodes to "x&y".
    const QString query = link.query(QUrl::FullyEncoded);
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString name = QUrl::fromPercentEncoding((equals < 0 ? item : item.left(equals)).toUtf8());
        if (name != QLatin1String("url")) continue;
        if (equals < 0) return std::nullopt;
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

}  // namespace

Link resolveLink(const QString& text, const QStringList& pictureFolders) {
    const RawParts raw = rawParts(text);
    if (raw.scheme == QLatin1String(scheme) && raw.host == QLatin1String(galleryHost)) {
        const QStringList parts = QUrl(text).path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return Gallery{parts.isEmpty() ? QString() : parts.first()};
    }
    // Unlike the gallery scheme, "file" matches in any case.
    if (raw.scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) return ImportFile{QUrl(text)};

    Forward forward;
    const std::optional<QString> item = urlItem(text);
    if (item && !item->isEmpty()) {
        const QUrl target(*item, QUrl::StrictMode);
        if (target.isValid()) {
            const QString targetScheme = rawParts(*item).scheme.toLower();
            const bool web = targetScheme == QLatin1String("http") || targetScheme == QLatin1String("https");
            const bool picture = targetScheme == QLatin1String("file") && target.isLocalFile() &&
                                 insideFolders(target.toLocalFile(), pictureFolders);
            if (web || picture) {
                forward.target = target;
                forward.logLine = QLatin1String(logPrefix) + *item;
                return forward;
            }
            // Just a well-formed target of the wrong kind is recorded as refused; an unparsable
            // one is dropped, and both log the whole link.
            forward.refused = *item;
        }
    }
    forward.logLine = QLatin1String(logPrefix) + text;
    return forward;
}

}  // namespace deeplinks
