// The photo tests the fetch and the facets share: radius, orientation, and the calendar parts of
// a creation date (Europe/Berlin).
#include "WidgetDataPhotos/picking/photo_filters.h"

#include "WidgetDataKit/widget_data_context.h"
#include "platform/photolibrary/model/photo_asset.h"
#include "tests/WidgetDataPhotos/picking/berlin_time.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

namespace photo_filters_test {

namespace {

using Season = PhotoQuery::Season;
using Years = PhotoCalendarTest::Years;

using berlin_time::contextIn;
using berlin_time::at;

}  // namespace

TEST(PhotoFilters, WithinARadius) {
    const struct {
        const char* name;
        PhotoPosition position;
        // The radius is in metres, the angles in degrees. Across the 180th meridian 179.9 and
        // -179.9 are 0.2 degrees apart, about 22.2 km, so that pair is inside 25000 and outside
        // 20000. At latitude 89.5 a quarter turn of longitude is only about 79 km, so a longitude
        // limit that suits the equator would wrongly refuse it.
        double radius, centreLatitude, centreLongitude;
        bool within;
    } cases[] = {
        {"the centre itself", {48.1, 11.5}, 15000, 48.1, 11.5, true},
        {"14 km away", {0.09, 0.09}, 15000, 0, 0, true},
        {"15.7 km away, past the quick test", {0.1, 0.1}, 15000, 0, 0, false},
        {"turned away by latitude", {0.2, 0}, 15000, 0, 0, false},
        {"turned away by longitude", {0, 0.2}, 15000, 0, 0, false},
        {"over the 180th meridian", {0, 179.9}, 25000, 0, -179.9, true},
        {"over the meridian, beyond the radius", {0, 179.9}, 20000, 0, -179.9, false},
        {"longitudes a whole turn apart", {10, 370}, 1, 10, 10, true},
        {"near the pole the longitude test is wide", {89.5, 90}, 120000, 89.5, 0, true},
        {"a NaN position", {std::nan(""), 0}, 15000, 0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWithinRadius(c.position, c.radius, c.centreLatitude, c.centreLongitude), c.within) << c.name;
}

TEST(PhotoFilters, AwayFromKeepsWhatLiesBeyondItsDefaultRadius) {
    // The radius comes from a query with no options set, so the two checks below hold the default
    // itself between 14 and 15.5 km.
    const double radius = PhotoQuery{}.awayMeters();
    // Half a great circle is 180 degrees and pi times the radius in km, so 1 km is about 0.00899
    // degrees and 15.5 km about 0.139 degrees of latitude.
    const double degreesPerKm = 180 / (3.14159265358979323846 * 6371.0072);
    EXPECT_FALSE(isWithinRadius(PhotoPosition{15.5 * degreesPerKm, 0}, radius, 0, 0));
    EXPECT_TRUE(isWithinRadius(PhotoPosition{14 * degreesPerKm, 0}, radius, 0, 0));
}

// The 2 percent limit belongs to square, whichever side is longer: 1000 by 1020 is still square,
// 1000 by 1021 is portrait and 1021 by 1000 landscape. The orientations exclude each other at the
// limit. Sizes of zero must also get an answer: 0 by 0 is square, 0 by 5 portrait.
TEST(PhotoFilters, OrientationWithinTwoPercentIsSquare) {
    using O = PhotoQuery::Orientation;
    const struct {
        qint64 width, height;
        O orientation;
        bool matches;
    } cases[] = {
        {1000, 1020, O::square, true},     {1000, 1020, O::portrait, false}, {1000, 1021, O::portrait, true},
        {1000, 1021, O::square, false},    {1021, 1000, O::landscape, true}, {1020, 1000, O::landscape, false},
        {1000, 1000, O::square, true},     {0, 0, O::square, true},          {0, 5, O::portrait, true},
        {4000, 3000, O::portrait, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesOrientation(c.width, c.height, c.orientation), c.matches) << c.width << " x " << c.height;
}

TEST(PhotoFilters, SouthernRegions) {
    // The exact size means that adding or removing a region has to be repeated here.
    EXPECT_EQ(southernRegions().size(), 29);
    // The region part of the tag decides, not the language: pt-BR is southern, and a bare "en"
    // without a region counts as northern.
    const struct {
        const char* tag;
        bool southern;
    } cases[] = {{"en-AU", true}, {"pt-BR", true}, {"fr-RE", true}, {"en-US", false}, {"de-DE", false}, {"en", false}};
    for (const auto& c : cases) EXPECT_EQ(isSouthernLocale(QString::fromLatin1(c.tag)), c.southern) << c.tag;
}

// The rows check months, weekdays, hours, seasons and years one at a time. An option that is set
// to an empty list lets no photo through, and a photo without a creation date fails. Hours are
// half open and may run over midnight: 22 to 6 keeps 22:00 and 05:59 but drops 06:00, and 5 to 5
// is empty. The photo taken at 23:30 UTC on 29 February counts as March, because Berlin is already
// at 00:30 on 1 March.
TEST(PhotoFilters, CalendarPartsOfTheCreationDate) {
    const std::optional<double> noPosition;
    const struct {
        const char* name;
        PhotoQuery query;
        // The locale settles the hemisphere only when the photo has no latitude.
        const char* locale;
        std::optional<Instant> taken;
        // A latitude wins over the locale, and 0.0 counts as north: January at the equator isn't
        // summer even under en-AU.
        std::optional<double> latitude;
        Years years;
        bool passes;
    } cases[] = {
        {"no creation date", PhotoQuery{.months = QList<qint64>{1}}, "de-DE", std::nullopt, noPosition, Years::ignored, false},
        {"the month", PhotoQuery{.months = QList<qint64>{2}}, "de-DE", at(2024, 2, 10, 9), noPosition, Years::ignored, true},
        {"another month", PhotoQuery{.months = QList<qint64>{2}}, "de-DE", at(2024, 3, 10, 9), noPosition, Years::ignored, false},
        {"no months", PhotoQuery{.months = QList<qint64>{}}, "de-DE", at(2024, 3, 10, 9), noPosition, Years::ignored, false},
        {"the month in the calendar's zone", PhotoQuery{.months = QList<qint64>{3}}, "de-DE",
         Instant::fromSecondsSince1970(double(QDateTime(QDate(2024, 2, 29), QTime(23, 30), QTimeZone::utc()).toSecsSinceEpoch())),
         noPosition, Years::ignored, true},
        {"Sunday is 0", PhotoQuery{.weekdays = QList<qint64>{0}}, "de-DE", at(2026, 3, 29, 12), noPosition, Years::ignored, true},
        {"Monday is not 0", PhotoQuery{.weekdays = QList<qint64>{0}}, "de-DE", at(2026, 3, 30, 12), noPosition, Years::ignored, false},
        {"Saturday is 6", PhotoQuery{.weekdays = QList<qint64>{6}}, "de-DE", at(2026, 3, 28, 12), noPosition, Years::ignored, true},
        {"22 to 6 keeps 22:00", PhotoQuery{.hours = PhotoQuery::HourRange{22, 6}}, "de-DE", at(2024, 5, 1, 22), noPosition, Years::ignored, true},
        {"22 to 6 keeps 05:59", PhotoQuery{.hours = PhotoQuery::HourRange{22, 6}}, "de-DE", at(2024, 5, 1, 5, 59), noPosition, Years::ignored, true},
        {"22 to 6 drops 06:00", PhotoQuery{.hours = PhotoQuery::HourRange{22, 6}}, "de-DE", at(2024, 5, 1, 6), noPosition, Years::ignored, false},
        {"22 to 6 drops 21:59", PhotoQuery{.hours = PhotoQuery::HourRange{22, 6}}, "de-DE", at(2024, 5, 1, 21, 59), noPosition, Years::ignored, false},
        {"9 to 17 keeps 16:59", PhotoQuery{.hours = PhotoQuery::HourRange{9, 17}}, "de-DE", at(2024, 5, 1, 16, 59), noPosition, Years::ignored, true},
        {"9 to 17 drops 17:00", PhotoQuery{.hours = PhotoQuery::HourRange{9, 17}}, "de-DE", at(2024, 5, 1, 17), noPosition, Years::ignored, false},
        {"5 to 5 keeps nothing", PhotoQuery{.hours = PhotoQuery::HourRange{5, 5}}, "de-DE", at(2024, 5, 1, 5), noPosition, Years::ignored, false},
        {"summer in January south of the equator", PhotoQuery{.seasons = QList<Season>{Season::summer}}, "de-DE",
         at(2024, 1, 10, 12), -33.9, Years::ignored, true},
        {"summer in January without a position in AU", PhotoQuery{.seasons = QList<Season>{Season::summer}}, "en-AU",
         at(2024, 1, 10, 12), noPosition, Years::ignored, true},
        {"not summer in January north of the equator in AU", PhotoQuery{.seasons = QList<Season>{Season::summer}}, "en-AU",
         at(2024, 1, 10, 12), 0.0, Years::ignored, false},
        {"winter in January without a region", PhotoQuery{.seasons = QList<Season>{Season::winter}}, "en",
         at(2024, 1, 10, 12), noPosition, Years::ignored, true},
        {"years in range", PhotoQuery{.years = QList<PhotoQuery::YearRange>{{2019, 2020}}}, "de-DE", at(2019, 1, 1, 0),
         noPosition, Years::tested, true},
        {"years out of range", PhotoQuery{.years = QList<PhotoQuery::YearRange>{{2019, 2020}}}, "de-DE", at(2021, 1, 1, 0),
         noPosition, Years::tested, false},
        {"no years", PhotoQuery{.years = QList<PhotoQuery::YearRange>{}}, "de-DE", at(2021, 1, 1, 0), noPosition,
         Years::tested, false},
        {"years not asked", PhotoQuery{.years = QList<PhotoQuery::YearRange>{}, .months = QList<qint64>{1}}, "de-DE",
         at(2021, 1, 1, 0), noPosition, Years::ignored, true},
    };
    for (const auto& c : cases) {
        // An empty list still counts as an option to test. If applies said false for it, a caller
        // relying on applies could skip a test that should refuse every photo.
        EXPECT_TRUE(PhotoCalendarTest::applies(c.query, c.years)) << c.name;
        const PhotoCalendarTest test(c.query, contextIn(c.locale), c.years);
        EXPECT_EQ(test.passes(c.taken, c.latitude), c.passes) << c.name;
    }
    // With years ignored, a query that holds nothing but years leaves no calendar part to test.
    EXPECT_FALSE(PhotoCalendarTest::applies(PhotoQuery{.years = QList<PhotoQuery::YearRange>{}}, Years::ignored));
    // A single year and month don't make this test apply; datePredicates turns those two into date
    // windows instead.
    EXPECT_FALSE(PhotoCalendarTest::applies(PhotoQuery{.year = 2020, .month = 3}, Years::tested));
}

}  // namespace photo_filters_test
