// Pictures made by the tests in a temporary folder (QImage for the pixels, exiv2 for EXIF, IPTC
// and XMP), a real index file and a defaults store of their own.
#pragma once

#include "platform/defaults/access_grants.h"
#include "platform/defaults/defaults_store.h"
#include "platform/photolibrary/index/photo_ids.h"
#include "platform/photolibrary/library/photo_library.h"

#include "tests/support/run_task.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace photofixture {

using Tags = std::initializer_list<std::pair<const char*, const char*>>;

// A picture of the given size in the format the extension names; folders are made.
inline QString writePicture(const QString& path, QSize size = QSize(40, 30), const char* format = nullptr) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

// Qt writes no GIF: one frame, and two frames, of one pixel each.
inline const QByteArray stillGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90400050000002c0000000001000100000202440100"
    "3b");
inline const QByteArray animatedGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff"
    "21f90400050000002c000000000100010000020244010021f90400050000002c0000000001000100000202440100"
    "3b");

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writes EXIF, IPTC and XMP tags with exiv2 ("Exif.…", "Iptc.…", "Xmp.…"); a repeated IPTC key
// adds another value, a repeated XMP bag key another item.
inline void writeTags(const QString& path, Tags tags) {
    Exiv2::XmpParser::initialize();
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    for (const auto& [key, value] : tags) {
        const std::string name = key;
        if (name.rfind("Exif.", 0) == 0) {
            image->exifData()[name] = std::string(value);
        } else if (name.rfind("Iptc.", 0) == 0) {
            Exiv2::Value::AutoPtr text = Exiv2::Value::create(Exiv2::string);
            text->read(value);
            image->iptcData().add(Exiv2::IptcKey(name), text.get());
        } else {
            image->xmpData()[name] = std::string(value);
        }
    }
    image->writeMetadata();
}

// An XMP sidecar with the given description properties and inner elements.
inline void writeSidecar(const QString& path, const QString& attributes, const QString& elements = {}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(
                   "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                   "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\" "
                   "xmlns:darktable=\"http://darktable.sf.net/\" %1>%2</rdf:Description></rdf:RDF></x:xmpmeta>")
                   .arg(attributes, elements)
                   .toUtf8());
}

inline Instant at(const char* iso) { return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)); }

class PhotoLibraryTest : public ::testing::Test {
protected:
    QString pictures() const { return dir_.filePath(QStringLiteral("Pictures")); }
    QString picture(const QString& relative) const { return pictures() + QLatin1Char('/') + relative; }
    QString indexPath() const { return dir_.filePath(QStringLiteral("cache/photolibrary.sqlite")); }
    DefaultsStore defaults() const { return DefaultsStore::atPath(dir_.filePath(QStringLiteral("defaults.json"))); }

    std::unique_ptr<PhotoLibrary> makeLibrary(std::function<Instant()> now = [] { return Instant::now(); }) const {
        QDir().mkpath(pictures());
        return std::make_unique<PhotoLibrary>(PhotoLibrary::Configuration{defaults(), pictures(), indexPath(), std::move(now)});
    }
    // A library with full access whose index is current.
    std::unique_ptr<PhotoLibrary> scannedLibrary() const {
        auto library = makeLibrary();
        library->setAccess(PhotoLibraryAccess::authorized);
        scan(*library);
        return library;
    }
    static PhotoScanReport scan(PhotoLibrary& library) {
        const Result<PhotoScanReport> report = runTask(library.rescan());
        EXPECT_TRUE(report.has_value());
        return report.value_or(PhotoScanReport());
    }
    static PhotoFetchResult fetch(PhotoLibrary& library, const PhotoFetchOptions& options = {}) {
        const Result<PhotoFetchResult> result = library.fetch(options);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message.toStdString());
        return result.value_or(PhotoFetchResult());
    }
    // The asset of the picture at a relative path, from a whole-library fetch.
    static std::optional<PhotoAsset> assetOf(PhotoLibrary& library, const QString& path) {
        const PhotoFetchResult result = fetch(library);
        const QString id = photoLibraryId(QFileInfo(path).canonicalFilePath());
        const qsizetype index = result.ids().indexOf(id);
        if (index < 0) return std::nullopt;
        return result.asset(index);
    }

    QTemporaryDir dir_;
};

}  // namespace photofixture
