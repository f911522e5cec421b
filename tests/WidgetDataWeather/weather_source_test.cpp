// The weather source's timelines over a memory cache with a counting fetch (fresh, held back,
// stale, unit and cell changes, no cache, entries dated in the future, no location), its grid,
// tags and redraw moments, and one load end to end against the loopback forecast service.
#include "WidgetDataWeather/weather_source.h"

#include "WidgetDataKit/memory_cache.h"
#include "platform/weather/open_meteo.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace weather_source_test {

// Seconds since 1970, and a whole number of hours (500000 times 3600), so offsets in multiples of
// 3600 land exactly on hour starts.
constexpr double t0 = 1'800'000'000;
// Compared word for word with the error a load returns, including when the sentence comes back out
// of the cache on a later load.
const QString failedSentence = QStringLiteral("The weather service is unavailable. Try again later.");

// Everything that depends on time or place comes from this context and not from the machine: the
// moment, the Berlin zone and the locale. The locale also decides the unit, so de-DE gives C and
// en-US gives F in the location tags.
WidgetDataContext contextAt(double secondsAfter, const QString& locale = QStringLiteral("de-DE")) {
    return WidgetDataContext(Instant::fromSecondsSince1970(t0 + secondsAfter),
                             WidgetCalendar(QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2), locale);
}

// A payload told apart by its asOf.
WeatherData payloadMarked(double marker) {
    // The sample is taken at moment zero whatever step asks for it, so two payloads built here
    // differ in their marker alone and those with the same marker can be compared as equal.
    WeatherData data = WeatherSource::samplePayload(contextAt(0));
    data.asOf = marker;
    return data;
}

// A fetch that answers from a script, counts its calls and keeps the locations it was given.
struct CountingFetch {
    // Kept apart from CountingFetch because the function handed to a source must write to the same
    // counters the test reads.
    struct State {
        int calls = 0;
        // Answers are used up from the front, one for each call.
        QList<Result<WeatherData>> answers;
        QList<Location> locations;
    };
    // Shared ownership, so copies of this struct and every function made from it see one state,
    // and a source that outlives the struct still has valid counters.
    std::shared_ptr<State> state = std::make_shared<State>();

    WeatherSource::Fetch function() const {
        // Captures a copy of the pointer and not this object. The lambda is an ordinary function,
        // so the counting happens as soon as it is called, not when its task is awaited.
        return [state = state](Location location, WidgetDataContext, WeatherSource::Configuration, CancellationToken) {
            ++state->calls;
            state->locations.append(location);
            // A call beyond the script gets a failure of its own instead of taking from an empty
            // list, and its text differs from the sentence the tests expect, so an unplanned fetch
            // shows up.
            Result<WeatherData> answer = state->answers.isEmpty() ? failure(Error(QStringLiteral("no answer")))
                                                                  : state->answers.takeFirst();
            return answered(std::move(answer));
        };
    }
    // A static coroutine with a parameter by value: the answer lives in the coroutine's own frame.
    // Making the lambda itself the coroutine would tie its captures to the lambda's lifetime,
    // which may end before the task does.
    static QCoro::Task<Result<WeatherData>> answered(Result<WeatherData> answer) { co_return answer; }
};

// A location provider whose every fix fails.
class NoLocation final : public LocationProvider {
public:
    QCoro::Task<WidgetDataAuthorization> authorization() override { co_return WidgetDataAuthorization::denied; }
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() override { co_return WidgetDataAuthorization::denied; }
    QCoro::Task<std::optional<QString>> accuracy() override { co_return std::nullopt; }
    // This error's sentence is the "Location unavailable" that the timelines and the log test
    // expect.
    QCoro::Task<Result<Location>> currentLocation(CancellationToken) override {
        co_return failure(LocationError::unavailable().error());
    }
};

// One load within a timeline. The steps are written with designated initializers, which must
// follow the order of these members, so reordering them breaks the tables.
struct Step {
    // Seconds after t0. It may run backwards or below zero, as in the timeline about entries dated
    // after now.
    double at;
    // What the fetch answers if it is asked: a payload marked so, or (0) a failure.
    double answer = 0;
    // The result: a payload marked so, or (0) an error with this sentence.
    double expected = 0;
    QString expectedError = {};
    // A running total for the whole timeline, not the number of fetches in this step. An unchanged
    // total from one step to the next means the load was answered without asking.
    int fetchesSoFar = 0;
    // The default place snaps to 48.86, 2.36 on the 0.02 degree grid, so steps that leave it alone
    // stay in one cell.
    double latitude = 48.8566;
    double longitude = 2.3522;
    QString locale = QStringLiteral("de-DE");
    // Replaces the fixed place with the provider that fails, so latitude and longitude are then
    // ignored.
    bool locationFails = false;
};

// The steps run in order and build on each other through one cache, so a step's expectation
// depends on those before it.
struct Timeline {
    const char* name;
    std::vector<Step> steps;
    bool withCache = true;
};

// In the unit timeline, the second load stores payload 2 under the C tag over payload 1. The load
// in F at 30 s finds that tag unequal, fetches, fails, and is served payload 2 despite its unit.
TEST(WeatherSource, Timelines) {
    const QString noLocation = QStringLiteral("Location unavailable");
    // The limits are tested from both sides. A payload 1799 s old is served without a fetch and
    // one of 1800 s is not; a failure holds back at 299 s and no longer at 300 s; a payload of
    // 21600 s is too old even as a stale answer. In the stale timeline the load at 2000 s comes
    // 200 s after the failed fetch, so it serves payload 1 without asking.
    const Timeline timelines[] = {
        {"fresh until the maximum age",
         {{.at = 0, .answer = 1, .expected = 1, .fetchesSoFar = 1},
          {.at = 1799, .answer = 2, .expected = 1, .fetchesSoFar = 1},
          {.at = 1800, .answer = 2, .expected = 2, .fetchesSoFar = 2}}},
        {"held back until the retry delay, with the remembered sentence",
         {{.at = 0, .expectedError = failedSentence, .fetchesSoFar = 1},
          {.at = 299, .answer = 1, .expectedError = failedSentence, .fetchesSoFar = 1},
          {.at = 300, .answer = 1, .expected = 1, .fetchesSoFar = 2},
          {.at = 301, .expected = 1, .fetchesSoFar = 2}}},
        {"stale payload while younger than the stale age",
         {{.at = 0, .answer = 1, .expected = 1, .fetchesSoFar = 1},
          {.at = 1800, .expected = 1, .fetchesSoFar = 2},
          {.at = 2000, .answer = 3, .expected = 1, .fetchesSoFar = 2},
          {.at = 21600, .expectedError = failedSentence, .fetchesSoFar = 3}}},
        {"a unit change is another tag; a stale payload of the other unit still serves",
         {{.at = 0, .answer = 1, .expected = 1, .fetchesSoFar = 1, .locale = QStringLiteral("en-US")},
          {.at = 10, .answer = 2, .expected = 2, .fetchesSoFar = 2},
          {.at = 20, .expected = 2, .fetchesSoFar = 2},
          {.at = 30, .expected = 2, .fetchesSoFar = 3, .locale = QStringLiteral("en-US")}}},
        {"nearby fixes share a cell; another cell fetches and is not held back",
         {{.at = 0, .answer = 1, .expected = 1, .fetchesSoFar = 1},
          {.at = 10, .expected = 1, .fetchesSoFar = 1, .latitude = 48.8649, .longitude = 2.3599},
          {.at = 20, .expected = 1, .fetchesSoFar = 2, .latitude = 48.9},
          {.at = 30, .answer = 4, .expected = 4, .fetchesSoFar = 3, .latitude = 48.95}}},
        {"without a cache every load fetches and nothing is remembered",
         {{.at = 0, .answer = 1, .expected = 1, .fetchesSoFar = 1},
          {.at = 1, .answer = 2, .expected = 2, .fetchesSoFar = 2},
          {.at = 2, .expectedError = failedSentence, .fetchesSoFar = 3},
          {.at = 3, .answer = 4, .expected = 4, .fetchesSoFar = 4}},
         false},
        {"entries dated after now are neither fresh nor holding back, but may be stale",
         {{.at = 1000, .answer = 1, .expected = 1, .fetchesSoFar = 1},
          {.at = 0, .expected = 1, .fetchesSoFar = 2},
          {.at = -500, .answer = 3, .expected = 3, .fetchesSoFar = 3}}},
        {"no location: the stale payload, even a fresh one, else the provider's error",
         {{.at = 0, .expectedError = noLocation, .fetchesSoFar = 0, .locationFails = true},
          {.at = 10, .answer = 1, .expected = 1, .fetchesSoFar = 1},
          {.at = 20, .answer = 2, .expected = 1, .fetchesSoFar = 1, .locationFails = true},
          {.at = 21610, .answer = 2, .expectedError = noLocation, .fetchesSoFar = 1, .locationFails = true}}},
        {"a place beyond the poles or not finite is no location",
         {{.at = 0, .answer = 1, .expectedError = noLocation, .fetchesSoFar = 0, .latitude = 90.5},
          {.at = 1, .answer = 1, .expectedError = noLocation, .fetchesSoFar = 0, .longitude = qQNaN()}}},
    };
    for (const Timeline& timeline : timelines) {
        SCOPED_TRACE(timeline.name);
        // New for every timeline, so nothing remembered in one can leak into the next.
        const auto cache = std::make_shared<const MemoryCache>();
        CountingFetch fetch;
        for (const Step& step : timeline.steps) {
            SCOPED_TRACE(step.at);
            // Assigning replaces the whole list, so an answer left unused by the previous step
            // cannot be taken by this one. A step that should be served from the cache carries a
            // different marker where it has one, which would reveal an unwanted fetch.
            fetch.state->answers = {step.answer != 0 ? Result<WeatherData>(payloadMarked(step.answer))
                                                     : Result<WeatherData>(failure(Error(QStringLiteral("weather.unavailable"), failedSentence)))};
            std::shared_ptr<LocationProvider> location;
            if (step.locationFails) location = std::make_shared<NoLocation>();
            else location = std::make_shared<FixedLocation>(step.latitude, step.longitude);
            // A new source for each step: whatever carries over between loads must come from the
            // cache and not from the source object. Passing no cache is what makes each load of
            // that timeline fetch.
            const WeatherSource source(QStringLiteral("weather"), location, timeline.withCache ? cache : nullptr, {},
                                       std::nullopt, fetch.function());
            const Result<WeatherData> result = runTask(source.fetchWeather(contextAt(step.at, step.locale)));
            if (step.expected != 0) {
                // ASSERT leaves the whole test on failure, so later timelines do not run. The
                // streamed message is evaluated only then, when there is an error to read.
                ASSERT_TRUE(result.has_value()) << qPrintable(result.error().message);
                EXPECT_EQ(result->asOf, step.expected);
            } else {
                ASSERT_FALSE(result.has_value());
                EXPECT_EQ(result.error().message, step.expectedError);
            }
            // Checked after the result, because a right payload could also come from a fetch that
            // should not have happened.
            EXPECT_EQ(fetch.state->calls, step.fetchesSoFar);
        }
        if (!timeline.withCache) {
            EXPECT_FALSE(cache->data(QStringLiteral("weather-weather")));
            EXPECT_FALSE(cache->data(QStringLiteral("weather-weather-failure")));
        }
    }
}

// Looks at the entries themselves after a failure and a success, where the timelines look only at
// what a load returns.
TEST(WeatherSource, EntriesTagsAndTheFetchedLocation) {
    const auto cache = std::make_shared<const MemoryCache>();
    CountingFetch fetch;
    // The first load takes the failure and the second the payload marked 7.
    fetch.state->answers = {failure(Error(QStringLiteral("weather.unavailable"), failedSentence)), payloadMarked(7)};
    // The source's name differs from the place key given here, which lets the next checks show
    // that the cache keys are built from the place key and not from the name.
    const WeatherSource source(QStringLiteral("weatherAtHome"), std::make_shared<FixedLocation>(48.8566, 2.3522), cache,
                               {}, QStringLiteral("place-48.857,2.352"), fetch.function());
    EXPECT_EQ(source.payloadKey(), QStringLiteral("weather-place-48.857,2.352"));
    EXPECT_EQ(source.failureKey(), QStringLiteral("weather-place-48.857,2.352-failure"));

    EXPECT_FALSE(runTask(source.fetchWeather(contextAt(0))).has_value());
    const auto failed = cache->entry<QString>(source.failureKey());
    ASSERT_TRUE(failed.has_value());
    // The tag is the snapped place with three decimals and the unit: 48.8566 and 2.3522 become
    // 48.860 and 2.360.
    EXPECT_EQ(failed->tag, QStringLiteral("48.860,2.360,C"));
    EXPECT_EQ(failed->value, failedSentence);
    // The entry carries the context's moment and not the wall clock, so ages can be tested without
    // waiting.
    EXPECT_EQ(failed->storedAt, contextAt(0).now);

    // A success in another unit removes the failure entry whatever its tag.
    ASSERT_TRUE(runTask(source.fetchWeather(contextAt(10, QStringLiteral("en-US")))).has_value());
    EXPECT_FALSE(cache->data(source.failureKey()));
    const auto stored = cache->entry<WeatherData>(source.payloadKey());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->tag, QStringLiteral("48.860,2.360,F"));
    EXPECT_EQ(stored->value, payloadMarked(7));
    // The fetch is given the snapped place, never the provider's own.
    ASSERT_EQ(fetch.state->locations.size(), 2);
    // Compares within a few units of the last place, because multiples of 0.02 have no exact
    // binary form.
    EXPECT_DOUBLE_EQ(fetch.state->locations.at(0).latitude, 48.86);
    EXPECT_DOUBLE_EQ(fetch.state->locations.at(0).longitude, 2.36);

    // An entry without a tag is never fresh, but serves as the stale payload.
    cache->setEntry<WeatherData>(CacheEntry<WeatherData>{contextAt(20).now, std::nullopt, payloadMarked(9)},
                                 source.payloadKey());
    fetch.state->answers = {failure(Error(QStringLiteral("weather.unavailable"), failedSentence))};
    // The entry is just 10 s old, so its missing tag is the one reason to fetch. The fetch fails,
    // and the entry marked 9 is served in its place.
    const Result<WeatherData> stale = runTask(source.fetchWeather(contextAt(30)));
    ASSERT_TRUE(stale.has_value());
    EXPECT_EQ(stale->asOf, 9);
    // The third call proves that the untagged payload came as a stale answer and was not taken as
    // fresh.
    EXPECT_EQ(fetch.state->calls, 3);
}

// The cells and the tag text decide together whether two loads share an entry, so a change in
// either makes cached entries stop matching.
TEST(WeatherSource, GridAndLocationTag) {
    // Degrees go to the nearest multiple of 0.02, halves away from zero: 0.01 is half a step and
    // goes to 0.02, -0.01 to -0.02, while 0.0099 falls back to 0. The value -179.999 is 8999.95
    // steps below zero and becomes -180.
    const struct {
        double degrees;
        double snapped;
    } grid[] = {{0.01, 0.02}, {-0.01, -0.02}, {48.8566, 48.86}, {0.0099, 0.0}, {-179.999, -180.0}, {90, 90}};
    for (const auto& c : grid) EXPECT_DOUBLE_EQ(WeatherSource::snapped(c.degrees, 0.02), c.snapped) << c.degrees;

    Location snapped;
    snapped.latitude = 48.86;
    snapped.longitude = 2.34;
    // French writes decimals with a comma, but the tag keeps the point. The locale contributes the
    // unit and nothing else.
    EXPECT_EQ(WeatherSource::locationTag(snapped, QStringLiteral("fr-FR")), QStringLiteral("48.860,2.340,C"));
    EXPECT_EQ(WeatherSource::locationTag(snapped, QStringLiteral("en-US")), QStringLiteral("48.860,2.340,F"));
    snapped.latitude = -33.88;
    snapped.longitude = 151.2;
    // A negative degree keeps its sign and the decimals are padded to three, so 151.2 reads
    // 151.200.
    EXPECT_EQ(WeatherSource::locationTag(snapped, QStringLiteral("de-DE")), QStringLiteral("-33.880,151.200,C"));
}

TEST(WeatherSource, RedrawMomentsAreTheNextHourStartsWithinTheLimit) {
    // No cache and no fetch are given, as the redraw moments are worked out from the payload and
    // the moment passed in.
    const WeatherSource source(QStringLiteral("weather"), std::make_shared<FixedLocation>(0, 0), nullptr);
    const Instant now = Instant::fromSecondsSince1970(t0);
    WeatherData payload;
    // Hours from one before now to seven after; the one at now is left out, the one at 6 h in.
    for (int offset : {-1, 0, 1, 2, 3, 4, 5, 6, 7}) {
        WeatherHour hour;
        // Payload times are milliseconds since 1970 while Instant takes seconds, hence the factor
        // of 1000.
        hour.time = (t0 + offset * 3600.0) * 1000;
        payload.hours.append(hour);
    }
    QList<Instant> expected;
    // Strictly after now and up to six hours, the end included: offsets -1 and 0 are past or
    // present, and 7 lies beyond the limit.
    for (int offset = 1; offset <= 6; ++offset) expected.append(now.addingSeconds(offset * 3600.0));
    EXPECT_EQ(source.redrawMoments(payload, now), expected);
    // A payload without hours gives no moments instead of an error.
    EXPECT_TRUE(source.redrawMoments(WeatherData(), now).isEmpty());
    // The moments keep the payload's order.
    std::reverse(payload.hours.begin(), payload.hours.end());
    std::reverse(expected.begin(), expected.end());
    // The call with a whole context must agree with the one given the bare moment. Reversed hours
    // must come out reversed, so a sort added to the source would fail here.
    EXPECT_EQ(source.moments(payload, contextAt(0)), expected);
}

// Covers the answers that need no forecast: authorization, names, defaults, the descriptor and the
// refusal of actions.
TEST(WeatherSource, ProtocolAnswers) {
    const WeatherSource fixed(QStringLiteral("weatherAt1"), std::make_shared<FixedLocation>(1, 2), nullptr);
    // A fixed place needs no permission, so it counts as authorized from the start.
    EXPECT_EQ(runTask(fixed.authorization()), WidgetDataAuthorization::authorized);
    EXPECT_EQ(runTask(fixed.loadAuthorization()), WidgetDataAuthorization::authorized);
    const WeatherSource nowhere(QStringLiteral("weather"), std::make_shared<NoLocation>(), nullptr);
    // The provider's own answer is passed on, here the refusal.
    EXPECT_EQ(runTask(nowhere.requestAuthorization()), WidgetDataAuthorization::denied);
    EXPECT_EQ(fixed.cacheName(), QStringLiteral("weatherAt1"));
    EXPECT_EQ(fixed.configuration(), WeatherSource::Configuration());

    const WeatherData a = payloadMarked(1), b = payloadMarked(2);
    // Merging takes the second payload whole and keeps nothing of the first.
    EXPECT_EQ(fixed.merging(a, b, {}), b);
    // The payload is compared as it stands, its asOf included, so two loads that differ only in
    // their time count as different.
    EXPECT_EQ(fixed.comparable(a), a);
    EXPECT_FALSE(fixed.loadsParts());
    EXPECT_TRUE(fixed.partMaps().isEmpty());
    EXPECT_TRUE(fixed.changeNotifications().isEmpty());
    const std::optional<WidgetAction> refresh = WidgetAction::parse(QStringLiteral("weather.refresh:now"));
    ASSERT_TRUE(refresh.has_value());
    // The source offers no actions. The error must carry the action's full text, with the part
    // after the colon, so the caller can tell what was refused.
    const Result<void> action = runTask(fixed.perform(*refresh, contextAt(0), CancellationToken()));
    ASSERT_FALSE(action.has_value());
    EXPECT_EQ(action.error(), WidgetDataError::unsupportedAction(QStringLiteral("weather.refresh:now")).error());

    const WidgetDataDescriptor descriptor = fixed.descriptor();
    EXPECT_EQ(descriptor.title, QStringLiteral("Weather"));
    EXPECT_EQ(descriptor.schema, WeatherData::schema());
    // These counts change whenever a requirement or a note is added to the descriptor.
    EXPECT_EQ(descriptor.requirements.size(), 2);
    EXPECT_EQ(descriptor.notes.size(), 5);
    EXPECT_FALSE(descriptor.options.has_value());

    // Two remembered failures are equal exactly when their sentences are, and the description is
    // the sentence without anything added.
    EXPECT_EQ(WeatherError::recentFailure(QStringLiteral("x")), WeatherError::recentFailure(QStringLiteral("x")));
    EXPECT_NE(WeatherError::recentFailure(QStringLiteral("x")), WeatherError::recentFailure(QStringLiteral("y")));
    EXPECT_EQ(WeatherError::recentFailure(QStringLiteral("x")).errorDescription(), QStringLiteral("x"));
}

QByteArray berlinAnswer() {
    // The directory is a macro that has to expand to a string literal, so that it joins with the
    // file name at compile time.
    QFile file(QStringLiteral(WEATHER_FIXTURES_DIR "/open_meteo_berlin.json"));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one. If the file does not open, the answer is empty and the tests that use it fail
    // later too.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The fixture's current time, 14:15 CET, with a calendar in its zone.
WidgetDataContext berlinContext(double secondsAfter = 0) {
    // The base is 47700 s into its UTC day, which is 13:15, one hour behind the zone's clock.
    return WidgetDataContext(Instant::fromSecondsSince1970(1773148500 + secondsAfter),
                             WidgetCalendar(QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2),
                             QStringLiteral("de-DE"));
}

// A source with the real provider behind it, differing from normal use only in the address, the
// timeout and the configuration. The server has to outlive the loads, since its address is all the
// source knows of it.
WeatherSource loopbackSource(const LoopbackServer& server, std::shared_ptr<const WidgetDataCache> cache) {
    OpenMeteoSettings settings;
    settings.service.forecastAddress = server.url(QStringLiteral("/v1/forecast"));
    // Bounds a test in which the answer fails to come, such as one with a wrong route.
    settings.timeout = std::chrono::milliseconds(5000);
    WeatherSource::Configuration configuration;
    // The fixture holds two days past today.
    configuration.hours = 6;
    configuration.days = 2;
    // Both coordinates are already multiples of 0.02 (2626 and 671 steps), so snapping leaves them
    // as written and the request can be checked for the same digits.
    return WeatherSource(QStringLiteral("weather"), std::make_shared<FixedLocation>(52.52, 13.42), std::move(cache),
                         configuration, std::nullopt,
                         WeatherSource::fetchFromProvider(std::make_shared<OpenMeteoWeatherProvider>(settings)));
}

TEST(WeatherSource, LoadsFromTheForecastServiceOnceWhileFresh) {
    LoopbackServer server;
    server.setRoute(QStringLiteral("/v1/forecast"), {.body = berlinAnswer()});
    const auto cache = std::make_shared<const MemoryCache>();
    const WeatherSource source = loopbackSource(server, cache);

    // Goes through load, the entry that takes a cancellation token, where the timelines call
    // fetchWeather directly.
    const Result<WeatherData> first = runTask(source.load(berlinContext(), CancellationToken()));
    ASSERT_TRUE(first.has_value()) << qPrintable(first.error().message);
    EXPECT_EQ(first->unit, QStringLiteral("C"));
    // The sizes come from the configuration of six hours and two days.
    EXPECT_EQ(first->hours.size(), 6);
    EXPECT_EQ(first->days.size(), 2);
    EXPECT_EQ(first->attribution.name, QStringLiteral("Open-Meteo"));
    EXPECT_EQ(first->attribution.legalURL, openMeteoAttribution().legalPageURL);
    EXPECT_FALSE(first->attribution.logoLight.has_value());
    // The service was asked for the snapped place.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().at(0).target.contains(QStringLiteral("latitude=52.52")));
    EXPECT_TRUE(server.requests().at(0).target.contains(QStringLiteral("longitude=13.42")));

    const Result<WeatherData> second = runTask(source.load(berlinContext(60), CancellationToken()));
    ASSERT_TRUE(second.has_value());
    // Served from the cache after 60 s, far below the 1800 s limit. The whole payload must survive
    // being stored and read back, not just its asOf.
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(WeatherSource, ACancelledLoadEndsAtOnceAndWritesNothing) {
    LoopbackServer server;
    // A held route takes the request and keeps its answer back until releaseHeld, which gives the
    // test a load that is certainly in flight.
    server.setRoute(QStringLiteral("/v1/forecast"), {.body = berlinAnswer(), .held = true});
    const auto cache = std::make_shared<const MemoryCache>();
    const WeatherSource source = loopbackSource(server, cache);

    const CancellationToken token;
    // A QCoro task starts running when it is called, so the request goes out without anything
    // awaiting the task yet.
    QCoro::Task<Result<WeatherData>> load = source.load(berlinContext(), token);
    // Runs the event loop until the server has seen the request. Cancelling earlier would test a
    // load that had not reached the network.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, kEventWaitMs));
    token.cancel();
    // It ends while the answer is still held back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isReady(); }, kEventWaitMs));
    const Result<WeatherData> stopped = runTask(std::move(load));
    ASSERT_FALSE(stopped.has_value());
    // Cancellation has to stay recognisable as such and not turn into a weather failure, which
    // would be remembered.
    EXPECT_TRUE(stopped.error().isCancellation());
    server.releaseHeld();
    // Neither key may be written: a failure entry would block the next load for 300 s although the
    // service did nothing wrong.
    EXPECT_FALSE(cache->entry<WeatherData>(source.payloadKey()).has_value());
    EXPECT_FALSE(cache->entry<QString>(source.failureKey()).has_value());

    // The next load is not held back by a remembered failure.
    server.setRoute(QStringLiteral("/v1/forecast"), {.body = berlinAnswer()});
    // One second after the cancelled load, so this succeeds only if no failure was stored. The
    // route was set again without the hold first, or this load would wait as well.
    EXPECT_TRUE(runTask(source.load(berlinContext(1), CancellationToken())).has_value());
    EXPECT_TRUE(cache->entry<WeatherData>(source.payloadKey()).has_value());
}

// A 403 has its own sentence, apart from the one for an unavailable service, and that sentence
// must come back unchanged while the source holds back.
TEST(WeatherSource, ARefusalIsRememberedAsItsOwnSentence) {
    LoopbackServer server;
    // The body carries a coordinate on purpose, so that text copied from the answer into the error
    // or the cache would show in the comparisons.
    server.setRoute(QStringLiteral("/v1/forecast"), {.status = 403, .body = "{\"error\":true,\"reason\":\"52.52\"}"});
    const auto cache = std::make_shared<const MemoryCache>();
    const WeatherSource source = loopbackSource(server, cache);

    const Result<WeatherData> refused = runTask(source.fetchWeather(berlinContext()));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), WeatherError::serviceRefused().error());
    // One second before the retry delay ends, so the failure entry must still answer.
    const Result<WeatherData> held = runTask(source.fetchWeather(berlinContext(299)));
    ASSERT_FALSE(held.has_value());
    // The second error is of another kind than the first but carries the same sentence, so a
    // caller can tell a remembered failure from a new one.
    EXPECT_EQ(held.error(), WeatherError::recentFailure(WeatherError::serviceRefused().errorDescription()).error());
    EXPECT_EQ(server.requests().size(), 1);
    // The remembered text is the fixed sentence, nothing of the answer or the request.
    EXPECT_EQ(cache->entry<QString>(source.failureKey())->value, WeatherError::serviceRefused().errorDescription());
}

// Collects the lines of the "weather" category with their levels.
class WeatherLog {
public:
    // The message handler is global to the process, so one instance should live at a time. While
    // it does, messages of other categories are dropped and not passed on.
    WeatherLog() { previous_ = qInstallMessageHandler(&WeatherLog::handle); }
    ~WeatherLog() {
        qInstallMessageHandler(previous_);
        // The list outlives the object, so it is emptied here for the next instance to start
        // clean.
        lines().clear();
    }
    // Static because Qt's handler is a plain function pointer and cannot carry an object.
    static QStringList& lines() {
        static QStringList collected;
        return collected;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (QLatin1String(context.category) != QLatin1String("com.pellavin.widget.weather")) return;
        // Any level other than a warning is written as info, so the comparison tells just these
        // two apart.
        lines().append((type == QtWarningMsg ? QStringLiteral("warning ") : QStringLiteral("info ")) + message);
    }
    QtMessageHandler previous_;
};

// Five loads walk through the log's cases in turn: a failed fetch, a load held back, a good fetch,
// a cached answer and a load without a location. Each depends on the cache left by the one before.
TEST(WeatherSource, LogLinesCarryFixedSentencesAndLevels) {
    // Declared first so that it is destroyed last and stays installed while the server and the
    // sources are in use.
    const WeatherLog log;
    LoopbackServer server;
    server.setRoute(QStringLiteral("/v1/forecast"), {.status = 503, .body = "{\"reason\":\"52.52 secret\"}"});
    const auto cache = std::make_shared<const MemoryCache>();
    const WeatherSource source = loopbackSource(server, cache);
    EXPECT_FALSE(runTask(source.fetchWeather(berlinContext())).has_value());
    // The fraction is there to show how ages are written: 42.9 s is logged as 42, cut and not
    // rounded. The cached load at 310.5 s is 10.5 s after the fetch and logs 10.
    EXPECT_FALSE(runTask(source.fetchWeather(berlinContext(42.9))).has_value());
    server.setRoute(QStringLiteral("/v1/forecast"), {.body = berlinAnswer()});
    // Exactly 300 s after the failure, the first moment at which a fetch is tried again.
    EXPECT_TRUE(runTask(source.fetchWeather(berlinContext(300))).has_value());
    EXPECT_TRUE(runTask(source.fetchWeather(berlinContext(310.5))).has_value());
    // Shares the cache and the name of the first source, so it finds the payload stored 20 s
    // earlier and can serve it without a place, which the log reports as stale true.
    const WeatherSource nowhere(QStringLiteral("weather"), std::make_shared<NoLocation>(), cache);
    EXPECT_TRUE(runTask(nowhere.fetchWeather(berlinContext(320))).has_value());

    const QRegularExpression seconds(QStringLiteral("\\d+\\.\\d{3} seconds"));
    // A copy, since the last check needs the lines as they were logged.
    QStringList lines = log.lines();
    // Measured durations differ from run to run, so each becomes D before comparing. Ages are
    // whole seconds without decimals, so the pattern leaves them alone and they are compared
    // exactly.
    for (QString& line : lines) line.replace(seconds, QStringLiteral("D"));
    const QString unavailable = QStringLiteral("The weather service is unavailable. Try again later.");
    EXPECT_EQ(lines, (QStringList{
                         "info weather: location in D",
                         "warning weather: fetch failed: weather.unavailable: " + unavailable,
                         "info weather: location in D",
                         "warning weather: not retrying, failed 42 s ago: " + unavailable + "; stale false",
                         "info weather: location in D",
                         "info weather: fetched in D",
                         "info weather: location in D",
                         "info weather: cached, 10 s old",
                         "warning weather: no location after D: Location unavailable; stale true",
                     }));
    // Reads the untouched lines. The text 52.52 is both the latitude asked for and part of the
    // server's reason, so this one search catches a leak from either side.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QStringLiteral("52.52"))) << qPrintable(line);
}

}  // namespace weather_source_test
