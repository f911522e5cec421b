/*
 * Checks that calendar settings survive reading and writing, and pins down how odd input is
 * repaired. Input passes through a small helper that reads JSON text and reports a refusal, after
 * which the tests look at the resulting settings. The default object is compared key by key as
 * text, the repair table asks one question per input, and the last test writes a filled calendar
 * and reads it back.
 */
#include "widget/document/coding/calendar_coding.h"

#include "coding_test_support.h"

#include <gtest/gtest.h>

namespace calendar_coding_test {

using namespace document;
using namespace coding_test;

namespace {

// EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value. After
// a refusal the caller goes on with a default calendar, and the recorded failure still fails the
// test.
CalendarSpec read(const char* input) {
    const Result<CalendarSpec> calendar = decodeCalendarSpec(json(input));
    EXPECT_TRUE(calendar.has_value()) << input;
    return calendar.value_or(CalendarSpec{});
}

}  // namespace

TEST(CalendarCoding, EmptyObjectIsTheDefaultAndWritesEveryAlwaysKey) {
    EXPECT_EQ(read("{}"), CalendarSpec{});
    // Compares the whole object as text, so an extra key fails as surely as a missing one.
    // Optional settings such as countdownWord, healthGoal and specialDayIDs are absent from the
    // expected text because a default calendar has no value for them.
    EXPECT_EQ(text(encodeCalendarSpec(CalendarSpec{})),
              text(json(R"({"show":"month","offset":0,"weekStart":"automatic","title":"none","dayNames":"letter",
                  "dayNamesLine":false,"otherDays":"dim","weekNumbers":false,"monthLine":false,"monthLineWidth":1.5,
                  "mark":"circle","markColor":{"color":"#FF453A","angle":180},"weekHighlight":false,"under":"none",
                  "behind":"none","pastDays":"normal","note":"none","includeAllDay":true,"yearStyle":"dots",
                  "beside":"none","countdownBar":true,"countdownStyle":"number","countdownUnits":"days",
                  "countdownCount":3,"countdownSource":"days",
                  "countdownReadyMade":["season","newYear","christmas"],"healthMetric":"stepCount",
                  "healthLegend":false})")));
    // Bad keys inside an object are repaired, but a value that is no object at all is refused.
    EXPECT_FALSE(decodeCalendarSpec(json("[]")).has_value());
    EXPECT_FALSE(decodeCalendarSpec(json(R"("month")")).has_value());
}

TEST(CalendarCoding, CleansAndClampsOnReading) {
    struct Row {
        const char* input;
        // A predicate instead of expected JSON, so a row names just the settings it is about and
        // need not repeat the long default object.
        std::function<bool(const CalendarSpec&)> holds;
    };
    // Numbers out of range move to the nearest limit: offset 40 becomes 12 and countdownCount 1
    // becomes 2, while the fractional offset 2.5 falls back to 0. The countdown word loses outer
    // spaces and tabs but keeps a leading line break. Lists differ on purpose-relevant points:
    // ready-made days drop repeats and return to the three defaults when nothing usable is left,
    // special day IDs drop repeats but may stay empty, and calendars keep "Work" twice.
    const Row rows[] = {
        {R"({"offset":40})", [](auto& c) { return c.offset == 12; }},
        {R"({"offset":-13})", [](auto& c) { return c.offset == -12; }},
        {R"({"offset":2.5})", [](auto& c) { return c.offset == 0; }},
        {R"({"monthLineWidth":0})", [](auto& c) { return c.monthLineWidth == 1; }},
        {R"({"monthLineWidth":9})", [](auto& c) { return c.monthLineWidth == 4; }},
        {R"({"countdownCount":1})", [](auto& c) { return c.countdownCount == 2; }},
        {R"({"countdownCount":10})", [](auto& c) { return c.countdownCount == 6; }},
        {"{\"countdownWord\":\"  gym\\t\"}", [](auto& c) { return c.countdownWord == QStringLiteral("gym"); }},
        {"{\"countdownWord\":\"\\ngym\"}", [](auto& c) { return c.countdownWord == QStringLiteral("\ngym"); }},
        {R"({"countdownReadyMade":["halloween","Easter","halloween",4]})",
         [](auto& c) { return c.countdownReadyMade == QList<ReadyMadeDay>{ReadyMadeDay::halloween}; }},
        {R"({"countdownReadyMade":[]})", [](auto& c) { return c.countdownReadyMade == CalendarSpec{}.countdownReadyMade; }},
        {R"({"countdownReadyMade":["x"]})", [](auto& c) { return c.countdownReadyMade.size() == 3; }},
        {R"({"specialDayIDs":["a","","a",3,"b"]})",
         [](auto& c) { return c.specialDayIDs == QStringList{"a", "b"}; }},
        {R"({"specialDayIDs":[]})", [](auto& c) { return c.specialDayIDs == QStringList{}; }},
        {R"({"specialDayIDs":null})", [](auto& c) { return !c.specialDayIDs.has_value(); }},
        {R"({"healthMetric":""})", [](auto& c) { return c.healthMetric == QStringLiteral("stepCount"); }},
        {R"({"healthGoal":0})", [](auto& c) { return !c.healthGoal.has_value(); }},
        {R"({"healthGoal":-5})", [](auto& c) { return !c.healthGoal.has_value(); }},
        {R"({"healthGoal":8000})", [](auto& c) { return c.healthGoal == 8000; }},
        {R"({"show":"Month","mark":"dot"})",
         [](auto& c) { return c.show == CalendarShow::month && c.mark == TodayMark::circle; }},
        {R"({"includeAllDay":7,"countdownBar":null})", [](auto& c) { return c.includeAllDay && c.countdownBar; }},
        {R"({"markColor":"red"})", [](auto& c) { return c.markColor == Paint::solid(QStringLiteral("#FF453A")); }},
        {R"({"calendars":["Work",3,"","Work"]})", [](auto& c) { return c.calendars == QStringList{"Work", "Work"}; }},
        {R"({"countdownDay":""})", [](auto& c) { return !c.countdownDay.has_value(); }},
        {R"({"countdownTitle":""})", [](auto& c) { return c.countdownTitle == QString(); }},
        {R"({"weatherPlace":{"latitude":91,"longitude":0}})", [](auto& c) { return !c.weatherPlace.has_value(); }},
    };
    // Some predicates, such as offset == 0, also hold for a default calendar, so for those rows a
    // refused input is caught by the check inside read, not by this one.
    for (const Row& row : rows) EXPECT_TRUE(row.holds(read(row.input))) << row.input;
}

TEST(CalendarCoding, WrittenSettingsReadBackEqual) {
    CalendarSpec calendar;
    calendar.show = CalendarShow::countdown;
    calendar.offset = -3;
    calendar.title = CalendarTitle::short_;
    calendar.dayNamesColor = Paint{QStringLiteral("#102030"), QStringLiteral("#405060"), 45};
    calendar.calendars = {QStringLiteral("Work")};
    calendar.countdownDay = QStringLiteral("day1");
    calendar.countdownWord = QStringLiteral("gym");
    // Deliberately not in the default order, so a writer or reader that sorted the list would
    // break the comparison.
    calendar.countdownReadyMade = {ReadyMadeDay::yearEnd, ReadyMadeDay::season};
    calendar.countdownTitle = QString();
    // Present but empty, which differs from absent: the writer has to put out an empty list, or
    // the setting would come back without a value.
    calendar.specialDayIDs = QStringList{};
    calendar.healthGoal = 10000;
    calendar.weatherPlace = Place{QStringLiteral("Rome"), std::nullopt, 41.9, 12.5};
    calendar.style = QStringLiteral("");
    // This local hides the helper of the same name; the helper would hand back a default calendar
    // on failure, whereas here the result itself is tested.
    const Result<CalendarSpec> read = decodeCalendarSpec(encodeCalendarSpec(calendar));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, calendar);
    // An unset word must leave no key behind, not even one holding null.
    EXPECT_FALSE(encodeCalendarSpec(CalendarSpec{}).contains(QStringLiteral("countdownWord")));
}

}  // namespace calendar_coding_test
