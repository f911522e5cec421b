// One picture to a photo of the payload: its two renditions reused when this version has them,
// else drawn from one image request while the time budget lasts and written thumbnail first.
#include "WidgetDataPhotos/reading/photo_kit_reader.h"

#include "WidgetDataPhotos/picking/photo_countries.h"
#include "WidgetDataPhotos/reading/reading_pool.h"
#include "platform/foundation/shared_container.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent>
#include <cmath>

namespace {

// The stamp of a version: the modification date, else the creation date.
std::optional<Instant> stampOf(const PhotoAsset& asset) {
    if (std::isfinite(asset.modificationDate.secondsSince1970)) return asset.modificationDate;
    if (std::isfinite(asset.creationDate.secondsSince1970)) return asset.creationDate;
    return std::nullopt;
}

}  // namespace

PhotoKitReader::Made PhotoKitReader::madePhoto(const PhotoAsset& asset, const PhotoFiles::Rendition& rendition) const {
    Made made;
    Photo& photo = made.photo;
    photo.id = asset.id;
    photo.url = rendition.full.toString(QUrl::FullyEncoded);
    photo.thumbnail = rendition.thumbnail.toString(QUrl::FullyEncoded);
    photo.width = asset.pixelWidth;
    photo.height = asset.pixelHeight;
    if (std::isfinite(asset.creationDate.secondsSince1970)) photo.takenAt = asset.creationDate.millisecondsSince1970();
    photo.favorite = asset.favorite;
    if (configuration.readsExtendedMetadata) {
        if (asset.rating && *asset.rating != 0) photo.rating = *asset.rating;
        if (asset.caption && !asset.caption->isEmpty()) photo.caption = *asset.caption;
        if (!asset.keywords.isEmpty()) photo.keywords = asset.keywords;
    }
    if (asset.position) {
        const PhotoQuery::Coordinate coordinate{asset.position->latitude, asset.position->longitude};
        if (configuration.placeName) photo.place = (*configuration.placeName)(coordinate);
        photo.country = PhotoCountries::shared().code(coordinate.lat, coordinate.lon);
        if (!photo.place) made.unnamed = coordinate;
    }
    return made;
}

std::optional<QByteArray> PhotoKitReader::jpegData(const QImage& image, QSize size, int quality) {
    if (image.isNull() || size.isEmpty()) return std::nullopt;
    // Drawn over white, so a picture with alpha keeps its light background in a JPEG.
    QImage drawn(size, QImage::Format_RGB32);
    if (drawn.isNull()) return std::nullopt;
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(drawn)) return std::nullopt;
    return bytes;
}

QCoro::Task<std::optional<PhotoKitReader::Made>> PhotoKitReader::photo(PhotoAsset asset, ContinuousClock::Duration deadline,
                                                                       CancellationToken token) const {
    if (token.isCancelled()) co_return std::nullopt;
    const PhotoFiles::Rendition rendition = files.rendition(asset.id, stampOf(asset), configuration);
    // Files made earlier are reused whatever the deadline.
    // Jobs are named before they are awaited: a temporary with captures inside a co_await
    // expression is destroyed twice by this compiler.
    const QFuture<bool> reuse = QtConcurrent::run(readingPool(), [rendition, token] {
        if (!rendition.exists()) return false;
        if (!token.isCancelled()) rendition.touch();
        return true;
    });
    if (co_await reuse) co_return madePhoto(asset, rendition);

    const ContinuousClock::Duration left = deadline - now();
    if (left <= ContinuousClock::Duration::zero()) co_return std::nullopt;
    const photofiles::Sizes sizes = photofiles::renditionSizes(asset.pixelWidth, asset.pixelHeight, configuration);
    const ImageRequest request = imageRequest ? imageRequest : [library = &photoLibrary()](QString id, QSize target,
                                                                                        ContinuousClock::Duration timeout,
                                                                                        CancellationToken cancel) {
        return library->requestImage(std::move(id), target, timeout, std::move(cancel));
    };
    QCoro::Task<Result<QImage>> requested = request(asset.id, sizes.full, left, token);
    const Result<QImage> image = co_await std::move(requested);
    if (!image || token.isCancelled()) co_return std::nullopt;

    const QString folder = files.directoryPath();
    const QFuture<bool> write = QtConcurrent::run(readingPool(), [image = *image, sizes, rendition, folder, token] {
        const std::optional<QByteArray> full = jpegData(image, sizes.full);
        const std::optional<QByteArray> thumbnail = full ? jpegData(image, sizes.thumbnail) : std::nullopt;
        if (!full || !thumbnail || token.isCancelled()) return false;
        if (!makeFolder(folder)) return false;
        // A lone thumbnail left by a failed full write goes with the clean-up.
        if (!writeFileAtomically(rendition.thumbnail.toLocalFile(), *thumbnail)) return false;
        if (token.isCancelled()) return false;
        return writeFileAtomically(rendition.full.toLocalFile(), *full).has_value();
    });
    if (!co_await write) co_return std::nullopt;
    co_return madePhoto(asset, rendition);
}
