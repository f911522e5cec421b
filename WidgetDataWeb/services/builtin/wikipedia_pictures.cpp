// Picture links of the encyclopaedia's media servers rewritten to a thumbnail of a fixed width.
#include "WidgetDataWeb/services/builtin/wikipedia.h"

#include <QRegularExpression>
#include <QUrl>

#include <array>

namespace web::wikipedia {

// Turns a picture link into the link of a thumbnail at least as wide as asked, up to 1920.
// pictureStep() rounds the width up, so 300 gives 330, 1281 gives 1920, and zero or less gives
// 120. pictureAddress() puts that step into the file name of an existing thumbnail, or builds the
// thumbnail path from an original's path.
qint64 pictureStep(qint64 width) {
    // Its own steps, not the picture store's.
    static constexpr std::array<qint64, 6> steps{120, 250, 330, 500, 960, 1280};
    for (const qint64 step : steps)
        if (step >= width) return step;
    return 1920;
}

std::optional<QUrl> pictureAddress(const QUrl& picture, qint64 width, const QString& mediaDomain) {
    const QString host = picture.host(QUrl::FullyEncoded);
    // An empty domain would take every host.
    if (mediaDomain.isEmpty() || host.isEmpty() || !host.endsWith(mediaDomain)) return std::nullopt;
    const QString step = QString::number(pictureStep(width)) + QStringLiteral("px-");

    // The path starts with a slash, so piece 0 is empty and "wikipedia" is piece 1. Staying
    // encoded keeps an escaped slash inside a file name from splitting it.
    QStringList pieces = picture.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    const QString last = pieces.constLast();
    if (last.isEmpty()) return std::nullopt;
    if (pieces.contains(QStringLiteral("thumb"))) {
        static const QRegularExpression size(QStringLiteral("\\d+px-"), QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch match = size.match(last);
        if (!match.hasMatch()) return std::nullopt;
        // At width 300, "320px-X.jpg" becomes "330px-X.jpg"; text before the size is kept.
        pieces.last() = QString(last).replace(match.capturedStart(), match.capturedLength(), step);
    } else {
        const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : last.mid(dot + 1).toLower();
        static const QStringList pictures{"jpg", "jpeg", "png", "gif", "webp", "svg"};
        if (pieces.size() < 5 || pieces.at(1) != QLatin1String("wikipedia") || !pictures.contains(extension))
            return std::nullopt;
        // At width 300, /wikipedia/commons/a/ab/X.svg becomes
        // /wikipedia/commons/thumb/a/ab/X.svg/330px-X.svg.png.
        pieces.insert(3, QStringLiteral("thumb"));
        pieces.append(step + last + (extension == QLatin1String("svg") ? QStringLiteral(".png") : QString()));
    }
    const QUrl made = QUrl::fromEncoded(
        QStringLiteral("https://%1%2").arg(host, pieces.join(QLatin1Char('/'))).toUtf8(), QUrl::StrictMode);
    if (!made.isValid()) return std::nullopt;
    return made;
}

}  // namespace web::wikipedia
