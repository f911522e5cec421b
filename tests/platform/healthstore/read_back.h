// Reads every record a batch wrote back from a store, in the batch's shape: samples of the batch's
// types by start, workouts by start with their routes and locations, the summaries of every day
// and the characteristics set. A store that kept everything gives the batch back, each workout
// with its origin.
#pragma once

#include "platform/healthstore/database/health_store.h"

#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>

namespace healthstore {

// By start, then by type (the store answers one type at a time); each type's own order stays.
template <typename Sample>
void sortByStart(QList<Sample>& samples) {
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
        return a.start < b.start || (a.start == b.start && a.type < b.type);
    });
}

// The batch as the store should give it back: samples and workouts by start, routes by start.
inline Batch expectedBack(Batch batch, const QString& origin) {
    for (Workout& each : batch.workouts) each.origin = origin;
    sortByStart(batch.quantitySamples);
    sortByStart(batch.categorySamples);
    std::stable_sort(batch.workouts.begin(), batch.workouts.end(), [](const Workout& a, const Workout& b) { return a.start < b.start; });
    std::stable_sort(batch.routes.begin(), batch.routes.end(),
                     [](const WorkoutRoute& a, const WorkoutRoute& b) { return a.sample.start < b.sample.start; });
    std::sort(batch.activitySummaries.begin(), batch.activitySummaries.end(),
              [](const ActivitySummary& a, const ActivitySummary& b) { return a.day < b.day; });
    return batch;
}

// Compares part by part, so that a failure names the part and the record.
inline void expectSameRecords(const Batch& back, const Batch& expected) {
    const auto same = [](const auto& a, const auto& b, const char* part) {
        ASSERT_EQ(a.size(), b.size()) << part;
        for (qsizetype index = 0; index < a.size(); ++index) EXPECT_TRUE(a.at(index) == b.at(index)) << part << "[" << index << "]";
    };
    same(back.quantitySamples, expected.quantitySamples, "quantitySamples");
    same(back.categorySamples, expected.categorySamples, "categorySamples");
    same(back.workouts, expected.workouts, "workouts");
    same(back.routes, expected.routes, "routes");
    same(back.activitySummaries, expected.activitySummaries, "activitySummaries");
    EXPECT_TRUE(back.characteristics == expected.characteristics) << "characteristics";
    EXPECT_EQ(back.preferredUnits, expected.preferredUnits) << "preferredUnits";
}

inline Batch readBack(HealthStore& store, const Batch& written) {
    Batch back;
    const SampleSort byStart{SampleSort::Key::start, true};
    QSet<QString> quantityTypes, categoryTypes;
    for (const QuantitySample& sample : written.quantitySamples) quantityTypes.insert(sample.type);
    for (const CategorySample& sample : written.categorySamples) categoryTypes.insert(sample.type);
    for (const QString& type : quantityTypes)
        back.quantitySamples += runTask(store.quantitySamples(SampleQuery{type, {}, byStart, {}, {}}, CancellationToken())).value();
    for (const QString& type : categoryTypes)
        back.categorySamples += runTask(store.categorySamples(SampleQuery{type, {}, byStart, {}, {}}, CancellationToken())).value();
    sortByStart(back.quantitySamples);
    sortByStart(back.categorySamples);
    back.workouts = runTask(store.workouts(WorkoutQuery{{}, {}, byStart, {}}, CancellationToken())).value();
    for (const Workout& workout : back.workouts) {
        const QList<RouteSample> samples = runTask(store.routeSamples(workout.uuid, CancellationToken())).value();
        for (const RouteSample& sample : samples)
            back.routes.append(WorkoutRoute{sample, runTask(store.routeLocations(sample.uuid, CancellationToken())).value()});
    }
    back.activitySummaries = runTask(store.activitySummaries({1, 1, 1}, {9999, 12, 31}, CancellationToken())).value();
    back.characteristics.dateOfBirth = store.dateOfBirth().value();
    for (const char* identifier : {characteristic::biologicalSex, characteristic::bloodType, characteristic::fitzpatrickSkinType,
                                   characteristic::wheelchairUse, characteristic::activityMoveMode})
        if (const qint64 code = store.characteristicCode(QLatin1String(identifier)).value(); code != characteristic::notSet)
            back.characteristics.codes.insert(QLatin1String(identifier), code);
    QList<ObjectType> quantities;
    for (const ObjectType& type : ObjectType::all())
        if (type.kind == ObjectKind::quantity) quantities.append(type);
    const QHash<QString, Unit> units = runTask(store.preferredUnits(quantities, CancellationToken())).value();
    for (auto it = units.begin(); it != units.end(); ++it) back.preferredUnits.insert(it.key(), it->unitString());
    return back;
}

}  // namespace healthstore
