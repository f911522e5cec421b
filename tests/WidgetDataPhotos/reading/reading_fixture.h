// A real photo library over pictures the test writes (dates, positions, ratings, keywords,
// captions, album folders, screenshots), a temporary container for the renditions and a reader
// whose image requests are counted on their way to the library.
#pragma once

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "platform/foundation/shared_container.h"

#include "tests/platform/photolibrary/photo_fixture.h"
#include "tests/support/temporary_container.h"

#include <QFileInfo>
#include <QPainter>
#include <QStringList>
#include <memory>

namespace readingfixture {

using photofixture::Tags;

class PhotoReadingTest : public photofixture::PhotoLibraryTest {
protected:
    // A picture taken at a UTC time ("2024:05:10 12:00:00") with more tags.
    QString dated(const QString& relative, const char* date, Tags more = {}, QSize size = QSize(40, 30)) {
        const QString path = writeDrawn(picture(relative), size);
        photofixture::writeTags(path, {{"Exif.Photo.DateTimeOriginal", date}, {"Exif.Photo.OffsetTimeOriginal", "+00:00"}});
        if (more.size() > 0) photofixture::writeTags(path, more);
        return path;
    }
    // A picture of its own colour, with a white frame and diagonal and its name, so that each
    // rendition shows which picture it came from.
    static QString writeDrawn(const QString& path, QSize size) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(qHash(QFileInfo(path).fileName()) % 360), 160, 200));
        QPainter painter(&image);
        const int pen = std::max(1, std::min(size.width(), size.height()) / 40);
        painter.setPen(QPen(Qt::white, pen));
        painter.drawRect(QRect(QPoint(0, 0), size).adjusted(pen, pen, -pen, -pen));
        painter.drawLine(QPoint(0, 0), QPoint(size.width(), size.height()));
        QFont font = painter.font();
        font.setPixelSize(std::max(8, std::min(size.width() / 6, size.height() / 4)));
        painter.setFont(font);
        painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QFileInfo(path).baseName());
        painter.end();
        EXPECT_TRUE(image.save(path, "JPEG")) << path.toStdString();
        return path;
    }
    QString idOf(const QString& relative) const {
        return photoLibraryId(QFileInfo(picture(relative)).canonicalFilePath());
    }
    QStringList idsOf(const QStringList& relatives) const {
        QStringList ids;
        for (const QString& relative : relatives) ids.append(idOf(relative));
        return ids;
    }
    static QStringList idsIn(const QList<PhotoAsset>& assets) {
        QStringList ids;
        for (const PhotoAsset& asset : assets) ids.append(asset.id);
        return ids;
    }
    static QStringList idsIn(const QList<Photo>& photos) {
        QStringList ids;
        for (const Photo& photo : photos) ids.append(photo.id);
        return ids;
    }

    // The library, scanned now, and a reader of it with the application's configuration.
    PhotoKitReader& reader() {
        if (!library_) library_ = scannedLibrary();
        if (!reader_) {
            reader_ = std::make_unique<PhotoKitReader>();
            reader_->files = *PhotoFiles::inContainer();
            reader_->library = library_.get();
            reader_->imageRequest = [this](QString id, QSize target, ContinuousClock::Duration timeout,
                                           CancellationToken token) {
                requested.append(id);
                return library_->requestImage(std::move(id), target, timeout, std::move(token));
            };
        }
        return *reader_;
    }
    PhotoLibrary& library() {
        reader();
        return *library_;
    }
    QString photosFolder() const { return container.path(QStringLiteral("Photos")); }

    // 10 May 2026, 12:00 UTC, in a UTC calendar.
    static WidgetDataContext context(Instant now = photofixture::at("2026-05-10T12:00:00Z")) {
        return WidgetDataContext(now, WidgetCalendar(), QStringLiteral("en-US"));
    }

    TemporaryContainer container;
    QStringList requested;
    std::unique_ptr<PhotoLibrary> library_;
    std::unique_ptr<PhotoKitReader> reader_;
};

}  // namespace readingfixture
