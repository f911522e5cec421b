// What one picture's metadata says, read with exiv2 from the file or from its XMP sidecar.
// Readers never throw: a file exiv2 cannot read gives an error kind for the scan's log line.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/photolibrary/model/photo_asset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <expected>
#include <optional>

struct PictureMetadata {
    std::optional<Instant> creationDate;
    std::optional<int> orientation;
    std::optional<PhotoPosition> position;
    std::optional<int> rating;
    std::optional<QStringList> keywords;  // none when the source has no keyword entry
    std::optional<QString> caption;
    bool edited = false;
    bool panorama = false;

    // The sidecar's rating, keywords, caption and edit marks win; dates, orientation and
    // position stay the picture's unless it has none.
    PictureMetadata overlaidWith(const PictureMetadata& sidecar) const;
};

// Why a file's metadata could not be read, for the scan's counts.
enum class MetadataFailure { unreadable, unsupported, damaged };
QString rawText(MetadataFailure failure);

// Sets exiv2 up once per process (XMP toolkit with a lock, its own log muted, the darktable
// and panorama namespaces); every reader calls it first.
void initializeMetadataReading();

std::expected<PictureMetadata, MetadataFailure> readPictureMetadata(const QString& path);
std::expected<PictureMetadata, MetadataFailure> readPictureMetadata(const QByteArray& bytes);

// The parts of the readers that take texts, for tests.
namespace metadata {
// "YYYY:MM:DD HH:MM:SS" with an optional "+HH:MM" offset and sub-second digits; without an
// offset, read in the system time zone. None outside the years 1800 to 2200.
std::optional<Instant> exifDate(const QString& text, const QString& offset = {}, const QString& subSeconds = {});
// An XMP (ISO 8601) date, date and time, with or without a zone; same range.
std::optional<Instant> xmpDate(const QString& text);
// An XMP GPS coordinate "DDD,MM,SSk" or "DDD,MM.mmk"; none beyond the limit.
std::optional<double> xmpCoordinate(const QString& text, double limit);
// Keywords with blanks dropped, each once (compared folded), in order.
QStringList cleanKeywords(const QStringList& keywords);
}  // namespace metadata
