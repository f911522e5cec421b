/*
 * Checks how a row rule filters, sorts and limits the rows of an answer, and how dates in them are
 * read. The tests pass JSON text through applied, which calls WebRowRule::apply with a shared
 * shape, a Berlin calendar and a fixed present moment, and compare the ids that are left, in
 * order. The shape decides whether a key is treated as number, date or text. The last test calls
 * webDateMilliseconds directly.
 */
#include "WidgetDataWeb/answers/answer_field.h"
#include "WidgetDataWeb/source/web_payload.h"
#include "WidgetDataWeb/source/web_request_query.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace web_row_rule_test {

namespace {

using web::AnswerField;
using web::AnswerFieldKind;
using web::WebAnswerShape;
using web::WebRowRule;
using Filter = WebRowRule::Filter;

JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// Both steps are dereferenced unchecked, so the text must be valid JSON with a list at its top.
QList<JSONValue> rowsOf(const char* text) { return *json(text).arrayValue(); }

// seconds is set just when asked for and otherwise keeps its default, under which plain numbers
// are read as milliseconds.
AnswerField field(const char* key, AnswerFieldKind kind, bool seconds = false) {
    AnswerField made;
    made.key = QString::fromUtf8(key);
    made.kind = kind;
    if (seconds) made.seconds = true;
    return made;
}

WebAnswerShape shapeWith(QList<AnswerField> fields) {
    WebAnswerShape shape;
    shape.fields = std::move(fields);
    return shape;
}

// Berlin: 2024-03-31 is 23 hours long, 2024-10-27 25 hours.
const QTimeZone berlin("Europe/Berlin");
WidgetCalendar calendar() { return WidgetCalendar(QCalendar(), berlin, 2); }
// The date and time are taken as Berlin wall-clock time whatever zone the parsed value had, so
// 2024-03-30T12:00:00 is 11:00 UTC. The present moment of a test can thus be written in the same
// terms as its day texts.
Instant at(const char* local) {
    const QDateTime wall = QDateTime::fromString(QString::fromUtf8(local), Qt::ISODate);
    return Instant::fromDateTime(QDateTime(wall.date(), wall.time(), berlin));
}

// The "id" of each row, in order.
QString ids(const QList<JSONValue>& rows) {
    // Each row must be an object. Joining the ids lets one string pin both which rows were kept
    // and their order.
    QStringList texts;
    for (const JSONValue& row : rows) texts.append(row.objectValue()->value("id").displayText());
    return texts.join(',');
}

const WebAnswerShape shape = shapeWith({
    field("n", AnswerFieldKind::number),
    field("n", AnswerFieldKind::text),  // the first field with a key counts
    field("day", AnswerFieldKind::date),
    field("at", AnswerFieldKind::time, true),
    field("ok", AnswerFieldKind::bool_),
    field("name", AnswerFieldKind::text),
});

// The default moment is noon on the day before the short day, so day filters cross the clock
// change unless a test gives another one.
QList<JSONValue> applied(const std::optional<WebRowRule>& rule, const char* rows, const char* now = "2024-03-30T12:00:00",
                         const char* locale = "en-US") {
    return WebRowRule::apply(rule, rowsOf(rows), &shape, at(now), calendar(), QLocale(QString::fromUtf8(locale)));
}

WebRowRule filtered(QList<Filter> filters) { return WebRowRule(std::nullopt, std::nullopt, std::move(filters), std::nullopt); }

TEST(WebRowRule, Filters) {
    struct Case {
        const char* name;
        Filter filter;
        const char* rows;
        const char* kept;
    };
    const char* texts = R"([{"id":1,"name":"  Zürich "},{"id":2,"name":"ZÜRICH"},{"id":3,"name":"Bern"},
        {"id":4},{"id":5,"name":null},{"id":6,"name":""},{"id":7,"name":["Zürich"]},{"id":8,"name":"STRASSE"}])";
    const char* numbers = R"([{"id":1,"n":12.5},{"id":2,"n":" 12.5 "},{"id":3,"n":"12,5"},{"id":4,"n":true},
        {"id":5,"n":"many"},{"id":6},{"id":7,"n":13},{"id":8,"n":"nan"}])";
    // Now is 2024-03-30 12:00 in Berlin; the clocks go forward in the night to the 31st.
    const char* days = R"([{"id":1,"day":"2024-03-30"},{"id":2,"day":"2024-03-31"},{"id":3,"day":"2024-03-29"},
        {"id":4,"day":"2024-03-31T01:30:00+01:00"},{"id":5,"day":"2024-04-01T00:00:00+02:00"},
        {"id":6,"day":"soon"},{"id":7},{"id":8,"day":1711839600000}])";
    // Texts are compared trimmed and without regard to case, but accents count: ZURICH is not
    // Zürich. Missing, null and list values count as empty text. For numbers the bounds are
    // exclusive, so 12.5 is not below 12.5, and unreadable ones such as "12,5" or "nan" fail both
    // ways. For a date field the number counts days from today: row 8 is midnight in Berlin on the
    // 31st, thus day 1, and April 1 is day 2 although it starts 47 hours after today does.
    const QList<Case> cases = {
        {"is, trimmed and case-blind", Filter("name", "is", " zürich  ", std::nullopt), texts, "1,2"},
        {"is, no text keeps empty values", Filter("name", "is", std::nullopt, std::nullopt), texts, "4,5,6,7"},
        {"isNot", Filter("name", "isNot", "ZURICH", std::nullopt), texts, "1,2,3,4,5,6,7,8"},
        {"isNot Zürich", Filter("name", "isNot", "zürich", std::nullopt), texts, "3,4,5,6,7,8"},
        {"contains a substring", Filter("name", "contains", "ri", std::nullopt), texts, "1,2"},
        {"contains, case-blind", Filter("name", "contains", "strasse", std::nullopt), texts, "8"},
        {"contains, blank keeps all", Filter("name", "contains", "  ", std::nullopt), texts, "1,2,3,4,5,6,7,8"},
        {"a field that is no path is the empty text", Filter("a..b", "is", "", std::nullopt), texts, "1,2,3,4,5,6,7,8"},
        {"an unknown test keeps all", Filter("name", "startsWith", "x", std::nullopt), texts, "1,2,3,4,5,6,7,8"},
        {"above reads trimmed texts strictly", Filter("n", "above", std::nullopt, 12), numbers, "1,2,7"},
        {"below counts true as 1", Filter("n", "below", std::nullopt, 12.5), numbers, "4"},
        {"above without a number drops all", Filter("n", "above", std::nullopt, std::nullopt), numbers, ""},
        {"above 0 days: tomorrow on", Filter("day", "above", std::nullopt, 0), days, "2,4,5,8"},
        {"below 1 day: today and before", Filter("day", "below", std::nullopt, 1), days, "1,3"},
        {"above 1 day across a short day", Filter("day", "above", std::nullopt, 1), days, "5"},
        {"a number field's texts are not dates", Filter("name", "above", std::nullopt, 0),
         R"([{"id":1,"name":"2024-04-01"},{"id":2,"name":"3"}])", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(applied(filtered({c.filter}), c.rows)), QString::fromUtf8(c.kept));
    }
}

TEST(WebRowRule, DaysCountWholeCalendarDaysAcrossLongDays) {
    // Autumn: the 27th has 25 hours; from the 26th, the 28th is still two days on.
    const char* rows = R"([{"id":1,"day":"2024-10-27"},{"id":2,"day":"2024-10-28"},{"id":3,"day":"2024-10-25"}])";
    const WebRowRule twoOn = filtered({Filter("day", "above", std::nullopt, 1)});
    // At 23:30 the 27th is half an hour away yet already day 1, because counting runs from the
    // start of today. It is not above 1, so just the 28th, day 2, is left.
    EXPECT_EQ(ids(applied(twoOn, rows, "2024-10-26T23:30:00")), "2");
    // On the 27th itself, the 28th begins 25 hours after today's start and is one day on.
    const WebRowRule oneOn = filtered({Filter("day", "above", std::nullopt, 0.5), Filter("day", "below", std::nullopt, 1.5)});
    // Both filters must pass. The 27th is day 0 and the 25th day -2, so they fail the lower bound.
    EXPECT_EQ(ids(applied(oneOn, rows, "2024-10-27T12:00:00")), "2");
}

TEST(WebRowRule, Sorts) {
    struct Case {
        const char* name;
        const char* sort;
        bool descending;
        const char* rows;
        const char* order;
    };
    const char* numbers = R"([{"id":1,"n":3},{"id":2},{"id":3,"n":1},{"id":4,"n":"2"},{"id":5,"n":"x"},{"id":6,"n":1.0}])";
    const char* moments = R"([{"id":1,"at":1700000000},{"id":2,"at":"2023-11-14T22:13:19Z"},{"id":3},
        {"id":4,"at":"2023-11-14"},{"id":5,"at":"2023-11-14T22:13:20.5Z"}])";
    const char* words = R"([{"id":1,"name":"b"},{"id":2,"name":"Ä"},{"id":3},{"id":4,"name":"a"},{"id":5,"name":"B"}])";
    // Rows without a readable number or moment go last in both directions, whereas a missing text
    // is an empty text and moves from first to last when descending. Ties keep the input order
    // even when descending, so 3 stays before 6. In the moments, row 1 is one second after row 2,
    // and row 5 has fractional seconds, which are not read as a date. Keys sorted as text put "10"
    // before "9", and the bool field puts "1" before "false" and "true".
    const QList<Case> cases = {
        {"numbers ascending, none last", "n", false, numbers, "3,6,4,1,2,5"},
        {"numbers descending, none last", "n", true, numbers, "1,4,3,6,2,5"},
        {"moments, seconds counted", "at", false, moments, "4,2,1,3,5"},
        {"moments descending", "at", true, moments, "1,2,4,3,5"},
        {"texts collate, a missing one is empty", "name", false, words, "3,4,2,1,5"},
        {"texts descending", "name", true, words, "5,1,2,4,3"},
        {"bools sort as texts", "ok", false, R"([{"id":1,"ok":true},{"id":2,"ok":false},{"id":3,"ok":1}])", "3,2,1"},
        {"a key not in the shape sorts as text", "other", false,
         R"([{"id":1,"other":10},{"id":2,"other":9},{"id":3,"other":"10"}])", "1,3,2"},
        {"equal rows keep their order", "n", true, R"([{"id":1,"n":2},{"id":2,"n":2},{"id":3,"n":5}])", "3,1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebRowRule rule(QString::fromUtf8(c.sort), c.descending, std::nullopt, std::nullopt);
        EXPECT_EQ(ids(applied(rule, c.rows)), QString::fromUtf8(c.order));
    }
}

TEST(WebRowRule, SortsBeforeIsTheOrderApplyUses) {
    const QCollator collator(QLocale("en-US"));
    const WebRowRule::FieldTable fields = {{"n", field("n", AnswerFieldKind::number)}};
    // The number beside each row is its position in the input. It decides between the two rows
    // without a value, which would otherwise be equal.
    const WebRowRule::PositionedRow three{json(R"({"n":3})"), 0}, none{json("{}"), 1}, otherNone{json("{}"), 2};
    // The results are the same for both directions: descending reverses the values, but neither
    // the place of missing ones nor the order of ties. Each pair is also asked the other way
    // round, since a sort needs a strict order.
    for (const bool descending : {false, true}) {
        EXPECT_TRUE(WebRowRule::sortsBefore(three, none, AnswerFieldKind::number, "n", fields, descending, calendar(), collator));
        EXPECT_FALSE(WebRowRule::sortsBefore(none, three, AnswerFieldKind::number, "n", fields, descending, calendar(), collator));
        EXPECT_TRUE(WebRowRule::sortsBefore(none, otherNone, AnswerFieldKind::number, "n", fields, descending, calendar(), collator));
        EXPECT_FALSE(WebRowRule::sortsBefore(otherNone, none, AnswerFieldKind::number, "n", fields, descending, calendar(), collator));
    }
}

TEST(WebRowRule, RuleLimitAndNoRule) {
    const char* rows = R"([{"id":1,"n":3},{"id":2,"n":1},{"id":3,"n":2},{"id":4,"n":0}])";
    EXPECT_EQ(ids(applied(std::nullopt, rows)), "1,2,3,4");
    EXPECT_EQ(ids(applied(WebRowRule(), rows)), "1,2,3,4");
    // Zero and negative limits mean no limit, not an empty result.
    EXPECT_EQ(ids(applied(WebRowRule(std::nullopt, std::nullopt, std::nullopt, 0), rows)), "1,2,3,4");
    EXPECT_EQ(ids(applied(WebRowRule(std::nullopt, std::nullopt, std::nullopt, -2), rows)), "1,2,3,4");
    // Filters, then the sort, then the limit.
    const WebRowRule rule("n", false, QList<Filter>{Filter("n", "above", std::nullopt, 0)}, 2);
    // The filter drops row 4, whose n is 0; sorting the rest gives 2, 3, 1, and the limit cuts
    // that to 2, 3. Limiting first would have left rows 1 and 2 and given 2, 1.
    EXPECT_EQ(ids(applied(rule, rows)), "2,3");
    // A limit above the number of rows changes nothing.
    EXPECT_EQ(ids(applied(WebRowRule("n", false, std::nullopt, 10), rows)), "4,2,3,1");
}

TEST(WebRowRule, DateMilliseconds) {
    struct Case {
        const char* value;
        bool seconds;
        std::optional<double> milliseconds;
    };
    const AnswerField* noField = nullptr;
    // Numbers are multiplied by 1000 when the field counts seconds, so 1.5 becomes 1500. Full
    // times need a T, whole seconds and a zone: 23:13:20+01:00 and 17:43:20-04:30 are both
    // 22:13:20 UTC and give the same value. Impossible dates such as February 30 give none instead
    // of rolling over into March. A day text followed by Z still starts at Berlin's midnight, not
    // at UTC's.
    const QList<Case> cases = {
        {"1700000000", true, 1700000000000.0},
        {"1700000000", false, 1700000000.0},
        {"1.5", true, 1500.0},
        {R"("2023-11-14T22:13:20Z")", false, 1700000000000.0},
        {R"("2023-11-14T23:13:20+01:00")", false, 1700000000000.0},
        {R"("2023-11-14T17:43:20-04:30")", false, 1700000000000.0},
        {R"("2023-11-14T22:13:20.250Z")", false, std::nullopt},
        {R"("2023-11-14T22:13:20")", false, std::nullopt},
        {R"("2023-11-14 22:13:20Z")", false, std::nullopt},
        {R"("2023-02-30T00:00:00Z")", false, std::nullopt},
        // Day texts start at the calendar's midnight: Berlin is one hour ahead in November.
        {R"("2023-11-14")", false, 1699916400000.0},
        {R"("2023-11-14Z")", false, 1699916400000.0},
        {R"("2023-11-1")", false, std::nullopt},
        {R"("2023-13-01")", false, std::nullopt},
        {"true", false, std::nullopt},
        {"null", false, std::nullopt},
        {"[1]", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const AnswerField when = field("at", AnswerFieldKind::time, c.seconds);
        EXPECT_EQ(web::webDateMilliseconds(json(c.value), &when, calendar()), c.milliseconds);
    }
    // A null field is allowed, and the number is then read as milliseconds.
    EXPECT_EQ(web::webDateMilliseconds(json("1700000000"), noField, calendar()), 1700000000.0);
}

}  // namespace

}  // namespace web_row_rule_test
