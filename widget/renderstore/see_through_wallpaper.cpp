/*
 * Keeps one screenshot per appearance on disk and cuts it into sharp and frosted piece files,
 * named by appearance, size and spot. Saving checks the picture, stores it, cuts it and then
 * stamps; forgetting and recutting end in the same stamp, which rewrites the metadata and asks for
 * a timeline reload. The files are the shared state and are read again on each call. The slot
 * texts in the metadata tell a later recut which sizes no longer match the grid. The reloader is
 * the one value set at run time, and a mutex guards it.
 */
#include "widget/renderstore/see_through_wallpaper.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/uuid.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/frost.h"
#include "widget/renderstore/home_screen_grid.h"
#include "widget/renderstore/platform_images.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>

namespace SeeThroughWallpaper {

namespace {

const QString cantBeRead = QStringLiteral("That picture can’t be read. Try the screenshot again.");
const QString sidewaysText = QStringLiteral("That screenshot is sideways. Take it with your iPhone upright.");
const QString notThisScreen =
    QStringLiteral("That isn’t a screenshot from this Mac. Take one of an empty Home Screen page and pick it here.");

QMutex reloaderMutex;
TimelineReloader currentReloader;

void reloadTimelines() {
    TimelineReloader reloader;
    {
        // The function is copied under the lock and called after it is released. The mutex is not
        // recursive, so a reloader that called setTimelineReloader while the lock was held would
        // deadlock.
        QMutexLocker lock(&reloaderMutex);
        reloader = currentReloader;
    }
    if (reloader) reloader(QString::fromLatin1(widgetKind));
}

Error corruptFile(const QString& path) {
    return Error(QStringLiteral("fileReadCorruptFile"),
                 QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the correct format.")
                     .arg(QFileInfo(path).fileName()));
}

// The shared start of the piece names of one appearance and size; piecePath and cut must both
// build on it to agree on a file. The closing dash keeps a size from matching another whose raw
// value merely begins with the same letters.
QString piecePrefix(const QString& appearance, HTMLWidgetSize size) {
    return QStringLiteral("piece-") + appearance + QLatin1Char('-') + rawValue(size) + QLatin1Char('-');
}

void removeNamesStartingWith(const QString& folderPath, const QString& prefix) {
    const QDir directory(folderPath);
    // The list is complete before the first removal, so deleting does not disturb the walk. A
    // missing folder lists nothing.
    for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(prefix)) QFile::remove(directory.filePath(name));
    }
}

// The screenshot drawn into an opaque bitmap of its own pixel size.
Result<QImage> screenshotBitmap(const QString& appearance) {
    const auto path = screenshotURL(appearance);
    if (!path) return failure(corruptFile(QStringLiteral("screenshot-%1.png").arg(appearance)));
    auto bytes = readFile(*path);
    if (!bytes) return failure(corruptFile(*path));
    const auto image = Platform::imageFromData(*bytes, 1);
    if (!image) return failure(corruptFile(*path));
    // The format has no alpha, and a new QImage holds undefined pixels, so it is filled first;
    // transparent parts of the screenshot come out black.
    QImage bitmap(image->size(), QImage::Format_RGB32);
    if (bitmap.isNull()) return failure(corruptFile(*path));
    bitmap.fill(Qt::black);
    // The bitmap takes over the picture's colour space, so its pixel values keep their meaning; a
    // picture without one is taken as sRGB.
    bitmap.setColorSpace(image->colorSpace().isValid() ? image->colorSpace() : QColorSpace(QColorSpace::SRgb));
    QImage source = *image;
    // With a ratio of 1 one picture pixel lands on one bitmap pixel. At 2, a picture 1000 pixels
    // wide would be drawn 500 wide.
    source.setDevicePixelRatio(1);
    {
        // The inner block ends the painter before the bitmap is returned, since an image must not
        // be handed on while it is being painted.
        QPainter painter(&bitmap);
        if (!painter.isActive()) return failure(corruptFile(*path));
        painter.drawImage(0, 0, source);
    }
    return bitmap;
}

}  // namespace

Error problemError(const QString& sentence) { return Error(QStringLiteral("problem"), sentence); }

void setTimelineReloader(TimelineReloader reloader) {
    QMutexLocker lock(&reloaderMutex);
    currentReloader = std::move(reloader);
}

std::optional<QString> folder() {
    const auto root = SharedContainer::root();
    if (!root) return std::nullopt;
    return *root + QStringLiteral("/Wallpaper");
}

std::optional<QString> screenshotURL(const QString& appearance) {
    const auto base = folder();
    if (!base) return std::nullopt;
    return *base + QStringLiteral("/screenshot-") + appearance + QStringLiteral(".png");
}

bool hasScreenshot() {
    for (const QString& appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        if (const auto path = screenshotURL(appearance); path && QFile::exists(*path)) return true;
    }
    return false;
}

// Builds the name without looking at the disk or checking that the spot exists in the grid, so a
// path is no sign that a piece is there.
std::optional<QString> piecePath(const QString& appearance, HTMLWidgetSize size, int row, int column, bool frosted) {
    const auto base = folder();
    if (!base) return std::nullopt;
    return *base + QLatin1Char('/') + piecePrefix(appearance, size) + HomeScreenSpot{row, column}.id() +
           (frosted ? QStringLiteral("-frost.jpg") : QStringLiteral(".png"));
}

std::optional<QImage> piece(const QString& appearance, HTMLWidgetSize size, int row, int column) {
    const auto path = piecePath(appearance, size, row, column, true);
    if (!path) return std::nullopt;
    auto bytes = readFile(*path);
    if (!bytes) return std::nullopt;
    return Platform::imageFromData(*bytes, 1);
}

std::optional<bool> orientation(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const QSizeF device = DeviceMetrics::current().pixels;
    const double width = image.width();
    const double height = image.height();
    // The match is exact to the pixel. For a device of 1000 by 2000, a picture of 1000 by 2000 is
    // upright, 2000 by 1000 is sideways, and 999 by 2000 gives none.
    if (width == device.width() && height == device.height()) return false;
    if (width == device.height() && height == device.width()) return true;
    return std::nullopt;
}

std::optional<QString> problem(const std::optional<QImage>& image) {
    if (!image || image->isNull()) return cantBeRead;
    const auto sideways = orientation(*image);
    if (!sideways) return notThisScreen;
    if (*sideways) return sidewaysText;
    return std::nullopt;
}

Result<void> save(const QByteArray& bytes, const QString& appearance) {
    const auto image = Platform::imageFromData(bytes, 1);
    if (!image) return failure(problemError(cantBeRead));
    if (const auto refusal = problem(image)) return failure(problemError(*refusal));
    const auto base = folder();
    const auto target = screenshotURL(appearance);
    const auto png = Platform::pngData(*image);
    // Folder, target and PNG must all be there before anything is written, so a failure here
    // leaves the disk as it was.
    if (!base || !target || !png)
        return failure(FileErrors::fileNoSuchFile(QStringLiteral("screenshot-%1.png").arg(appearance)));
    // The folder has to exist before the metadata is written below, because writeMeta does nothing
    // without it.
    if (auto made = makeFolder(*base); !made) return failure(made.error());
    if (auto written = writeFileAtomically(*target, *png); !written) return failure(written.error());
    const Meta meta = readMeta();
    const std::optional<bool> sideways = orientation(*image) == true ? std::optional<bool>(true) : std::nullopt;
    // Version and grid go back unchanged; they move on in restamp, after the cut has succeeded. If
    // the cut of a first save fails, the recorded grid is still empty, so recutIfNeeded finds the
    // offered sizes stale and tries again.
    writeMeta(meta.version, meta.grid, sideways);
    if (auto done = cut(appearance, HomeScreenGrid::current().offeredSizes()); !done) return done;
    restamp();
    return {};
}

Result<void> cut(const QString& appearance, const QList<HTMLWidgetSize>& sizes) {
    auto bitmap = screenshotBitmap(appearance);
    if (!bitmap) return failure(bitmap.error());
    // The dereference relies on screenshotBitmap having succeeded, which needs a path inside this
    // same folder.
    const QString base = *folder();
    const HomeScreenGrid grid = HomeScreenGrid::current();
    const QRectF whole(0, 0, bitmap->width(), bitmap->height());
    // The whole screenshot is frosted once, before the loops, and each spot's frosted piece is
    // cropped from that one result.
    const QImage frosted = Frost::frostedImage(*bitmap, grid.scale, grid.drawn);

    for (const HTMLWidgetSize size : sizes) {
        const QString prefix = piecePrefix(appearance, size);
        // Clears by prefix rather than by spot, so pieces of spots that the current grid no longer
        // has go too.
        removeNamesStartingWith(base, prefix);
        for (const HomeScreenSpot& spot : grid.spots(size)) {
            const QRectF frame = grid.slotFrame(size, spot.row, spot.column);
            const QString sharpPath = base + QLatin1Char('/') + prefix + spot.id() + QStringLiteral(".png");
            const QString frostPath = base + QLatin1Char('/') + prefix + spot.id() + QStringLiteral("-frost.jpg");
            // Rounds outward to whole pixels: a frame from 10.4 to 30.6 becomes 10 to 31. The
            // screenshot's edges are whole numbers, so a frame inside it stays inside after
            // rounding.
            const QRect pixels = frame.toAlignedRect();
            std::optional<QByteArray> sharp;
            if (whole.contains(frame) && !pixels.isEmpty()) sharp = Platform::pngData(bitmap->copy(pixels));
            // A slot that reaches past the screenshot, or a piece that can't be encoded, leaves
            // its spot with neither file, and cutting goes on with the next spot.
            if (!sharp) {
                QFile::remove(sharpPath);
                QFile::remove(frostPath);
                continue;
            }
            if (auto written = writeFileAtomically(sharpPath, *sharp); !written) return failure(written.error());
            const QImage frostPiece = Frost::cropExtended(frosted, Frost::frostedRegion(frame, grid.scale));
            // A frosted piece that can't be encoded is not an error: the spot keeps its sharp
            // piece, and piece() returns none for it. A failed write, in contrast, ends the whole
            // cut and leaves the pieces written so far.
            if (const auto jpeg = Platform::jpegData(frostPiece, 0.9)) {
                if (auto written = writeFileAtomically(frostPath, *jpeg); !written) return failure(written.error());
            }
        }
    }
    return {};
}

void restamp() {
    std::optional<bool> sideways;
    const bool stored = hasScreenshot();
    // The sideways mark is carried over from the old metadata while a screenshot is stored, and
    // dropped with the last one.
    if (stored) sideways = readMeta().sideways;
    const HomeScreenGrid grid = HomeScreenGrid::current();
    // Each stamp with a screenshot gets a new eight-character version, even if nothing else
    // changed; an empty version means that none is stored.
    const QString version = stored ? freshUUIDString().left(8) : QString();
    QMap<QString, QString> slots;
    // Records the slot texts of all offered sizes, whichever were cut, so callers must finish
    // cutting before they stamp.
    for (const HTMLWidgetSize size : grid.offeredSizes()) slots.insert(rawValue(size), grid.slotText(size));
    writeMeta(version, slots, sideways);
    // Comes after the metadata is written, so a reload finds the new version in the file.
    reloadTimelines();
}

void forget(const QString& appearance) {
    const auto base = folder();
    if (!base) return;
    QFile::remove(*base + QStringLiteral("/screenshot-") + appearance + QStringLiteral(".png"));
    // The prefix stops after the appearance, so it covers the pieces of all sizes, sharp and
    // frosted, and leaves the other appearance's alone.
    removeNamesStartingWith(*base, QStringLiteral("piece-") + appearance + QLatin1Char('-'));
    restamp();
}

void recutIfNeeded() {
    if (!hasScreenshot()) return;
    const Meta meta = readMeta();
    const HomeScreenGrid grid = HomeScreenGrid::current();
    QList<HTMLWidgetSize> stale;
    for (const HTMLWidgetSize size : grid.offeredSizes()) {
        const auto stored = meta.grid.constFind(rawValue(size));
        // A size is stale when its slot text differs or was never recorded. Metadata that can't be
        // read has an empty grid, so then all offered sizes are cut again.
        if (stored == meta.grid.constEnd() || *stored != grid.slotText(size)) stale.append(size);
    }
    if (stale.isEmpty()) return;
    for (const QString& appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        if (const auto path = screenshotURL(appearance); path && QFile::exists(*path)) (void)cut(appearance, stale);
    }
    restamp();
}

Meta readMeta() {
    const auto base = folder();
    if (!base) return {};
    auto bytes = readFile(*base + QStringLiteral("/wallpaper.json"));
    if (!bytes) return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject()) return {};
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue grid = object.value(QStringLiteral("grid"));
    const QJsonValue sideways = object.value(QStringLiteral("sideways"));
    if (!version.isString() || !grid.isObject()) return {};
    if (!sideways.isUndefined() && !sideways.isNull() && !sideways.isBool()) return {};
    Meta meta;
    meta.version = version.toString();
    const QJsonObject slots = grid.toObject();
    for (auto entry = slots.constBegin(); entry != slots.constEnd(); ++entry) {
        // One entry of the wrong type discards the whole metadata, so callers never see a grid
        // that is only partly read.
        if (!entry.value().isString()) return {};
        meta.grid.insert(entry.key(), entry.value().toString());
    }
    if (sideways.isBool()) meta.sideways = sideways.toBool();
    return meta;
}

void writeMeta(const QString& version, const QMap<QString, QString>& grid, std::optional<bool> sideways) {
    const auto base = folder();
    // Only a save makes the folder.
    if (!base || !QDir(*base).exists()) return;
    QJsonObject slots;
    for (auto entry = grid.constBegin(); entry != grid.constEnd(); ++entry) slots.insert(entry.key(), entry.value());
    QJsonObject object{{QStringLiteral("version"), version}, {QStringLiteral("grid"), slots}};
    // Without a value the key is left out, which readMeta reads back as none.
    if (sideways) object.insert(QStringLiteral("sideways"), *sideways);
    const auto bytes = JsonWriter::compact(object);
    if (!bytes) return;
    (void)writeFileAtomically(*base + QStringLiteral("/wallpaper.json"), *bytes);
}

}  // namespace SeeThroughWallpaper
