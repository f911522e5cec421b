#include "widget/weatherattribution/weather_mark_images.h"

#include "platform/foundation/image_formats.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A mark is a small picture; anything larger is not one.
constexpr qint64 largestMarkBytes = 4 * 1024 * 1024;

}  // namespace

WeatherMarkImages& WeatherMarkImages::shared() {
    static WeatherMarkImages* const images = new WeatherMarkImages();
    return *images;
}

WeatherMarkImages::WeatherMarkImages(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

std::optional<QImage> WeatherMarkImages::image(const QUrl& address) {
    if (const auto found = images_.constFind(address); found != images_.constEnd()) return *found;
    if (asked_.contains(address)) return std::nullopt;
    asked_.insert(address);
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")) return std::nullopt;
    QNetworkRequest request(address);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > largestMarkBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            if (std::optional<QImage> picture = readFirstImageFrame(reply->readAll())) {
                // Drawn at scale 1: one picture pixel is one point.
                picture->setDevicePixelRatio(1);
                images_.insert(address, *picture);
            }
        }
        Q_EMIT finished(address);
    });
    return std::nullopt;
}
