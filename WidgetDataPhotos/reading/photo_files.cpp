/*
 * Names, measures and ages the JPEG files that hold a picture's full and thumbnail renditions. The
 * rendition method builds both URLs from the picture's id, time stamp and configured pixel sizes,
 * so a new stamp or size leads to new files and leaves the old ones behind. Those are deleted by
 * removeStale once they are old enough and no longer named by the caller. Age is read from the
 * modification time, which touch renews, so the folder itself is the only state these methods
 * share.
 */
#include "WidgetDataPhotos/reading/photo_files.h"

#include "WidgetDataPhotos/reading/photos_configuration.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/shared_container.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A whole number of a double, toward zero, kept within 64 bits (0 for NaN).
qint64 truncated(double value) {
    if (std::isnan(value)) return 0;
    // Just below the largest 64-bit value, about 9.22e18, so the conversion stays defined even for
    // infinities.
    constexpr double most = 9.2e18;
    return qint64(std::trunc(std::clamp(value, -most, most)));
}

int side(double value) {
    const double rounded = roundHalfAway(value, 1);
    // Written as a negation so that NaN, which fails every comparison, also gives 1; an image side
    // is never 0.
    if (!(rounded >= 1)) return 1;
    return int(std::min(rounded, double(std::numeric_limits<int>::max())));
}

void touchFile(const QString& path) {
    QFile file(path);
    const QDateTime modified = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A recently dated file is not written again, and a file that does not exist has no valid time
    // and ends here.
    if (!modified.isValid() || modified >= now.addSecs(-qint64(PhotoFiles::touchSeconds))) return;
    // ExistingOnly keeps a file deleted in the meantime from being created anew as an empty one.
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) file.setFileTime(now, QFileDevice::FileModificationTime);
}

}  // namespace

namespace photofiles {

// Turns separators into underscores, so A1/L0 becomes A1_L0 and can't lead into a subfolder.
QString safeId(const QString& id) {
    QString safe;
    safe.reserve(id.size());
    for (const QChar character : id) {
        const bool kept = character.isLetterOrNumber() || character == QLatin1Char('-');
        safe.append(kept ? character : QLatin1Char('_'));
    }
    return safe;
}

QString fileName(const QString& id, std::optional<Instant> stamp, double pixels, bool thumbnail) {
    const qint64 seconds = stamp ? truncated(stamp->secondsSince1970) : 0;
    // Id A1/L0, stamp 1700000000.9 and 150 pixels for a thumbnail give A1_L0-1700000000-150t.jpg.
    // The cleaned id holds no percent sign, so the later arg() calls can't mistake part of it for
    // a placeholder.
    return QStringLiteral("%1-%2-%3%4.jpg")
        .arg(safeId(id))
        .arg(seconds)
        .arg(truncated(pixels))
        .arg(thumbnail ? QStringLiteral("t") : QString());
}

Sizes renditionSizes(qint64 width, qint64 height, const PhotosSourceConfiguration& configuration) {
    const double fill = configuration.fillPixels;
    const double thumb = configuration.thumbnailPixels;
    const double maxLong = configuration.maxLongSide;
    // Without usable dimensions there is no shape to keep, so squares are returned.
    if (width < 1 || height < 1) return {QSize(side(fill), side(fill)), QSize(side(thumb), side(thumb))};
    const double w = double(width);
    const double h = double(height);
    // The short side shrinks to fill unless the long side would pass its limit, and 1.0 forbids
    // enlarging. With fill 600 and limit 2000, 4000 by 3000 scales by 0.2 to 800 by 600, while
    // 8000 by 1000 scales by 0.25 to 2000 by 250.
    const double fullScale = std::min({1.0, fill / std::min(w, h), maxLong / std::max(w, h)});
    // The long-side limit shrinks in proportion: 2000 with thumb 150 and fill 600 becomes 500.
    const double thumbScale = std::min({1.0, thumb / std::min(w, h), (maxLong * thumb / fill) / std::max(w, h)});
    return {QSize(side(fullScale * w), side(fullScale * h)), QSize(side(thumbScale * w), side(thumbScale * h))};
}

}  // namespace photofiles

bool PhotoFiles::Rendition::exists() const {
    return QFileInfo::exists(full.toLocalFile()) && QFileInfo::exists(thumbnail.toLocalFile());
}

void PhotoFiles::Rendition::touch() const {
    touchFile(full.toLocalFile());
    touchFile(thumbnail.toLocalFile());
}

std::optional<PhotoFiles> PhotoFiles::inContainer() {
    const std::optional<QString> prefix = SharedContainer::fileURLPrefix();
    if (!prefix) return std::nullopt;
    // The closing slash matters: without it resolved() would replace Photos with the file name
    // instead of adding to it.
    return PhotoFiles{QUrl(*prefix + QStringLiteral("Photos/"), QUrl::StrictMode)};
}

QString PhotoFiles::directoryPath() const { return QDir::cleanPath(directory.toLocalFile()); }

PhotoFiles::Rendition PhotoFiles::rendition(const QString& id, std::optional<Instant> stamp,
                                            const PhotosSourceConfiguration& configuration) const {
    const auto inFolder = [this](const QString& name) {
        return directory.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(name)), QUrl::StrictMode));
    };
    return {inFolder(photofiles::fileName(id, stamp, configuration.fillPixels, false)),
            inFolder(photofiles::fileName(id, stamp, configuration.thumbnailPixels, true))};
}

void PhotoFiles::removeStale(const QSet<QString>& keep, double ageSeconds) const {
    const QDir folder(directoryPath());
    if (!folder.exists()) return;
    // The age limit spares fresh files missing from keep, such as those another read has just
    // written.
    const QDateTime cutOff = QDateTime::currentDateTimeUtc().addMSecs(qint64(-ageSeconds * 1000));
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile()) continue;
        if (entry.suffix() != QLatin1String("jpg") || keep.contains(entry.fileName())) continue;
        const QDateTime modified = entry.fileTime(QFileDevice::FileModificationTime);
        // A file whose time can't be read is kept.
        if (!modified.isValid() || modified >= cutOff) continue;
        QFile::remove(entry.filePath());
    }
}
