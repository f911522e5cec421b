/*
 * Checks the path from a metric description to the readings a widget gets, first without a store
 * and then against a seeded one. The catalog tests settle which store type, unit, label and
 * percent factor belong to a metric. The point tests feed these into the conversion of statistics
 * and category samples, where bucket choice, scaling and rounding happen. The fixture tests run
 * the sample readers on store_ and compare query counts before and after a call, so they also fix
 * how often the store is asked. The last test covers the small lookups between unit and event
 * types.
 */
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include "platform/healthstore/model/health_errors.h"
#include "platform/healthstore/model/statistics.h"

#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::ObjectKind;
using healthstore::Unit;

// Walks the whole metric catalog, so a new metric is checked without a new test. Its identifier
// must be known to the store under the matching kind, its sum or average nature must agree with
// the store's aggregation, and its default unit must convert to the store's canonical one. A
// mismatch in the last would leave a metric that can be named but not read.
TEST(HealthStoreReadingCatalog, EveryMetricIsKnownToTheStoreWithAConvertibleUnit) {
    for (const HealthMetric& metric : HealthMetric::all()) {
        SCOPED_TRACE(metric.key.toStdString());
        const std::optional<healthstore::ObjectType> type = healthread::objectType(metric);
        ASSERT_TRUE(type.has_value()) << metric.identifier.toStdString();
        EXPECT_EQ(type->kind, metric.isQuantity() ? ObjectKind::quantity : ObjectKind::category);
        // Category metrics such as sleep carry no unit or aggregation, so the remaining checks
        // apply to quantities alone.
        if (!metric.isQuantity()) continue;
        const auto info = healthstore::quantityTypeInfo(metric.identifier);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->aggregation == healthstore::Aggregation::cumulative, metric.kind == HealthMetric::Kind::sum);
        const Unit canonical = *Unit::fromString(info->canonicalUnit);
        // The two locales stand for the two measurement systems, because the default unit may
        // differ between them, as distance does with mi and km.
        for (const char* locale : {"en-US", "de-DE"}) {
            const auto resolved = healthread::resolvedUnit(metric, std::nullopt, QString::fromLatin1(locale));
            ASSERT_TRUE(resolved.has_value()) << locale;
            EXPECT_TRUE(resolved->unit.converts(canonical)) << resolved->unit.unitString().toStdString();
        }
    }
    // A copy of a valid metric with one field changed isolates the identifier: first one the store
    // does not know, then one it knows as a category while the metric still says quantity. Both
    // must give no type, so the lookup compares the kind as well as the name.
    HealthMetric renamed = *HealthMetric::named(QStringLiteral("steps"));
    renamed.identifier = QStringLiteral("HKQuantityTypeIdentifierStepsOnTheMoon");
    EXPECT_FALSE(healthread::objectType(renamed).has_value());
    renamed.identifier = QStringLiteral("HKCategoryTypeIdentifierSleepAnalysis");
    EXPECT_FALSE(healthread::objectType(renamed).has_value());
}

// Pins the order of choice: a preferred unit wins if it fits the metric, otherwise the locale
// decides. Weight with lb under de-DE stays lb, while steps with km stay count because a length
// cannot express a count. The label is separate from the unit string, as count/min shown as bpm
// demonstrates, and en-GB gets km for distance rather than miles.
TEST(HealthStoreReadingCatalog, ResolvedUnitFollowsPreferenceThenMeasurementSystem) {
    struct Case {
        const char* metric;
        std::optional<QString> preferred;
        const char* locale;
        const char* unit;
        const char* label;
    };
    const Case cases[] = {
        {"distance", std::nullopt, "en-US", "mi", "mi"},
        {"distance", std::nullopt, "en-GB", "km", "km"},
        {"distance", std::nullopt, "de-DE", "km", "km"},
        {"distance", QStringLiteral("m"), "en-US", "m", "m"},
        {"weight", QStringLiteral("lb"), "de-DE", "lb", "lb"},
        {"steps", QStringLiteral("km"), "en-US", "count", "steps"},
        {"heartRate", std::nullopt, "en-US", "count/min", "bpm"},
    };
    for (const Case& c : cases) {
        // An empty optional means no preference and hands the choice to the locale.
        const std::optional<Unit> preferred = c.preferred ? Unit::fromString(*c.preferred) : std::nullopt;
        const auto resolved = healthread::resolvedUnit(*HealthMetric::named(QString::fromLatin1(c.metric)), preferred,
                                                       QString::fromLatin1(c.locale));
        ASSERT_TRUE(resolved.has_value()) << c.metric;
        EXPECT_EQ(resolved->unit.unitString(), QString::fromLatin1(c.unit)) << c.metric << " " << c.locale;
        EXPECT_EQ(resolved->label, QString::fromLatin1(c.label)) << c.metric << " " << c.locale;
    }
    // Sleep is a category, so there is no unit to resolve, yet its percent factor below is still
    // 1, which lets callers multiply without checking the kind first.
    EXPECT_FALSE(healthread::resolvedUnit(*HealthMetric::named(QStringLiteral("sleep")), std::nullopt, "en-US"));
    EXPECT_EQ(healthread::percentFactor(*HealthMetric::named(QStringLiteral("spo2"))), 100);
    EXPECT_EQ(healthread::percentFactor(*HealthMetric::named(QStringLiteral("weight"))), 1);
    EXPECT_EQ(healthread::percentFactor(*HealthMetric::named(QStringLiteral("sleep"))), 1);
}

// The statistics' start picks the bucket, and the point then carries the bucket's own start and
// day, not the time of the statistics. The metric decides whether average or sum becomes the
// value; if that one is missing there is no point, even when a minimum or the other figure is
// present.
TEST(HealthStoreReadingPoints, StatisticsBecomeThePointOfTheirBucket) {
    const WidgetCalendar calendar = health_time::calendarIn("Europe/Berlin");
    const Instant first = health_time::local(calendar, 2026, 5, 4);
    // Three daily buckets, 4 to 6 May, since the end of the range is exclusive: statistics
    // starting exactly at midnight on 7 May fall outside. The same range as one bucket takes
    // statistics from any start, even a day before the range.
    const HealthBuckets days(HealthBucket::day, {first, health_time::local(calendar, 2026, 5, 7)}, calendar);
    const HealthBuckets all(HealthBucket::all, {first, health_time::local(calendar, 2026, 5, 7)}, calendar);
    HealthMetric oxygen = *HealthMetric::named(QStringLiteral("spo2"));
    HealthMetric oneDecimal = oxygen;
    oneDecimal.decimals = 1;
    const HealthMetric steps = *HealthMetric::named(QStringLiteral("steps"));
    const Instant noon = health_time::local(calendar, 2026, 5, 5, 12);
    struct Case {
        const char* name;
        // Held by reference, so both bucket grids must outlive the table of cases.
        const HealthBuckets& buckets;
        HealthMetric metric;
        healthstore::Statistics statistics;
        std::optional<HealthPoint> point;
    };
    // Local midnight in Berlin, although the statistics in the cases start at noon; the expected
    // points use it because they are placed at the start of their bucket.
    const double may5 = health_time::local(calendar, 2026, 5, 5).millisecondsSince1970();
    const Case cases[] = {
        {"percent at one decimal", days, oneDecimal, {.start = noon, .average = 0.2346},
         HealthPoint{.start = may5, .day = "2026-05-05", .value = 23.5}},
        {"percent whole", days, oxygen, {.start = noon, .average = 0.2346, .minimum = 0.2, .maximum = 0.25},
         HealthPoint{.start = may5, .day = "2026-05-05", .value = 23, .min = 20, .max = 25}},
        {"no maximum", days, oxygen, {.start = noon, .average = 0.5, .minimum = 0.4},
         HealthPoint{.start = may5, .day = "2026-05-05", .value = 50, .min = 40}},
        {"average missing", days, oxygen, {.start = noon, .minimum = 0.4}, std::nullopt},
        {"sum missing", days, steps, {.start = noon, .average = 3}, std::nullopt},
        {"sum rounded half away", days, steps, {.start = noon, .sum = 2.5},
         HealthPoint{.start = may5, .day = "2026-05-05", .value = 3}},
        {"before the grid", days, steps, {.start = first.addingSeconds(-1), .sum = 4}, std::nullopt},
        {"after the grid", days, steps, {.start = health_time::local(calendar, 2026, 5, 7), .sum = 4}, std::nullopt},
        {"all takes the only bucket", all, steps, {.start = first.addingSeconds(-86400), .sum = 4},
         HealthPoint{.start = first.millisecondsSince1970(), .day = "2026-05-04", .value = 4}},
    };
    // The factor is applied before rounding: 0.2346 × 100 = 23.46, which gives 23.5 at one decimal
    // and 23 at none. Rounding first would turn 0.2346 into 0. A sum of 2.5 steps becomes 3, as
    // halves go away from zero.
    for (const Case& c : cases)
        EXPECT_EQ(HealthPoint::fromStatistics(c.statistics, c.buckets, c.metric, healthread::percentFactor(c.metric)),
                  c.point)
            << c.name;
}

// A category sample's value is its length in whole minutes, while its category number only selects
// the text. A length of zero or less gives no value but keeps the text; a number without a name
// keeps the value and has no text.
TEST(HealthStoreReadingPoints, CategorySampleLengthAndName) {
    const QMap<qint64, QString> names{{4, QStringLiteral("deep")}};
    struct Case {
        double seconds;
        qint64 value;
        std::optional<double> minutes;
        std::optional<QString> text;
    };
    // 90 seconds are 1.5 minutes and round to 2; 20 seconds round to 0, which is still a value and
    // differs from the missing one of an empty or reversed sample.
    const Case cases[] = {{90, 4, 2, QStringLiteral("deep")}, {20, 9, 0, std::nullopt}, {0, 4, std::nullopt, QStringLiteral("deep")},
                          {-30, 4, std::nullopt, QStringLiteral("deep")}};
    for (const Case& c : cases) {
        // 2.0625 seconds are exactly 2062.5 milliseconds, and binary floating point holds the
        // number without error, so the expected 2063 really tests the half.
        const Instant start = Instant::fromSecondsSince1970(2.0625);
        const HealthSample sample = HealthSample::fromCategory(
            {QStringLiteral("HKCategoryTypeIdentifierSleepAnalysis"), start, start.addingSeconds(c.seconds), c.value,
             QStringLiteral("Ring")},
            names);
        EXPECT_EQ(sample.start, 2063);
        EXPECT_EQ(sample.value, c.minutes) << c.seconds;
        EXPECT_EQ(sample.text, c.text) << c.seconds;
        EXPECT_EQ(sample.source, QStringLiteral("Ring"));
    }
    // Half a millisecond before 1970 becomes -1 rather than 0: halves round away from zero on the
    // negative side too.
    EXPECT_EQ(HealthSample::fromCategorySample({QString(), Instant::fromSecondsSince1970(-0.0005),
                                                Instant::fromSecondsSince1970(0), 0, QString()}, {})
                  .start,
              -1);
}

// Adds nothing to the shared fixture; it gives the store-backed tests a suite name of their own.
class HealthStoreReadingTest : public HealthReadingTest {};

TEST_F(HealthStoreReadingTest, SamplesNewestEndFirstScaledAndRounded) {
    const HealthMetric oxygen = metric("spo2");
    HealthMetric oneDecimal = oxygen;
    oneDecimal.decimals = 1;
    const QString type = oxygen.identifier;
    // The first sample lies four hours before the window that opens on 1 May at 12:00, so two of
    // the three remain. The third names no source and is expected back as Phone.
    seedSamples({quantityAt(type, local(2026, 5, 1, 8), local(2026, 5, 1, 8), 0.975, "Ring"),
                 quantityAt(type, local(2026, 5, 2, 8), local(2026, 5, 2, 8), 0.9625, "Watch"),
                 quantityAt(type, local(2026, 5, 3, 8), local(2026, 5, 3, 8), 0.94)});
    const auto unit = Unit::fromString(QStringLiteral("%"));
    const auto read = runTask(healthread::readSamples(oneDecimal, typeOf(oxygen), unit, local(2026, 5, 1, 12),
                                                      local(2026, 5, 4), 5, *store_, {}));
    ASSERT_TRUE(read.has_value()) << read.error().message.toStdString();
    ASSERT_EQ(read->size(), 2);
    // Newest comes first. The stored fraction 0.94 returns as 94.0, and 0.9625 becomes 96.25 and
    // then 96.3 at one decimal. Start and end are equal because the sample was seeded as a single
    // moment.
    EXPECT_EQ(read->at(0), (HealthSample{local(2026, 5, 3, 8).millisecondsSince1970(),
                                         local(2026, 5, 3, 8).millisecondsSince1970(), 94.0, std::nullopt, "Phone"}));
    EXPECT_EQ(read->at(1).value, 96.3);
    EXPECT_EQ(read->at(1).source, QStringLiteral("Watch"));

    // No start means no lower bound, so all three samples qualify and the limit of 1 alone cuts
    // the result.
    const auto limited = runTask(healthread::readSamples(oneDecimal, typeOf(oxygen), unit, std::nullopt,
                                                         local(2026, 5, 4), 1, *store_, {}));
    ASSERT_TRUE(limited.has_value());
    ASSERT_EQ(limited->size(), 1);
    const int before = queries("samples");
    // A quantity without a unit cannot be expressed as a number; the reader answers with an empty
    // list, not an error, and does not ask the store at all.
    const auto withoutUnit = runTask(healthread::readSamples(oxygen, typeOf(oxygen), std::nullopt, std::nullopt,
                                                             local(2026, 5, 4), 5, *store_, {}));
    ASSERT_TRUE(withoutUnit.has_value());
    EXPECT_TRUE(withoutUnit->isEmpty());
    EXPECT_EQ(queries("samples"), before);
}

// The search widens step by step so that a recent sample costs one query. The count in each case
// shows which step found it: half a day back in the first, 5 days in the second, 30 in the third,
// 100 in the fourth, which has no lower bound. With no sample at all the search also stops after
// four.
TEST_F(HealthStoreReadingTest, NewestSampleSearchesWiderWindowsThenEverything) {
    const HealthMetric weight = metric("weight");
    const auto kg = Unit::fromString(QStringLiteral("kg"));
    const Instant end = local(2026, 5, 10, 12);
    struct Case {
        const char* name;
        std::optional<double> daysBefore;
        int queries;
    };
    const Case cases[] = {{"today", 0.5, 1}, {"a week back", 5, 2}, {"a month back", 30, 3},
                          {"a hundred days back", 100, 4}, {"never", std::nullopt, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<healthstore::QuantitySample> samples;
        if (c.daysBefore) {
            const Instant at = end.addingSeconds(-*c.daysBefore * 86400);
            samples.append(quantityAt(weight.identifier, at, at, 71.25));
        }
        healthstore::Batch batch;
        batch.quantitySamples = samples;
        // Each pass relies on seed replacing the sample of the pass before. If the half-day-old
        // one stayed, the later cases would find it with their first query.
        seed(*store_, batch);
        const int before = queries("samples");
        const auto newest = runTask(healthread::findNewestSample(weight, typeOf(weight), kg, end, *store_, {}));
        ASSERT_TRUE(newest.has_value());
        EXPECT_EQ(newest->has_value(), c.daysBefore.has_value());
        // 71.25 kg rounds to 71.3 at the metric's own single decimal.
        if (*newest) EXPECT_EQ((*newest)->value, 71.3);
        EXPECT_EQ(queries("samples") - before, c.queries);
    }
}

TEST_F(HealthStoreReadingTest, StoreErrorsPassThrough) {
    store_->setForcedErrorForTesting(healthstore::HealthStore::ForcedError::databaseInaccessible);
    // A category metric needs no unit, so the empty unit passed below does not end the read early
    // and the store's error is reached.
    const HealthMetric sleep = metric("sleep");
    const auto read = runTask(healthread::findNewestSample(sleep, typeOf(sleep), std::nullopt, local(2026, 5, 10),
                                                           *store_, {}));
    ASSERT_FALSE(read.has_value());
    // The store's own error number must survive, because callers tell a locked store from other
    // failures by the error they receive.
    EXPECT_EQ(healthstore::errorNumber(read.error()), 6);
}

TEST(HealthStoreReadingAdapters, UnitsAndEvents) {
    const healthstore::ObjectType distance{ObjectKind::quantity, QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning")};
    const healthread::PreferredUnits units{{distance.identifier, *Unit::fromString(QStringLiteral("mi"))}};
    // Preferred units are keyed by type identifier; a type without an entry yields none, which
    // leaves the choice to the defaults. Events keep start, end and category value, while
    // identifier and source are dropped.
    EXPECT_EQ(healthread::lookUpUnit(distance, units)->unitString(), QStringLiteral("mi"));
    EXPECT_FALSE(healthread::lookUpUnit({ObjectKind::quantity, QStringLiteral("HKQuantityTypeIdentifierStepCount")}, units));
    EXPECT_TRUE(healthread::categoryEvents({}).isEmpty());
    const Instant at = Instant::fromSecondsSince1970(100);
    EXPECT_EQ(healthread::categoryEvents({{QString(), at, at.addingSeconds(60), 3, QString()}}),
              (QList<HealthEvent>{{at, at.addingSeconds(60), 3}}));
}

}  // namespace
