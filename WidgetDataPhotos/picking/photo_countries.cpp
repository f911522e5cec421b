/*
 * Finds the country of a position from border rings kept in a compact binary table. shared() loads
 * the table once through load() and parse(); code() then makes two passes over it, first for a
 * country whose rings hold the point, then for the nearest border within reach. Both passes use
 * the countries' boxes to skip the costly ring work. Positions arrive in degrees and are
 * multiplied by 100 to match the stored points.
 */
#include "WidgetDataPhotos/picking/photo_countries.h"

#include "platform/foundation/logging.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

WIDGET_LOGGING_CATEGORY(lcPhotoCountries, "photos")

namespace {

// Kilometres per hundredth of a degree: of longitude at the equator, and of latitude.
constexpr double kmPerHundredthOfLongitude = 111.32 / 100;
constexpr double kmPerHundredthOfLatitude = 1.1057;
// 25 km at 1.11 km per hundredth of a degree.
constexpr double nearHundredths = 22.52252252252252;

// Little-endian reads that succeed only while the bytes last.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    // For integer types only. A read that would pass the end takes nothing and leaves the position
    // where it was.
    template <typename T>
    std::optional<T> read() {
        if (qsizetype(sizeof(T)) > bytes_.size() - position_) return std::nullopt;
        std::array<unsigned char, sizeof(T)> raw{};
        std::memcpy(raw.data(), bytes_.constData() + position_, sizeof(T));
        position_ += qsizetype(sizeof(T));
        std::make_unsigned_t<T> value = 0;
        // Builds the value from the highest byte down, so the host's byte order doesn't matter:
        // bytes 34 12 give 0x1234. The cast back to T restores the sign, so FF FF read as qint16
        // is -1.
        for (size_t index = sizeof(T); index-- > 0;) value = std::make_unsigned_t<T>((value << 8) | raw[index]);
        return static_cast<T>(value);
    }

    std::optional<QByteArray> bytes(qsizetype count) {
        if (count > bytes_.size() - position_) return std::nullopt;
        const QByteArray taken = bytes_.mid(position_, count);
        position_ += count;
        return taken;
    }

private:
    // A reference, not a copy: the byte array must outlive the reader.
    const QByteArray& bytes_;
    qsizetype position_ = 0;
};

// One ring; a step that would leave 32 bits ends the ring there (its bytes are still read past).
std::optional<QList<qint32>> readRing(Reader& reader) {
    // A ring is a point count, a first point in 32-bit numbers, then 16-bit steps from point to
    // point. The first point is read whatever the count says, so a returned ring has at least one
    // point.
    const std::optional<quint32> count = reader.read<quint32>();
    const std::optional<qint32> x0 = count ? reader.read<qint32>() : std::nullopt;
    const std::optional<qint32> y0 = x0 ? reader.read<qint32>() : std::nullopt;
    if (!y0) return std::nullopt;
    QList<qint32> ring{*x0, *y0};
    // Summed in 64 bits so that a step beyond the 32-bit range can be noticed instead of
    // overflowing.
    qint64 x = *x0;
    qint64 y = *y0;
    bool ended = false;
    for (quint32 step = 1; step < *count; ++step) {
        const std::optional<qint16> dx = reader.read<qint16>();
        const std::optional<qint16> dy = dx ? reader.read<qint16>() : std::nullopt;
        // Fewer than two bytes are left here, so the caller's next read fails too; the points
        // gathered so far are kept.
        if (!dy) break;
        x += *dx;
        y += *dy;
        const auto fits = [](qint64 value) {
            return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
        };
        // Stays set once true: a later step back into range would otherwise join two points that
        // are not neighbours. Reading goes on so that the next ring starts at the right byte.
        ended = ended || !fits(x) || !fits(y);
        if (!ended) ring << qint32(x) << qint32(y);
    }
    return ring;
}

qsizetype pointCount(const QList<qint32>& ring) { return ring.size() / 2; }

// Kilometres from the position to the nearest edge as stored (the closing edge only when a ring
// repeats its first point); infinity without edges.
double distanceKm(const PhotoCountries::Country& country, double latitude, double longitude) {
    // A degree of longitude shrinks with the cosine of the latitude: at 60° a hundredth is about
    // 0.557 km instead of 1.113. Distances are then measured as on a flat plane, which suits short
    // ranges.
    const double sx = std::cos(latitude * std::numbers::pi / 180) * kmPerHundredthOfLongitude;
    const double sy = kmPerHundredthOfLatitude;
    const double px = longitude * 100 * sx;
    const double py = latitude * 100 * sy;
    double least = std::numeric_limits<double>::infinity();
    for (const QList<qint32>& ring : country.rings) {
        const qsizetype n = pointCount(ring);
        for (qsizetype k = 0; k + 1 < n; ++k) {
            const double ax = ring[2 * k] * sx, ay = ring[2 * k + 1] * sy;
            const double dx = ring[2 * k + 2] * sx - ax, dy = ring[2 * k + 3] * sy - ay;
            const double length2 = dx * dx + dy * dy;
            // How far along the edge the nearest point lies, held between its ends. For an edge
            // from (0, 0) to (10, 0) and the point (13, 4), 1.3 becomes 1 and the distance is 5.
            // Two equal points would divide by zero, hence the 0.
            const double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
            least = std::min(least, std::hypot(ax + t * dx - px, ay + t * dy - py));
        }
    }
    return least;
}

bool boxHolds(const PhotoCountries::Country& country, double x, double y, double margin) {
    const auto& box = country.box;
    return box[0] - margin <= x && x <= box[2] + margin && box[1] - margin <= y && y <= box[3] + margin;
}

}  // namespace

bool PhotoCountries::Country::contains(double x, double y) const {
    // One flag for all rings: a ring inside another flips it back, which is how a hole counts as
    // outside.
    bool inside = false;
    for (const QList<qint32>& ring : rings) {
        const qsizetype n = pointCount(ring);
        if (n < 3) continue;
        for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
            const double xi = ring[2 * i], yi = ring[2 * i + 1];
            const double xj = ring[2 * j], yj = ring[2 * j + 1];
            // Counts an edge only if its ends lie on different sides of y, with an end exactly on
            // y taken as below. A corner shared by two edges is thus not counted twice when the
            // border passes through it, and yj - yi can't be zero below.
            if ((yi > y) != (yj > y)) {
                const double crossing = (y - yi) * (xj - xi) / (yj - yi) + xi;
                if (crossing > x) inside = !inside;
            }
        }
    }
    return inside;
}

const PhotoCountries& PhotoCountries::shared() {
    static const PhotoCountries table = load(QStringLiteral(":/WidgetDataPhotos/countries.bin"));
    return table;
}

PhotoCountries PhotoCountries::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPhotoCountries) << "country borders unreadable, no countries found";
        return {};
    }
    return PhotoCountries{parse(file.readAll())};
}

QList<PhotoCountries::Country> PhotoCountries::parse(const QByteArray& bytes) {
    QList<Country> countries;
    // Four bytes of mark and two of count make the header, so a file with nothing after it is
    // turned away here.
    if (bytes.size() < 7 || !bytes.startsWith("PHC1")) return countries;
    Reader reader(bytes);
    reader.bytes(4);
    const quint16 count = reader.read<quint16>().value_or(0);
    for (quint16 record = 0; record < count; ++record) {
        const std::optional<QByteArray> code = reader.bytes(2);
        if (!code) break;
        Country country;
        country.code = QString::fromUtf8(*code);
        bool complete = true;
        for (qint32& bound : country.box) {
            // Bounds fit 16 bits because 180° is only 18 000 hundredths.
            const std::optional<qint16> value = reader.read<qint16>();
            complete = value.has_value();
            if (!complete) break;
            bound = *value;
        }
        const std::optional<quint16> ringCount = complete ? reader.read<quint16>() : std::nullopt;
        // Without a full box and ring count the record is dropped and parsing ends.
        if (!ringCount) break;
        for (quint16 index = 0; index < *ringCount; ++index) {
            std::optional<QList<qint32>> ring = readRing(reader);
            // Leaves only the ring loop, so the country is still appended with the rings read
            // before.
            if (!ring) break;
            country.rings.append(std::move(*ring));
        }
        countries.append(std::move(country));
    }
    return countries;
}

std::optional<QString> PhotoCountries::code(double latitude, double longitude) const {
    if (countries.isEmpty() || std::isnan(latitude) || std::isnan(longitude)) return std::nullopt;
    const double x = longitude * 100;
    const double y = latitude * 100;
    // Where stored borders overlap, the country that comes first in the table wins.
    for (const Country& country : countries)
        if (boxHolds(country, x, y, 0) && country.contains(x, y)) return country.code;
    // Widens the boxes by 25 km in hundredths of a degree: about 22.5 at the equator and 45 at
    // 60°. The floor of 0.05 stops the margin at about 450 near the poles. This only preselects;
    // the distance below decides.
    const double tolerance = nearHundredths / std::max(0.05, std::cos(latitude * std::numbers::pi / 180));
    const Country* nearest = nullptr;
    double nearestKm = nearKm;
    for (const Country& country : countries) {
        if (!boxHolds(country, x, y, tolerance)) continue;
        const double km = distanceKm(country, latitude, longitude);
        // Accepts exactly 25 km for the first candidate, while later ones must be strictly nearer,
        // so a tie keeps the earlier country.
        if (km <= nearestKm && (!nearest || km < nearestKm)) {
            nearest = &country;
            nearestKm = km;
        }
    }
    if (!nearest) return std::nullopt;
    return nearest->code;
}

QStringList PhotoCountries::codes() const {
    QStringList result;
    for (const Country& country : countries) result.append(country.code);
    return result;
}
