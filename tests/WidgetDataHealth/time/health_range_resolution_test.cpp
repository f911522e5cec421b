// Resolution of health ranges: the Parts' edge cases with their exact dates, and a table of
// ranges resolved at three moments in three zones, written under the build folder and compared
// with its fixture.
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataHealth/requests/health_range.h"

#include "health_time_support.h"
#include "tests/support/payload_fixtures.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <gtest/gtest.h>

namespace health_range_resolution_test {

using namespace health_time;

// The bucket is not taken from the JSON but set from the argument after reading, so it replaces
// whatever the range held before.
HealthRange range(const char* json, HealthBucket bucket = HealthBucket::day) {
    std::optional<HealthRange> read = HealthRange::fromJson(QJsonDocument::fromJson(json).object());
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    // After a failed read the test goes on with a default range and is already marked as failed.
    EXPECT_TRUE(read.has_value()) << json;
    HealthRange value = read.value_or(HealthRange{});
    value.bucket = bucket;
    return value;
}

// Berlin, Monday-first weeks, Wednesday 17 June 2026 at 14:37:20.
WidgetDataContext berlinContext(const char* locale = "en-US") {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin", 2);
    // The seconds matter: ranges counted in minutes and ranges to date keep them in their bounds.
    return WidgetDataContext(local(berlin, 2026, 6, 17, 14, 37, 20), berlin, QString::fromLatin1(locale));
}

// A resolved range has two beginnings. `start` is where the range itself begins, and
// interval.start is moved back to the start of the bucket that holds it. Twelve days up to 17 June
// begin on Saturday 6 June, but by weeks the interval begins on Monday 1 June; the label and the
// days still follow the 6th.
TEST(HealthRangeResolution, EdgeCases) {
    const WidgetDataContext context = berlinContext();
    // Short name for the calendar inside context, used by local() in the rows below.
    const WidgetCalendar& b = context.calendar;
    const struct {
        const char* name;
        HealthRange range;
        // Empty resolves the range itself; otherwise the range it is compared with is resolved.
        std::optional<HealthComparisonKind> comparison;
        // For 30 minutes at 14:37:20, the previous range runs from 13:37:20 to 14:07:20, and its
        // interval starts at 13:00. Hours run to the next full hour instead: six hours end at
        // 15:00, and the six before them end at 9:00. The `to` day is included, so 1 to 31 May is
        // 31 days and its previous range is the 31 days before it, from 31 March, not the month of
        // April. An offset of -1 moves four quarters back by one quarter, not by four.
        struct {
            DateInterval interval;
            Instant start;
            const char16_t* label;
            // Days covered so far: 17 for June up to the 17th, 1 for a few hours within a day and
            // 0 for a range that starts in the future.
            qint64 days;
        } expected;
    } cases[] = {
        {"default days", range("{}"), {},
         {{local(b, 2026, 6, 11), local(b, 2026, 6, 18)}, local(b, 2026, 6, 11), u"Jun 11\u2009\u2013\u200917, 2026", 7}},
        {"today so far", range(R"({"days": 1})"), {},
         {{local(b, 2026, 6, 17), local(b, 2026, 6, 18)}, local(b, 2026, 6, 17), u"Jun 17, 2026", 1}},
        // The interval starts with the week that holds the range's first day.
        {"ten days by weeks", range(R"({"days": 10})", HealthBucket::week), {},
         {{local(b, 2026, 6, 8), local(b, 2026, 6, 18)}, local(b, 2026, 6, 8), u"Jun 8\u2009\u2013\u200917, 2026", 10}},
        {"ten days by weeks", range(R"({"days": 12})", HealthBucket::week), {},
         {{local(b, 2026, 6, 1), local(b, 2026, 6, 18)}, local(b, 2026, 6, 6), u"Jun 6\u2009\u2013\u200917, 2026", 12}},
        {"seven days, previous", range(R"({"days": 7})"), HealthComparisonKind::previous,
         {{local(b, 2026, 6, 4), local(b, 2026, 6, 11)}, local(b, 2026, 6, 4), u"Jun 4\u2009\u2013\u200910, 2026", 7}},
        {"yearsAgo 0 shifts nothing", range(R"({"days": 7, "yearsAgo": 0})"), {},
         {{local(b, 2026, 6, 11), local(b, 2026, 6, 18)}, local(b, 2026, 6, 11), u"Jun 11\u2009\u2013\u200917, 2026", 7}},
        {"six hours", range(R"({"hours": 6})", HealthBucket::hour), {},
         {{local(b, 2026, 6, 17, 9), local(b, 2026, 6, 17, 15)}, local(b, 2026, 6, 17, 9),
          u"Jun 17, 9:00\u202fAM\u2009\u2013\u20093:00\u202fPM", 1}},
        {"six hours, previous", range(R"({"hours": 6})", HealthBucket::hour), HealthComparisonKind::previous,
         {{local(b, 2026, 6, 17, 3), local(b, 2026, 6, 17, 9)}, local(b, 2026, 6, 17, 3),
          u"Jun 17, 3:00\u2009\u2013\u20099:00\u202fAM", 1}},
        {"thirty minutes, previous", range(R"({"minutes": 30})", HealthBucket::hour), HealthComparisonKind::previous,
         {{local(b, 2026, 6, 17, 13), local(b, 2026, 6, 17, 14, 7, 20)}, local(b, 2026, 6, 17, 13, 37, 20),
          u"Jun 17, 1:37\u2009\u2013\u20092:07\u202fPM", 1}},
        {"future from", range(R"({"from": "2026-07-01"})"), {},
         {{local(b, 2026, 7, 1), local(b, 2026, 7, 1)}, local(b, 2026, 7, 1), u"Jul 1, 2026", 0}},
        {"to that does not read", range(R"({"from": "2026-06-01", "to": "June"})"), {},
         {{local(b, 2026, 6, 1), local(b, 2026, 6, 18)}, local(b, 2026, 6, 1), u"Jun 1\u2009\u2013\u200917, 2026", 17}},
        {"from and to", range(R"({"from": "2026-05-01", "to": "2026-05-31"})"), HealthComparisonKind::previous,
         {{local(b, 2026, 3, 31), local(b, 2026, 5, 1)}, local(b, 2026, 3, 31), u"Mar 31\u2009\u2013\u2009Apr 30, 2026",
          31}},
        {"this month", range(R"({"period": "month"})"), {},
         {{local(b, 2026, 6, 1), local(b, 2026, 6, 18)}, local(b, 2026, 6, 1), u"June 2026", 17}},
        {"last month to date", range(R"({"period": "month", "offset": -1, "toDate": true})"), {},
         {{local(b, 2026, 5, 1), local(b, 2026, 5, 17, 14, 37, 20)}, local(b, 2026, 5, 1), u"May 2026", 17}},
        {"this month a year ago to date", range(R"({"period": "month", "yearsAgo": 1, "toDate": true})"), {},
         {{local(b, 2025, 6, 1), local(b, 2025, 6, 17, 14, 37, 20)}, local(b, 2025, 6, 1), u"June 2025", 17}},
        {"this month, previous", range(R"({"period": "month"})"), HealthComparisonKind::previous,
         {{local(b, 2026, 5, 1), local(b, 2026, 6, 1)}, local(b, 2026, 5, 1), u"May 2026", 31}},
        {"four quarters", range(R"({"period": "quarter", "count": 4})"), {},
         {{local(b, 2025, 7, 1), local(b, 2026, 6, 18)}, local(b, 2025, 7, 1), u"Q3 2025 \u2013 Q2 2026", 352}},
        {"the four before", range(R"({"period": "quarter", "count": 4, "offset": -1})"), {},
         {{local(b, 2025, 4, 1), local(b, 2026, 4, 1)}, local(b, 2025, 4, 1), u"Q2 2025 \u2013 Q1 2026", 365}},
        {"this week", range(R"({"period": "week"})"), {},
         {{local(b, 2026, 6, 15), local(b, 2026, 6, 18)}, local(b, 2026, 6, 15), u"Week of Jun 15, 2026", 3}},
    };
    for (const auto& c : cases) {
        const HealthRange::Resolved resolved = c.range.resolve(context, c.comparison);
        // The wall texts give local times in a failure message; the comparison of the intervals
        // below is the exact one.
        EXPECT_EQ(wallText(b, resolved.interval.start), wallText(b, c.expected.interval.start)) << c.name;
        EXPECT_EQ(wallText(b, resolved.interval.end), wallText(b, c.expected.interval.end)) << c.name;
        EXPECT_EQ(resolved.interval, c.expected.interval) << c.name;
        EXPECT_EQ(resolved.start, c.expected.start) << c.name;
        EXPECT_EQ(resolved.label, QString::fromUtf16(c.expected.label)) << c.name;
        EXPECT_EQ(resolved.days, c.expected.days) << c.name;
        // interval() takes no comparison, so it can match only in rows that resolve the range
        // itself.
        if (!c.comparison) EXPECT_EQ(c.range.interval(context), resolved.interval) << c.name;
    }
}

// A shifted period is a whole calendar period, whatever its length, and is not cut to the days
// that have passed in the current one.
TEST(HealthRangeResolution, ShiftedPeriodsCoverWholePeriods) {
    // On 31 March, last month is the whole of February and a year ago the whole of March 2025.
    const WidgetCalendar berlin = calendarIn("Europe/Berlin", 2);
    const WidgetDataContext context(local(berlin, 2026, 3, 31, 20), berlin, QStringLiteral("en-US"));
    // The same range is resolved twice with different comparisons, so resolve must leave it
    // unchanged.
    const HealthRange month = range(R"({"period": "month"})");
    const HealthRange::Resolved previous = month.resolve(context, HealthComparisonKind::previous);
    // The end is exclusive: 1 March closes February.
    EXPECT_EQ(previous.interval, (DateInterval{local(berlin, 2026, 2, 1), local(berlin, 2026, 3, 1)}));
    EXPECT_EQ(previous.days, 28);
    EXPECT_EQ(previous.label, QStringLiteral("February 2026"));
    const HealthRange::Resolved yearAgo = month.resolve(context, HealthComparisonKind::yearAgo);
    EXPECT_EQ(yearAgo.interval, (DateInterval{local(berlin, 2025, 3, 1), local(berlin, 2025, 4, 1)}));
    // March 2025 has a 23-hour day in Berlin, so it lasts 743 hours. Dividing by 24 and dropping
    // the rest would give 30; the count has to be made in calendar days.
    EXPECT_EQ(yearAgo.days, 31);
    // Last December covers 31 days.
    const HealthRange december = range(R"({"period": "month", "offset": -3})");
    // Three months back from March 2026 passes February and January and ends in the year before.
    EXPECT_EQ(december.resolve(context).days, 31);
    EXPECT_EQ(december.resolve(context).label, QStringLiteral("December 2025"));
}

// A range's own weekStart takes effect through context(), which returns a context with the first
// weekday changed. The result then has to be passed to resolve, as the calls below do.
TEST(HealthRangeResolution, WeekStartAndLocale) {
    // Sunday 31 May 2026: Sunday-first weeks start that day, Monday-first ones on 25 May.
    const WidgetCalendar berlin = calendarIn("Europe/Berlin", 2);
    const WidgetDataContext monday(local(berlin, 2026, 5, 31, 10), berlin, QStringLiteral("en-US"));
    const HealthRange plain = range(R"({"period": "week"})");
    const HealthRange sunday = range(R"({"period": "week", "weekStart": "sunday"})");
    // Without a weekStart the context comes back equal to the one passed in.
    EXPECT_EQ(plain.context(monday), monday);
    EXPECT_EQ(sunday.context(monday).calendar.firstWeekday(), 1);
    // Weekdays count from Sunday as 1, so Saturday is 7.
    EXPECT_EQ(range(R"({"weekStart": "saturday"})").context(monday).calendar.firstWeekday(), 7);
    EXPECT_EQ(plain.resolve(plain.context(monday)).label, QStringLiteral("Week of May 25, 2026"));
    const HealthRange::Resolved sundayWeek = sunday.resolve(sunday.context(monday));
    EXPECT_EQ(sundayWeek.label, QStringLiteral("Week of May 31, 2026"));
    // The Sunday-first week has only just begun, so it covers that one day up to the next
    // midnight.
    EXPECT_EQ(sundayWeek.interval, (DateInterval{local(berlin, 2026, 5, 31), local(berlin, 2026, 6, 1)}));
    EXPECT_EQ(sundayWeek.days, 1);

    WidgetDataContext german = berlinContext("de-DE");
    // Seven days include today: 11 to 17 June.
    EXPECT_EQ(range(R"({"days": 7})").resolve(german).label, QString::fromUtf16(u"11.\u201317. Juni 2026"));
    // Two quarters are joined by an en dash with plain spaces in German as in English, unlike the
    // dates, whose separators change with the locale.
    EXPECT_EQ(range(R"({"period": "quarter", "count": 2})").resolve(german).label,
              QString::fromUtf16(u"Q1 2026 \u2013 Q2 2026"));
    // At 14:37:20 the next full hour is 15:00, and two hours before it is 13:00.
    EXPECT_EQ(range(R"({"hours": 2})", HealthBucket::hour).resolve(german).label,
              QString::fromUtf16(u"17. Juni, 13:00\u201315:00 Uhr"));
}

// One line of the table: the range's JSON with the test's own keys "bucket", "compare" and
// "locale" taken out.
struct TableRow {
    // The whole line as it was read, with the test's own keys still in it. It heads the row's
    // entry in the written table.
    QString text;
    HealthRange range;
    // Stays empty if the line has no "compare" key, and the range itself is then resolved.
    std::optional<HealthComparisonKind> comparison;
    QString locale;
};

// Each line is one JSON object. take() removes the test's own keys as it reads them, so fromJson
// sees only the keys of the range; it therefore has to come after them.
QList<TableRow> tableRows() {
    QList<TableRow> rows;
    QFile file(QStringLiteral(HEALTH_FIXTURES_DIR "/time/ranges.jsonl"));
    // If the file does not open, the list stays empty and the row count check in the table test
    // stops that test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A newline at the end of the file leaves an empty last piece after the split.
        if (line.trimmed().isEmpty()) continue;
        QJsonObject object = QJsonDocument::fromJson(line).object();
        // The text is copied from the line and not from the object, so taking keys out of the
        // object does not change it. A line without a locale gets en-US.
        TableRow row{QString::fromUtf8(line), {}, {}, object.take(QStringLiteral("locale")).toString(QStringLiteral("en-US"))};
        const QString bucket = object.take(QStringLiteral("bucket")).toString(QStringLiteral("day"));
        // A missing key gives an undefined value, which is not a string, so the comparison stays
        // empty.
        if (const QJsonValue compare = object.take(QStringLiteral("compare")); compare.isString())
            row.comparison = fromRawValue<HealthComparisonKind>(compare.toString());
        std::optional<HealthRange> read = HealthRange::fromJson(object);
        // Read without the checks: one row has a `to` that they refuse, to show what resolution does.
        EXPECT_TRUE(read) << line.constData();
        row.range = read.value_or(HealthRange{});
        // A bucket name that is not known falls back to day.
        row.range.bucket = fromRawValue<HealthBucket>(bucket).value_or(HealthBucket::day);
        rows.append(row);
    }
    return rows;
}

// Thin and narrow spaces look like plain ones in a text file, so they are written as escapes to
// make a change visible in a comparison. Other characters, such as the en dash, stay as they are.
QString escapedLabel(const QString& label) {
    QString text = label;
    text.replace(QChar(0x2009), QStringLiteral("\\u2009"));
    text.replace(QChar(0x202F), QStringLiteral("\\u202f"));
    return text;
}

// Each range of the list is resolved nine times, once for each zone and moment, and the output is
// compared as one text. A new line in the list therefore adds nine entries, and the fixture has to
// be renewed with it. The order of the loops and the wording of the output are part of what is
// compared.
TEST(HealthRangeResolution, TableAtThreeMomentsInThreeZones) {
    // Local wall times: a Wednesday in June, the Berlin fall-back night's first 02:40, and the day
    // Sao Paulo skipped midnight. Weeks start on Monday unless a range says otherwise.
    const struct {
        int y, mo, d, h, mi, s;
    } moments[] = {{2026, 6, 17, 14, 37, 20}, {2026, 10, 25, 2, 40, 0}, {2018, 11, 4, 10, 15, 0}};
    const char* zones[] = {"Europe/Berlin", "America/Sao_Paulo", "Asia/Kolkata"};
    const QList<TableRow> rows = tableRows();
    // Guards against a list that is missing or cut short, which would otherwise leave little to
    // compare.
    ASSERT_GE(rows.size(), 30);

    QString out;
    QTextStream stream(&out);
    for (const char* zone : zones) {
        for (const auto& m : moments) {
            const WidgetCalendar calendar = calendarIn(zone, 2);
            // The same wall time is a different instant in each zone, so the moment is worked out
            // inside both loops.
            const Instant now = local(calendar, m.y, m.mo, m.d, m.h, m.mi, m.s);
            stream << "## " << zone << " at " << wallText(calendar, now) << "\n";
            for (const TableRow& row : rows) {
                const WidgetDataContext base(now, calendar, row.locale);
                // Applies the range's own week start before it is resolved; without this step a
                // weekStart in the list would have no effect.
                const WidgetDataContext context = row.range.context(base);
                const HealthRange::Resolved resolved = row.range.resolve(context, row.comparison);
                stream << row.text << "\n    start " << wallText(calendar, resolved.start) << ", interval "
                       << wallText(calendar, resolved.interval.start) << " to "
                       << wallText(calendar, resolved.interval.end) << ", days " << resolved.days << ", label "
                       << escapedLabel(resolved.label) << "\n";
            }
        }
    }
    // `out` is read directly in the next step, so the stream must have handed over all its text by
    // then.
    stream.flush();
    const QByteArray text = out.toUtf8();
    // Written before the comparison, so that a failing run leaves its result behind to be held
    // against the fixture.
    QFile written(QStringLiteral(HEALTH_PICTURES_DIR "/resolved_ranges.txt"));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write(text);
    written.close();
    const QString fixture = QStringLiteral(HEALTH_FIXTURES_DIR "/time/resolved_ranges.txt");
    // When captureFixture returns true, the test ends here and nothing is compared.
    if (payload_fixtures::captureFixture(fixture, text)) return;
    // The comparison is byte for byte, so line ends and spaces count too.
    EXPECT_EQ(text, payload_fixtures::fixtureBytes(fixture)) << "compare " << written.fileName().toStdString();
}

}  // namespace health_range_resolution_test
