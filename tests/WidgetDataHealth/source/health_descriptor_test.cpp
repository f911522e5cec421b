// The health source's self-description and its answers to the data-source protocol.
#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_workout.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataHealth/source/health_source.h"
#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/data_catalog.h"
#include "WidgetDataKit/data_hub.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include <gtest/gtest.h>

namespace {

using health_reading::HealthReadingTest;

// Gives the tests a source with no cache and empty options, so they compare its plain
// self-description and not one shaped by a widget's requests.
class HealthDescriptorTest : public HealthReadingTest {
protected:
    // Returns a new source on each call. It refers to the fixture's store, so neither it nor a
    // copy may outlive the test.
    HealthSource source() const {
        // The fixture keeps ownership of the store. The empty deleter stops the shared pointer
        // from deleting it a second time when the last source goes away.
        std::shared_ptr<healthstore::HealthStore> store(store_.get(), [](healthstore::HealthStore*) {});
        // The null second argument is the cache. The reader, which the constructor can also take,
        // stays at its default.
        return HealthSource(QStringLiteral("health"), nullptr, HealthSource::Configuration::make(10, 5, {}, true, 150, {}),
                            std::move(store));
    }
};

TEST_F(HealthDescriptorTest, TheTextsAreThoseOfThisComputer) {
    const WidgetDataDescriptor descriptor = source().descriptor();
    EXPECT_EQ(descriptor.title, QStringLiteral("Health"));
    // Only the two ends of the summary are pinned, so the list in its middle can grow without a
    // change here.
    EXPECT_TRUE(descriptor.summary.startsWith(
        QStringLiteral("From the health store on this computer: today's Activity rings, steps, distance and active "
                       "energy;")));
    EXPECT_TRUE(descriptor.summary.endsWith(QStringLiteral("the user's profile; past Activity rings.")));
    // Both schemas are compared with what the types themselves report, so a new field in the
    // payload or the options needs no edit here.
    EXPECT_EQ(descriptor.schema, HealthData::schema());
    EXPECT_EQ(descriptor.options, HealthOptions::schema());
    EXPECT_TRUE(descriptor.actions.isEmpty());
    EXPECT_EQ(descriptor.requirements,
              (QStringList{QStringLiteral("Health access: the user allows it on the app's data-access page. The data "
                                          "comes from the health store on this computer, filled by importing workout "
                                          "files (GPX, TCX) and a wearable companion app's export."),
                           QStringLiteral("To refresh on new data: `observeChanges` called at launch.")}));
    // Has to be fatal: the checks below index up to 13, which would run past a shorter list. A
    // note added or removed in the middle also shifts the indices, so they have to be adjusted
    // together with this count.
    ASSERT_EQ(descriptor.notes.size(), 14);
    EXPECT_TRUE(descriptor.notes[0].contains(QStringLiteral("(the health store doesn't say which). Show \"\u2013\"")));
    EXPECT_TRUE(descriptor.notes[1].startsWith(QStringLiteral("While the health store is locked, it can't be read: ")));
    EXPECT_TRUE(descriptor.notes[3].startsWith(QStringLiteral("Ring colours: move #FA114F, exercise #A6FF00, stand #00F0FF.")));
    EXPECT_TRUE(descriptor.notes[7].endsWith(
        QStringLiteral("Only what's asked for is read, and the app asks the user's permission before it reads any "
                       "health data.")));
    EXPECT_TRUE(descriptor.notes[10].startsWith(QStringLiteral("Daily points over decades are allowed (up to 20000 points) but")));
    EXPECT_TRUE(descriptor.notes[11].endsWith(QStringLiteral("no data or no permission, which the health store doesn't tell apart.")));
    EXPECT_TRUE(descriptor.notes[12].startsWith(
        QStringLiteral("Units follow the user's region and the health store's preferred units (km or mi, kg or lb, "
                       "\u00b0C or \u00b0F, mg/dL or mmol/L)")));
    EXPECT_EQ(descriptor.notes[13], QStringLiteral("The health store here has no ECG recordings, medications, clinical "
                                                   "records or State of Mind. Say so rather than inventing a metric."));
    // One loop covers the notes, the requirements and the summary; the title and the details
    // aren't searched. The match is a case-sensitive substring, so "phone" also rejects
    // "headphones" but lets "Phone" pass.
    for (const QString& text : descriptor.notes + descriptor.requirements + QStringList{descriptor.summary}) {
        EXPECT_FALSE(text.contains(QStringLiteral("iOS"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("phone"))) << text.toStdString();
        // Only the possessive form is refused; the bare name would pass.
        EXPECT_FALSE(text.contains(QStringLiteral("Apple's"))) << text.toStdString();
    }
}

TEST_F(HealthDescriptorTest, TheDetailsJoinTheDatesTheWorkoutKindsAndTheMetrics) {
    // An absent details text becomes an empty string, which fails the checks below instead of
    // ending the test with an exception.
    const QString details = source().descriptor().details.value_or(QString());
    // The headings include their blank lines, so joining them with the tables below pins the
    // spacing as well.
    const QString kinds = QStringLiteral("**Workout kinds** (`activity`, with its `symbol` and `color`):\n\n");
    const QString metrics = QStringLiteral(
        "\n\n**Metrics** (the `metric` of a series; aliases such as `steps`, `weight`, `hrv`, `bloodOxygen`, `sleep`, "
        "`water` and `caffeine` work too):\n\n");
    EXPECT_TRUE(details.startsWith(QStringLiteral(
        "**Dates** (what people say, as a series query; add `metric`, and `bucket` for a chart's resolution):\n\n"
        "| The user says | Query |\n|---|---|\n| today | `period: \"day\"` (so far) |\n")));
    EXPECT_TRUE(details.contains(QStringLiteral("| weeks from Sunday | add `weekStart: \"sunday\"` |\n\n**Lists** (one row")));
    // One joined string proves the order, and that nothing stands between the workout table and
    // the metrics heading. The expected table is generated, so a new workout kind needs no edit
    // here.
    EXPECT_TRUE(details.contains(kinds + HealthWorkout::activityTableMarkdown() + metrics));
    // Nothing may follow the metrics table.
    EXPECT_TRUE(details.endsWith(metrics + HealthMetric::markdownTable()));
}

TEST_F(HealthDescriptorTest, TheReferenceDeclaresThePayloadAndListsNoActions) {
    // The catalog is built from the hub, so the hub is declared first and destroyed last.
    const WidgetDataHub hub({makeDataSource<HealthSource>(source())}, TimelinePolicy::application(), std::chrono::seconds(8));
    const WidgetDataCatalog catalog(hub, WidgetDataCatalog::referenceContext());
    const QString typeScript = catalog.typeScript();
    EXPECT_TRUE(typeScript.contains(QStringLiteral("  health: Source<HealthData>;")));
    EXPECT_TRUE(typeScript.contains(QStringLiteral("interface HealthData {")));
    EXPECT_TRUE(typeScript.contains(QStringLiteral("interface HealthRingDay {")));
    // No actions: an en dash in the overview's last column.
    EXPECT_TRUE(catalog.overview().contains(QStringLiteral("| `health` | From the health store on this computer: ")));
    // The closing bar and the line break show that the dash is the row's last cell, right after
    // the cell that ends in `ringHistory`.
    EXPECT_TRUE(catalog.overview().contains(QStringLiteral("`ringHistory` | \u2013 |\n")));
}

TEST_F(HealthDescriptorTest, TheProtocolAnswers) {
    const HealthSource health = source();
    EXPECT_EQ(health.key(), QStringLiteral("health"));
    EXPECT_TRUE(health.loadsParts());
    // `series` is one of the maps whose entries can be loaded singly, by a name such as
    // `series.a`.
    EXPECT_EQ(health.partMaps(), (QSet<QString>{QStringLiteral("series"), QStringLiteral("workoutLists")}));
    EXPECT_EQ(health.changeNotifications(), QStringList{QStringLiteral("WidgetDataHealthDidChange")});
    const WidgetDataContext context = contextAt(local(2026, 6, 5, 12));
    const HealthData sample = health.sample(context);
    // With the empty options of source(), the configured sample has to equal the plain one.
    EXPECT_EQ(health.configuredSample(context), sample);
    EXPECT_EQ(health.comparable(sample), sample);
    EXPECT_TRUE(health.moments(sample, context).isEmpty());
    // The refusal arrives as a failed result, which runTask hands over once the task has finished.
    const Result<void> performed =
        runTask(health.perform(WidgetAction{std::nullopt, QStringLiteral("refresh"), QStringLiteral("now")}, context, {}));
    // Fatal, since the next check reads error(), which only a failed result has.
    ASSERT_FALSE(performed.has_value());
    // The whole error is compared. Its text joins the action's two strings with a colon: `refresh`
    // and `now` give `refresh:now`.
    EXPECT_EQ(performed.error(), WidgetDataError::unsupportedAction(QStringLiteral("refresh:now")).error());
}

}  // namespace
