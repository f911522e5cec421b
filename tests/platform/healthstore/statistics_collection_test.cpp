// Statistics collections: intervals stepped in the caller's calendar, sums shared among the
// intervals a sample spans, discrete values in the interval of their start, empty intervals left
// out.
#include "health_store_fixture.h"

#include <QTimeZone>

namespace healthstore {
namespace {

using HealthStoreCollections = HealthStoreTest;

// A default QCalendar is the Gregorian one, so the zone is what moves the day boundaries from test
// to test.
WidgetCalendar calendarIn(const char* zone) { return WidgetCalendar(QCalendar(), QTimeZone(QByteArray(zone)), 2); }

// Goes from the wall clock to an instant through the zone's own rules. Berlin's midnight of 29
// March 2026 is 23:00 UTC the day before, that of 30 March is 22:00 UTC, and the 23 hours between
// them are what the tests rely on.
Instant localMidnight(const char* zone, int year, int month, int day) {
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone(QByteArray(zone))));
}

// One step an hour, every hour, between two instants.
Batch hourlySteps(Instant from, Instant to) {
    Batch batch;
    // The loop counts elapsed seconds, not clock hours, so the number of steps equals the real
    // hours in between: 71 for the three Berlin days around the March change, 73 for October.
    for (double at = from.secondsSince1970; at < to.secondsSince1970; at += 3600)
        batch.quantitySamples.append(QuantitySample{stepType, Instant{at}, Instant{at + 3600}, 1, "Phone"});
    return batch;
}

// Asks for one-day intervals counted from the anchor in the calendar of the zone. A failed query
// is reported here and comes back as an empty list, so the caller's check of the size ends the
// test before an entry is read.
QList<Statistics> dailySums(HealthStore& store, const char* zone, Instant anchor, SamplePredicate predicate) {
    const auto answer = runTask(store.statisticsCollection(
        CollectionQuery{StatisticsQuery{stepType, predicate, StatisticsOption::cumulativeSum, {}}, anchor,
                        IntervalComponents{0, 0, 1, 0}, calendarIn(zone)},
        CancellationToken()));
    // The message is read just when there is no value, because error() may not be called on an
    // answer that holds one.
    EXPECT_TRUE(answer.has_value()) << (answer ? "" : answer.error().message.toStdString());
    return answer.value_or(QList<Statistics>());
}

TEST_F(HealthStoreCollections, DaysAcrossBothBerlinChangesHave23And25Hours) {
    const auto store = openStore();
    // The change day sits in the middle of three days, with a plain 24-hour day on either side. An
    // error in stepping over the change would therefore also show in the start of the day after.
    const struct {
        int month, changeDay;
        double changeHours;
    } cases[] = {{3, 29, 23}, {10, 25, 25}};
    for (const auto& each : cases) {
        const Instant first = localMidnight("Europe/Berlin", 2026, each.month, each.changeDay - 1);
        const Instant last = localMidnight("Europe/Berlin", 2026, each.month, each.changeDay + 2);
        seed(*store, hourlySteps(first, last), QStringLiteral("month %1").arg(each.month));
        // Both months are seeded into the same store, so the window holds the query to the three
        // days of its own case.
        const QList<Statistics> days = dailySums(*store, "Europe/Berlin", first, SamplePredicate{first, last, false});
        ASSERT_EQ(days.size(), 3) << each.month;
        const double expected[] = {24, each.changeHours, 24};
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(days.at(index).start, localMidnight("Europe/Berlin", 2026, each.month, each.changeDay - 1 + index));
            // The length is elapsed time between two local midnights: 23 * 3600 = 82800 s in
            // March, 25 * 3600 = 90000 s in October.
            EXPECT_DOUBLE_EQ(days.at(index).end.secondsSince(days.at(index).start), expected[index] * 3600);
            EXPECT_DOUBLE_EQ(*days.at(index).sum, expected[index]) << each.month << " day " << index;
        }
    }
}

TEST_F(HealthStoreCollections, KolkataDaysShareASampleSpanningMidnightAndLeaveEmptyDaysOut) {
    const auto store = openStore();
    Batch batch;
    // 18:00–19:00 UTC is 23:30–00:30 in Kolkata: half to each day. Nothing on 3 and 4 June.
    batch.quantitySamples = {QuantitySample{stepType, at("2026-06-01T18:00:00Z"), at("2026-06-01T19:00:00Z"), 60, "Phone"},
                             QuantitySample{stepType, at("2026-06-05T06:00:00Z"), at("2026-06-05T06:00:00Z"), 5, "Phone"}};
    seed(*store, batch);
    const Instant anchor = localMidnight("Asia/Kolkata", 2026, 6, 1);
    // An empty predicate sets no window, so what is returned depends on the samples and the anchor
    // alone.
    const QList<Statistics> days = dailySums(*store, "Asia/Kolkata", anchor, SamplePredicate{});
    // Five calendar days are spanned but three entries come back, so an index is not a day number:
    // index 2 is 5 June.
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days.at(0).start, anchor);
    EXPECT_DOUBLE_EQ(*days.at(0).sum, 30);
    EXPECT_EQ(days.at(1).start, localMidnight("Asia/Kolkata", 2026, 6, 2));
    // The share follows the time spent in the interval: 30 of 60 minutes, so 60 * 0.5 = 30.
    EXPECT_DOUBLE_EQ(*days.at(1).sum, 30);
    EXPECT_EQ(days.at(2).start, localMidnight("Asia/Kolkata", 2026, 6, 5));
    EXPECT_DOUBLE_EQ(*days.at(2).sum, 5);

    // The predicate's window cuts the shares too: from midnight on, only the second half counts.
    const QList<Statistics> fromSecond =
        dailySums(*store, "Asia/Kolkata", anchor, SamplePredicate{localMidnight("Asia/Kolkata", 2026, 6, 2), std::nullopt, false});
    // The long sample begins before the window but reaches into it, so it still matches and is cut
    // at midnight. 1 June is left with nothing and drops out; 2 and 5 June remain.
    ASSERT_EQ(fromSecond.size(), 2);
    EXPECT_DOUBLE_EQ(*fromSecond.at(0).sum, 30);
}

TEST_F(HealthStoreCollections, DiscreteValuesGoToTheIntervalOfTheirStart) {
    const auto store = openStore();
    Batch batch;
    // The first sample runs from 23:50 to 00:10 in Berlin. A heart rate is a reading and not an
    // amount, so it is not split but counts whole for 1 June, where it starts.
    batch.quantitySamples = {quantity(heartRateType, "2026-06-01T23:50:00+02:00", "2026-06-02T00:10:00+02:00", 60),
                             quantity(heartRateType, "2026-06-02T09:00:00+02:00", "2026-06-02T09:01:00+02:00", 90),
                             quantity(heartRateType, "2026-06-02T10:00:00+02:00", "2026-06-02T10:01:00+02:00", 120)};
    seed(*store, batch);
    const auto answer = runTask(store->statisticsCollection(
        CollectionQuery{StatisticsQuery{heartRateType, {},
                                        StatisticsOptions(StatisticsOption::discreteAverage) | StatisticsOption::discreteMax, {}},
                        localMidnight("Europe/Berlin", 2026, 6, 1), IntervalComponents{0, 0, 1, 0}, calendarIn("Europe/Berlin")},
        CancellationToken()));
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->size(), 2);
    EXPECT_DOUBLE_EQ(*answer->at(0).average, 60);
    // (90 + 120) / 2 = 105. If the sample spanning midnight counted here as well, the average
    // would fall to 90.
    EXPECT_DOUBLE_EQ(*answer->at(1).average, 105);
    EXPECT_DOUBLE_EQ(*answer->at(1).maximum, 120);
    // The options ask for the average and the maximum, so the minimum stays unset although the day
    // has values.
    EXPECT_FALSE(answer->at(1).minimum.has_value());
}

TEST_F(HealthStoreCollections, MonthsAndHoursStepFromTheAnchor) {
    const auto store = openStore();
    Batch batch;
    // The values 1, 2 and 4 make each sum tell which samples went into it: a February of 6 would
    // mean that the one at the very start of March was counted there too.
    batch.quantitySamples = {quantity(stepType, "2026-01-31T12:00:00Z", "2026-01-31T12:00:00Z", 1),
                             quantity(stepType, "2026-02-28T12:00:00Z", "2026-02-28T12:00:00Z", 2),
                             quantity(stepType, "2026-03-01T00:00:00Z", "2026-03-01T00:00:00Z", 4)};
    seed(*store, batch);
    const auto months = runTask(store->statisticsCollection(
        CollectionQuery{StatisticsQuery{stepType, {}, StatisticsOption::cumulativeSum, {}}, at("2026-01-01T00:00:00Z"),
                        IntervalComponents{0, 1, 0, 0}, WidgetCalendar()},
        CancellationToken()));
    ASSERT_TRUE(months.has_value());
    ASSERT_EQ(months->size(), 3);
    EXPECT_EQ(months->at(1).start, at("2026-02-01T00:00:00Z"));
    // The end of one interval is the start of the next, and February gets its 28 days from the
    // calendar. The expected starts are UTC midnights, so the default calendar has to step in UTC
    // here.
    EXPECT_EQ(months->at(1).end, at("2026-03-01T00:00:00Z"));
    EXPECT_DOUBLE_EQ(*months->at(1).sum, 2);
    // A sample exactly on the boundary belongs to the interval that begins there.
    EXPECT_DOUBLE_EQ(*months->at(2).sum, 4);

    // Hours are elapsed time: the Berlin night of the spring change has no 02:00 hour.
    const Instant first = localMidnight("Europe/Berlin", 2026, 3, 29);
    // Six elapsed hours from midnight end at 07:00 on the Berlin clock that night, not at 06:00.
    const Instant last = first.addingSeconds(6 * 3600);
    seed(*store, hourlySteps(first, last), QStringLiteral("spring night"));
    const auto hours = runTask(store->statisticsCollection(
        CollectionQuery{StatisticsQuery{stepType, SamplePredicate{first, last, false}, StatisticsOption::cumulativeSum, {}}, first,
                        IntervalComponents{0, 0, 0, 1}, calendarIn("Europe/Berlin")},
        CancellationToken()));
    ASSERT_TRUE(hours.has_value());
    ASSERT_EQ(hours->size(), 6);
    // Stepping by the clock would put a gap or an empty interval where 02:00 is skipped. By
    // elapsed time there are six full hours with one step in each.
    for (const Statistics& hour : *hours) {
        EXPECT_DOUBLE_EQ(hour.end.secondsSince(hour.start), 3600);
        EXPECT_DOUBLE_EQ(*hour.sum, 1);
    }
}

// With all components zero the next interval would start where the last one did, and stepping
// would not get past the anchor. The query has to answer with an error instead.
TEST_F(HealthStoreCollections, RefusesAStepOfNothing) {
    const auto store = openStore();
    const auto answer = runTask(store->statisticsCollection(
        CollectionQuery{StatisticsQuery{stepType, {}, StatisticsOption::cumulativeSum, {}}, Instant{0}, IntervalComponents{}, WidgetCalendar()},
        CancellationToken()));
    EXPECT_FALSE(answer.has_value());
}

}  // namespace
}  // namespace healthstore
