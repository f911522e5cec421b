// The English date detector's grammar, case by case, at Wednesday 21 January 2026 10:00 in Berlin.
#include "WidgetDataWeb/values/relative_date.h"

#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace date_detector_test {

namespace {

namespace RelativeDate = web::RelativeDate;

// A fixed zone, so the results don't change with the machine's own. Berlin is an hour ahead of UTC
// in winter and two in summer.
const WidgetCalendar berlin(QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2);
const Instant now = Instant::fromDateTime(QDateTime::fromString(QStringLiteral("2026-01-21T09:00:00Z"), Qt::ISODate));

// Writes a match as a day or as a day with time, depending on whether the text named a clock time.
// The expected strings thus check that flag as well as the date.
std::optional<QString> detected(const QString& text) {
    const std::optional<RelativeDate::Detection> found = RelativeDate::detect(text, now, berlin);
    if (!found) return std::nullopt;
    return found->namesClockTime ? RelativeDate::dateTimeText(found->date, berlin)
                                 : RelativeDate::dayText(found->date, berlin);
}

// An empty expected value means that nothing may be detected in the text.
struct Case {
    const char16_t* text;
    std::optional<const char*> expected;
};

void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<QString> expected =
            c.expected ? std::optional(QString::fromLatin1(*c.expected)) : std::nullopt;
        // The text is printed on failure, because the rows of all the tests go through this one
        // line.
        EXPECT_EQ(detected(text), expected) << text.toStdString();
    }
}

// Upper and lower case don't matter, but the word must end where it should: the apostrophe in
// "yesterday's" ends it, the s in "todays" doesn't.
TEST(DateDetector, DayWords) {
    check({{u"today", "2026-01-21"},
           {u"Tonight", "2026-01-21"},
           {u"see you TOMORROW", "2026-01-22"},
           {u"yesterday's news", "2026-01-20"},
           {u"todays", std::nullopt}});
}

// Today is a Wednesday. Alone or after "this", its name means today; "next" goes on to the 28th
// and "last" back to the 14th. For other days "next" is just the coming one, so "NEXT fri" is the
// 23rd, two days away.
TEST(DateDetector, Weekdays) {
    check({{u"friday", "2026-01-23"},
           {u"this Friday", "2026-01-23"},
           {u"Wednesday", "2026-01-21"},
           {u"this wed", "2026-01-21"},
           {u"next wednesday", "2026-01-28"},
           {u"NEXT fri", "2026-01-23"},
           {u"last wednesday", "2026-01-14"},
           {u"last fri", "2026-01-16"},
           {u"last Tuesday", "2026-01-20"},
           {u"sun", "2026-01-25"},
           {u"Mon.", "2026-01-26"},
           {u"fridays", std::nullopt},
           {u"tues", std::nullopt}});
}

// Without a year the next such day counts, today included: the 21st stays in 2026, while Jan 20
// has passed and moves to 2027. Feb 29 waits for the leap year 2028. A written year is kept even
// if it is past, and a day the month doesn't have gives nothing and doesn't roll over.
TEST(DateDetector, MonthDays) {
    check({{u"March 5", "2026-03-05"},
           {u"5 March", "2026-03-05"},
           {u"mar 5th", "2026-03-05"},
           {u"21st Jan", "2026-01-21"},
           {u"Jan 20", "2027-01-20"},
           {u"Feb 29", "2028-02-29"},
           {u"Feb 30", std::nullopt},
           {u"April 31", std::nullopt},
           {u"March 5, 2027", "2027-03-05"},
           {u"5 March 2027", "2027-03-05"},
           {u"may 1 2020", "2020-05-01"},
           {u"Feb 29 2027", std::nullopt},
           {u"Feb 29 2028", "2028-02-29"},
           {u"March 2026", std::nullopt},
           {u"December 32", std::nullopt},
           {u"you may go", std::nullopt}});
}

// Both separators must be the same and each part needs its full number of digits. The extra digit
// in "12026-02-10" must rule out the match, not be skipped.
TEST(DateDetector, NumericDays) {
    check({{u"due 2026-02-10 please", "2026-02-10"},
           {u"2026/02/10", "2026-02-10"},
           {u"2026-02/10", std::nullopt},
           {u"2026-02-30", std::nullopt},
           {u"2026-13-01", std::nullopt},
           {u"12026-02-10", std::nullopt},
           {u"2026-2-10", std::nullopt}});
}

// The offset belongs to the detected day: 29 March 2026 is the day summer time starts in Berlin,
// so 23:59 is at +02:00. In the twelve-hour form 12:00 am is hour 0 and 12:30 pm stays 12:30. An
// impossible time alone gives nothing, but next to a day word it gives the start of that day.
TEST(DateDetector, ClockTimes) {
    check({{u"at 14:30", "2026-01-21T14:30:00+01:00"},
           {u"9.15 tomorrow", "2026-01-22T09:15:00+01:00"},
           {u"7:05 pm friday", "2026-01-23T19:05:00+01:00"},
           {u"friday 7:05PM", "2026-01-23T19:05:00+01:00"},
           {u"12:00 am", "2026-01-21T00:00:00+01:00"},
           {u"12:30pm", "2026-01-21T12:30:00+01:00"},
           {u"0:45", "2026-01-21T00:45:00+01:00"},
           {u"23:59 2026-03-29", "2026-03-29T23:59:00+02:00"},
           {u"25:00", std::nullopt},
           {u"10:75", std::nullopt},
           {u"25:00 tomorrow", "2026-01-22T00:00:00+01:00"},
           // A named time alone is no clock time: the result stays a day.
           {u"noon tomorrow", "2026-01-22"},
           {u"midnight", "2026-01-21"},
           {u"noon 10:00", "2026-01-21T12:00:00+01:00"}});
}

// First means first in the text, whatever its form: the second and third rows hold the same two
// kinds of date in opposite order and give different days.
TEST(DateDetector, TheFirstMatchWins) {
    check({{u"friday or monday", "2026-01-23"},
           {u"tomorrow, not 2026-05-01", "2026-01-22"},
           {u"2026-05-01, not tomorrow", "2026-05-01"},
           {u"5 March or March 7", "2026-03-05"},
           {u"at 8:00 or 9:00", "2026-01-21T08:00:00+01:00"}});
}

// Counted offsets aren't read here, and "last" and "next" need a weekday after them. The final row
// is a complete date in Arabic-Indic digits, so only ASCII digits count.
TEST(DateDetector, ReadsNothingElse) {
    check({{u"three days", std::nullopt},
           {u"+3d", std::nullopt},
           {u"in 3", std::nullopt},
           {u"last month", std::nullopt},
           {u"next year", std::nullopt},
           {u"someday", std::nullopt},
           {u"", std::nullopt},
           {u"\u0662\u0660\u0662\u0666-\u0660\u0662-\u0661\u0660", std::nullopt}});
}

}  // namespace

}  // namespace date_detector_test
