// The health reference texts: the schemas' fields and summaries, the TypeScript of the options
// schema and the metric table, against checked-in fixtures.
#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/requests/health_queries.h"

#include "WidgetDataKit/schema.h"
#include "tests/support/payload_fixtures.h"

#include <gtest/gtest.h>

namespace health_reference_test {

// Compares the texts produced by the health schemas and the metric table with strings written out
// in the tests and with fixture files. Every schema lookup starts from the field list taken here,
// and `names` and `summary` turn that list into plain strings. `std::get` throws if a schema is
// not an object, so such a schema fails its test instead of reading as an empty field list. The
// expected texts are literal, so a changed limit, default or field order has to be changed here as
// well.
const QList<Schema::Field>& fieldsOf(const Schema& schema) { return std::get<Schema::Object>(schema.kind).fields; }

// Joins the fields in schema order and marks optional ones with `?`, so one string comparison
// checks spelling, order and optionality together: a required `metric` followed by an optional
// `days` gives `metric days?`.
QString names(const Schema& schema) {
    QStringList names;
    for (const Schema::Field& field : fieldsOf(schema))
        names.append(field.name + (field.isOptional ? QStringLiteral("?") : QString()));
    return names.join(u' ');
}

// Returns the first field's summary under that name. An unknown name gives a null string, which
// never equals the non-empty texts expected below, so a renamed field fails too.
QString summary(const Schema& schema, const char* name) {
    for (const Schema::Field& field : fieldsOf(schema))
        if (field.name == QLatin1String(name)) return field.summary;
    return {};
}

TEST(HealthReference, SchemaFieldOrders) {
    // Both queries are compared with this one string, so their range fields must stay identical
    // and in the same order.
    const QString range = QStringLiteral(
        "days? hours? minutes? period? offset? count? from? to? yearsAgo? toDate? weekStart?");
    EXPECT_EQ(names(HealthSeriesQuery::schema()),
              QStringLiteral("metric ") + range + QStringLiteral(" bucket? groupBy? compare? samples? fill?"));
    EXPECT_EQ(names(HealthWorkoutQuery::schema()),
              QStringLiteral("activities? ") + range + QStringLiteral(" limit? routes?"));
    EXPECT_EQ(names(HealthOptions::schema()), QStringLiteral("series? workoutLists? profile? ringDays?"));
    // Equal addresses show that repeated calls return the same object, not a rebuilt one.
    EXPECT_EQ(&HealthSeriesQuery::schema(), &HealthSeriesQuery::schema());
}

TEST(HealthReference, SummariesPrintTheConstants) {
    const struct {
        // Held by reference, so the table copies no schema.
        const Schema& schema;
        const char* field;
        const char* text;
    } cases[] = {
        {HealthSeriesQuery::schema(), "days",
         "The last this many days, today included: `1` is today, `7` the last week, up to 40000. Default 7. Moves "
         "with the date. Use one of `days`, `hours`, `minutes`, `period` and `from`."},
        {HealthWorkoutQuery::schema(), "days",
         "The last this many days, today included: `1` is today, `7` the last week, up to 40000. Default 30. Moves "
         "with the date. Use one of `days`, `hours`, `minutes`, `period` and `from`."},
        {HealthSeriesQuery::schema(), "offset",
         "With `period`: which one, `0` (the default) for the current one, `-1` the one before (yesterday, last "
         "week, last month, last quarter, last year), `-2` the one before that… Down to −1000."},
        {HealthSeriesQuery::schema(), "samples",
         "Also list the newest this many individual measurements in the range, 0–500 (`samples`), newest first: "
         "the readings of a measured metric (\"my last heart-rate readings\"). Default 0."},
        {HealthWorkoutQuery::schema(), "limit",
         "Most workouts listed, newest first, 1–200. Default 20. The totals count every workout in the range."},
        {HealthWorkoutQuery::schema(), "routes",
         "`true`: the newest 10 come with their GPS `route`. Routes are large and precise locations; ask only when "
         "you draw them."},
        {HealthOptions::schema(), "series",
         "Series of any Health metric, by a name you choose (letters, digits and `_`, starting with a letter), up "
         "to 16. Each arrives as `W.data.health.series[name]`."},
        {HealthOptions::schema(), "workoutLists",
         "Lists of workouts, by a name you choose, up to 4. Each arrives as `W.data.health.workoutLists[name]`."},
        {HealthOptions::schema(), "ringDays",
         "Also read the Activity rings of each of the last this many days, today included, 1–3660 "
         "(`W.data.health.ringHistory`)."},
    };
    // The texts contain en dashes, an ellipsis and a minus sign outside ASCII, so they must be
    // decoded as UTF-8 to match.
    for (const auto& c : cases) EXPECT_EQ(summary(c.schema, c.field), QString::fromUtf8(c.text)) << c.field;
}

TEST(HealthReference, ActivitiesAreOneOfTheKeysInCodePointOrder) {
    // Relies on `activities` being the first field, which the field order test pins.
    const Schema::Field& activities = fieldsOf(HealthWorkoutQuery::schema()).first();
    const auto& element = *std::get<Schema::Array>(activities.schema.kind).element;
    const QStringList keys = std::get<Schema::OneOf>(element.kind).values;
    // The size and three positions are pinned, not the whole list. A new activity key changes the
    // size, and one sorting before `crossTraining` also moves index 4.
    EXPECT_EQ(keys.size(), 23);
    EXPECT_EQ(keys.first(), QStringLiteral("basketball"));
    EXPECT_EQ(keys.at(4), QStringLiteral("crossTraining"));
    EXPECT_EQ(keys.last(), QStringLiteral("yoga"));
}

// Both fixtures were read through once against the catalog; set WIDGET_CAPTURE_PAYLOAD_FIXTURES
// to write them again.
TEST(HealthReference, OptionsTypeScriptAndMetricTableMatchFixtures) {
    const struct {
        const char* file;
        QByteArray text;
    } cases[] = {
        {"health_options.d.ts", HealthOptions::schema().typeScriptDeclarations().toUtf8()},
        {"health_metrics.md", HealthMetric::markdownTable().toUtf8()},
    };
    for (const auto& c : cases) {
        const QString path = QStringLiteral(HEALTH_FIXTURES_DIR "/reference/") + QLatin1String(c.file);
        // When a fixture was captured there is nothing to compare, so the case is skipped.
        if (payload_fixtures::captureFixture(path, c.text)) continue;
        // Compares raw bytes, so line endings and a final newline count as well.
        EXPECT_EQ(c.text, payload_fixtures::fixtureBytes(path)) << c.file;
    }
}

TEST(HealthReference, MetricTableRows) {
    const QString table = HealthMetric::markdownTable();
    // Pins the header, the first group heading and the first two metrics as one block, so nothing
    // can slip in between them.
    EXPECT_TRUE(table.startsWith(QString::fromUtf8(
        "| `metric` | What | Unit | Kind |\n|---|---|---|---|\n| **Activity** | | | |\n"
        "| `stepCount` | Steps | steps | sum |\n"
        "| `distanceWalkingRunning` | Walking + Running Distance | km or mi | sum |\n")));
    EXPECT_TRUE(table.endsWith(u'\n'));
    // Fragments looked up anywhere in the table. Their order here says nothing about the order of
    // the rows.
    const char* rows[] = {
        "| `menstrualFlow` | ",
        " | °C or °F | ",
        " | km/h or mph | ",
        "| `activeEnergyBurned` | Active Energy | kcal | sum |\n",
        "category: `unspecified`, `light`, `medium`, `heavy` |\n",
        "category: `unspecified`, `mild`, `moderate`, `severe` |\n",
        " | min | sleep |\n",
    };
    for (const char* row : rows) EXPECT_TRUE(table.contains(QString::fromUtf8(row))) << row;
}

}  // namespace health_reference_test
