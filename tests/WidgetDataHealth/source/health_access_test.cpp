// Health access over a real store with the prompt answered in code, and the observation of its
// changes with a clock the test moves.
#include "WidgetDataHealth/reading/health_payload_types.h"
#include "WidgetDataHealth/source/health_source.h"
#include "platform/foundation/notification_bus.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"
#include "tests/support/event_wait.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using health_reading::HealthReadingTest;
using healthstore::ObjectType;
using healthstore::typeNamed;
using health_reading::sleepType;
using health_reading::stepType;

// Drives a `HealthSource` over a store opened by the test, through its access states, its choice
// of types to read and its change notices. Access calls go from the source to the store, whose
// prompt is a coroutine set by the test, and `runTask` runs each one to its result. For changes,
// the store's signal passes a throttle, then the handler runs, and a notice is posted after it.
// The throttle reads a clock supplied by the test, so intervals pass without waiting.
const QString energyType = QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned");
const QString routeType = QString::fromLatin1(ObjectType::workoutRouteIdentifier);

class HealthAccessTest : public HealthReadingTest {
protected:
    // A store opened with `false` begins at `notDetermined`, which the status tests build on. The
    // change test replaces it with one opened with `true`.
    void SetUp() override { store_ = openStore(false); }

    // Takes the store as a parameter so that a test can also pass one that failed to open.
    HealthSource sourceOver(healthstore::HealthStore& store, HealthOptions options = {}) const {
        // The empty deleter leaves ownership with the caller, so the store must outlive the source
        // and its copies.
        std::shared_ptr<healthstore::HealthStore> shared(&store, [](healthstore::HealthStore*) {});
        return HealthSource(QStringLiteral("health"), nullptr,
                            HealthSource::Configuration::make(10, 5, {}, true, 150, std::move(options)), std::move(shared));
    }
    HealthSource source() const { return sourceOver(*store_); }

    // The prompt answers `access` and notes what it was asked.
    void answerPrompt(healthstore::HealthAccess access) {
        // Records the requested types before answering, so a test can check both that the prompt
        // ran and what it asked for.
        store_->setAccessPrompt([this, access](QList<ObjectType> types) -> QCoro::Task<std::optional<healthstore::HealthAccess>> {
            prompted_.append(types);
            co_return access;
        });
    }

    // One entry for each prompt, so its size is the number of prompts.
    QList<QList<ObjectType>> prompted_;
};

TEST_F(HealthAccessTest, AnEmptySetIsAuthorizedWithoutAskingTheStore) {
    // No prompt is set yet, so this result cannot have come from one.
    EXPECT_EQ(runTask(source().authorization(QList<ObjectType>{})), WidgetDataAuthorization::authorized);
    answerPrompt(healthstore::HealthAccess::authorized);
    EXPECT_EQ(runTask(source().requestRead(QList<ObjectType>{})), WidgetDataAuthorization::authorized);
    // Neither call may reach the store, not even for a status.
    EXPECT_EQ(queries("requestStatus"), 0);
    EXPECT_TRUE(prompted_.isEmpty());
}

TEST_F(HealthAccessTest, AStoreThatCannotBeOpenedIsRestrictedEverywhere) {
    // A plain file takes the place of a parent directory in the database path, so the store cannot
    // create its file below it.
    QFile blocker(dir_.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    healthstore::HealthStore unavailable(dir_.filePath(QStringLiteral("blocker/HealthStore/health.sqlite")));
    ASSERT_FALSE(unavailable.isAvailable());
    const HealthSource restricted = sourceOver(unavailable);
    EXPECT_EQ(runTask(restricted.authorization()), WidgetDataAuthorization::restricted);
    EXPECT_EQ(runTask(restricted.loadAuthorization()), WidgetDataAuthorization::restricted);
    EXPECT_EQ(runTask(restricted.requestAuthorization()), WidgetDataAuthorization::restricted);
    // An empty set is otherwise authorized at once. Here it is restricted, so the store's
    // availability is checked first.
    EXPECT_EQ(runTask(restricted.authorization(QList<ObjectType>{})), WidgetDataAuthorization::restricted);
    bool handled = false;
    restricted.observeChanges(std::chrono::seconds(1), [&handled]() -> QCoro::Task<void> {
        handled = true;
        co_return;
    });
    // Raises the signal by hand, since this store cannot save anything that would cause it.
    Q_EMIT unavailable.changed({health_reading::stepType});
    // Lets queued work finish first. Without it, the check below could pass just because the
    // handler had not run yet.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(handled);
}

TEST_F(HealthAccessTest, TheRequestStatusMapsToTheAccessStateAndAnErrorCountsAsAuthorized) {
    const HealthSource health = source();
    EXPECT_EQ(runTask(health.authorization()), WidgetDataAuthorization::notDetermined);
    // A failed status query must not look like missing access, so the state moves from
    // `notDetermined` to `authorized` while the error is forced.
    store_->setForcedRequestStatusErrorForTesting(true);
    EXPECT_EQ(runTask(health.authorization()), WidgetDataAuthorization::authorized);
    store_->setForcedRequestStatusErrorForTesting(false);

    answerPrompt(healthstore::HealthAccess::denied);
    // Refused or not, every type has been asked: never `denied`.
    EXPECT_EQ(runTask(health.requestAuthorization()), WidgetDataAuthorization::authorized);
    ASSERT_EQ(prompted_.size(), 1);
    EXPECT_EQ(prompted_.first(), health.typesToRead());
}

TEST_F(HealthAccessTest, LoadAccessCountsATypeAskedBeforeButNeverTheRouteType) {
    // The flag is asked of the class and not of one source, so the test first makes sure it starts
    // out unset.
    ASSERT_FALSE(HealthSource::readAccessSeen());
    const HealthSource health = source();
    answerPrompt(healthstore::HealthAccess::authorized);
    EXPECT_EQ(runTask(health.requestRead({typeNamed(routeType)})), WidgetDataAuthorization::authorized);
    EXPECT_EQ(runTask(health.loadAuthorization()), WidgetDataAuthorization::notDetermined);
    EXPECT_FALSE(HealthSource::readAccessSeen());

    EXPECT_EQ(runTask(health.requestRead({typeNamed(energyType)})), WidgetDataAuthorization::authorized);
    // Most types are still unasked, so the full check stays at `notDetermined`, while the load
    // check is satisfied by this single type.
    EXPECT_EQ(runTask(health.authorization()), WidgetDataAuthorization::notDetermined);
    EXPECT_EQ(runTask(health.loadAuthorization()), WidgetDataAuthorization::authorized);
    EXPECT_TRUE(HealthSource::readAccessSeen());
    // Seen once: no type-by-type check any more.
    const int asked = queries("requestStatus");
    EXPECT_EQ(runTask(health.loadAuthorization()), WidgetDataAuthorization::authorized);
    // Exactly one more status query: the overall one.
    EXPECT_EQ(queries("requestStatus"), asked + 1);
}

TEST_F(HealthAccessTest, TheOptionsAddTheirMetricsAndTheProfileTheSixCharacteristics) {
    HealthOptions options;
    HealthSeriesQuery steps;
    // A query accepts this name for the step metric, while the field ids in the next test do not.
    steps.metric = QStringLiteral("steps");
    HealthSeriesQuery weight;
    weight.metric = QStringLiteral("bodyMass");
    HealthSeriesQuery unknown;
    unknown.metric = QStringLiteral("noSuchMetric");
    options.series = {{QStringLiteral("a"), steps}, {QStringLiteral("b"), steps}, {QStringLiteral("c"), weight},
                      {QStringLiteral("d"), unknown}};
    // Four series give two types: the repeated steps collapse in the set, and the unknown metric
    // adds nothing.
    EXPECT_EQ(HealthSource::optionReadTypes(options.series, false),
              (QSet<ObjectType>{typeNamed(stepType), typeNamed(QStringLiteral("HKQuantityTypeIdentifierBodyMass"))}));
    const QSet<ObjectType> profile = HealthSource::optionReadTypes({}, true);
    EXPECT_EQ(profile.size(), 6);
    for (const ObjectType& type : profile) EXPECT_EQ(type.kind, healthstore::ObjectKind::characteristic);

    options.profile = true;
    const QList<ObjectType> types = source().withOptions(options).typesToRead();
    // The payload's own types stay in front and in their order, and the types from the options are
    // appended.
    EXPECT_EQ(types.mid(0, healthread::payloadTypes().size()), healthread::payloadTypes());
    EXPECT_EQ(types.size(), healthread::payloadTypes().size() + 1 + 6);  // steps are read already
}

TEST_F(HealthAccessTest, FieldIdsGiveTheWorkoutTypeAndExactCatalogKeysOnly) {
    // `health.steps` is dropped because only the exact key `stepCount` counts. Ids with another
    // prefix and unknown keys are dropped without an error.
    EXPECT_EQ(HealthSource::fieldReadTypes({QStringLiteral("health.workouts"), QStringLiteral("health.stepCount"),
                                            QStringLiteral("calendar.events"), QStringLiteral("health.noSuchKey"),
                                            QStringLiteral("health.steps"), QStringLiteral("health.sleepAnalysis")}),
              (QSet<ObjectType>{typeNamed(QString::fromLatin1(ObjectType::workoutIdentifier)), typeNamed(stepType),
                                typeNamed(sleepType)}));
}

TEST_F(HealthAccessTest, ChangesWithinTheIntervalFireOnceAndLaterOnesFireAgain) {
    store_ = openStore(true);
    // Shared, so the copy held by the clock lambda sees each step the test makes.
    auto now = std::make_shared<ContinuousClock::Duration>(std::chrono::seconds(100));
    int handled = 0;
    int posted = 0;
    QObject receiver;
    NotificationBus::instance().observe(QStringLiteral("WidgetDataHealthDidChange"), &receiver,
                                        [&posted](const QVariantMap&) { ++posted; });
    // The source is a temporary and is gone after this statement, yet later changes must still
    // reach the handler.
    source().observeChanges(std::chrono::seconds(60), [&handled, &posted]() -> QCoro::Task<void> {
        // The notice comes after the handler.
        EXPECT_EQ(posted, handled);
        ++handled;
        co_return;
    }, [now] { return *now; });
    QSignalSpy changes(store_.get(), &healthstore::HealthStore::changed);

    const auto saveSteps = [this](const char* start) {
        seedSamples({healthstore::quantity(stepType, start, start, 100),
                     healthstore::quantity(energyType, start, start, 10)});
    };
    // Steps and energy in one change: two observers report, one fires.
    saveSteps("2026-06-05T08:00:00+02:00");
    // The signal arrives through the event loop, so the test waits for the count before it lets
    // the queued handler finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 1; }, kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(posted, 1);

    *now += std::chrono::seconds(59);
    saveSteps("2026-06-05T09:00:00+02:00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }, kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    // Only 59 of the 60 seconds have passed since the first firing, so this change is dropped.
    EXPECT_EQ(handled, 1);

    *now += std::chrono::seconds(60);
    saveSteps("2026-06-05T10:00:00+02:00");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 3; }, kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    // The clock read 100, 159 and 219. The last is 119 seconds after the firing at 100, so it
    // fires.
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(posted, 2);
}

TEST(HealthSourceThrottle, TheFirstOfABurstFiresAndMovesLast) {
    ContinuousClock::Duration now = std::chrono::seconds(10);
    HealthSource::Throttle throttle(std::chrono::seconds(5), [&now] { return now; });
    // The first call fires at once, with no interval to wait out.
    EXPECT_TRUE(throttle.shouldFire());
    now += std::chrono::seconds(4);
    EXPECT_FALSE(throttle.shouldFire());
    now += std::chrono::seconds(1);  // 5 s after the firing, not after the dropped one
    EXPECT_TRUE(throttle.shouldFire());
    // The firing just before moved the mark to the same instant, so a second call there is
    // dropped.
    EXPECT_FALSE(throttle.shouldFire());
}

}  // namespace
