// The health schemas: field orders, optional marks, kinds, shared nested schemas, summaries and
// the TypeScript the data reference prints.
#include "WidgetDataHealth/model/health_data.h"

#include "tests/WidgetDataHealth/model/health_fixtures.h"

#include "WidgetDataKit/schema.h"
#include "tests/support/payload_fixtures.h"

#include <gtest/gtest.h>

namespace health_schema_test {

// Works only for a schema whose kind is an Object; std::get throws std::bad_variant_access for the
// other kinds. The result refers into the schema, so the schema must outlive it.
const QList<Schema::Field>& fieldsOf(const Schema& schema) { return std::get<Schema::Object>(schema.kind).fields; }

// Searches the fields in order and returns the first one with this name. A name that isn't there
// gives a default-built field, so callers receive a valid reference in either case.
const Schema::Field& field(const Schema& schema, const char* name) {
    for (const Schema::Field& f : fieldsOf(schema))
        if (f.name == QLatin1String(name)) return f;
    // Static because the function returns a reference: an ordinary local would be gone by the time
    // the caller read it.
    static const Schema::Field missing;
    return missing;
}

// Each field as "name" or "name?" when optional, then its TypeScript type ("integer" for integers).
QString outline(const Schema& schema) {
    QStringList parts;
    // Integers are picked out by kind before typeName() is asked, which is how the outline tells
    // "steps?:integer" from "distance?:number". Only the field's own kind is looked at, so a list
    // or map is written as its typeName() gives it.
    for (const Schema::Field& f : fieldsOf(schema))
        parts.append(f.name + (f.isOptional ? QStringLiteral("?") : QString()) + QLatin1Char(':') +
                     (std::holds_alternative<Schema::Integer>(f.schema.kind) ? QStringLiteral("integer")
                                                                              : f.schema.typeName()));
    return parts.join(QLatin1Char(' '));
}

// Each outline is compared as one string, so a field that is added, moved or renamed, a changed
// question mark and a changed type all fail the same check. When a record changes on purpose, its
// outline here has to change with it, in the same field order.
TEST(HealthSchema, FieldsOrdersKindsAndOptionalMarks) {
    const struct {
        const Schema& schema;
        const char* name;
        const char* outline;
    } cases[] = {
        {HealthData::schema(), "HealthData",
         "day:Day asOf?:Timestamp steps?:integer distance?:number distanceUnit:\"km\" | \"mi\" activeEnergy?:integer "
         "rings?:HealthRings week:HealthDay[] sleep?:HealthSleep restingHeartRate?:integer "
         "restingHeartRateAt?:Timestamp workouts:HealthWorkout[] latestOutdoor?:HealthWorkout "
         "series:{ [name: string]: HealthSeries } workoutLists:{ [name: string]: HealthWorkoutList } "
         "profile?:HealthProfile ringHistory?:HealthRingDay[]"},
        {HealthRings::schema(), "HealthRings", "move:HealthRing exercise:HealthRing stand:HealthRing"},
        {HealthRing::schema(), "HealthRing", "value:integer goal:integer unit:\"kcal\" | \"min\" | \"h\""},
        {HealthDay::schema(), "HealthDay", "day:Day steps?:integer"},
        {HealthSleep::schema(), "HealthSleep", "minutes:integer start:Timestamp end:Timestamp"},
        {HealthRoute::schema(), "HealthRoute",
         "path:string width:number height:number start:number[] end:number[] coordinates:number[][]"},
        {HealthSeries::schema(), "HealthSeries",
         "metric:string title?:string unit?:string kind?:\"sum\" | \"average\" | \"category\" | \"sleep\" "
         "bucket:\"hour\" | \"day\" | \"week\" | \"month\" | \"quarter\" | \"year\" | \"all\" label?:string "
         "days?:integer from?:Timestamp to?:Timestamp points:HealthPoint[] total?:number average?:number min?:number "
         "max?:number latest?:HealthSample samples?:HealthSample[] comparison?:HealthComparison "
         "groups?:HealthGroup[] problem?:string"},
        {HealthComparison::schema(), "HealthComparison",
         "kind:\"previous\" | \"yearAgo\" label:string days:integer from?:Timestamp to?:Timestamp "
         "points:HealthPoint[] total?:number average?:number min?:number max?:number"},
        {HealthGroup::schema(), "HealthGroup",
         "key:integer label:string value?:number total?:number min?:number max?:number count:integer"},
        {HealthPoint::schema(), "HealthPoint",
         "start:Timestamp day:Day value?:number min?:number max?:number count?:integer minutes?:integer "
         "values?:{ [name: string]: number } stages?:{ [name: string]: number } bedtime?:Timestamp wake?:Timestamp"},
        {HealthSample::schema(), "HealthSample",
         "start:Timestamp end:Timestamp value?:number text?:string source?:string"},
        {HealthProfile::schema(), "HealthProfile",
         "dateOfBirth?:Day age?:integer biologicalSex?:\"female\" | \"male\" | \"other\" "
         "bloodType?:\"A+\" | \"A-\" | \"B+\" | \"B-\" | \"AB+\" | \"AB-\" | \"O+\" | \"O-\" "
         "skinType?:\"I\" | \"II\" | \"III\" | \"IV\" | \"V\" | \"VI\" wheelchairUse?:boolean "
         "moveMode?:\"activeEnergy\" | \"moveTime\""},
        {HealthRingDay::schema(), "HealthRingDay", "day:Day move:HealthRing exercise:HealthRing stand:HealthRing"},
        {HealthWorkoutList::schema(), "HealthWorkoutList",
         "workouts:HealthWorkout[] count:integer minutes:integer distance?:number activeEnergy?:integer label?:string "
         "problem?:string"},
    };
    for (const auto& c : cases) {
        // The record's name is checked on its own because the outline lists only the fields and
        // would not notice a renamed record.
        EXPECT_EQ(std::get<Schema::Object>(c.schema.kind).name, QLatin1String(c.name));
        EXPECT_EQ(outline(c.schema), QString::fromUtf8(c.outline)) << c.name;
    }
}

// Only names and optional marks are joined here, without types. The kinds of activity, color and
// route are then checked one by one, so a change of kind in another workout field would not fail
// this test.
TEST(HealthSchema, WorkoutListsTheDerivedKeysAfterEmoji) {
    const Schema& schema = HealthWorkout::schema();
    QStringList names;
    for (const Schema::Field& f : fieldsOf(schema)) names.append(f.name + (f.isOptional ? "?" : ""));
    EXPECT_EQ(names.join(u' '), QStringLiteral("id activity title emoji symbol color indoor? start end minutes "
                                               "distance? activeEnergy? averageHeartRate? elevationGain? source route?"));
    // The allowed values run from basketball to yoga, while HealthWorkout::activityKeys() runs
    // from running to other, so the schema does not follow the order of the activity table. The
    // count of 23 equals the number of table rows, so a new activity changes both.
    const auto& activity = std::get<Schema::OneOf>(field(schema, "activity").schema.kind).values;
    EXPECT_EQ(activity.size(), 23);
    EXPECT_EQ(activity.first(), u"basketball");
    EXPECT_EQ(activity.last(), u"yoga");
    EXPECT_TRUE(std::holds_alternative<Schema::Color>(field(schema, "color").schema.kind));
    EXPECT_TRUE(field(schema, "route").schema == HealthRoute::schema());
}

// An outline shows a nested record only by its type name. Here the nested schema itself is
// compared with the one the record's own schema() returns, so a different schema under the same
// name can be told apart.
TEST(HealthSchema, NestedSchemasAreTheRecordsOwn) {
    for (const char* ring : {"move", "exercise", "stand"}) {
        EXPECT_TRUE(field(HealthRings::schema(), ring).schema == HealthRing::schema()) << ring;
        EXPECT_TRUE(field(HealthRingDay::schema(), ring).schema == HealthRing::schema()) << ring;
    }
    // This field is optional, yet its schema equals the plain workout schema: the optional mark
    // sits on the field and not in the nested schema.
    EXPECT_TRUE(field(HealthData::schema(), "latestOutdoor").schema == HealthWorkout::schema());
    EXPECT_TRUE(field(HealthData::schema(), "profile").schema == HealthProfile::schema());
    EXPECT_TRUE(field(HealthSeries::schema(), "comparison").schema == HealthComparison::schema());
    // Compares addresses, not contents: two calls must return the same object and not build a new
    // one each time.
    EXPECT_EQ(&HealthData::schema(), &HealthData::schema());
}

TEST(HealthSchema, SummariesKeepTheirTypographyAndAdaptedTexts) {
    const struct {
        const Schema& schema;
        const char* field;
        // UTF-16 text, so the escapes in the literals stand for real characters whatever the
        // encoding of the source file. QString::fromUtf16 reads up to the closing null.
        const char16_t* summary;
    } cases[] = {
        {HealthData::schema(), "asOf",
         u"Only when the health store was locked (it can't be read then): when these values were read. Show them as "
         u"\"as of\" that time."},
        {HealthData::schema(), "rings", u"Today's Activity rings (from the day's activity summary in the health store)."},
        {HealthData::schema(), "profile",
         u"Only when the manifest asks for `health.profile`: date of birth, sex, blood type\u2026"},
        {HealthWorkout::schema(), "symbol", u"Symbol name for the activity, e.g. \"figure.run\" (table below)."},
        {HealthWorkout::schema(), "title", u"Name as the Fitness app shows it: \"Outdoor Run\", \"Pool Swim\", \"Yoga\"."},
        {HealthRoute::schema(), "path",
         u"SVG path data in a 100 \u00D7 100 box, north up, aspect kept, centred: `<svg viewBox=\"0 0 100 100\"><path "
         u"d=\u2026></svg>`."},
        {HealthSeries::schema(), "unit",
         u"Unit of every value, e.g. \"steps\", \"km\", \"bpm\", \"\u00B0C\", \"%\", \"min\". It follows the user's "
         u"region and the health store's preferred units, so read it rather than assume one. Empty for unitless values "
         u"(BMI)."},
        {HealthSeries::schema(), "label",
         u"What the range is called, in the user's language: \"Q2 2026\", \"June 2026\", \"2025\", \"Q3 2025 \u2013 Q2 "
         u"2026\" for a `period`; the dates otherwise (\"Jan 9 \u2013 15, 2026\"). Use it in the title (\"Steps, Q2 "
         u"2026\")."},
        {HealthProfile::schema(), "biologicalSex", u"Sex, as set in the health store."},
        {HealthGroup::schema(), "key",
         u"Which one: `weekday` 1 (Monday) to 7 (Sunday); `hourOfDay` 0\u201323; `dayOfMonth` 1\u201331; "
         u"`monthOfYear` 1\u201312."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field(c.schema, c.field).summary, QString::fromUtf16(c.summary)) << c.field;
}

// The whole TypeScript of the payload as the data reference prints it, and the written bytes of
// a full payload, against the checked-in fixtures; the payload also passes its own schema.
TEST(HealthSchema, TypeScriptAndBytesOfThePayloadMatchTheFixtures) {
    // The folder macro must expand to a plain string literal, since it is joined with "/payloads"
    // at compile time.
    payload_fixtures::expectCapturedForm(health_fixtures::data(true), QStringLiteral(HEALTH_FIXTURES_DIR "/payloads"),
                                         QStringLiteral("health_data"));
    const QString printed = HealthData::schema().typeScriptDeclarations();
    // Records reached by several ways must still be declared once: HealthWorkout hangs under
    // workouts, latestOutdoor and workoutLists, and HealthRing under both HealthRings and
    // HealthRingDay. The space and brace after the name matter, because without them "interface
    // HealthRing" would also be found in HealthRings and HealthRingDay.
    for (const char* name : {"HealthData", "HealthRings", "HealthRing", "HealthDay", "HealthSleep", "HealthWorkout",
                             "HealthRoute", "HealthSeries", "HealthPoint", "HealthSample", "HealthComparison",
                             "HealthGroup", "HealthWorkoutList", "HealthProfile", "HealthRingDay"})
        EXPECT_EQ(printed.count(QStringLiteral("interface %1 {").arg(QLatin1String(name))), 1) << name;
}

}  // namespace health_schema_test
