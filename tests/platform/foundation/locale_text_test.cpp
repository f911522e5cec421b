/*
 * Pins texts that depend on a locale: tags and regions, numbers, dates and date intervals, short
 * names and relative dates. The formatting calls get their locale as a tag and their zone from a
 * calendar, so the results don't hang on the machine's settings. Instants are built in UTC and
 * turn into local fields only during formatting. The expected texts follow ICU's locale data and
 * can shift when that data does.
 */
#include "platform/foundation/locale_text.h"

#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

namespace locale_text_test {

TEST(LocaleText, TagsCarryTheRegion) {
    // The C locale has no language of its own and counts as American English. German without a
    // stated region gets Qt's default one, Germany.
    EXPECT_EQ(localeTag(QLocale::c()), QStringLiteral("en-US"));
    EXPECT_EQ(localeTag(QLocale(QLocale::German)), QStringLiteral("de-DE"));
    EXPECT_EQ(localeTag(QLocale(QLocale::French, QLocale::Canada)), QStringLiteral("fr-CA"));
}

TEST(LocaleText, RegionOfATag) {
    // The script part of "zh-Hant-TW" is skipped, and the number in "es-419" is a region like any
    // other. A plain "en" has no region and gives an empty text, while an empty tag and "C" stand
    // for en-US and give "US".
    const struct {
        const char* tag;
        const char* region;
    } cases[] = {
        {"en-AU", "AU"}, {"zh-Hant-TW", "TW"}, {"es-419", "419"}, {"en", ""}, {"", "US"}, {"C", "US"},
    };
    for (const auto& c : cases) EXPECT_EQ(localeRegion(QString::fromLatin1(c.tag)), QString::fromLatin1(c.region)) << c.tag;
}

TEST(LocaleText, NumbersInTheLocalesDefaultFormat) {
    // The two tiny values lie exactly between neighbours at six digits: 0.0000005 goes to the even
    // 0 and 0.0000015 to the even 0.000002. Rounding half up would turn the first into 0.000001.
    struct Case {
        double value;
        const char* tag;
        const char* expected;
    } cases[] = {
        {8, "en-US", "8"},
        {0.5, "en-US", "0.5"},
        {1234.5, "en-US", "1,234.5"},
        {1234.5, "de-DE", "1.234,5"},
        {0.0000005, "en-US", "0"},        // six fraction digits, half to even
        {0.0000015, "en-US", "0.000002"},
        {-2.25, "en-US", "-2.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedNumberText(c.value, QString::fromLatin1(c.tag)), QString::fromUtf8(c.expected))
            << c.value << " " << c.tag;
}

namespace {

// The zone may be a region name such as "Europe/Berlin" or a fixed offset such as "UTC+02:00"; the
// cases below use both.
WidgetCalendar calendarIn(const char* zone) {
    return WidgetCalendar(QCalendar(QCalendar::System::Gregorian), QTimeZone(QByteArray(zone)), 1);
}

// The fields are read as UTC whatever zone a case formats in; without a time the instant is
// midnight.
Instant utc(int y, int mo, int d, int h = 0, int mi = 0) {
    return Instant::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()));
}

}  // namespace

// Expected texts are ICU 72's, spaces included (U+2009 around interval dashes, U+202F before
// AM and PM), compared code point by code point.
TEST(LocaleText, DatesBySkeletonInTheCalendarsZone) {
    // A skeleton names the wanted fields, and the locale picks their order, words and punctuation.
    // The field "j" is the hour in the locale's own cycle: 08:30 is "8:30 AM" in en-US and "08:30"
    // in de-DE. In Kolkata 03:00 UTC is 08:30, but "j" without "m" shows just "8 AM".
    struct Case {
        Instant instant;
        const char* skeleton;
        const char* zone;
        const char* tag;
        const char16_t* expected;
    } cases[] = {
        {utc(2026, 6, 9, 12), "yMMMd", "UTC", "en-US", u"Jun 9, 2026"},
        {utc(2026, 6, 9, 12), "yMMMd", "UTC", "de-DE", u"9. Juni 2026"},
        {utc(2026, 6, 9, 12), "yMMMM", "UTC", "de-DE", u"Juni 2026"},
        {utc(2026, 6, 9, 12), "y", "UTC", "C", u"2026"},
        // The zone decides the day: 23:30 UTC is already the next day in Berlin.
        {utc(2026, 6, 30, 23, 30), "yMMMd", "Europe/Berlin", "en-US", u"Jul 1, 2026"},
        {utc(2026, 6, 30, 23, 30), "yMMMd", "UTC", "en-US", u"Jun 30, 2026"},
        {utc(2026, 6, 15, 8, 30), "MMMdjm", "UTC", "en-US", u"Jun 15, 8:30\u202fAM"},
        {utc(2026, 6, 15, 8, 30), "MMMdjm", "UTC", "de-DE", u"15. Juni, 08:30"},
        {utc(2026, 6, 15, 3), "j", "Asia/Kolkata", "en-US", u"8\u202fAM"},
        {utc(2026, 6, 15, 3), "yMMMd", "UTC+02:00", "en-US", u"Jun 15, 2026"},
    };
    for (const Case& c : cases) {
        const QString text = localizedDateText(c.instant, QString::fromLatin1(c.skeleton), calendarIn(c.zone),
                                               QString::fromLatin1(c.tag));
        EXPECT_EQ(text, QString::fromUtf16(c.expected)) << c.skeleton << " " << c.zone << " " << c.tag;
    }
}

TEST(LocaleText, DateIntervalsShareTheirCommonFields) {
    // Fields equal at both ends are written once: June 9 to 15 shares month and year, May 28 to
    // June 3 just the year, and a change of year repeats everything. Equal ends shrink to a single
    // date. Two morning times share one AM, while 9:00 to 15:00 needs both AM and PM.
    struct Case {
        Instant from, to;
        const char* skeleton;
        const char* tag;
        const char16_t* expected;
    } cases[] = {
        {utc(2026, 6, 9), utc(2026, 6, 15), "yMMMd", "en-US", u"Jun 9\u2009\u2013\u200915, 2026"},
        {utc(2026, 6, 9), utc(2026, 6, 15), "yMMMd", "de-DE", u"9.\u201315. Juni 2026"},
        {utc(2026, 5, 28), utc(2026, 6, 3), "yMMMd", "en-US", u"May 28\u2009\u2013\u2009Jun 3, 2026"},
        {utc(2025, 12, 28), utc(2026, 1, 3), "yMMMd", "en-US", u"Dec 28, 2025\u2009\u2013\u2009Jan 3, 2026"},
        {utc(2026, 6, 9), utc(2026, 6, 9), "yMMMd", "en-US", u"Jun 9, 2026"},
        {utc(2026, 6, 15, 8, 30), utc(2026, 6, 15, 10), "MMMdjm", "en-US",
         u"Jun 15, 8:30\u2009\u2013\u200910:00\u202fAM"},
        {utc(2026, 6, 15, 9), utc(2026, 6, 15, 15), "MMMdjm", "en-US",
         u"Jun 15, 9:00\u202fAM\u2009\u2013\u20093:00\u202fPM"},
    };
    for (const Case& c : cases) {
        const QString text = localizedDateIntervalText(c.from, c.to, QString::fromLatin1(c.skeleton), calendarIn("UTC"),
                                                       QString::fromLatin1(c.tag));
        EXPECT_EQ(text, QString::fromUtf16(c.expected)) << c.skeleton << " " << c.tag;
    }
}

TEST(LocaleText, ShortNamesAreThoseUsedInsideDates) {
    const QStringList englishDays = shortWeekdayNames(QStringLiteral("en-US"));
    // The list starts with Sunday in German too, although the German week starts on Monday, so an
    // index means the same day in both locales.
    EXPECT_EQ(englishDays, QStringList({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    const QStringList germanDays = shortWeekdayNames(QStringLiteral("de-DE"));
    EXPECT_EQ(germanDays, QStringList({"So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."}));
    const QStringList germanMonths = shortMonthNames(QStringLiteral("de-DE"));
    // The size must hold before the entries are read, since at() with an index past the end is not
    // allowed.
    ASSERT_EQ(germanMonths.size(), 12);
    EXPECT_EQ(germanMonths.at(0), QStringLiteral("Jan."));
    // Names short enough to stand in full, März and Juni, carry no dot, unlike "Jan.".
    EXPECT_EQ(germanMonths.at(2), QString::fromUtf8("März"));
    EXPECT_EQ(germanMonths.at(5), QStringLiteral("Juni"));
    EXPECT_EQ(shortMonthNames(QStringLiteral("C")).at(11), QStringLiteral("Dec"));
}

TEST(LocaleText, RelativeDatesUseNamedLongForms) {
    // A fixed present keeps the results independent of the clock.
    const Instant now = Instant::fromSecondsSince1970(1'800'000'000);
    // The largest fitting unit is used: 15 days become 2 weeks, 65 days 2 months and 400 days
    // "last year". Where the locale has a word for a distance of one it replaces the number, as in
    // "yesterday", but a minute stays "1 minute ago". Less than a second is "now", and an empty
    // tag reads as English.
    const struct {
        double seconds;
        const char* tag;
        const char* text;
    } cases[] = {
        {0, "en-US", "now"},
        {-0.4, "en-US", "now"},
        {-45, "en-US", "45 seconds ago"},
        {-60, "en-US", "1 minute ago"},
        {-2 * 3600 - 59, "en-US", "2 hours ago"},
        {-86400, "en-US", "yesterday"},
        {86400, "en-US", "tomorrow"},
        {-3 * 86400, "en-US", "3 days ago"},
        {-15 * 86400, "en-US", "2 weeks ago"},
        {-65 * 86400, "en-US", "2 months ago"},
        {-400 * 86400, "en-US", "last year"},
        {3 * 3600, "en-US", "in 3 hours"},
        {-86400, "de-DE", "gestern"},
        {-86400, "", "yesterday"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedRelativeDateText(now.addingSeconds(c.seconds), now, QString::fromLatin1(c.tag)),
                  QString::fromUtf8(c.text))
            << c.seconds << " " << c.tag;
}

}  // namespace locale_text_test
