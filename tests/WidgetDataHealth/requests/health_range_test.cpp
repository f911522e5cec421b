// Health ranges: the checks and their sentences, the point estimate, the strict day reading and
// the JSON form.
#include "WidgetDataHealth/requests/health_range.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <limits>

namespace health_range_test {

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// Uses the strict reader, so a value of the wrong type is reported here with its text. The default
// range returned then lets the remaining rows of a table still be built and checked.
HealthRange range(const char* json) {
    const std::optional<HealthRange> read = HealthRange::fromJson(QJsonDocument::fromJson(json).object());
    EXPECT_TRUE(read.has_value()) << json;
    return read.value_or(HealthRange{});
}

// `from` and `to` count as one selector together, so giving both is allowed and adding `days` to
// them is not.
const QString oneSelector = QStringLiteral("use only one of `days`, `hours`, `minutes`, `period` and `from`/`to`.");

// Checks run in a fixed order and don't stop at the first problem, as the last row shows with
// seven sentences. The longest lengths decide the limit for periods: 109 years × 366 = 39894 days
// pass and 110 make 40260; 434 quarters × 92 = 39928 pass and 435 make 40020. A `from` that isn't
// a real day is not also compared with `to`.
TEST(HealthRange, ChecksGiveTheirSentencesInOrder) {
    const struct {
        // The ranges are read while the table is built, so a row the reader refuses is reported
        // before the first comparison. The `offset` sentence names the period that was given, such
        // as quarter, or just says period if there is none.
        HealthRange range;
        QStringList problems;
    } cases[] = {
        {range("{}"), {}},
        {range(R"({"days": 7, "period": "week"})"), {oneSelector}},
        {range(R"({"from": "2024-03-01", "to": "2024-03-31"})"), {}},
        {range(R"({"from": "2024-03-01", "to": "2024-03-31", "days": 7})"), {oneSelector}},
        {range(R"({"days": 0, "hours": 50000})"),
         {oneSelector, QString::fromUtf8("`days` must be 1–40000."), QString::fromUtf8("`hours` must be 1–20000.")}},
        {range(R"({"minutes": 10080})"), {}},
        {range(R"({"minutes": 10081})"), {QString::fromUtf8("`minutes` must be 1–10080.")}},
        {range(R"({"minutes": 0})"), {QString::fromUtf8("`minutes` must be 1–10080.")}},
        {range(R"({"days": 40001})"), {QString::fromUtf8("`days` must be 1–40000.")}},
        {range(R"({"hours": 0})"), {QString::fromUtf8("`hours` must be 1–20000.")}},
        {range(R"({"to": "2024-03-01"})"), {QStringLiteral("`to` needs `from`.")}},
        {range(R"({"to": "2024-13-01"})"),
         {QStringLiteral("`to` isn't a real day: 2024-13-01."), QStringLiteral("`to` needs `from`.")}},
        {range(R"({"from": "2024-03-10", "to": "2024-03-01"})"), {QStringLiteral("`from` is after `to`.")}},
        {range(R"({"from": "2024-03-10", "to": "2024-03-10"})"), {}},
        {range(R"({"from": "2024-02-30"})"), {QStringLiteral("`from` isn't a real day: 2024-02-30.")}},
        {range(R"({"from": "2024-02-30", "to": "2024-03-05"})"),
         {QStringLiteral("`from` isn't a real day: 2024-02-30.")}},
        {range(R"({"from": "2024-03-05", "to": "2024-3-1"})"), {QStringLiteral("`to` isn't a real day: 2024-3-1.")}},
        {range(R"({"offset": -1})"), {QStringLiteral("`offset` and `count` need `period`.")}},
        {range(R"({"offset": 1})"),
         {QStringLiteral("`offset` and `count` need `period`."),
          QString::fromUtf8("`offset` must be 0 (the current period) or negative, down to −1000.")}},
        {range(R"({"period": "quarter", "offset": -1001})"),
         {QString::fromUtf8("`offset` must be 0 (the current quarter) or negative, down to −1000.")}},
        {range(R"({"period": "month", "offset": -1000})"), {}},
        {range(R"({"count": 2})"), {QStringLiteral("`offset` and `count` need `period`.")}},
        {range(R"({"period": "year", "count": 109})"), {}},
        {range(R"({"period": "year", "count": 110})"), {QStringLiteral("that's more than 40000 days.")}},
        {range(R"({"period": "quarter", "count": 435})"), {QStringLiteral("that's more than 40000 days.")}},
        {range(R"({"period": "quarter", "count": 434})"), {}},
        {range(R"({"period": "day", "count": 2000})"), {QString::fromUtf8("`count` must be 1–1000.")}},
        {range(R"({"period": "year", "count": 2000})"),
         {QString::fromUtf8("`count` must be 1–1000."), QStringLiteral("that's more than 40000 days.")}},
        {range(R"({"yearsAgo": 100})"), {}},
        {range(R"({"yearsAgo": 101})"), {QString::fromUtf8("`yearsAgo` must be 0–100.")}},
        {range(R"({"yearsAgo": -1})"), {QString::fromUtf8("`yearsAgo` must be 0–100.")}},
        {range(R"({"days": 5, "hours": 3, "minutes": 0, "from": "x", "to": "2024-01-01", "offset": 1,
                   "count": 0, "yearsAgo": 200})"),
         {oneSelector, QString::fromUtf8("`minutes` must be 1–10080."),
          QStringLiteral("`from` isn't a real day: x."), QStringLiteral("`offset` and `count` need `period`."),
          QString::fromUtf8("`offset` must be 0 (the current period) or negative, down to −1000."),
          QString::fromUtf8("`count` must be 1–1000."), QString::fromUtf8("`yearsAgo` must be 0–100.")}},
    };
    // The table keeps parsed ranges, not their text, so the range is written back to JSON to show
    // which row failed.
    for (const auto& c : cases) EXPECT_EQ(c.range.problems(), c.problems) << QJsonDocument([&] {
        QJsonObject o;
        c.range.writeJson(o);
        return o;
    }()).toJson(QJsonDocument::Compact).toStdString();
}

// The period x count product never overflows: huge counts say "more than" or nothing.
TEST(HealthRange, PeriodProductSaturates) {
    // The largest count times 366 would overflow a signed 64-bit integer, which is undefined
    // behaviour. A product that is too large must count as more than 40000 days, while a negative
    // count gets only the sentence about its own bounds.
    const QString more = QStringLiteral("that's more than 40000 days.");
    const QString countRange = QString::fromUtf8("`count` must be 1–1000.");
    // `int64Max / 7 + 1` is the smallest count whose product with 7 no longer fits, and `int64Min
    // / 7 - 1` is its negative counterpart. They test the edge where an overflow begins, not just
    // the extremes.
    const struct {
        HealthPeriod period;
        qint64 count;
        QStringList problems;
    } cases[] = {
        {HealthPeriod::year, int64Max, {countRange, more}},
        {HealthPeriod::day, int64Max, {countRange, more}},
        {HealthPeriod::year, int64Min, {countRange}},
        {HealthPeriod::week, int64Max / 7 + 1, {countRange, more}},
        {HealthPeriod::week, int64Min / 7 - 1, {countRange}},
        {HealthPeriod::quarter, -1, {countRange}},
    };
    for (const auto& c : cases) {
        // The fields are set directly, so these exact integers reach the check without passing
        // through a JSON number.
        HealthRange range;
        range.period = c.period;
        range.count = c.count;
        EXPECT_EQ(range.problems(), c.problems) << c.count;
    }
}

// Only four-digit years with two-digit months and days are taken, with nothing before or after.
// The day must exist: 29 February reads in 2024 and fails in 2023. The result is midnight UTC;
// 2024-02-29 is day 19782 since 1970, and 19782 × 86400 = 1709164800.
TEST(HealthRange, ParseDayIsStrictAndMidnightUtc) {
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"2024-02-29", 1709164800}, {"2026-03-01", 1772323200}, {"2023-02-29", std::nullopt},
        {"2024-02-30", std::nullopt}, {"2024-2-3", std::nullopt}, {"2024-02-03T10:00", std::nullopt},
        {" 2024-02-03", std::nullopt}, {"24-02-03", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Instant> day = HealthRange::parseDay(QString::fromLatin1(c.text));
        // Checked first because the next line reads `c.seconds`, which is empty for the texts that
        // must fail.
        ASSERT_EQ(day.has_value(), c.seconds.has_value()) << c.text;
        if (day) EXPECT_EQ(day->secondsSince1970, *c.seconds) << c.text;
    }
}

// The estimate leans to the high side, since a range can begin in the middle of a bucket: 7 days
// may touch 2 weeks, and 48 hours may touch 3 days. For months the shortest length counts, so four
// quarters of 92 days give 368 / 28 + 1 = 14.
TEST(HealthRange, PointCounts) {
    // A fixed present keeps the rows with an open end stable. From 1 to 11 January, both included,
    // makes 11 days, and a `to` that can't be read is treated as if it were missing.
    const Instant now = *HealthRange::parseDay(QStringLiteral("2024-01-11"));
    const struct {
        const char* json;
        HealthBucket bucket;
        // Matters only for the rows with `{}`, where no selector gives a length and this number of
        // days is used.
        qint64 defaultDays;
        qint64 points;
    } cases[] = {
        {"{}", HealthBucket::day, 7, 7},
        {"{}", HealthBucket::day, 30, 30},
        {R"({"days": 7})", HealthBucket::week, 7, 2},
        {R"({"hours": 48})", HealthBucket::day, 7, 3},
        {R"({"hours": 5})", HealthBucket::hour, 7, 5},
        {R"({"minutes": 90})", HealthBucket::hour, 7, 2},
        {R"({"minutes": 60})", HealthBucket::day, 7, 1},
        {R"({"period": "year"})", HealthBucket::day, 7, 366},
        {R"({"period": "quarter", "count": 4})", HealthBucket::month, 7, 368 / 28 + 1},
        {R"({"days": 900})", HealthBucket::hour, 7, 21600},
        {R"({"days": 900})", HealthBucket::quarter, 7, 11},
        {R"({"days": 900})", HealthBucket::year, 7, 3},
        {R"({"from": "2024-01-01", "to": "2024-01-31"})", HealthBucket::hour, 7, 744},
        {R"({"from": "2024-01-01"})", HealthBucket::day, 7, 11},
        {R"({"from": "2024-01-01", "to": "nonsense"})", HealthBucket::day, 7, 11},
        {R"({"days": 40000})", HealthBucket::all, 7, 1},
    };
    for (const auto& c : cases) {
        HealthRange r = range(c.json);
        // The bucket and the default days are not part of the range's JSON, so they have to be set
        // after reading. In use, the query's `effectiveRange()` supplies them.
        r.bucket = c.bucket;
        r.defaultDays = c.defaultDays;
        EXPECT_EQ(r.pointCount(now), c.points) << c.json << " " << rawValue(c.bucket).toStdString();
    }
}

// One bad key fails the whole range. The values include a fraction, a number too large for a
// 64-bit integer, and `Monday`, which fails because the names of the cases are lower-case.
TEST(HealthRange, ReaderFailsOnWrongTypesAndUnknownCases) {
    const char* failing[] = {
        R"({"days": "7"})", R"({"period": "fortnight"})", R"({"from": 20240101})", R"({"count": true})",
        R"({"weekStart": "Monday"})", R"({"toDate": 1})", R"({"hours": 1.5})", R"({"days": 1e300})",
    };
    for (const char* json : failing)
        EXPECT_FALSE(HealthRange::fromJson(QJsonDocument::fromJson(json).object()).has_value()) << json;
}

// A null and an unknown key such as `colour` both leave the range at its defaults. The reader
// doesn't complain about unknown keys; for manifest items that is the work of the schema check.
TEST(HealthRange, NullIsAbsentAndWritingKeepsOnlyPresentKeys) {
    const HealthRange nulls = range(R"({"days": null, "period": null, "toDate": null, "weekStart": null,
                                        "colour": "red"})");
    EXPECT_EQ(nulls, HealthRange{});

    // `toDate` false and `yearsAgo` 0 must be written again: a key is left out when its value is
    // absent, not when it is false or zero.
    const char* full = R"({"count":4,"days":3,"from":"2024-01-01","hours":2,"minutes":1,"offset":-1,"period":"quarter",)"
                       R"("to":"2024-02-01","toDate":false,"weekStart":"sunday","yearsAgo":0})";
    HealthRange read = range(full);
    // Set to values other than the defaults to show that neither of them gets into the written
    // JSON.
    read.bucket = HealthBucket::year;
    read.defaultDays = 30;
    QJsonObject written;
    read.writeJson(written);
    EXPECT_EQ(QJsonDocument(written).toJson(QJsonDocument::Compact), QByteArray(full));

    QJsonObject empty;
    HealthRange{}.writeJson(empty);
    EXPECT_TRUE(empty.isEmpty());
}

// `b` is copied from `a` again before each change, so every comparison rests on a single field.
// The bucket and the default days count here even though the JSON form leaves them out.
TEST(HealthRange, EqualityAndHashCoverEveryField) {
    HealthRange a;
    HealthRange b;
    EXPECT_EQ(qHash(a), qHash(b));
    b.bucket = HealthBucket::hour;
    EXPECT_NE(a, b);
    b = a;
    b.defaultDays = 30;
    EXPECT_NE(a, b);
    b = a;
    // Zero days is not the same as no days: the first is a value the checks refuse, the second
    // means the default length.
    b.days = 0;
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    a.weekStart = HealthWeekday::monday;
    b = a;
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(HealthRange, EnumerationsReadOnlyTheirCaseNames) {
    EXPECT_EQ(fromRawValue<HealthWeekday>(u"saturday"), HealthWeekday::saturday);
    // Ties the order of the cases to a number: saturday has the value 6, so adding 1 gives 7.
    // Reordering the weekdays would break code that calculates with them.
    EXPECT_EQ(int(HealthWeekday::saturday) + 1, 7);
    // Names are compared with their case, so `Day` is not `day`. The reader of the range depends
    // on this when it refuses `Monday`.
    EXPECT_FALSE(fromRawValue<HealthBucket>(u"Day").has_value());
    EXPECT_EQ(rawValue(HealthBucket::all), QStringLiteral("all"));
    EXPECT_EQ(fromRawValue<HealthPeriod>(u"quarter"), HealthPeriod::quarter);
}

}  // namespace health_range_test
