// The location source's timelines over a temporary file cache with a counting place lookup: when
// places are reused, looked up again, remembered as failures or shown stale, and the payload,
// comparable form and sample it builds.
#include "WidgetDataWeather/location_source.h"

#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/schema.h"
#include "platform/foundation/continuous_clock.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace location_source_test {

using namespace std::chrono_literals;

// A fixed moment in seconds since 1970. Loads are dated as offsets from it, so hours and days pass
// without waiting.
constexpr double t0 = 1'800'000'000;

// The name and the city differ, "Tbilisi Square" and "Tbilisi", so a test can tell which of the
// two was replaced.
LocationPlace placeIn(const QString& city) {
    LocationPlace place;
    place.name = city + QStringLiteral(" Square");
    place.city = city;
    place.country = QStringLiteral("Georgia");
    return place;
}

// A place lookup that answers from a script, counts its calls and repeats its last answer.
struct CountingGeocode {
    struct State {
        int calls = 0;
        // Each answer is one of three things: a place, a success without a place, or a failure.
        // The source records the last two under different texts.
        QList<Result<std::optional<LocationPlace>>> answers;
        QStringList locales;
    };
    // Shared, because function() hands out callbacks that outlive the call. The test reads the
    // same counter that the callbacks raise.
    std::shared_ptr<State> state = std::make_shared<State>();

    void answer(Result<std::optional<LocationPlace>> next) { state->answers.append(std::move(next)); }
    int calls() const { return state->calls; }

    LocationGeocode function() const {
        return [state = state](Location, QString locale, CancellationToken) -> QCoro::Task<Result<std::optional<LocationPlace>>> {
            // A lambda's captures belong to the closure and not to the coroutine's frame. The
            // local copy keeps the state alive even if the closure goes away first.
            const std::shared_ptr<State> held = state;
            ++held->calls;
            held->locales.append(locale);
            // Takes answers from the front until one is left and then repeats it: with A and B
            // queued, calls return A, B, B. An empty script gives a success without a place.
            Result<std::optional<LocationPlace>> next =
                held->answers.size() > 1 ? held->answers.takeFirst() : held->answers.value(0, std::optional<LocationPlace>());
            co_return next;
        };
    }
};

struct Harness {
    // Must stay above the cache, whose path is built from it. Members are created in this order
    // and destroyed in reverse, so the folder also outlasts the cache pointer.
    QTemporaryDir folder;
    std::shared_ptr<const FileCache> cache = std::make_shared<const FileCache>(folder.filePath(QStringLiteral("cache")));
    CountingGeocode geocode;

    // Builds a new source at each call over the same cache and lookup, so a place that is reused
    // between loads must have come from the cache.
    LocationSource source(double latitude = 41.7151, double longitude = 44.8271,
                          std::optional<QString> placeName = std::nullopt, bool withCache = true) const {
        return LocationSource(QStringLiteral("location"), std::make_shared<FixedLocation>(latitude, longitude),
                              withCache ? cache : nullptr, std::nullopt, placeName, geocode.function());
    }

    static Result<LocationData> load(const LocationSource& source, double secondsAfter,
                                     const QString& locale = QStringLiteral("en-US")) {
        // The time reaches the source through the context, and a negative offset can therefore
        // play a clock that went back.
        const WidgetDataContext context(Instant::fromSecondsSince1970(t0 + secondsAfter), WidgetCalendar::current(), locale);
        return runTask(source.load(context, CancellationToken()));
    }

    std::optional<QString> failureText() const {
        // The key fits sources whose id is "location" and that were given no key of their own, as
        // source() makes them.
        const auto entry = cache->entry<QString>(QStringLiteral("place-v3-location-failure"));
        if (!entry) return std::nullopt;
        return entry->value;
    }
};

TEST(LocationSource, CellTagsKeepThreeDecimalsAndTheUnderscoreLocale) {
    Location fix;
    fix.latitude = 12.3454;
    fix.longitude = -67.8914;
    // Coordinates are cut to three decimals, 12.3454 to 12.345 and -67.8914 to -67.891, and the
    // locale's hyphen becomes an underscore.
    EXPECT_EQ(LocationSource::cellTag(fix, QStringLiteral("en-US")), QStringLiteral("12.345,-67.891,en_US"));
    const LocationSource source(QStringLiteral("locationAtX"), std::make_shared<FixedLocation>(0, 0), nullptr,
                                QStringLiteral("place-1.000,2.000"));
    // The fourth constructor argument replaces the id in both keys: "locationAtX" appears in
    // neither.
    EXPECT_EQ(source.placeKey(), QStringLiteral("place-v3-place-1.000,2.000"));
    EXPECT_EQ(source.failureKey(), QStringLiteral("place-v3-place-1.000,2.000-failure"));
}

TEST(LocationSource, APlaceIsReusedForAnHourInItsCellAndLocale) {
    Harness harness;
    harness.geocode.answer(std::optional<LocationPlace>(placeIn(QStringLiteral("Tbilisi"))));
    const Result<LocationData> first = Harness::load(harness.source(), 0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->place, placeIn(QStringLiteral("Tbilisi")));
    EXPECT_EQ(harness.geocode.calls(), 1);

    struct Case {
        const char* what;
        double latitude;
        double secondsAfter;
        const char* locale;
        // The total number of lookups so far, counting the one before the loop. The cases share a
        // harness and build on each other, so their order matters.
        int callsAfter;
    };
    const Case cases[] = {
        {"same three decimals, later", 41.71549, 3599, "en-US", 1},
        {"another locale", 41.7151, 10, "de-DE", 2},
        {"back to the first locale: the entry was overwritten", 41.7151, 20, "en-US", 3},
        {"another cell", 41.7161, 30, "en-US", 4},
    };
    for (const Case& c : cases) {
        // The first case stays in the cell, since 41.71549 also gives 41.715, and 3599 s is one
        // second short of the hour. The last one moves to 41.716.
        const Result<LocationData> loaded = Harness::load(harness.source(c.latitude), c.secondsAfter, QLatin1String(c.locale));
        ASSERT_TRUE(loaded.has_value()) << c.what;
        EXPECT_TRUE(loaded->place.has_value()) << c.what;
        EXPECT_EQ(harness.geocode.calls(), c.callsAfter) << c.what;
    }
    // Index 1 is the second lookup, which the change of locale caused. It must be asked in the new
    // language.
    EXPECT_EQ(harness.geocode.state->locales.value(1), QStringLiteral("de-DE"));
}

TEST(LocationSource, AnHourOldPlaceIsLookedUpAgainAndStillShownWhenTheLookupFindsNothing) {
    Harness harness;
    harness.geocode.answer(std::optional<LocationPlace>(placeIn(QStringLiteral("Tbilisi"))));
    // The last answer repeats, so every lookup after the first finds nothing.
    harness.geocode.answer(std::optional<LocationPlace>());
    ASSERT_TRUE(Harness::load(harness.source(), 0).has_value());
    // Exactly 3600 s is no longer fresh, while 3599 s in the test above still was.
    const Result<LocationData> hourLater = Harness::load(harness.source(), 3600);
    EXPECT_EQ(harness.geocode.calls(), 2);
    // The old place stands in for the empty answer, and the empty answer is recorded beside it
    // without overwriting it.
    EXPECT_EQ(hourLater->place, placeIn(QStringLiteral("Tbilisi")));
    EXPECT_EQ(harness.failureText(), QStringLiteral("No address"));

    // Within five minutes of that empty answer nothing is asked; from five minutes on it is.
    EXPECT_EQ(Harness::load(harness.source(), 3600 + 299)->place, placeIn(QStringLiteral("Tbilisi")));
    // At 3899 s the failure entry from 3600 s is 299 s old and still holds the lookup back.
    EXPECT_EQ(harness.geocode.calls(), 2);
    (void)Harness::load(harness.source(), 3600 + 300);
    // At 300 s it no longer does. This lookup also finds nothing.
    EXPECT_EQ(harness.geocode.calls(), 3);
    // A day after the place was stored it is never shown.
    const Result<LocationData> dayLater = Harness::load(harness.source(), 86400);
    // The place's age counts from when it was stored at 0 and not from when it was last shown
    // stale. At 86400 s it is a full day old and is dropped, and the lookup brings no other.
    EXPECT_EQ(harness.geocode.calls(), 4);
    EXPECT_FALSE(dayLater->place.has_value());
}

TEST(LocationSource, AFailedLookupIsRememberedAsUnavailableOnlyForItsCell) {
    Harness harness;
    harness.geocode.answer(failure(QStringLiteral("The place service took too long to answer.")));
    const Result<LocationData> failed = Harness::load(harness.source(), 0);
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->place.has_value());
    // The service's own message is not kept. A failed lookup is stored as "Unavailable" and an
    // empty one as "No address".
    EXPECT_EQ(harness.failureText(), QStringLiteral("Unavailable"));
    (void)Harness::load(harness.source(), 100);
    // The second load is 100 s after the failure, within the five minutes, so it does not ask
    // again.
    EXPECT_EQ(harness.geocode.calls(), 1);
    // Another cell is not held back by this cell's failure.
    (void)Harness::load(harness.source(41.7251), 100);
    // 41.7251 falls in the cell 41.725 and not 41.715, so the failure stored for the first cell
    // does not apply.
    EXPECT_EQ(harness.geocode.calls(), 2);
}

TEST(LocationSource, EntriesDatedInTheFutureAreNotFreshButMayStandInStale) {
    Harness harness;
    harness.geocode.answer(std::optional<LocationPlace>(placeIn(QStringLiteral("Tbilisi"))));
    harness.geocode.answer(std::optional<LocationPlace>());
    ASSERT_TRUE(Harness::load(harness.source(), 1000).has_value());
    // The clock went back: the entry is from the future, so it is looked up again; the empty
    // answer leaves the entry as the stale place.
    const Result<LocationData> earlier = Harness::load(harness.source(), 0);
    // The entry is dated 1000 s after this load, an age of -1000 s. A check for less than an hour
    // alone would wrongly call it fresh.
    EXPECT_EQ(harness.geocode.calls(), 2);
    EXPECT_EQ(earlier->place, placeIn(QStringLiteral("Tbilisi")));
    // The failure entry is dated 0; at -10 it is from the future and holds nothing back.
    (void)Harness::load(harness.source(), -10);
    // Without the check for future dates, a failure with an age of -10 s would count as recent and
    // block this lookup.
    EXPECT_EQ(harness.geocode.calls(), 3);
}

TEST(LocationSource, WithoutACacheEveryLoadLooksUp) {
    Harness harness;
    harness.geocode.answer(std::optional<LocationPlace>(placeIn(QStringLiteral("Tbilisi"))));
    // The loads are one second apart in the same cell and locale, where a cache would have
    // answered the second and third.
    for (int load = 0; load < 3; ++load) (void)Harness::load(harness.source(41.7151, 44.8271, std::nullopt, false), load);
    EXPECT_EQ(harness.geocode.calls(), 3);
    // The harness still builds its file cache, so the missing folder shows that the source wrote
    // nothing to it.
    EXPECT_FALSE(QDir(harness.folder.filePath(QStringLiteral("cache"))).exists());
}

TEST(LocationSource, APlaceNameReplacesOnlyNameAndCity) {
    struct Case {
        // An empty string replaces nothing, just as if no name had been given.
        std::optional<QString> placeName;
        std::optional<LocationPlace> found;
        std::optional<LocationPlace> expected;
    };
    // Keeps the country from the lookup, so the comparison fails if the whole place is replaced
    // instead of the two fields.
    LocationPlace renamed = placeIn(QStringLiteral("Tbilisi"));
    renamed.name = QStringLiteral("Home");
    renamed.city = QStringLiteral("Home");
    // When the lookup finds nothing, the given name still makes a place, with just the name and
    // the city filled in.
    LocationPlace bare;
    bare.name = QStringLiteral("Home");
    bare.city = QStringLiteral("Home");
    const Case cases[] = {
        {QStringLiteral("Home"), std::nullopt, bare},
        {QStringLiteral("Home"), placeIn(QStringLiteral("Tbilisi")), renamed},
        {QString(), placeIn(QStringLiteral("Tbilisi")), placeIn(QStringLiteral("Tbilisi"))},
        {QString(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Harness harness;
        harness.geocode.answer(c.found);
        const Result<LocationData> loaded = Harness::load(harness.source(41.7151, 44.8271, c.placeName), 0);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->place, c.expected) << c.placeName.value_or("none").toStdString();
    }
}

TEST(LocationSource, CoordinatesThatNameNoPlaceFailBeforeTheCache) {
    const double infinity = std::numeric_limits<double>::infinity();
    // One value past the latitude limit, one past the longitude limit, a NaN and an infinity. NaN
    // needs care, as it compares false with both limits and can slip through a range check.
    const std::pair<double, double> coordinates[] = {{90.5, 0}, {0, -180.01}, {std::nan(""), 0}, {0, infinity}};
    for (const auto& [latitude, longitude] : coordinates) {
        Harness harness;
        const Result<LocationData> loaded = Harness::load(harness.source(latitude, longitude), 0);
        ASSERT_FALSE(loaded.has_value());
        EXPECT_EQ(loaded.error().message, QStringLiteral("Location unavailable"));
        // Neither the lookup nor the cache folder may be touched, so bad coordinates leave no
        // failure entry behind.
        EXPECT_EQ(harness.geocode.calls(), 0);
        EXPECT_FALSE(QDir(harness.folder.filePath(QStringLiteral("cache"))).exists());
    }
    Harness edge;
    // The limits themselves are valid: -90 and 180 load, with no place because the script is
    // empty.
    EXPECT_TRUE(Harness::load(edge.source(-90, 180), 0).has_value());
}

// A provider that refuses, to show its failure passes through unchanged.
class RefusingProvider final : public LocationProvider {
public:
    QCoro::Task<WidgetDataAuthorization> authorization() override { co_return WidgetDataAuthorization::denied; }
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() override { co_return WidgetDataAuthorization::denied; }
    QCoro::Task<std::optional<QString>> accuracy() override { co_return std::nullopt; }
    QCoro::Task<Result<Location>> currentLocation(CancellationToken) override {
        co_return failure(LocationError::notAuthorized());
    }
};

TEST(LocationSource, TheProvidersFailureIsTheLoads) {
    Harness harness;
    const LocationSource source(QStringLiteral("location"), std::make_shared<RefusingProvider>(), harness.cache);
    const Result<LocationData> loaded = Harness::load(source, 0);
    ASSERT_FALSE(loaded.has_value());
    // Compares the whole error, so the source must pass it on as it is and not turn it into its
    // own "Location unavailable".
    EXPECT_EQ(loaded.error(), Error(LocationError::notAuthorized()));
    // The authorization also comes straight from the provider.
    EXPECT_EQ(runTask(source.authorization()), WidgetDataAuthorization::denied);
}

TEST(LocationSource, AStoppedLookupLeavesTheCacheAlone) {
    Harness harness;
    const CancellationToken token;
    // Cancels the load's own token in the middle of the lookup, as if the caller had stopped while
    // the service was being asked.
    const LocationGeocode slow = [token](Location, QString, CancellationToken) -> QCoro::Task<Result<std::optional<LocationPlace>>> {
        const CancellationToken held = token;
        held.cancel();
        // Returns an empty success after the cancellation. The source has to check the token again
        // at this point, or it would store this as "No address" and hold back later lookups.
        co_return std::optional<LocationPlace>();
    };
    const LocationSource source(QStringLiteral("location"), std::make_shared<FixedLocation>(1, 2), harness.cache,
                                std::nullopt, std::nullopt, slow);
    const WidgetDataContext context(Instant::fromSecondsSince1970(t0), WidgetCalendar::current(), QStringLiteral("en-US"));
    // Calls the source directly because Harness::load passes a token of its own, which the lookup
    // could not cancel.
    const Result<LocationData> loaded = runTask(source.load(context, token));
    ASSERT_FALSE(loaded.has_value());
    EXPECT_TRUE(loaded.error().isCancellation());
    EXPECT_FALSE(harness.failureText().has_value());
}

TEST(LocationSource, PayloadsKeepOnlyValidReadings) {
    Location fix;
    fix.latitude = 1;
    fix.longitude = 2;
    // 1.0005 s is 1000.5 ms, and asOf is expected as 1001, so half a millisecond rounds up.
    fix.timestamp = Instant::fromSecondsSince1970(1.0005);
    fix.altitude = 450;
    // A negative accuracy marks the vertical reading as invalid, so both altitudes are left out
    // along with it, although the fix has an altitude of 450.
    fix.verticalAccuracy = -1;
    fix.horizontalAccuracy = 5;
    // Zero is a valid speed and must be kept, while the negative course below is dropped. A test
    // for a positive speed would lose it.
    fix.speed = 0;
    fix.course = -1;
    LocationData data = LocationSource::payload(fix, QStringLiteral("full"), std::nullopt);
    EXPECT_EQ(data.asOf, 1001);
    EXPECT_FALSE(data.altitude || data.ellipsoidalAltitude || data.verticalAccuracy);
    EXPECT_EQ(data.speed, 0.0);
    EXPECT_FALSE(data.course.has_value());
    EXPECT_FALSE(data.simulated || data.accessory || data.floor);
    // The same fix with just this value made valid, so the altitudes that now appear depend on it
    // alone.
    fix.verticalAccuracy = 3;
    data = LocationSource::payload(fix, std::nullopt, std::nullopt);
    EXPECT_EQ(data.altitude, 450.0);
    EXPECT_EQ(data.ellipsoidalAltitude, 450.0);
    EXPECT_EQ(data.verticalAccuracy, 3.0);
    EXPECT_FALSE(data.accuracyAuthorization.has_value());
    // The trip through JSON must keep absent fields absent as well as bring the present ones back.
    EXPECT_EQ(LocationData::fromJson(data.toJson()), data);
}

TEST(LocationSource, ComparableFormsIgnoreMeasurementsAndKeepThePlace) {
    const LocationSource source(QStringLiteral("location"), std::make_shared<FixedLocation>(0, 0), nullptr);
    const WidgetDataContext context(Instant::fromSecondsSince1970(t0), WidgetCalendar::current(), QStringLiteral("en-US"));
    const LocationData base = source.sample(context);
    LocationData moved = base;
    // asOf is in milliseconds, so this is one minute later.
    moved.asOf += 60000;
    // About 33 metres to the north, a small drift that must not count as a change.
    moved.latitude += 0.0003;
    moved.horizontalAccuracy = 80;
    moved.altitude = 10;
    moved.speed = 3;
    EXPECT_EQ(source.comparable(base), source.comparable(moved));
    LocationData elsewhere = base;
    // Relies on the sample having a place; the optional is read here without a check.
    elsewhere.place->city = QStringLiteral("Batumi");
    EXPECT_NE(source.comparable(base), source.comparable(elsewhere));
    LocationData reduced = base;
    reduced.accuracyAuthorization = QStringLiteral("reduced");
    // The accuracy that was granted counts as a change, though the measured accuracy changed above
    // did not.
    EXPECT_NE(source.comparable(base), source.comparable(reduced));
}

TEST(LocationSource, TheSampleFitsTheSchemaAndMovesWithNow) {
    const LocationSource source(QStringLiteral("location"), std::make_shared<FixedLocation>(0, 0), nullptr);
    const WidgetDataContext context(Instant::fromSecondsSince1970(t0), WidgetCalendar::current(), QStringLiteral("en-US"));
    const LocationData sample = source.sample(context);
    // validate returns the problems it found, so an empty list means the sample fits.
    EXPECT_TRUE(LocationData::schema().validate(sample).isEmpty());
    // Seconds become milliseconds: 1,800,000,000 becomes 1,800,000,000,000. The sample takes its
    // time from the context and not from the system clock.
    EXPECT_EQ(sample.asOf, t0 * 1000);
    EXPECT_EQ(sample.ellipsoidalAltitude, 450.0);
    EXPECT_FALSE(sample.speed || sample.course || sample.floor);
    // The place is sample data. The provider here sits at 0, 0 and no lookup was passed, so
    // nothing was asked to get it.
    EXPECT_EQ(sample.place->timeZone, QStringLiteral("Asia/Tbilisi"));
    EXPECT_EQ(source.descriptor().title, QStringLiteral("Location"));
    // Ties the test to the number of notes, so adding or removing one means changing this line
    // too.
    EXPECT_EQ(source.descriptor().notes.size(), 4);
}

}  // namespace location_source_test
