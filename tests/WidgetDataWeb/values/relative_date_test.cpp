/*
 * Checks how phrases such as "in 3 days" or "next week" turn into a day text, a date-time text
 * with an offset, or nothing. Each resolving row brings its own instant and zone, so the machine's
 * clock plays no part. The offset test covers the step before the calendar, where a phrase is only
 * a unit and a signed count. The remaining tests cover the text forms, the labels and the preset
 * list.
 */
#include "WidgetDataWeb/values/relative_date.h"

#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace relative_date_test {

namespace {

namespace RelativeDate = web::RelativeDate;
using RelativeDate::Unit;

// QCalendar() is the Gregorian calendar, so the rows differ only in their zone.
WidgetCalendar calendarIn(const char* zone) {
    return WidgetCalendar(QCalendar(), QTimeZone(QByteArray(zone)), 2);
}

// The text needs a Z or an offset. Without one Qt reads it as local time, and the row would depend
// on the machine's zone.
Instant at(const char* iso) {
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

struct ResolveCase {
    const char16_t* text;
    const char* now;
    const char* zone;
    // Empty when the text must resolve to nothing. A day stands alone; a date-time carries a T and
    // an offset.
    std::optional<const char*> expected;
};

// Signs multiply: "-3 days ago" is negated twice and lands on 28 January, while "in 3 days ago"
// goes back to the 22nd. Months and years keep the day number where they can and otherwise take
// the month's last day: 31 January plus one month is 28 February. The fixed phrases are not
// symmetrical: "next month" resolves, "last month" does not.
TEST(RelativeDate, Resolves) {
    const char* berlin = "Europe/Berlin";
    const char* newYork = "America/New_York";
    // This is 11:00 in Berlin and 05:00 in New York, the same date in both. Rows about the date
    // boundary use 23:30 UTC instead, which is already 00:30 on the 26th in Berlin.
    const char* jan25 = "2026-01-25T10:00:00Z";
    // A day is a calendar step, not 24 hours. At 22:30 UTC on 28 March it is 23:30 in Berlin, and
    // 24 hours later it would be 00:30 on the 30th because the clocks go forward, yet "tomorrow"
    // must be the 29th. New York has no 2:30 on 8 March, so that row expects 03:00 with the new
    // offset. ISO texts come back trimmed but otherwise as written, even with +0100.
    const ResolveCase cases[] = {
        {u"  Today  ", jan25, berlin, "2026-01-25"},
        {u"now", jan25, berlin, "2026-01-25"},
        {u"\n today\t", "2026-01-25T23:30:00Z", berlin, "2026-01-26"},
        {u"today", "2026-01-25T23:30:00Z", newYork, "2026-01-25"},
        {u"2026-03-01", jan25, berlin, "2026-03-01"},
        {u"2026-03-01T09:30:00Z", jan25, berlin, "2026-03-01T09:30:00Z"},
        {u" 2026-03-01T09:30+0100 ", jan25, berlin, "2026-03-01T09:30+0100"},
        {u"2026-03-01t09:30:00Z", jan25, berlin, "2026-03-01T09:30:00+01:00"},
        {u"in 3 days", jan25, berlin, "2026-01-28"},
        {u"3 days", jan25, berlin, "2026-01-28"},
        {u"+3 days", jan25, berlin, "2026-01-28"},
        {u"3 day", jan25, berlin, "2026-01-28"},
        {u"In  3\tDays", jan25, berlin, "2026-01-28"},
        {u"3 days ago", jan25, berlin, "2026-01-22"},
        {u"-3 days", jan25, berlin, "2026-01-22"},
        {u"in 3 days ago", jan25, berlin, "2026-01-22"},
        {u"-3 days ago", jan25, berlin, "2026-01-28"},
        {u"+-3 days", jan25, berlin, "2026-01-22"},
        {u"--3 days", jan25, berlin, "2026-01-28"},
        {u"2 weeks ago", jan25, berlin, "2026-01-11"},
        {u"in 2 weeks", jan25, berlin, "2026-02-08"},
        {u"in 1 year", jan25, berlin, "2027-01-25"},
        {u"2 years ago", "2028-02-29T12:00:00Z", berlin, "2026-02-28"},
        {u"next week", jan25, berlin, "2026-02-01"},
        {u"last week", jan25, berlin, "2026-01-18"},
        {u"next month", jan25, berlin, "2026-02-25"},
        {u"next month", "2026-01-31T10:00:00Z", berlin, "2026-02-28"},
        {u"yesterday", "2026-03-01T10:00:00Z", berlin, "2026-02-28"},
        {u"tomorrow", "2026-12-31T10:00:00Z", berlin, "2027-01-01"},
        {u"last month", jan25, berlin, std::nullopt},
        {u"next year", jan25, berlin, std::nullopt},
        {u"in 3", jan25, berlin, std::nullopt},
        {u"three days", jan25, berlin, std::nullopt},
        {u"+3d", jan25, berlin, std::nullopt},
        {u"3 fortnights", jan25, berlin, std::nullopt},
        {u"", jan25, berlin, std::nullopt},
        {u" \n\t ", jan25, berlin, std::nullopt},
        // Counts beyond 64 bits, beyond them once multiplied, or beyond the calendar.
        {u"in 9223372036854775808 days", jan25, berlin, std::nullopt},
        {u"1317624576693539402 weeks", jan25, berlin, std::nullopt},
        {u"768614336404564651 years", jan25, berlin, std::nullopt},
        {u"in 3000000000 days", jan25, berlin, std::nullopt},
        {u"-9223372036854775808 days", jan25, berlin, std::nullopt},
        // Words around a phrase make it no phrase; the detector reads the text.
        {u"99999999999999999999 days March 5", jan25, berlin, "2026-03-05"},
        // Clock times name date-times in the calendar's zone, across the daylight-saving change.
        {u"Meet at 14:30", jan25, berlin, "2026-01-25T14:30:00+01:00"},
        {u"tomorrow 9.15", "2026-03-28T10:00:00Z", berlin, "2026-03-29T09:15:00+02:00"},
        {u"tomorrow", "2026-03-28T22:30:00Z", berlin, "2026-03-29"},
        {u"tomorrow 14:30", "2026-03-07T17:00:00Z", newYork, "2026-03-08T14:30:00-04:00"},
        {u"today 14:30", "2026-03-07T17:00:00Z", newYork, "2026-03-07T14:30:00-05:00"},
        {u"tomorrow 2:30", "2026-03-07T17:00:00Z", newYork, "2026-03-08T03:00:00-04:00"},
        {u"in 1 day", "2026-03-08T06:30:00Z", newYork, "2026-03-09"},
        {u"next week", "2026-11-01T05:30:00Z", newYork, "2026-11-08"},
        {u"today 10:00", jan25, "UTC", "2026-01-25T10:00:00Z"},
    };
    for (const ResolveCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The text goes in untrimmed and in its own case, since resolve must cope with both.
        // RelativeDate::offset refuses "Today".
        const std::optional<QString> resolved = RelativeDate::resolve(text, at(c.now), calendarIn(c.zone));
        // A missing expectation stays missing, so an empty text from resolve would not pass for
        // it.
        const std::optional<QString> expected =
            c.expected ? std::optional(QString::fromLatin1(*c.expected)) : std::nullopt;
        EXPECT_EQ(resolved, expected) << text.toStdString() << " at " << c.now << " in " << c.zone;
    }
}

TEST(RelativeDate, Offsets) {
    using O = RelativeDate::Offset;
    // Weeks are counted in days: 1317624576693539401 times 7 is exactly the largest 64-bit value,
    // and one week more gives nothing. Only ASCII digits count, so the Arabic-Indic three is
    // refused.
    const struct {
        const char16_t* text;
        std::optional<O> expected;
    } cases[] = {
        {u"today", O{Unit::day, 0}},          {u"now", O{Unit::day, 0}},
        {u"tomorrow", O{Unit::day, 1}},       {u"yesterday", O{Unit::day, -1}},
        {u"next week", O{Unit::day, 7}},      {u"last week", O{Unit::day, -7}},
        {u"next month", O{Unit::month, 1}},   {u"in 2 months", O{Unit::month, 2}},
        {u"5 years ago", O{Unit::year, -5}},  {u"1 week", O{Unit::day, 7}},
        {u"in 0 days", O{Unit::day, 0}},      {u"next  week", std::nullopt},
        {u"Today", std::nullopt},             {u"in", std::nullopt},
        {u"ago", std::nullopt},               {u"in ago", std::nullopt},
        {u"3 days later", std::nullopt},      {u"3.5 days", std::nullopt},
        {u"3 hours", std::nullopt},           {u"\u0663 days", std::nullopt},
        {u"-9223372036854775807 days ago", O{Unit::day, std::numeric_limits<qint64>::max()}},
        {u"1317624576693539401 weeks", O{Unit::day, 9223372036854775807}},
        {u"1317624576693539402 weeks", std::nullopt},
        {u"9223372036854775808 days", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RelativeDate::offset(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(RelativeDate, DayTextsAreGregorianDaysInTheZone) {
    // The Julian calendar calls this day 13 January. The text must still give the Gregorian 26th,
    // the date in Berlin at 00:30.
    const WidgetCalendar julian(QCalendar(QCalendar::System::Julian), QTimeZone(QByteArray("Europe/Berlin")), 2);
    EXPECT_EQ(RelativeDate::dayText(at("2026-01-25T23:30:00Z"), julian), QStringLiteral("2026-01-26"));
    // An instant that is not a number has no day, so it gives zeros in the shape of a day text.
    EXPECT_EQ(RelativeDate::dayText(Instant{std::nan("")}, julian), QStringLiteral("0000-00-00"));
    EXPECT_EQ(RelativeDate::dateTimeText(at("2026-07-01T12:00:00Z"), calendarIn("America/New_York")),
              QStringLiteral("2026-07-01T08:00:00-04:00"));
    // A zone can be off by half an hour, so the offset needs its minutes.
    EXPECT_EQ(RelativeDate::dateTimeText(at("2026-07-01T12:00:00Z"), calendarIn("Asia/Kolkata")),
              QStringLiteral("2026-07-01T17:30:00+05:30"));
}

TEST(RelativeDate, LabelsAndPresets) {
    const struct {
        const char16_t* text;
        const char16_t* label;
    } cases[] = {
        {u" next WEEK ", u"Next week"}, {u"TODAY", u"Today"},         {u"tomorrow\n", u"Tomorrow"},
        {u"in 3 days", u"In 3 days"},   {u"", u""},                   {u"  ", u""},
        {u"\u00df-day", u"SS-day"},     {u"e\u0301t\u00e9", u"E\u0301t\u00e9"}, {u"\U0001F600 x", u"\U0001F600 x"},
        {u"2026-03-01", u"2026-03-01"},
    };
    for (const auto& c : cases) EXPECT_EQ(RelativeDate::label(QString::fromUtf16(c.text)), QString::fromUtf16(c.label));
    // The comparison includes the order. Each phrase here is also one that offset accepts.
    const QList<RelativeDate::Preset> expected = {{QStringLiteral("today"), QStringLiteral("Today")},
                                                  {QStringLiteral("tomorrow"), QStringLiteral("Tomorrow")},
                                                  {QStringLiteral("next week"), QStringLiteral("Next week")}};
    EXPECT_EQ(RelativeDate::presets(), expected);
}

}  // namespace

}  // namespace relative_date_test
