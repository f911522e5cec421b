/*
 * Checks which parts of the health data a source configuration asks for. The optional set of part
 * names decides: wants() answers for one part or one entry of a part, and the two select methods
 * filter named queries by the same rule. The last test pins the type lists for the payload and for
 * observation.
 */
#include "WidgetDataHealth/reading/health_payload_types.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// make() leaves the parts unset, so they are put in afterwards. The other values are arbitrary, as
// the callers look at the parts alone.
HealthSourceConfiguration configuration(std::optional<QSet<QString>> parts) {
    auto made = HealthSourceConfiguration::make(10, 5, {QStringLiteral("running")}, true, 150, {});
    made.parts = std::move(parts);
    return made;
}

TEST(HealthSourceConfigurationTest, MakeStartsWithoutParts) {
    const auto made = HealthSourceConfiguration::make(1, 0, {}, false, 2, {});
    EXPECT_EQ(made.stepGranularity, 1);
    // A limit of 0 is kept as given and not replaced by a default.
    EXPECT_EQ(made.workoutLimit, 0);
    EXPECT_EQ(made.routePointLimit, 2);
    EXPECT_FALSE(made.includesRoute);
    EXPECT_FALSE(made.parts.has_value());
}

TEST(HealthSourceConfigurationTest, WantsBothForms) {
    struct Case {
        std::optional<QSet<QString>> parts;
        QString part;
        QString entry;  // empty: the one-name form
        bool wanted;
    };
    const QSet<QString> dotted{QStringLiteral("series.steps")};
    // No set means that everything is wanted, an empty set that nothing is. Names are matched with
    // case. A plain "series" covers its entries, while "series.steps" covers that one entry and
    // neither "sleep" nor "series" as a whole.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("steps"), {}, true},
        {QSet<QString>{}, QStringLiteral("steps"), {}, false},
        {QSet<QString>{QStringLiteral("week")}, QStringLiteral("week"), {}, true},
        {QSet<QString>{QStringLiteral("week")}, QStringLiteral("Week"), {}, false},
        {std::nullopt, QStringLiteral("series"), QStringLiteral("steps"), true},
        {QSet<QString>{QStringLiteral("series")}, QStringLiteral("series"), QStringLiteral("steps"), true},
        {dotted, QStringLiteral("series"), QStringLiteral("steps"), true},
        {dotted, QStringLiteral("series"), QStringLiteral("sleep"), false},
        {dotted, QStringLiteral("series"), {}, false},
    };
    for (const Case& c : cases) {
        const auto made = configuration(c.parts);
        // The empty entry picks the overload with one name, so a single table can cover both
        // forms.
        const bool wanted = c.entry.isEmpty() ? made.wants(c.part) : made.wants(c.part, c.entry);
        EXPECT_EQ(wanted, c.wanted) << c.part.toStdString() << " " << c.entry.toStdString();
    }
}

TEST(HealthSourceConfigurationTest, SelectsNamedSeriesAndWorkoutLists) {
    const QMap<QString, HealthSeriesQuery> series{{QStringLiteral("steps"), HealthSeriesQuery{.metric = "steps"}},
                                                  {QStringLiteral("sleep"), HealthSeriesQuery{.metric = "sleep"}}};
    const QMap<QString, HealthWorkoutQuery> lists{{QStringLiteral("runs"), HealthWorkoutQuery{.limit = 3}},
                                                  {QStringLiteral("walks"), HealthWorkoutQuery{.limit = 4}}};
    struct Case {
        std::optional<QSet<QString>> parts;
        QStringList series;
        QStringList lists;
    };
    // A dotted name and a plain one can be mixed: "series.steps" with "workoutLists" keeps one
    // series and both lists. A bare "steps" or "workouts" selects nothing here, since the names
    // must start with "series" or "workoutLists".
    const Case cases[] = {
        {std::nullopt, {"sleep", "steps"}, {"runs", "walks"}},
        {QSet<QString>{}, {}, {}},
        {QSet<QString>{"series"}, {"sleep", "steps"}, {}},
        {QSet<QString>{"workoutLists.runs"}, {}, {"runs"}},
        {QSet<QString>{"series.Steps"}, {}, {}},
        {QSet<QString>{"series.steps", "workoutLists"}, {"steps"}, {"runs", "walks"}},
        {QSet<QString>{"steps", "workouts"}, {}, {}},
    };
    for (const Case& c : cases) {
        const auto made = configuration(c.parts);
        const auto keptSeries = made.selectedSeries(series);
        const auto keptLists = made.selectedWorkoutLists(lists);
        // QMap returns its keys sorted, so the expected names are in alphabetical order and not in
        // the order of insertion.
        EXPECT_EQ(keptSeries.keys(), c.series);
        EXPECT_EQ(keptLists.keys(), c.lists);
        // Filtering must drop whole entries and leave the kept queries unchanged.
        for (const QString& name : keptSeries.keys()) EXPECT_EQ(keptSeries[name], series[name]);
        for (const QString& name : keptLists.keys()) EXPECT_EQ(keptLists[name], lists[name]);
    }
}

// Reduces the types to their identifiers in list order, so the comparison also catches a changed
// order and prints readable names when it fails.
QStringList identifiers(const QList<healthstore::ObjectType>& types) {
    QStringList names;
    for (const auto& type : types) names.append(type.identifier);
    return names;
}

TEST(HealthSourceConfigurationTest, PayloadAndObservedTypesInOrder) {
    EXPECT_EQ(identifiers(healthread::payloadTypes()),
              (QStringList{"HKQuantityTypeIdentifierStepCount", "HKQuantityTypeIdentifierDistanceWalkingRunning",
                           "HKQuantityTypeIdentifierActiveEnergyBurned", "HKQuantityTypeIdentifierAppleExerciseTime",
                           "HKQuantityTypeIdentifierRestingHeartRate", "HKCategoryTypeIdentifierSleepAnalysis",
                           "HKCategoryTypeIdentifierAppleStandHour", "HKActivitySummaryTypeIdentifier",
                           "HKWorkoutTypeIdentifier", "HKWorkoutRouteTypeIdentifier",
                           "HKQuantityTypeIdentifierHeartRate", "HKQuantityTypeIdentifierDistanceCycling",
                           "HKQuantityTypeIdentifierDistanceSwimming"}));
    // The observed types are a smaller set drawn from the payload types, in an order of their own:
    // sleep comes before resting heart rate here and after it above.
    EXPECT_EQ(identifiers(healthread::observedTypes()),
              (QStringList{"HKQuantityTypeIdentifierStepCount", "HKQuantityTypeIdentifierActiveEnergyBurned",
                           "HKQuantityTypeIdentifierAppleExerciseTime", "HKCategoryTypeIdentifierSleepAnalysis",
                           "HKQuantityTypeIdentifierRestingHeartRate", "HKWorkoutTypeIdentifier"}));
}

}  // namespace
