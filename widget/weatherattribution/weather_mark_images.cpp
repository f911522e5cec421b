/*
 * Answers from a cache and starts a download the first time an address is asked for. image() never
 * waits: when the reply ends, a readable picture is stored and finished() is emitted, after which
 * asking again finds it. Addresses stay in asked_, so a failed download is not repeated by the
 * same instance.
 */
#include "widget/weatherattribution/weather_mark_images.h"

#include "platform/foundation/bounded_reply.h"
#include "platform/foundation/image_formats.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

TransferLimits WeatherMarkImages::standardLimits() {
    // A mark is a small picture; anything larger is not one.
    return TransferLimits{std::chrono::seconds(30), std::nullopt, 4 * 1024 * 1024};
}

WeatherMarkImages& WeatherMarkImages::shared() {
    static WeatherMarkImages* const images = new WeatherMarkImages();
    return *images;
}

WeatherMarkImages::WeatherMarkImages(TransferLimits limits, QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), limits_(limits) {}

std::optional<QImage> WeatherMarkImages::image(const QUrl& address) {
    if (const auto found = images_.constFind(address); found != images_.constEnd()) return *found;
    if (asked_.contains(address)) return std::nullopt;
    // Recorded before the scheme check, so a refused address is also settled; it never leads to
    // finished().
    asked_.insert(address);
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) return std::nullopt;
    QNetworkReply* reply = network_->get(QNetworkRequest(address));
    // Shared with the lambda, which keeps the bounded reply alive after this method returns.
    const auto bounded = std::make_shared<const BoundedReply>(reply, limits_);
    connect(reply, &QNetworkReply::finished, this, [this, reply, bounded, address] {
        // Deferred, because the reply is still emitting its signal.
        reply->deleteLater();
        const BoundedAnswer answer = bounded->answer();
        if (answer.stop == TransferStop::none && reply->error() == QNetworkReply::NoError) {
            if (std::optional<QImage> picture = readFirstImageFrame(answer.body)) {
                // Drawn at scale 1: one picture pixel is one point.
                picture->setDevicePixelRatio(1);
                images_.insert(address, *picture);
            }
        }
        Q_EMIT finished(address);
    });
    return std::nullopt;
}
