// A series laid over its grid: leading empty buckets, fill, repeated and stray starts, the
// summary numbers and their rounding; groups by hour, weekday, day and month with their labels.
#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataHealth/time/health_buckets.h"

#include "../time/health_time_support.h"

#include <gtest/gtest.h>

namespace health_series_assembly_test {

using namespace health_time;

// Checks how health points become a series over a grid of buckets, and how they are gathered into
// groups by hour, weekday, day or month. The helpers build a metric, a week of day buckets and
// points whose starts come from this one calendar, so a day point lands exactly on a bucket start.
// The series tests pass these to `HealthSeries::make`, and the group tests pass points straight to
// `makeGroups`, which needs no grid. Expected numbers are written out, so the rounding and the
// treatment of missing values can be followed by hand.
const WidgetCalendar berlin = calendarIn("Europe/Berlin");

// Only the kind and the decimals vary between tests, so differences in the summaries come from
// these two and not from a catalog entry.
HealthMetric metricOf(HealthMetric::Kind kind, qint64 decimals) {
    HealthMetric metric;
    metric.key = QStringLiteral("testMetric");
    metric.title = QStringLiteral("Test Metric");
    metric.kind = kind;
    metric.decimals = decimals;
    return metric;
}

// Seven day buckets from Monday 1 June 2026.
HealthBuckets week() {
    // The end is exclusive: 8 June closes the seventh bucket and starts none of its own.
    return HealthBuckets(HealthBucket::day, {local(berlin, 2026, 6, 1), local(berlin, 2026, 6, 8)}, berlin);
}

// The `day` text is a marker that no real date can equal. It lets a test tell a point that was
// passed in from one made for an empty bucket.
HealthPoint pointAt(Instant start, std::optional<double> value, std::optional<double> min = {},
                    std::optional<double> max = {}) {
    HealthPoint point;
    point.start = start.millisecondsSince1970();
    point.day = QStringLiteral("point");
    point.value = value;
    point.min = min;
    point.max = max;
    return point;
}

// Days past the 7th lie outside `week()`. The group tests use them freely, since groups have no
// grid.
HealthPoint dayPoint(int day, std::optional<double> value, std::optional<double> min = {},
                     std::optional<double> max = {}) {
    return pointAt(local(berlin, 2026, 6, day), value, min, max);
}

TEST(HealthSeriesMake, PointsOverTheGrid) {
    const HealthMetric sum = metricOf(HealthMetric::Kind::sum, 0);
    const struct {
        const char* name;
        QList<HealthPoint> points;
        bool fill;
        QList<int> days;         // of the emitted points
        QList<int> withValues;   // the days whose point came from the reading
    } cases[] = {
        {"from the first bucket with data", {dayPoint(3, 1000.4), dayPoint(5, 2000.2)}, false, {3, 4, 5, 6, 7}, {3, 5}},
        {"with fill from the first bucket", {dayPoint(3, 1000.4), dayPoint(5, 2000.2)}, true, {1, 2, 3, 4, 5, 6, 7}, {3, 5}},
        {"no points", {}, false, {}, {}},
        {"no points with fill", {}, true, {1, 2, 3, 4, 5, 6, 7}, {}},
        {"points in any order", {dayPoint(5, 2), dayPoint(2, 1)}, false, {2, 3, 4, 5, 6, 7}, {2, 5}},
        {"a start off the grid is never emitted",
         {pointAt(local(berlin, 2026, 6, 2, 12), 5), dayPoint(4, 1), pointAt(local(berlin, 2026, 6, 9), 9)}, false,
         {4, 5, 6, 7}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `week()` gives the same seven starts each time, so a case differs only in its points and
        // in `fill`.
        const HealthSeries series = HealthSeries::make(sum, QStringLiteral("steps"), week(), c.points, {}, {}, c.fill);
        QList<int> days;
        QList<int> withValues;
        for (const HealthPoint& point : series.points) {
            // Turns the start back into a day of the month in Berlin, so the expected lists can be
            // short day numbers.
            const int day = *berlin.components(Instant::fromMillisecondsSince1970(point.start)).day;
            days.append(day);
            if (point.value) {
                withValues.append(day);
                EXPECT_EQ(point.day, QStringLiteral("point"));
            } else {
                // A bucket without a reading carries its start and its date and nothing else. The
                // literal zero in the pattern works because the days here have one digit: 3 gives
                // `2026-06-03`.
                EXPECT_EQ(point, (HealthPoint{.start = point.start, .day = QStringLiteral("2026-06-0%1").arg(day)}));
            }
        }
        // Compares order as well as content, so points passed as 5, 2 must still come out from 2
        // to 7.
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(withValues, c.withValues);
    }
}

TEST(HealthSeriesMake, RecordFieldsAndSummaryNumbers) {
    const HealthMetric sum = metricOf(HealthMetric::Kind::sum, 0);
    // Lies a few milliseconds after 1970, far outside the week, and is still expected back
    // unchanged: `make` does not check the latest sample or the list against the range.
    HealthSample latest{.start = 1, .end = 2, .value = 3};
    const HealthSeries series = HealthSeries::make(sum, QStringLiteral("steps"), week(),
                                                   {dayPoint(3, 1000.4), dayPoint(5, 2000.2)}, latest,
                                                   QList<HealthSample>{latest}, false);
    EXPECT_EQ(series.metric, QStringLiteral("testMetric"));
    EXPECT_EQ(series.title, QStringLiteral("Test Metric"));
    EXPECT_EQ(series.unit, QStringLiteral("steps"));
    EXPECT_EQ(series.kind, QStringLiteral("sum"));
    EXPECT_EQ(series.bucket, QStringLiteral("day"));
    EXPECT_EQ(series.from, local(berlin, 2026, 6, 1).millisecondsSince1970());
    EXPECT_EQ(series.to, local(berlin, 2026, 6, 8).millisecondsSince1970());
    EXPECT_EQ(series.latest, latest);
    EXPECT_EQ(series.samples, QList<HealthSample>{latest});
    // 1000.4 + 2000.2 is 3000.6, which rounds to 3001.
    EXPECT_EQ(series.total, 3001);
    // The divisor is the two points with values, not the seven buckets. The mean comes from the
    // unrounded sum: 3000.6 / 2 is 1500.3, giving 1500, while the rounded 3001 would have led to
    // 1501.
    EXPECT_EQ(series.average, 1500);
    // The extremes keep their decimals, though the metric has none. Only the total and the average
    // are rounded.
    EXPECT_EQ(series.min, 1000.4);
    EXPECT_EQ(series.max, 2000.2);
    // These optional fields must stay unset after a plain `make`.
    EXPECT_FALSE(series.label || series.days || series.comparison || series.groups || series.problem);

    // With fill the series has seven points but no value, so the summary numbers stay unset
    // instead of becoming zero.
    const HealthSeries empty = HealthSeries::make(sum, QString(), week(), {}, {}, {}, true);
    EXPECT_EQ(empty.unit, QString());
    EXPECT_FALSE(empty.total || empty.average || empty.min || empty.max || empty.latest || empty.samples);
}

TEST(HealthSeriesMake, SummaryByKindAndRounding) {
    using Kind = HealthMetric::Kind;
    const struct {
        const char* name;
        Kind kind;
        qint64 decimals;
        QList<HealthPoint> points;
        // An empty entry expects the number to be unset, which differs from zero. The cases of the
        // average kind expect no total.
        std::optional<double> total, average, min, max;
    } cases[] = {
        {"average metric: min and max from the points' own", Kind::average, 0,
         {dayPoint(1, 70, 55, 120), dayPoint(2, 80, 60, 110)}, {}, 75, 55, 120},
        {"average metric: a point's value stands in", Kind::average, 0,
         {dayPoint(1, 70, 55, {}), dayPoint(2, 130)}, {}, 100, 55, 130},
        {"average metric: a point with neither is skipped", Kind::average, 0,
         {dayPoint(1, 70), dayPoint(2, {}, {}, {})}, {}, 70, 70, 70},
        {"7.25 at one decimal", Kind::sum, 1, {dayPoint(1, 7.25)}, 7.3, 7.3, 7.25, 7.25},
        {"-7.25 at one decimal", Kind::sum, 1, {dayPoint(1, -7.25)}, -7.3, -7.3, -7.25, -7.25},
        {"2.5 at no decimals", Kind::category, 0, {dayPoint(1, 2.5)}, 3, 3, 2.5, 2.5},
        {"sleep totals", Kind::sleep, 0, {dayPoint(1, 400), dayPoint(2, 481)}, 881, 441, 400, 481},
        {"the first of two equal starts counts", Kind::sum, 0, {dayPoint(1, 5), dayPoint(1, 100)}, 5, 5, 5, 5},
        {"points without values", Kind::sum, 0, {dayPoint(1, {}, 3, 4)}, {}, {}, {}, {}},
    };
    // Halves round away from zero: 7.25 becomes 7.3, -7.25 becomes -7.3, and the sleep mean of 881
    // / 2 = 440.5 becomes 441. Of two points with the same start, 5 and then 100, the second adds
    // nothing to any number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HealthSeries series =
            HealthSeries::make(metricOf(c.kind, c.decimals), QString(), week(), c.points, {}, {}, false);
        EXPECT_EQ(series.kind, HealthMetric::rawValue(c.kind));
        EXPECT_EQ(series.total, c.total);
        EXPECT_EQ(series.average, c.average);
        // An average metric takes the lowest of the points' own minimums and falls back to a
        // point's value: 55 and a bare 130 give 55 to 130. For a sum the value decides, so a point
        // with only 3 and 4 as its extremes leaves both unset.
        EXPECT_EQ(series.min, c.min);
        EXPECT_EQ(series.max, c.max);
    }
}

QList<qint64> keysOf(const QList<HealthGroup>& groups) {
    QList<qint64> keys;
    for (const HealthGroup& group : groups) keys.append(group.key);
    return keys;
}

TEST(HealthSeriesGroups, KeysInOrderEveryGroupPresent) {
    const HealthMetric sum = metricOf(HealthMetric::Kind::sum, 0);
    const WidgetDataContext monday(local(berlin, 2026, 6, 15, 12), berlin, QStringLiteral("en-US"));
    // The calendar counts Sunday as weekday 1, while group keys run from Monday 1 to Sunday 7. The
    // first weekday only changes where the list begins, not the keys.
    const WidgetDataContext sunday(monday.now, berlin.withFirstWeekday(1), QStringLiteral("en-US"));
    EXPECT_EQ(keysOf(HealthSeries::makeGroups({}, HealthGrouping::weekday, sum, sunday)),
              (QList<qint64>{7, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(keysOf(HealthSeries::makeGroups({}, HealthGrouping::weekday, sum, monday)),
              (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    const QList<HealthGroup> hours = HealthSeries::makeGroups({}, HealthGrouping::hourOfDay, sum, monday);
    // Stops the test here on a wrong size, since `first` and `last` need a list that is not empty.
    ASSERT_EQ(hours.size(), 24);
    EXPECT_EQ(hours.first().key, 0);
    EXPECT_EQ(hours.last().key, 23);
    EXPECT_EQ(keysOf(HealthSeries::makeGroups({}, HealthGrouping::monthOfYear, sum, monday)).size(), 12);

    // February's days: 31 groups, the last three without data.
    QList<HealthPoint> february;
    for (int day = 1; day <= 28; ++day) february.append(pointAt(local(berlin, 2026, 2, day), day));
    const QList<HealthGroup> days = HealthSeries::makeGroups(february, HealthGrouping::dayOfMonth, sum, monday);
    ASSERT_EQ(days.size(), 31);
    // Index 27 holds key 28, the last February day with a point.
    EXPECT_EQ(days.at(27).count, 1);
    for (int key = 29; key <= 31; ++key)
        EXPECT_EQ(days.at(key - 1), (HealthGroup{.key = key, .label = QString::number(key), .count = 0}));
}

TEST(HealthSeriesGroups, ValuesByKeyInTheCalendar) {
    using Kind = HealthMetric::Kind;
    const WidgetDataContext context(local(berlin, 2026, 6, 15, 12), berlin, QStringLiteral("en-US"));
    // Mondays 1, 8 and 15 June; Tuesday 2 June without a value; Sunday 7 June.
    const QList<HealthPoint> points{dayPoint(1, 1000), dayPoint(8, 2001), dayPoint(15, 3000),
                                    dayPoint(2, {}, 1, 9), dayPoint(7, 7.25)};
    // The list starts on Monday, so index 0 is key 1 and index 6 is Sunday.
    const QList<HealthGroup> sums = HealthSeries::makeGroups(points, HealthGrouping::weekday, metricOf(Kind::sum, 0), context);
    // 1000 + 2001 + 3000 is 6001, and a third of it, 2000.33, rounds to 2000.
    EXPECT_EQ(sums.at(0), (HealthGroup{.key = 1, .label = "Mon", .value = 2000, .total = 6001, .min = 1000, .max = 3000, .count = 3}));
    // The Tuesday point has extremes but no value, so it is not counted and its 1 and 9 do not
    // show up.
    EXPECT_EQ(sums.at(1), (HealthGroup{.key = 2, .label = "Tue", .count = 0}));
    EXPECT_EQ(sums.at(6), (HealthGroup{.key = 7, .label = "Sun", .value = 7, .total = 7, .min = 7.25, .max = 7.25, .count = 1}));

    const QList<HealthGroup> averages =
        HealthSeries::makeGroups(points, HealthGrouping::weekday, metricOf(Kind::average, 1), context);
    // One decimal turns 7.25 into 7.3, and the average kind leaves the total unset.
    EXPECT_EQ(averages.at(6), (HealthGroup{.key = 7, .label = "Sun", .value = 7.3, .min = 7.25, .max = 7.25, .count = 1}));

    // Hours in Berlin's wall time: 23:30 UTC on 31 May is 01:30 on 1 June.
    const QList<HealthPoint> late{pointAt(utc(2026, 5, 31, 23, 30), 4), pointAt(utc(2026, 6, 1, 10), 6)};
    const QList<HealthGroup> hours = HealthSeries::makeGroups(late, HealthGrouping::hourOfDay, metricOf(Kind::sum, 0), context);
    EXPECT_EQ(hours.at(1).total, 4);
    // 10:00 UTC is 12:00 in Berlin in June, two hours ahead.
    EXPECT_EQ(hours.at(12).total, 6);
    const QList<HealthGroup> months =
        HealthSeries::makeGroups(late, HealthGrouping::monthOfYear, metricOf(Kind::sum, 0), context);
    // Index 5 is June. Both points belong there, although the first is still in May by UTC.
    EXPECT_EQ(months.at(5).count, 2);
    EXPECT_EQ(months.at(4).count, 0);
}

TEST(HealthSeriesGroups, LabelsInTheLocale) {
    const struct {
        const char* locale;
        HealthGrouping grouping;
        qint64 key;
        QString label;
    } cases[] = {
        {"en-US", HealthGrouping::weekday, 1, "Mon"},
        {"en-US", HealthGrouping::weekday, 7, "Sun"},
        {"en-US", HealthGrouping::monthOfYear, 1, "Jan"},
        {"en-US", HealthGrouping::monthOfYear, 12, "Dec"},
        {"en-US", HealthGrouping::dayOfMonth, 15, "15"},
        {"en-US", HealthGrouping::hourOfDay, 9, "9\u202FAM"},
        {"en-US", HealthGrouping::hourOfDay, 0, "12\u202FAM"},
        {"en-US", HealthGrouping::hourOfDay, 21, "9\u202FPM"},
        {"de-DE", HealthGrouping::weekday, 1, "Mo."},
        {"de-DE", HealthGrouping::monthOfYear, 3, "M\u00E4rz"},
        {"de-DE", HealthGrouping::hourOfDay, 9, "09 Uhr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.key));
        const WidgetDataContext context(local(berlin, 2026, 6, 15, 12), berlin, QString::fromLatin1(c.locale));
        // Hour and month labels follow the locale's own pattern. The English hours have a narrow
        // no-break space before AM or PM, so an ordinary space would not match.
        EXPECT_EQ(HealthGroup::labelFor(c.key, c.grouping, berlin, context), c.label);
    }
    // On the spring change 02:00 does not exist: the hour after the gap.
    const WidgetDataContext spring(local(berlin, 2026, 3, 29, 12), berlin, QStringLiteral("en-US"));
    // The date in the context matters: hour labels are worked out on that day, here the day of the
    // clock change.
    EXPECT_EQ(HealthGroup::labelFor(2, HealthGrouping::hourOfDay, berlin, spring), QStringLiteral("3\u202FAM"));
}

}  // namespace health_series_assembly_test
