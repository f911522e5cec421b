/*
 * Tells whether a photo passes the tests on place, shape and creation time. The radius and
 * orientation checks are plain functions without state. PhotoCalendarTest prepares a query in its
 * constructor, turning lists into sets and finding the locale's hemisphere, and passes then judges
 * single photos against that. An option the query leaves unset stays empty and is skipped.
 */
#include "WidgetDataPhotos/picking/photo_filters.h"

#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/locale_text.h"
#include "platform/photolibrary/model/photo_asset.h"

#include <QGeoCoordinate>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

__extension__ typedef __int128 Int128;

// Slightly less than a degree of latitude really measures, so the latitude limit comes out a
// little wide and leaves close cases to the exact distance.
constexpr double metresPerDegree = 111000;

template <typename T>
std::optional<QSet<T>> setOf(const std::optional<QList<T>>& values) {
    // An empty list becomes an empty set, not none, and an empty set lets no photo through.
    if (!values) return std::nullopt;
    return QSet<T>(values->cbegin(), values->cend());
}

}  // namespace

const QStringList& southernRegions() {
    static const QStringList regions{
        QStringLiteral("AR"), QStringLiteral("AU"), QStringLiteral("BO"), QStringLiteral("BR"), QStringLiteral("BW"),
        QStringLiteral("CL"), QStringLiteral("FJ"), QStringLiteral("LS"), QStringLiteral("MG"), QStringLiteral("MU"),
        QStringLiteral("MW"), QStringLiteral("MZ"), QStringLiteral("NA"), QStringLiteral("NC"), QStringLiteral("NZ"),
        QStringLiteral("PE"), QStringLiteral("PY"), QStringLiteral("SZ"), QStringLiteral("UY"), QStringLiteral("ZA"),
        QStringLiteral("ZM"), QStringLiteral("ZW"), QStringLiteral("AO"), QStringLiteral("PG"), QStringLiteral("TO"),
        QStringLiteral("WS"), QStringLiteral("VU"), QStringLiteral("RE"), QStringLiteral("FK"),
    };
    return regions;
}

bool isSouthernLocale(const QString& localeTag) {
    const QString region = localeRegion(localeTag);
    return !region.isEmpty() && southernRegions().contains(region);
}

bool isWithinRadius(const PhotoPosition& location, double radiusMeters, double centreLatitude,
                    double centreLongitude) {
    const double latitudeDifference = std::abs(location.latitude - centreLatitude);
    // The remainder folds the difference into ±180: 179 and -179 differ by 358, which becomes 2
    // degrees across the date line.
    const double longitudeDifference = std::abs(std::remainder(location.longitude - centreLongitude, 360.0));
    // A NaN is not greater than the limit, so it gets past both early checks and isValid turns it
    // away.
    if (latitudeDifference > radiusMeters / metresPerDegree) return false;
    // Degrees of longitude narrow with the cosine of the latitude: at 60° it is 0.5, so 111 km
    // allow 2 degrees. The floor of 0.01 prevents a division by zero at the poles.
    const double shrink = std::max(0.01, std::cos(centreLatitude * std::numbers::pi / 180));
    if (longitudeDifference > radiusMeters / (metresPerDegree * shrink)) return false;
    // Qt takes longitudes within ±180 only, and measures 0 from an invalid coordinate.
    const QGeoCoordinate centre(centreLatitude, std::remainder(centreLongitude, 360.0));
    const QGeoCoordinate position(location.latitude, std::remainder(location.longitude, 360.0));
    if (!centre.isValid() || !position.isValid()) return false;
    return centre.distanceTo(position) <= radiusMeters;
}

bool matchesOrientation(qint64 width, qint64 height, PhotoQuery::Orientation orientation) {
    const Int128 difference = width > height ? Int128(width) - height : Int128(height) - width;
    const Int128 longer = std::max(width, height);
    // Whole-number form of difference / longer > 1/50, in 128 bits because 50 times the difference
    // can exceed 64. For 1000 x 1020 it compares 1020 < 1000, so square; for 1000 x 1021, 1021 <
    // 1050, so portrait.
    const bool clearlyNotSquare = longer < 50 * difference;
    switch (orientation) {
    case PhotoQuery::Orientation::portrait:
        return height > width && clearlyNotSquare;
    case PhotoQuery::Orientation::landscape:
        return width > height && clearlyNotSquare;
    case PhotoQuery::Orientation::square:
        break;
    }
    return !clearlyNotSquare;
}

PhotoCalendarTest::PhotoCalendarTest(const PhotoQuery& query, const WidgetDataContext& context, Years years)
    : calendar_(context.calendar),
      years_(years == Years::tested ? query.years : std::nullopt),
      months_(setOf(query.months)),
      seasons_(setOf(query.seasons)),
      weekdays_(setOf(query.weekdays)),
      hours_(query.hours),
      southern_(isSouthernLocale(context.locale)) {}

// Looks only at whether an option is set. It matters because passes turns away an undated photo
// even when no option is set.
bool PhotoCalendarTest::applies(const PhotoQuery& query, Years years) {
    return (years == Years::tested && query.years) || query.months || query.seasons || query.weekdays || query.hours;
}

bool PhotoCalendarTest::passes(std::optional<Instant> taken, std::optional<double> latitude) const {
    if (!taken) return false;
    const DateComponents parts = calendar_.components(*taken);
    const qint64 year = parts.year.value_or(0);
    const qint64 month = parts.month.value_or(1);
    const qint64 weekday = parts.weekday.value_or(1);
    const qint64 hour = parts.hour.value_or(0);
    if (years_ && std::none_of(years_->cbegin(), years_->cend(), [year](const PhotoQuery::YearRange& range) {
            return range.from <= year && year <= range.to;
        }))
        return false;
    if (months_ && !months_->contains(month)) return false;
    if (seasons_) {
        // The photo's own latitude beats the locale; the equator counts as northern.
        const bool southern = latitude ? *latitude < 0 : southern_;
        if (!seasons_->contains(PhotoQuery::seasonForMonth(month, southern))) return false;
    }
    // The calendar counts weekdays from 1, the query from 0 for Sunday.
    if (weekdays_ && !weekdays_->contains(weekday - 1)) return false;
    if (hours_) {
        // The end hour is outside. From 22 to 6 runs over midnight: 23 passes the first
        // comparison, 5 the second, 6 neither.
        const bool inHours = hours_->from <= hours_->to ? hours_->from <= hour && hour < hours_->to
                                                        : hour >= hours_->from || hour < hours_->to;
        if (!inHours) return false;
    }
    return true;
}
