/*
 * Builds fixed sample data for the health source: the figures are constants or follow from a
 * bucket's index, while dates, day keys and labels come from the context's clock and calendar.
 * sampleData puts the whole together and calls sampleSeries, which lays the constant tables over
 * bucket grids resolved by HealthRange. sample and configuredSample return the same data, so a
 * source's options have no effect on it. Today's figures are repeated in several places, such as
 * 6410 steps in the total, the week and the daily table, and have to change together.
 */
#include "WidgetDataHealth/source/health_source.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/model/health_route.h"
#include "WidgetDataHealth/requests/health_range.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "WidgetDataKit/day_text.h"

#include <QtMath>
#include <array>
#include <cmath>
#include <mutex>

namespace {

// Indexed by days since the start of the calendar week; sampleWeek puts 6410 in place of today's
// entry.
constexpr std::array<qint64, 7> weekSteps{8420, 11050, 6230, 9870, 12400, 4310, 7760};
// The empty third entry leaves a gap in the series, and the last entry repeats today's 6410 steps.
constexpr std::array<std::optional<double>, 7> dailySteps{8420, 11050, std::nullopt, 9870, 12400, 4310, 6410};
// These add up to 61030 against 52460 in dailySteps, so the comparison shows a fall.
constexpr std::array<double, 7> previousSteps{7210, 9940, 10380, 6020, 8870, 13150, 5460};
constexpr std::array<double, 3> quarterSteps{262140, 248910, 281320};

double millis(Instant instant) { return instant.millisecondsSince1970(); }

// Period and offset keep their defaults here; the quarter series passes no days and sets both
// itself.
HealthRange sampleRange(std::optional<qint64> days, HealthBucket bucket) {
    HealthRange range;
    range.days = days;
    range.bucket = bucket;
    range.defaultDays = 7;
    return range;
}

// Takes a range that is already resolved, so a past quarter or a comparison gets a grid over its
// own interval.
HealthBuckets bucketsOver(HealthBucket bucket, const HealthRange::Resolved& resolved, const WidgetDataContext& context) {
    return HealthBuckets(bucket, resolved.interval, context.calendar);
}

// The result of find is read without a test for the end, so the key has to be one that byKey()
// holds.
const HealthMetric& catalogMetric(const char* key) { return HealthMetric::byKey().find(QString::fromLatin1(key)).value(); }

HealthWorkout sampleRun(const WidgetDataContext& context) {
    HealthWorkout run;
    run.id = QStringLiteral("sample-run");
    run.activity = QStringLiteral("running");
    run.title = QStringLiteral("Outdoor Run");
    run.emoji = QStringLiteral("\U0001F3C3");
    run.indoor = false;
    // On a day without a clock change, 25500 seconds after midnight is 07:05 and 27360 is 07:36.
    // The 28 minutes below are a separate figure, not the 31 minutes between the two.
    run.start = millis(context.startOfDay(0).addingSeconds(25500));
    run.end = millis(context.startOfDay(0).addingSeconds(27360));
    run.minutes = 28;
    run.distance = 5.24;
    run.activeEnergy = 312;
    run.averageHeartRate = 148;
    run.elevationGain = 64;
    run.source = QStringLiteral("Workout");
    return run;
}

HealthWorkout sampleStrength(const WidgetDataContext& context) {
    HealthWorkout strength;
    strength.id = QStringLiteral("sample-strength");
    strength.activity = QStringLiteral("strength");
    strength.title = QStringLiteral("Strength Training");
    strength.emoji = QStringLiteral("\U0001F3CB\uFE0F");
    // Yesterday from 18:30 to 19:15, which matches the 45 minutes below.
    strength.start = millis(context.startOfDay(-1).addingSeconds(66600));
    strength.end = millis(context.startOfDay(-1).addingSeconds(69300));
    strength.minutes = 45;
    strength.activeEnergy = 260;
    strength.averageHeartRate = 121;
    strength.source = QStringLiteral("Workout");
    return strength;
}

// The second number and the unit of each ring are fixed here, so today's rings and the ring
// history differ only in the first number.
HealthRings ringsOf(qint64 move, qint64 exercise, qint64 stand) {
    return HealthRings{HealthRing{move, 500, QStringLiteral("kcal")}, HealthRing{exercise, 30, QStringLiteral("min")},
                       HealthRing{stand, 12, QStringLiteral("h")}};
}

// The list grows with the week: one entry on its first day, seven on its last. When today is the
// third day it reads 8420, 11050, 6410.
QList<HealthDay> sampleWeek(const WidgetDataContext& context) {
    const WidgetCalendar& calendar = context.calendar;
    const QString today = dayKey(context, context.now);
    // Without a week start from the calendar the walk begins today, and the list holds today
    // alone.
    Instant day = calendar.startOfWeek(context.now).value_or(calendar.startOfDay(context.now));
    QList<HealthDay> week;
    for (qsizetype index = 0; day <= context.now; ++index) {
        const QString text = dayKey(context, day);
        week.append(HealthDay{text, text == today ? qint64(6410) : weekSteps[index % 7]});
        // The fallback of 86400 seconds keeps the day moving forward; if it stood still, the loop
        // would not end.
        day = calendar.addingDays(day, 1).value_or(day.addingSeconds(86400));
    }
    return week;
}

}  // namespace

// The day and week grids come from here; the quarter and the comparison call bucketsOver with
// ranges they resolve themselves.
HealthBuckets HealthSource::sampleBuckets(HealthBucket bucket, qint64 days, const WidgetDataContext& context) {
    return bucketsOver(bucket, sampleRange(days, bucket).resolve(context), context);
}

// Sets only where the point lies and leaves its value to the caller. The index must lie in the
// grid.
HealthPoint HealthSource::samplePoint(const HealthBuckets& buckets, qsizetype index) {
    HealthPoint point;
    point.start = millis(buckets.starts.at(index));
    point.day = buckets.dayString(buckets.starts.at(index));
    return point;
}

// Small remainders of the index vary the nights, so the same grid gives the same figures on each
// call.
HealthPoint HealthSource::sampleSleepPoint(const HealthBuckets& buckets, qsizetype index) {
    HealthPoint point = samplePoint(buckets, index);
    const qint64 i = index;
    // A bucket starting at midnight gives a bedtime of 22:50 the evening before for index 0, and
    // 22:43 for index 1. The point thus carries the day of waking.
    const Instant bedtime = buckets.starts.at(index).addingSeconds(-4200 - 60 * ((7 * i) % 40));
    const qint64 core = 232 + (9 * i) % 30;
    const qint64 deep = 58 + (5 * i) % 20;
    const qint64 rem = 96 + (3 * i) % 25;
    const qint64 awake = 14 + i % 9;
    // Time awake is left out of the value: index 0 gives 232 + 58 + 96 = 386 minutes.
    const double asleep = double(core + deep + rem);
    point.value = asleep;
    point.stages = QMap<QString, qint64>{
        {QStringLiteral("core"), core}, {QStringLiteral("deep"), deep}, {QStringLiteral("rem"), rem},
        {QStringLiteral("awake"), awake}};
    point.bedtime = millis(bedtime);
    // Time awake does lengthen the night: for index 0, 386 + 14 = 400 minutes after 22:50 is
    // 05:30.
    point.wake = millis(bedtime.addingSeconds((double(awake) + asleep) * 60));
    return point;
}

// The route is built on first use and kept for the life of the process; concurrent first callers
// wait for that one build.
const HealthRoute& HealthSource::sampleRoute() {
    static std::once_flag once;
    static HealthRoute route;
    std::call_once(once, [] {
        QList<HealthRoute::Location> points;
        // Both ends are included, which gives 81 points. The last has t = 2π and so meets the
        // first, closing the loop.
        for (int j = 0; j <= 80; ++j) {
            const double t = double(j) / 80 * 2 * M_PI;
            points.append({41.7085 + 0.0062 * std::sin(t) + 0.0014 * std::sin(3 * t),
                           44.768 + 0.0095 * std::cos(t) + 0.0021 * std::cos(2 * t)});
        }
        // When make gives no route, an empty one is kept and the build is not tried again.
        route = HealthRoute::make(points, 40).value_or(HealthRoute());
    });
    return route;
}

QMap<QString, HealthSeries> HealthSource::sampleSeries(const WidgetDataContext& context) {
    const HealthMetric& steps = catalogMetric("stepCount");
    const QString stepsUnit = QStringLiteral("steps");

    // The last quarter, by month.
    HealthRange quarterRange = sampleRange(std::nullopt, HealthBucket::month);
    // Period and offset pick the quarter before the current one; its three months match the three
    // entries of quarterSteps.
    quarterRange.period = HealthPeriod::quarter;
    quarterRange.offset = -1;
    const HealthRange::Resolved quarter = quarterRange.resolve(context);
    const HealthBuckets months = bucketsOver(HealthBucket::month, quarter, context);
    QList<HealthPoint> quarterPoints;
    for (qsizetype i = 0; i < months.starts.size(); ++i) {
        HealthPoint point = samplePoint(months, i);
        // The remainder keeps the lookup inside the table if the grid has more buckets than the
        // table has values.
        point.value = quarterSteps[i % 3];
        quarterPoints.append(point);
    }
    HealthSeries lastQuarter = HealthSeries::make(steps, stepsUnit, months, quarterPoints, std::nullopt, std::nullopt, false);
    // make is not given the range, so its label and day count are copied over afterwards.
    lastQuarter.label = quarter.label;
    lastQuarter.days = quarter.days;

    // Steps of the last seven days against the seven before.
    const HealthBuckets days = sampleBuckets(HealthBucket::day, 7, context);
    QList<HealthPoint> stepPoints;
    for (qsizetype i = 0; i < days.starts.size(); ++i) {
        const std::optional<double> value = dailySteps[i % 7];
        // A day without a value gets no point at all instead of a zero, so seven buckets yield six
        // points.
        if (!value) continue;
        HealthPoint point = samplePoint(days, i);
        point.value = value;
        stepPoints.append(point);
    }
    const HealthSample recent{millis(context.now.addingSeconds(-600)), millis(context.now.addingSeconds(-300)), 212,
                              std::nullopt, QStringLiteral("Phone")};
    HealthSeries stepSeries = HealthSeries::make(steps, stepsUnit, days, stepPoints, recent, std::nullopt, false);
    const HealthRange weekRange = sampleRange(7, HealthBucket::day);
    stepSeries.label = weekRange.resolve(context).label;
    stepSeries.days = 7;
    // Resolving the same weekRange again with a comparison kind ties both spans to one definition.
    const HealthRange::Resolved previous = weekRange.resolve(context, HealthComparisonKind::previous);
    const HealthBuckets previousDays = bucketsOver(HealthBucket::day, previous, context);
    QList<HealthPoint> previousPoints;
    for (qsizetype i = 0; i < previousDays.starts.size(); ++i) {
        HealthPoint point = samplePoint(previousDays, i);
        point.value = previousSteps[i % 7];
        previousPoints.append(point);
    }
    // The earlier days go through make as well, because the comparison takes its total, average,
    // minimum and maximum from the finished series.
    const HealthSeries before =
        HealthSeries::make(steps, stepsUnit, previousDays, previousPoints, std::nullopt, std::nullopt, false);
    stepSeries.comparison = HealthComparison{QStringLiteral("previous"), previous.label, previous.days, before.from,
                                             before.to, before.points, before.total, before.average, before.min,
                                             before.max};
    // Groups are formed from the points of the finished series, so this has to follow make.
    stepSeries.groups = HealthSeries::makeGroups(stepSeries.points, HealthGrouping::weekday, steps, context);

    // Resting heart rate by week over 30 days.
    const HealthBuckets weeks = sampleBuckets(HealthBucket::week, 30, context);
    QList<HealthPoint> heartPoints;
    for (qsizetype i = 0; i < weeks.starts.size(); ++i) {
        HealthPoint point = samplePoint(weeks, i);
        // The value runs 58, 57, 56 and repeats, the minimum alternates between 54 and 53 and the
        // maximum between 63 and 64, so the value stays between its bounds in every bucket.
        point.value = double(58 - i % 3);
        point.min = double(54 - i % 2);
        point.max = double(63 + i % 2);
        heartPoints.append(point);
    }
    // 06:30 on a day without a clock change. sampleData uses the same moment and the same 58 for
    // its resting heart rate.
    const double heartAt = millis(context.startOfDay(0).addingSeconds(23400));
    const HealthSample heartLatest{heartAt, heartAt, 58, std::nullopt, QStringLiteral("Watch")};
    HealthSeries restingHR = HealthSeries::make(catalogMetric("restingHeartRate"), QStringLiteral("bpm"), weeks,
                                                heartPoints, heartLatest, std::nullopt, false);

    // Sleep over the seven days of the steps.
    QList<HealthPoint> sleepPoints;
    // Reusing the day grid gives sleep a point for each bucket, including the one the steps leave
    // empty.
    for (qsizetype i = 0; i < days.starts.size(); ++i) sleepPoints.append(sampleSleepPoint(days, i));
    HealthSeries sleep = HealthSeries::make(catalogMetric("sleepAnalysis"), QStringLiteral("min"), days, sleepPoints,
                                            std::nullopt, std::nullopt, false);

    return {{QStringLiteral("steps"), stepSeries},
            {QStringLiteral("restingHR"), restingHR},
            {QStringLiteral("sleep"), sleep},
            {QStringLiteral("lastQuarter"), lastQuarter}};
}

HealthData HealthSource::sampleData(const WidgetDataContext& context) {
    const Instant today = context.startOfDay(0);
    HealthData data;
    data.day = dayKey(context, context.now);
    data.steps = 6410;
    data.distance = 4.6;
    data.distanceUnit = QStringLiteral("km");
    data.activeEnergy = 342;
    data.rings = ringsOf(342, 24, 8);
    data.week = sampleWeek(context);
    // 4320 seconds before midnight is 22:48 and 22740 after it is 06:19, a span of 451 minutes
    // that leaves room for the 432.
    data.sleep = HealthSleep{432, millis(today.addingSeconds(-4320)), millis(today.addingSeconds(22740))};
    data.restingHeartRate = 58;
    data.restingHeartRateAt = millis(today.addingSeconds(23400));
    const HealthWorkout run = sampleRun(context);
    data.workouts = {run, sampleStrength(context)};
    // The route goes on a copy, so the same run in workouts and in the "runs" list stays without
    // one.
    HealthWorkout outdoor = run;
    outdoor.route = sampleRoute();
    data.latestOutdoor = outdoor;
    data.series = sampleSeries(context);
    // The list holds a single run; the figures after it are constants and are not summed from it.
    data.workoutLists.insert(QStringLiteral("runs"),
                             HealthWorkoutList{{run}, 11, 322, 58.4, 3410, std::nullopt, std::nullopt});
    HealthProfile profile;
    profile.dateOfBirth = QStringLiteral("1990-04-12");
    profile.age = 35;
    profile.biologicalSex = QStringLiteral("male");
    profile.bloodType = QStringLiteral("O+");
    profile.moveMode = QStringLiteral("activeEnergy");
    data.profile = profile;
    QList<HealthRingDay> history;
    const std::array<std::array<qint64, 3>, 3> ringValues{{{520, 34, 12}, {610, 41, 11}, {342, 24, 8}}};
    // k + 2 maps the days -2, -1 and 0 to rows 0, 1 and 2, oldest first. The last row repeats
    // today's rings.
    for (int k = -2; k <= 0; ++k) {
        const auto& values = ringValues[k + 2];
        const HealthRings rings = ringsOf(values[0], values[1], values[2]);
        history.append(HealthRingDay{dayKey(context, context.startOfDay(k)), rings.move, rings.exercise, rings.stand});
    }
    data.ringHistory = history;
    return data;
}

HealthData HealthSource::sample(const WidgetDataContext& context) const { return sampleData(context); }

HealthData HealthSource::configuredSample(const WidgetDataContext& context) const { return sampleData(context); }
