// The hub: its sources and copies, access states, actions, and the three ways to get data.
#include "WidgetDataKit/data_hub.h"

#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace data_hub_test {

using namespace std::chrono_literals;

namespace {

// A fixed time, 2026-01-15 13:40 UTC, so that the moments of a snapshot can be compared exactly.
const Instant now = Instant::fromSecondsSince1970(1'768'484'400);

WidgetDataContext context() { return WidgetDataContext(now, WidgetCalendar(), QStringLiteral("en-US")); }

// The list is shared with the callback inside the hub, so a test can read the lines after the hub
// has written them.
struct Hub {
    WidgetDataHub hub;
    std::shared_ptr<QStringList> diagnostics;
};

// The limit of ten seconds is long enough for the fakes that answer at once; a test about the time
// limit passes a short one.
Hub hubOf(const QList<Fake>& fakes, ContinuousClock::Duration limit = 10s) {
    auto lines = std::make_shared<QStringList>();
    QList<AnyWidgetDataSource> sources;
    for (const Fake& fake : fakes) sources.append(fake.source);
    // The callback holds its own pointer to the list, so the list outlives this function, and a
    // test that keeps only the hub can still load.
    return Hub{WidgetDataHub(sources, TimelinePolicy({}, 86400, false, 18), limit,
                             [lines](const QString& line) { lines->append(line); }),
               lines};
}

Fake fake(const QString& key, FakeOptions options = {}) {
    // The key given here replaces one set in the options. An empty payload becomes {"name": key},
    // so sources can be told apart in a snapshot.
    options.key = key;
    if (options.payload.isEmpty()) options.payload = {{"name", key}};
    return makeFake(std::move(options));
}

TEST(DataHubDeathTest, BadOrRepeatedKeysStopTheProgram) {
    // In this style the child process runs the test program afresh up to the statement and is not
    // simply forked from a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two keys may not be equal even when case is ignored. A key must not be empty, begin with a
    // digit, or hold a hyphen or a letter beyond ASCII.
    const QStringList badSets[] = {
        {"calendar", "Calendar"}, {"calendar", "calendar"}, {"cal-endar"}, {"1calendar"}, {""}, {"calendär"}};
    for (const QStringList& keys : badSets) {
        SCOPED_TRACE(keys.join(", ").toStdString());
        // The fakes are made inside the statement, so the hub is built only in the child. The
        // empty pattern accepts whatever it prints, and only the death counts.
        EXPECT_DEATH(
            {
                QList<Fake> fakes;
                for (const QString& key : keys) fakes.append(fake(key));
                hubOf(fakes);
            },
            "");
    }
}

TEST(DataHub, QueriesAndCopies) {
    // Two of these sources name SpecialDaysChanged. The hub lists it once, at the place where it
    // first occurs.
    const Fake calendar = fake("calendar", {.notifications = {"EventStoreChanged", "SpecialDaysChanged"}});
    const Fake weather = fake("weather");
    const Fake specialDays = fake("specialDays", {.notifications = {"SpecialDaysChanged", "Other"}});
    const WidgetDataHub hub = hubOf({calendar, weather, specialDays}).hub;

    EXPECT_EQ(hub.keys(), (QStringList{"calendar", "weather", "specialDays"}));
    ASSERT_TRUE(hub.source("weather").has_value());
    EXPECT_EQ(hub.source("weather")->key(), "weather");
    // Lookup respects case, even though a hub refuses two keys that differ only in case.
    EXPECT_FALSE(hub.source("Weather").has_value());
    EXPECT_EQ(hub.changeNotifications(), (QStringList{"EventStoreChanged", "SpecialDaysChanged", "Other"}));

    // The hub's order, not the given one; unknown keys ignored; the settings kept.
    const WidgetDataHub restricted = hub.restricted({"specialDays", "nothing", "calendar"});
    EXPECT_EQ(restricted.keys(), (QStringList{"calendar", "specialDays"}));
    EXPECT_EQ(restricted.loadTimeout, hub.loadTimeout);
    EXPECT_EQ(restricted.timeline, hub.timeline);

    const WidgetDataHub none = hub.restricted({});
    EXPECT_TRUE(none.keys().isEmpty());
    // A hub without sources still gives a complete snapshot whose JSON is an empty object, so
    // callers need no special case.
    const WidgetDataSnapshot empty = runTask(none.snapshot(context()));
    EXPECT_EQ(empty.json, "{}");
    EXPECT_TRUE(empty.statuses.isEmpty());
    EXPECT_TRUE(empty.errors.isEmpty());
    EXPECT_TRUE(empty.fingerprints.isEmpty());

    // Replaced in place; a source with an unknown key is not added.
    const Fake newWeather = fake("weather", {.payload = {{"temp", 3}}});
    // The result is a new hub and the old one keeps its source. The key order would look the same
    // either way, so the load counters show which source is asked.
    const WidgetDataHub replaced = hub.replacing(newWeather.source);
    EXPECT_EQ(replaced.keys(), hub.keys());
    runTask(replaced.snapshot(context()));
    EXPECT_EQ(newWeather.counters->loads, 1);
    EXPECT_EQ(weather.counters->loads, 0);
    EXPECT_EQ(hub.replacing(fake("photos").source).keys(), hub.keys());
}

TEST(DataHub, AccessStatesAndRequests) {
    const Fake calendar = fake("calendar", {.access = WidgetDataAuthorization::denied, .title = "Calendar"});
    const Fake device = fake("device", {.title = "Device"});
    const WidgetDataHub hub = hubOf({calendar, device}).hub;
    EXPECT_EQ(runTask(hub.authorizations()),
              (QList<SourceAuthorization>{{"calendar", "Calendar", WidgetDataAuthorization::denied},
                                          {"device", "Device", WidgetDataAuthorization::authorized}}));
    // The answer is the state after the request, not the denied state listed before.
    EXPECT_EQ(runTask(hub.requestAuthorization("calendar")), WidgetDataAuthorization::authorized);
    // An unknown key gives no value, which keeps it apart from a source that was denied.
    EXPECT_EQ(runTask(hub.requestAuthorization("photos")), std::nullopt);
}

TEST(DataHub, ActionsGoToTheSourceTheyName) {
    const Fake reminders = fake("reminders");
    const WidgetDataHub hub = hubOf({reminders}).hub;
    // The count of performed actions runs on from row to row, because one fake serves them all:
    // the third row makes it 1 and the failing fourth 2. An action that names no source, or an
    // unknown one, answers false without an error, while an error from the source itself is passed
    // on.
    const struct {
        QString action;
        Result<bool> expected;
        int performs;
    } cases[] = {
        {"toggle:1", false, 0},
        {"photos.next", false, 0},
        {"reminders.toggle:1", true, 1},
        {"reminders.fail:x", failure(WidgetDataError::invalidArgument("reminders.fail:x").error()), 2},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.action.toStdString());
        const auto action = WidgetAction::parse(testCase.action);
        ASSERT_TRUE(action.has_value());
        EXPECT_EQ(runTask(hub.perform(*action, context())), testCase.expected);
        EXPECT_EQ(reminders.counters->performs, testCase.performs);
    }
}

TEST(DataHub, SnapshotHasOneEntryPerSourceWhateverItsOutcome) {
    const Fake ok = fake("ok", {.payload = {{"value", 1}}, .moments = {now.addingSeconds(300)}});
    const Fake denied = fake("denied", {.access = WidgetDataAuthorization::denied});
    const Fake undecided = fake("undecided", {.access = WidgetDataAuthorization::notDetermined});
    const Fake failing = fake("failing", {.load = FakeOptions::Load::fails});
    const Fake hanging = fake("hanging", {.load = FakeOptions::Load::hangs});
    // The hanging source never answers by itself, so this short limit decides how long the
    // snapshot takes.
    const Hub hub = hubOf({ok, denied, undecided, failing, hanging}, 50ms);

    const WidgetDataSnapshot snapshot = runTask(hub.hub.snapshot(context()));
    // The same limit in seconds: 50 ms is 0.05.
    const QString timedOut = WidgetDataError::timedOut(0.05).errorDescription();
    // The entries are sorted by key, not in hub order. A failed source has its error text beside
    // the status; a source without access has the status alone.
    EXPECT_EQ(snapshot.json,
              QStringLiteral(R"({"denied":{"status":"denied"},"failing":{"error":"Not found: failing","status":"failed"},)"
                             R"("hanging":{"error":"%1","status":"failed"},"ok":{"status":"ok","value":1},)"
                             R"("undecided":{"status":"notDetermined"}})")
                  .arg(timedOut));
    // The context's own time comes first, followed by the moment that the good source asked for.
    EXPECT_EQ(snapshot.moments, (QList<Instant>{now, now.addingSeconds(300)}));
    // A source without access is never loaded.
    EXPECT_EQ(denied.counters->loads, 0);
    EXPECT_EQ(undecided.counters->loads, 0);
    // Only real failures are reported. Missing access is an ordinary state and leaves no line.
    EXPECT_EQ(*hub.diagnostics,
              (QStringList{"failing failed to load: Not found: failing", "hanging failed to load: " + timedOut}));
    // The snapshot goes on once the limit has passed, so the load may notice its cancellation a
    // little later. Waiting first and comparing afterwards also catches a second cancellation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hanging.counters->cancelledLoads > 0; }, kEventWaitMs));
    EXPECT_EQ(hanging.counters->cancelledLoads, 1);
}

TEST(DataHub, CancellingTheSnapshotEndsItsLoadsWithoutDiagnostics) {
    const Fake ok = fake("ok");
    const Fake hanging = fake("hanging", {.load = FakeOptions::Load::hangs});
    // With the default limit of ten seconds, the cancellation after 20 ms comes first, so the
    // error can't be a timeout.
    const Hub hub = hubOf({ok, hanging});
    const CancellationToken token;
    // Copies of a token share one state, so cancelling the timer's copy reaches the snapshot that
    // was given the other.
    QTimer::singleShot(20ms, [token] { token.cancel(); });
    const WidgetDataSnapshot snapshot = runTask(hub.hub.snapshot(context(), token));
    // A load that ended before the cancellation keeps its result; only the one still running
    // becomes a failure.
    EXPECT_EQ(snapshot.statuses.value("ok"), WidgetDataStatus::ok);
    EXPECT_EQ(snapshot.statuses.value("hanging"), WidgetDataStatus::failed);
    EXPECT_EQ(snapshot.errors.value("hanging"), cancellationError().message);
    EXPECT_TRUE(hub.diagnostics->isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hanging.counters->cancelledLoads > 0; }, kEventWaitMs));
    EXPECT_EQ(hanging.counters->cancelledLoads, 1);
}

TEST(DataHub, SamplesNeedNoLoadAndNoAccess) {
    const Fake denied = fake("calendar", {.access = WidgetDataAuthorization::denied, .payload = {{"events", 2}}});
    const WidgetDataHub hub = hubOf({denied}).hub;
    // Samples come without a task to wait for. The denied source shows the status ok, as its
    // access is never asked for.
    const WidgetDataSnapshot snapshot = hub.sampleSnapshot(context());
    EXPECT_EQ(snapshot.json, R"({"calendar":{"events":2,"status":"ok"}})");
    EXPECT_EQ(denied.counters->loads, 0);
    EXPECT_EQ(denied.counters->authorizations, 0);
}

TEST(DataHub, PartialLoadsMergeIntoAGoodPreviousResultOnly) {
    const Fake health = fake("health", {.payload = {{"steps", 100}, {"sleep", 7}}, .loadsParts = true});
    const WidgetDataHub hub = hubOf({health}).hub;
    const AnyWidgetDataSource source = health.source;

    // With no previous result the answer holds just the requested part, though the source also has
    // sleep.
    const SourceResult first = runTask(hub.loadPartial(source, {"steps"}, std::nullopt, context()));
    EXPECT_EQ(first.payload->toJson(), (QJsonObject{{"steps", 100}}));

    // The earlier result supplies steps and the new load supplies sleep; the merge counter shows
    // that the two were joined and that steps was not loaded again.
    const SourceResult merged = runTask(hub.loadPartial(source, {"sleep"}, first, context()));
    EXPECT_EQ(merged.payload->toJson(), (QJsonObject{{"steps", 100}, {"sleep", 7}}));
    EXPECT_EQ(health.counters->merges, 1);

    // A previous result without a payload, or of another type, is not merged.
    const SourceResult skipped = SourceResult::skipped("health", WidgetDataStatus::denied);
    const SourceResult unmerged = runTask(hub.loadPartial(source, {"sleep"}, skipped, context()));
    EXPECT_EQ(unmerged.payload->toJson(), (QJsonObject{{"sleep", 7}}));
    EXPECT_EQ(health.counters->merges, 1);
}

TEST(DataHub, LoadingStartsEveryWholeLoadUnlessLazy) {
    const Fake a = fake("a");
    const Fake b = fake("b");
    const WidgetDataHub hub = hubOf({a, b}).hub;

    // A lazy loading starts nothing until a snapshot names what it needs, so the counters are
    // still zero here.
    const auto lazy = hub.loading(context(), true);
    EXPECT_EQ(a.counters->loads + b.counters->loads, 0);
    const auto loaded = runTask(lazy->snapshot({"a"}));
    EXPECT_EQ(loaded.loaded, QSet<QString>{"a"});
    EXPECT_EQ(a.counters->loads, 1);
    EXPECT_EQ(b.counters->loads, 0);

    // A new loading shares nothing with the one before, so source a is loaded a second time and b
    // for the first.
    const auto eager = hub.loading(context(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.counters->loads > 1 && b.counters->loads > 0; }, kEventWaitMs));
    EXPECT_EQ(a.counters->loads, 2);
    EXPECT_EQ(b.counters->loads, 1);
    // The snapshot takes the loads that are already there.
    const WidgetDataSnapshot snapshot = runTask(eager->snapshot());
    EXPECT_EQ(snapshot.json, R"({"a":{"name":"a","status":"ok"},"b":{"name":"b","status":"ok"}})");
    // Two loads of a and one of b make three, the same as before the snapshot.
    EXPECT_EQ(a.counters->loads + b.counters->loads, 3);
}

}  // namespace

}  // namespace data_hub_test
