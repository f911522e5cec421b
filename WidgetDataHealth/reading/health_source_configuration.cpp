/*
 * Decides which parts of a health read run and which named series and workout lists it covers.
 * Each answer comes from `parts`: when absent it lets everything through, otherwise the part's
 * name or, for a named entry, "part.entry" has to be in the set. The tests by name and the map
 * filters share one rule, so a reader that asks by name and one that takes the filtered map agree.
 */
#include "WidgetDataHealth/reading/health_source_configuration.h"

#include <QtGlobal>
#include <utility>

namespace {

const QString seriesPart = QStringLiteral("series");
const QString workoutListsPart = QStringLiteral("workoutLists");

bool selects(const std::optional<QSet<QString>>& parts, const QString& part, const QString& name) {
    if (!parts) return true;
    // With only "series.steps" in the set, the series steps is selected and sleep isn't; with
    // "series" both are. A set that is present but empty selects nothing.
    return parts->contains(part) || parts->contains(part + u'.' + name);
}

template <typename Query>
QMap<QString, Query> selected(const QMap<QString, Query>& entries, const std::optional<QSet<QString>>& parts,
                              const QString& part) {
    if (!parts) return entries;
    QMap<QString, Query> kept;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (selects(parts, part, it.key())) kept.insert(it.key(), it.value());
    return kept;
}

}  // namespace

HealthSourceConfiguration HealthSourceConfiguration::make(qint64 stepGranularity, qint64 workoutLimit,
                                                          QSet<QString> outdoorActivities, bool includesRoute,
                                                          qint64 routePointLimit, HealthOptions options) {
    // Q_ASSERT checks these bounds in debug builds only; in a release build an out-of-range value
    // is stored as given.
    Q_ASSERT(stepGranularity >= 1);
    Q_ASSERT(workoutLimit >= 0);
    Q_ASSERT(routePointLimit >= 2);
    return {.stepGranularity = stepGranularity,
            .workoutLimit = workoutLimit,
            .outdoorActivities = std::move(outdoorActivities),
            .includesRoute = includesRoute,
            .routePointLimit = routePointLimit,
            .options = std::move(options),
            .parts = std::nullopt};
}

// Matches the bare part name alone: with only "series.steps" in the set, asking for "series" gives
// false.
bool HealthSourceConfiguration::wants(const QString& part) const { return !parts || parts->contains(part); }

bool HealthSourceConfiguration::wants(const QString& part, const QString& entry) const {
    return selects(parts, part, entry);
}

bool HealthSourceConfiguration::selectsSeries(const QString& name) const { return selects(parts, seriesPart, name); }

bool HealthSourceConfiguration::selectsWorkoutList(const QString& name) const {
    return selects(parts, workoutListsPart, name);
}

QMap<QString, HealthSeriesQuery> HealthSourceConfiguration::selectedSeries(
    const QMap<QString, HealthSeriesQuery>& series) const {
    return selected(series, parts, seriesPart);
}

QMap<QString, HealthWorkoutQuery> HealthSourceConfiguration::selectedWorkoutLists(
    const QMap<QString, HealthWorkoutQuery>& lists) const {
    return selected(lists, parts, workoutListsPart);
}
