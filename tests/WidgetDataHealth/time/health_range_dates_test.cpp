// Day dates and labels of health ranges: the lenient day reading and the period and span labels
// in English and German, in the context's zone.
#include "WidgetDataHealth/requests/health_range.h"

#include "health_time_support.h"

#include <gtest/gtest.h>

namespace health_range_dates_test {

using namespace health_time;

// The moment is a default Instant because the dates and labels tested here come from the
// arguments; only the zone, the locale and the first weekday of the context vary. Weeks start on
// Monday unless a row says otherwise.
WidgetDataContext contextIn(const char* zone, const char* locale, int firstWeekday = 2) {
    return WidgetDataContext(Instant{}, calendarIn(zone, firstWeekday), QString::fromLatin1(locale));
}

// The text is taken as parts between hyphens: empty parts are skipped, and exactly three numbers
// must remain. A plus sign and missing leading zeros are accepted; a space, a letter or a fourth
// part makes the whole text unreadable. A day past the month's end carries over, so 30 February
// 2024 becomes 1 March, as that February has 29 days.
TEST(HealthRangeDates, DayDatesAreReadLeniently) {
    // A fixed offset of 7200 seconds without clock changes. Midnight of 1 March there is 22:00 UTC
    // on 29 February.
    const WidgetCalendar plusTwo(QCalendar(QCalendar::System::Gregorian), QTimeZone(7200), 1);
    const struct {
        const char* text;
        const char* zone;  // none: UTC+2
        // The first instant of the day in the context's zone; nullopt means that the text is
        // refused.
        std::optional<Instant> expected;
    } cases[] = {
        {"2024-03-01", nullptr, utc(2024, 2, 29, 22)},
        {"2024-03-01", "Europe/Berlin", utc(2024, 2, 29, 23)},
        {"--2024--03--01", nullptr, utc(2024, 2, 29, 22)},
        {"2024-02-30", "UTC", utc(2024, 3, 1)},  // rolls over
        {"+2024-3-1", "UTC", utc(2024, 3, 1)},
        {"2018-11-04", "America/Sao_Paulo", utc(2018, 11, 4, 3)},  // the day starts at 01:00
        {"2024-03", "UTC", std::nullopt},
        {"2024-03-01-05", "UTC", std::nullopt},
        {"2024-03-x1", "UTC", std::nullopt},
        {"2024-03-01T00", "UTC", std::nullopt},
        {"2024- 03-01", "UTC", std::nullopt},
        {"", "UTC", std::nullopt},
    };
    for (const auto& c : cases) {
        WidgetDataContext context = contextIn(c.zone ? c.zone : "UTC", "en-US");
        // The context was built with UTC only because contextIn needs a zone name; the calendar
        // with the fixed offset takes its place.
        if (!c.zone) context.calendar = plusTwo;
        EXPECT_EQ(HealthRange::dayDate(QString::fromLatin1(c.text), context), c.expected) << c.text;
    }
}

// The label is made from the period's start, read in the context's zone. A quarter's number
// follows from the month of that date, so 1 November gives Q4 although the quarter began in
// October.
TEST(HealthRangeDates, PeriodLabels) {
    const struct {
        HealthPeriod period;
        Instant start;
        const char* zone;
        const char* locale;
        // The week rows pass starts that fit this value: Sunday 31 May with 1 and Monday 25 May
        // with 2.
        int firstWeekday;
        const char16_t* expected;
    } cases[] = {
        {HealthPeriod::day, utc(2026, 6, 5), "UTC", "en-US", 2, u"Jun 5, 2026"},
        {HealthPeriod::day, utc(2026, 6, 5), "UTC", "de-DE", 2, u"5. Juni 2026"},
        {HealthPeriod::week, utc(2026, 5, 31), "UTC", "en-US", 1, u"Week of May 31, 2026"},
        {HealthPeriod::week, utc(2026, 5, 25), "UTC", "en-US", 2, u"Week of May 25, 2026"},
        {HealthPeriod::month, utc(2026, 6, 1), "UTC", "en-US", 2, u"June 2026"},
        {HealthPeriod::month, utc(2026, 6, 1), "UTC", "de-DE", 2, u"Juni 2026"},
        {HealthPeriod::quarter, utc(2026, 11, 1), "UTC", "en-US", 2, u"Q4 2026"},
        {HealthPeriod::quarter, utc(2026, 1, 1), "UTC", "en-US", 2, u"Q1 2026"},
        {HealthPeriod::quarter, utc(2026, 4, 1), "UTC", "de-DE", 2, u"Q2 2026"},
        {HealthPeriod::year, utc(2026, 1, 1), "UTC", "en-US", 2, u"2026"},
        // Midnight of 1 January in Berlin is still 2025 in UTC: the zone decides.
        {HealthPeriod::year, utc(2025, 12, 31, 23), "Europe/Berlin", "en-US", 2, u"2026"},
        {HealthPeriod::quarter, utc(2025, 12, 31, 23), "Europe/Berlin", "en-US", 2, u"Q1 2026"},
        {HealthPeriod::month, utc(2025, 12, 31, 23), "Europe/Berlin", "de-DE", 2, u"Januar 2026"},
    };
    for (const auto& c : cases) {
        const QString label = HealthRange::periodLabel(c.start, c.period, contextIn(c.zone, c.locale, c.firstWeekday));
        EXPECT_EQ(label, QString::fromUtf16(c.expected)) << rawValue(c.period).toStdString() << " " << c.locale;
    }
}

// An untimed span treats its end as exclusive and names the last day it covers: 1 June to midnight
// of 8 June reads as 1 to 7 June. A timed span names the end itself, so one that ends at midnight
// shows 12:00 AM of the next day.
TEST(HealthRangeDates, SpanLabels) {
    const struct {
        Instant start, end;
        bool timed;
        const char* locale;
        const char16_t* expected;
    } cases[] = {
        {utc(2026, 6, 1), utc(2026, 6, 8), false, "en-US", u"Jun 1\u2009\u2013\u20097, 2026"},
        {utc(2026, 6, 1), utc(2026, 6, 8), false, "de-DE", u"1.\u20137. Juni 2026"},
        {utc(2026, 6, 5), utc(2026, 6, 6), false, "en-US", u"Jun 5, 2026"},
        // One second long: the start's day alone; an end before the start: the same.
        {utc(2026, 6, 5), utc(2026, 6, 5, 0, 0, 1), false, "en-US", u"Jun 5, 2026"},
        {utc(2026, 6, 5), utc(2026, 6, 5), false, "en-US", u"Jun 5, 2026"},
        {utc(2026, 6, 5, 12), utc(2026, 6, 4), false, "en-US", u"Jun 5, 2026"},
        // Timed spans end at the end itself.
        {utc(2026, 6, 5, 9), utc(2026, 6, 5, 15), true, "en-US", u"Jun 5, 9:00\u202fAM\u2009\u2013\u20093:00\u202fPM"},
        {utc(2026, 6, 15, 8, 30), utc(2026, 6, 15, 10), true, "en-US", u"Jun 15, 8:30\u2009\u2013\u200910:00\u202fAM"},
        {utc(2026, 6, 5, 9), utc(2026, 6, 6), true, "en-US",
         u"Jun 5, 9:00\u202fAM\u2009\u2013\u2009Jun 6, 12:00\u202fAM"},
        {utc(2026, 6, 5, 9), utc(2026, 6, 5, 15), true, "de-DE", u"5. Juni, 09:00\u201315:00 Uhr"},
    };
    for (const auto& c : cases) {
        // The zone is UTC, so the utc() values of the rows are also the wall times in the labels.
        const QString label = HealthRange::spanLabel(c.start, c.end, c.timed, contextIn("UTC", c.locale));
        EXPECT_EQ(label, QString::fromUtf16(c.expected)) << c.start.secondsSince1970 << " " << c.locale;
    }
}

}  // namespace health_range_dates_test
