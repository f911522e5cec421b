// Filled health records for the tests: every optional field present, or every one absent.
#pragma once

#include "WidgetDataHealth/model/health_data.h"

namespace health_fixtures {

// The value may exceed the goal, as the 31 of 30 minutes in ringDay() does; nothing is capped
// here.
inline HealthRing ring(qint64 value, qint64 goal, const char* unit) { return {value, goal, QString::fromLatin1(unit)}; }

// The result of make is dereferenced unchecked, so any change to the points or the 150 must remain
// something make accepts.
inline HealthRoute route() {
    return *HealthRoute::make({{41.70, 44.76}, {41.71, 44.77}, {41.70, 44.78}}, 150);
}

// The fields before the if are filled in both forms. The ones inside are the optional ones, which
// a bare workout leaves out of its JSON.
inline HealthWorkout workout(bool full) {
    HealthWorkout workout;
    workout.id = QStringLiteral("0E0B7C1A-6B0C-4F8E-9E57-3F1B7E2B9A10");
    workout.activity = QStringLiteral("running");
    workout.title = QStringLiteral("Outdoor Run");
    workout.emoji = QStringLiteral("\U0001F3C3");
    workout.start = 1773100800000;
    // The end is 2400000 ms after the start, which matches the 40 minutes below. Change them
    // together.
    workout.end = 1773103200000;
    workout.minutes = 40;
    workout.source = QStringLiteral("Workout");
    if (full) {
        // False is a value here, not an absence, so a round trip that lost the difference would
        // show.
        workout.indoor = false;
        workout.distance = 7.42;
        workout.activeEnergy = 512;
        workout.averageHeartRate = 151;
        workout.elevationGain = 48;
        workout.route = route();
    }
    return workout;
}

inline HealthPoint point(bool full) {
    HealthPoint point{1773100800000, QStringLiteral("2026-03-10")};
    if (full) {
        point.value = 431.5;
        point.min = 52;
        point.max = 171;
        point.count = 3;
        point.minutes = 95;
        // The maps hold counts and minutes by name. Another test compares their JSON literally, so
        // new entries have to be added there too.
        point.values = QMap<QString, qint64>{{QStringLiteral("light"), 2}, {QStringLiteral("heavy"), 1}};
        point.stages = QMap<QString, qint64>{{QStringLiteral("core"), 210}, {QStringLiteral("rem"), 95}};
        // Bedtime lies 4 hours 20 minutes before the point's start and waking three hours after
        // it, so a night may begin before the point it is filed under.
        point.bedtime = 1773085200000;
        point.wake = 1773111600000;
    }
    return point;
}

// The two times are five minutes apart, and the value of the full form is that same 5.
inline HealthSample sample(bool full) {
    HealthSample sample{1773100800000, 1773101100000};
    if (full) {
        sample.value = 5;
        sample.text = QStringLiteral("deep");
        sample.source = QStringLiteral("Watch");
    }
    return sample;
}

inline HealthComparison comparison(bool full) {
    HealthComparison comparison{QStringLiteral("previous"), QStringLiteral("February 2026"), 28};
    // The flag is passed on, so a bare comparison holds a bare point and no optional slips in
    // through the nested record.
    comparison.points = {point(full)};
    if (full) {
        comparison.from = 1769900400000;
        comparison.to = 1772319600000;
        comparison.total = 260000;
        // The average belongs to the total: 260000 over the 28 given above is 9285.71. The period
        // from 1 February to 1 March, Berlin time, has 28 days as well.
        comparison.average = 9285.71;
        comparison.min = 1200;
        comparison.max = 18000;
    }
    return comparison;
}

inline HealthGroup group(bool full) {
    HealthGroup group{1, QStringLiteral("Mon")};
    // The count is set in both forms because it is not optional.
    group.count = 4;
    if (full) {
        group.value = 9400;
        // 37600 over a count of 4 gives the 9400 set as the value.
        group.total = 37600;
        group.min = 7000;
        group.max = 12000;
    }
    return group;
}

inline HealthSeries series(bool full) {
    HealthSeries series;
    series.metric = QStringLiteral("stepCount");
    series.bucket = QStringLiteral("day");
    // Both forms hold a full and a bare point, so a list that mixes them is covered either way.
    series.points = {point(full), point(false)};
    if (full) {
        series.title = QStringLiteral("Steps");
        series.unit = QStringLiteral("steps");
        series.kind = QStringLiteral("sum");
        series.label = QStringLiteral("Mar 4 \u2013 10, 2026");
        // The range runs from midnight on 4 March to midnight after 10 March in Berlin. That is
        // the 7 days set below, and 61000 / 7 gives the average of 8714.29.
        series.from = 1772578800000;
        series.to = 1773183600000;
        series.total = 61000;
        series.average = 8714.29;
        series.min = 3000;
        series.max = 14000;
        series.latest = sample(true);
        series.samples = QList<HealthSample>{sample(false), sample(true)};
        series.days = 7;
        series.comparison = comparison(true);
        series.groups = QList<HealthGroup>{group(true), group(false)};
        // A problem next to real data only serves to fill every optional field; the fixture does
        // not model a likely state.
        series.problem = QStringLiteral("No data.");
    }
    return series;
}

inline HealthProfile profile(bool full) {
    // An empty initialiser leaves all the optionals unset, and such a profile is written as an
    // empty object.
    if (!full) return {};
    return {QStringLiteral("1990-04-02"), 35, QStringLiteral("female"), QStringLiteral("AB-"), QStringLiteral("III"),
            false, QStringLiteral("activeEnergy")};
}

// There is no bare form, since a ring day needs all three rings to be readable.
inline HealthRingDay ringDay() {
    return {QStringLiteral("2026-03-09"), ring(420, 500, "kcal"), ring(31, 30, "min"), ring(11, 12, "h")};
}

inline HealthWorkoutList workoutList(bool full) {
    // The two numbers after the list are set in both forms and do not follow from the single
    // workout in it.
    HealthWorkoutList list{{workout(full)}, 12, 480};
    if (full) {
        list.distance = 61.25;
        list.activeEnergy = 5120;
        list.label = QStringLiteral("Q1 2026");
        list.problem = QStringLiteral("Too many.");
    }
    return list;
}

inline HealthData data(bool full) {
    HealthData data;
    data.day = QStringLiteral("2026-03-10");
    data.distanceUnit = QStringLiteral("km");
    // Only the day and the distance unit are filled at this point. The lists and maps stay empty,
    // which is different from absent: they are still written.
    if (!full) return data;
    data.asOf = 1773126000000;
    data.steps = 8240;
    data.distance = 6.1;
    data.activeEnergy = 430;
    data.rings = HealthRings{ring(430, 500, "kcal"), ring(25, 30, "min"), ring(9, 12, "h")};
    // The second day has no count, so even the full payload covers an entry without one.
    data.week = {{QStringLiteral("2026-03-09"), 10230}, {QStringLiteral("2026-03-10"), std::nullopt}};
    // From start to end are 25500000 ms, which is 425 minutes.
    data.sleep = HealthSleep{425, 1773097200000, 1773122700000};
    data.restingHeartRate = 54;
    data.restingHeartRateAt = 1773090000000;
    // The bare and the full workout differ, so the equality test can swap them and expect a
    // different payload.
    data.workouts = {workout(false), workout(true)};
    data.latestOutdoor = workout(true);
    // Tests look up the "steps" series by name and change its first point, so the key and a
    // non-empty point list have to stay.
    data.series = {{QStringLiteral("steps"), series(true)}, {QStringLiteral("bare"), series(false)}};
    data.workoutLists = {{QStringLiteral("runs"), workoutList(true)}, {QStringLiteral("none"), workoutList(false)}};
    data.profile = profile(true);
    data.ringHistory = QList<HealthRingDay>{ringDay()};
    return data;
}

}  // namespace health_fixtures
