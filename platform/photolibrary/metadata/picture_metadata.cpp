/*
 * Reads EXIF, XMP and IPTC entries through exiv2 and reduces them to one PictureMetadata. Both
 * readPictureMetadata overloads pass an opening lambda to readWith, which does the one-time setup,
 * calls metadataOf and turns exceptions into a MetadataFailure. metadataOf chooses each field by a
 * fixed preference among the sources, and the functions in the metadata namespace parse the texts
 * it finds. Failure to parse one field leaves that field empty instead of failing the whole read.
 * overlaidWith combines two finished results and touches no file.
 */
#include "platform/photolibrary/metadata/picture_metadata.h"

#include "platform/foundation/text.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

// exiv2 keeps the pointer it is given at setup, so the mutex needs an address that stays the same;
// a function-local static gives that.
std::mutex& xmpToolkitMutex() {
    static std::mutex mutex;
    return mutex;
}

// exiv2 calls this around its use of the XMP toolkit, with the mutex pointer handed over in
// initializeMetadataReading. The mutex is not recursive, so each lock must be paired with an
// unlock before the same thread locks again.
void lockXmpToolkit(void* data, bool lock) {
    auto* mutex = static_cast<std::mutex*>(data);
    if (lock) mutex->lock();
    else mutex->unlock();
}

// Both end years are included, and the year is read in the date's own zone.
bool inRange(const QDateTime& dateTime) {
    return dateTime.isValid() && dateTime.date().year() >= 1800 && dateTime.date().year() <= 2200;
}

QString text(const std::string& value) { return QString::fromUtf8(value.data(), qsizetype(value.size())).trimmed(); }

// A missing key and a blank value both give none, so callers need one test before they fall back
// to another source.
std::optional<QString> exifText(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end()) return std::nullopt;
    const QString value = text(it->toString());
    if (value.isEmpty()) return std::nullopt;
    return value;
}

std::optional<QString> xmpText(const Exiv2::XmpData& xmp, const char* key) {
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it == xmp.end()) return std::nullopt;
    const QString value = text(it->toString());
    if (value.isEmpty()) return std::nullopt;
    return value;
}

// Trimming only decides whether the text is blank; the value goes back with its outer whitespace,
// unlike in exifText.
std::optional<QString> nonBlank(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return value;
}

// Degrees, minutes and seconds as three rationals.
std::optional<double> exifCoordinate(const Exiv2::ExifData& exif, const char* key, const char* refKey, double limit) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    // Anything but exactly three parts is refused, which also keeps the toRational calls below
    // within the value.
    if (it == exif.end() || it->count() != 3) return std::nullopt;
    double value = 0;
    double scale = 1;
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational part = it->toRational(i);
        if (part.second == 0) return std::nullopt;
        // The divisor grows from 1 to 60 to 3600: 48/1, 30/1, 36/1 gives 48 + 0.5 + 0.01 = 48.51.
        value += double(part.first) / double(part.second) / scale;
        scale *= 60;
    }
    const std::optional<QString> ref = exifText(exif, refKey);
    // South and west become negative; with no reference text the value stays positive.
    if (ref && (ref->startsWith(QLatin1Char('S'), Qt::CaseInsensitive) || ref->startsWith(QLatin1Char('W'), Qt::CaseInsensitive)))
        value = -value;
    if (!std::isfinite(value) || std::abs(value) > limit) return std::nullopt;
    return value;
}

// Parsing as a double accepts both "4" and "4.0". Fractions such as "3.5" and values outside 1 to
// 5, such as "0" or "-1", give none, so the cast to int is exact.
std::optional<int> ratingFrom(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    bool ok = false;
    const double rating = value->toDouble(&ok);
    if (!ok || rating != std::floor(rating) || rating < 1 || rating > 5) return std::nullopt;
    return int(rating);
}

QStringList xmpList(const Exiv2::XmpData& xmp, const char* key) {
    const auto it = xmp.findKey(Exiv2::XmpKey(key));
    QStringList values;
    if (it == xmp.end()) return values;
    // Blank items are kept here; cleanKeywords drops them later.
    for (long i = 0; i < it->count(); ++i) values.append(text(it->toString(i)));
    return values;
}

std::optional<QString> xmpDescription(const Exiv2::XmpData& xmp) {
    const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.dc.description"));
    if (it == xmp.end()) return std::nullopt;
    // Taking the text from the language map gives it without the language marker that the value's
    // string form carries.
    if (const auto* langAlt = dynamic_cast<const Exiv2::LangAltValue*>(&it->value())) {
        const auto found = langAlt->value_.find("x-default");
        // A blank default text ends the search with none and no other language is tried, so
        // metadataOf goes on to the IPTC caption.
        if (found != langAlt->value_.end()) return nonBlank(QString::fromStdString(found->second));
        // With no default entry, the first language in the map's order is used.
        if (!langAlt->value_.empty()) return nonBlank(QString::fromStdString(langAlt->value_.begin()->second));
        return std::nullopt;
    }
    return nonBlank(QString::fromStdString(it->toString()));
}

bool isTrue(const std::optional<QString>& value) {
    return value && value->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// A history step is a struct, stored as "Xmp.darktable.history[n]/…"; an empty history has none.
bool hasDarktableHistory(const Exiv2::XmpData& xmp) {
    for (const Exiv2::Xmpdatum& datum : xmp) {
        const std::string key = datum.key();
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (key.rfind("Xmp.darktable.history[", 0) == 0) return true;
        if (key == "Xmp.darktable.history" && datum.count() > 0 && !datum.toString().empty()) return true;
    }
    return false;
}

// May throw while reading or building keys; readWith catches that. The three references point into
// the image, which must outlive them.
PictureMetadata metadataOf(Exiv2::Image& image) {
    image.readMetadata();
    const Exiv2::ExifData& exif = image.exifData();
    const Exiv2::XmpData& xmp = image.xmpData();
    const Exiv2::IptcData& iptc = image.iptcData();
    PictureMetadata metadata;

    // Tried first; its companion tags can add a zone offset and a fraction of a second.
    if (const auto original = exifText(exif, "Exif.Photo.DateTimeOriginal"))
        metadata.creationDate = metadata::exifDate(*original, exifText(exif, "Exif.Photo.OffsetTimeOriginal").value_or(QString()),
                                                   exifText(exif, "Exif.Photo.SubSecTimeOriginal").value_or(QString()));
    // Tried in this order until one parses. A text that is present but unusable leaves
    // creationDate empty, so the next key still gets its turn.
    for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated", "Xmp.xmp.CreateDate"})
        if (!metadata.creationDate)
            if (const auto value = xmpText(xmp, key)) metadata.creationDate = metadata::xmpDate(*value);
    // Last choice, because EXIF defines this tag as the time the file was changed, not the time
    // the picture was taken.
    if (!metadata.creationDate)
        if (const auto value = exifText(exif, "Exif.Image.DateTime")) metadata.creationDate = metadata::exifDate(*value);

    if (const auto orientation = exifText(exif, "Exif.Image.Orientation")) {
        bool ok = false;
        const int value = orientation->toInt(&ok);
        // Any integer is stored as it is; orientedSize acts only on 5 to 8.
        if (ok) metadata.orientation = value;
    }

    auto latitude = exifCoordinate(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 90);
    auto longitude = exifCoordinate(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 180);
    // Replaces both values even if only one was missing, so a position never joins an EXIF
    // latitude to an XMP longitude.
    if (!latitude || !longitude) {
        const auto xmpLatitude = xmpText(xmp, "Xmp.exif.GPSLatitude");
        const auto xmpLongitude = xmpText(xmp, "Xmp.exif.GPSLongitude");
        latitude = xmpLatitude ? metadata::xmpCoordinate(*xmpLatitude, 90) : std::nullopt;
        longitude = xmpLongitude ? metadata::xmpCoordinate(*xmpLongitude, 180) : std::nullopt;
    }
    if (latitude && longitude) metadata.position = PhotoPosition{*latitude, *longitude};

    const auto xmpRating = xmpText(xmp, "Xmp.xmp.Rating");
    // An XMP rating that is present decides alone: with "-1" there and 4 in EXIF the result is
    // none, not 4.
    metadata.rating = ratingFrom(xmpRating ? xmpRating : exifText(exif, "Exif.Image.Rating"));

    QStringList keywords = xmpList(xmp, "Xmp.dc.subject");
    // Presence is tracked apart from content. An entry with only blank keywords yields an empty
    // list, not none, and overlaidWith treats the two differently.
    bool hasKeywords = xmp.findKey(Exiv2::XmpKey("Xmp.dc.subject")) != xmp.end();
    for (const Exiv2::Iptcdatum& datum : iptc)
        if (datum.key() == "Iptc.Application2.Keywords") {
            keywords.append(text(datum.toString()));
            hasKeywords = true;
        }
    if (hasKeywords) metadata.keywords = metadata::cleanKeywords(keywords);

    // Order of preference is XMP, then IPTC, then EXIF; a blank text counts as absent at each
    // stage.
    metadata.caption = xmpDescription(xmp);
    if (!metadata.caption) {
        const auto it = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
        if (it != iptc.end()) metadata.caption = nonBlank(QString::fromStdString(it->toString()));
    }
    if (!metadata.caption) metadata.caption = exifText(exif, "Exif.Image.ImageDescription");

    metadata.edited = isTrue(xmpText(xmp, "Xmp.crs.HasSettings")) || hasDarktableHistory(xmp);
    // The key's presence is enough; its value is not looked at.
    metadata.panorama = xmp.findKey(Exiv2::XmpKey("Xmp.GPano.ProjectionType")) != xmp.end();
    return metadata;
}

// Takes a callable rather than an opened image so that exceptions from opening fall inside the try
// block as well. The image is destroyed before the result reaches the caller, so PictureMetadata
// must hold no references into it.
template <typename Open>
std::expected<PictureMetadata, MetadataFailure> readWith(Open open) {
    // Has to come before open, which may already use the XMP toolkit.
    initializeMetadataReading();
    try {
        Exiv2::Image::AutoPtr image = open();
        if (!image.get()) return std::unexpected(MetadataFailure::unsupported);
        return metadataOf(*image);
    } catch (const Exiv2::AnyError& error) {
        const int code = error.code();
        if (code == Exiv2::kerFileOpenFailed || code == Exiv2::kerDataSourceOpenFailed || code == Exiv2::kerCallFailed)
            return std::unexpected(MetadataFailure::unreadable);
        if (code == Exiv2::kerFileContainsUnknownImageType || code == Exiv2::kerMemoryContainsUnknownImageType)
            return std::unexpected(MetadataFailure::unsupported);
        return std::unexpected(MetadataFailure::damaged);
    } catch (const std::exception&) {
        return std::unexpected(MetadataFailure::damaged);
    }
}

}  // namespace

PictureMetadata PictureMetadata::overlaidWith(const PictureMetadata& sidecar) const {
    PictureMetadata merged = *this;
    // The picture's own date and position are kept, and the sidecar only fills gaps.
    if (!merged.creationDate) merged.creationDate = sidecar.creationDate;
    if (!merged.position) merged.position = sidecar.position;
    if (sidecar.rating) merged.rating = sidecar.rating;
    // Tests for presence, not content, so an empty sidecar list clears the picture's keywords.
    if (sidecar.keywords) merged.keywords = sidecar.keywords;
    if (sidecar.caption) merged.caption = sidecar.caption;
    // The flags are combined with or: a sidecar can set them but not clear them.
    merged.edited = edited || sidecar.edited;
    merged.panorama = panorama || sidecar.panorama;
    return merged;
}

QString rawText(MetadataFailure failure) {
    switch (failure) {
    case MetadataFailure::unreadable: return QStringLiteral("unreadable");
    case MetadataFailure::unsupported: return QStringLiteral("unsupported");
    case MetadataFailure::damaged: break;
    }
    // Reached for damaged and for a value outside the enum. With no default label, compilers can
    // warn when a new case is left out.
    return QStringLiteral("damaged");
}

void initializeMetadataReading() {
    static std::once_flag once;
    // Threads that arrive during the first call wait until setup has finished.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmpToolkit, &xmpToolkitMutex());
        // An exception leaving the lambda would make call_once run the whole setup again on the
        // next call, so a failed registration ends here. Registration matters because XmpKey
        // throws for a prefix it does not know.
        try {
            Exiv2::XmpProperties::registerNs("http://darktable.sf.net/", "darktable");
            Exiv2::XmpProperties::registerNs("http://ns.google.com/photos/1.0/panorama/", "GPano");
        } catch (const Exiv2::AnyError&) {
        }
    });
}

std::expected<PictureMetadata, MetadataFailure> readPictureMetadata(const QString& path) {
    return readWith([&] { return Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData())); });
}

std::expected<PictureMetadata, MetadataFailure> readPictureMetadata(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::unexpected(MetadataFailure::unsupported);
    // Memory images read from the caller's buffer, so bytes must live as long as the image; it
    // does, because readWith destroys the image before returning.
    return readWith([&] {
        return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    });
}

namespace metadata {

std::optional<Instant> exifDate(const QString& text, const QString& offset, const QString& subSeconds) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"((\d{4}):(\d{2}):(\d{2})[ T](\d{2}):(\d{2}):(\d{2}))")));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The placeholder "0000:00:00 00:00:00" matches the pattern but is no valid date, so it gives
    // none here.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    static const QRegularExpression offsetPattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(([+-])(\d{2}):(\d{2}))")));
    const QRegularExpressionMatch offsetMatch = offsetPattern.match(offset.trimmed());
    QDateTime dateTime;
    if (offsetMatch.hasMatch()) {
        // "+05:30" gives (5 * 60 + 30) * 60 = 19800 seconds; a minus sign negates it.
        const int seconds = (offsetMatch.captured(2).toInt() * 60 + offsetMatch.captured(3).toInt()) * 60;
        dateTime = QDateTime(date, time, QTimeZone(offsetMatch.captured(1) == QLatin1String("-") ? -seconds : seconds));
    } else {
        dateTime = QDateTime(date, time, Qt::LocalTime);
    }
    if (!inRange(dateTime)) return std::nullopt;
    double fraction = 0;
    const QString digits = subSeconds.trimmed();
    // The digit count sets the scale, so leading zeros matter: "25" is 0.25 and "050" is 0.05.
    // Unusable digits drop only the fraction, not the date.
    if (!digits.isEmpty() && digits.size() <= 9 && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        fraction = digits.toDouble() / std::pow(10.0, double(digits.size()));
    return Instant::fromDateTime(dateTime).addingSeconds(fraction);
}

std::optional<Instant> xmpDate(const QString& text) {
    const QString trimmed = text.trimmed();
    QDateTime dateTime;
    if (trimmed.contains(QLatin1Char('T'))) {
        // A text without a zone is taken as local time, as in exifDate.
        dateTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    } else {
        // The groups are nested, so a day needs a month. Absent parts become 1: "2019-07" means 1
        // July 2019 at local midnight.
        static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(R"((\d{4})(?:-(\d{2})(?:-(\d{2}))?)?)")));
        const QRegularExpressionMatch match = pattern.match(trimmed);
        if (!match.hasMatch()) return std::nullopt;
        const QDate date(match.captured(1).toInt(), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(),
                         match.captured(3).isEmpty() ? 1 : match.captured(3).toInt());
        dateTime = QDateTime(date, QTime(0, 0), Qt::LocalTime);
    }
    // Also catches impossible dates such as "2019-02-30", which leave dateTime invalid.
    if (!inRange(dateTime)) return std::nullopt;
    return Instant::fromDateTime(dateTime);
}

std::optional<double> xmpCoordinate(const QString& text, double limit) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((\d+(?:\.\d+)?),(\d+(?:\.\d+)?)(?:,(\d+(?:\.\d+)?))?([NSEWnsew]))")));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    // "48,30.6N" gives 48 + 30.6 / 60 = 48.51, and "48,30,36S" gives -48.51.
    double value = match.captured(1).toDouble() + match.captured(2).toDouble() / 60.0 +
                   (match.captured(3).isEmpty() ? 0.0 : match.captured(3).toDouble() / 3600.0);
    const QChar ref = match.captured(4).at(0).toUpper();
    if (ref == QLatin1Char('S') || ref == QLatin1Char('W')) value = -value;
    if (!std::isfinite(value) || std::abs(value) > limit) return std::nullopt;
    return value;
}

// The first spelling of a keyword wins and keeps its place: " Lake ", "", "Lake" becomes just
// "Lake". The fold serves only for comparison; the trimmed text is what is stored.
QStringList cleanKeywords(const QStringList& keywords) {
    QStringList cleaned;
    QSet<QString> seen;
    for (const QString& keyword : keywords) {
        const QString trimmed = keyword.trimmed();
        if (trimmed.isEmpty()) continue;
        const QString folded = foldText(trimmed);
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        cleaned.append(trimmed);
    }
    return cleaned;
}

}  // namespace metadata
