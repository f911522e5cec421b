#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/special_day.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace day_text_test {

namespace {

Instant at(const char* iso) { return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)); }
WidgetCalendar calendarIn(const char* zone) { return WidgetCalendar(QCalendar(), QTimeZone(QByteArray(zone)), 2); }

TEST(DayTextTest, DayKeysFollowTheCalendarsZone) {
    struct Case {
        const char* instant;
        const char* zone;
        const char* dayKey;
        const char* timeKey;
    };
    const Case cases[] = {
        {"2026-03-01T00:00:00+01:00", "Europe/Berlin", "2026-03-01", "00:00"},
        {"2026-03-01T00:00:00+01:00", "America/New_York", "2026-02-28", "18:00"},
        {"2026-03-29T01:59:00Z", "Europe/Berlin", "2026-03-29", "03:59"},  // after the spring change
        {"2026-10-25T00:30:00Z", "Europe/Berlin", "2026-10-25", "02:30"},  // the repeated hour
        {"0033-06-01T12:00:00Z", "UTC", "0033-06-01", "12:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instant);
        const WidgetCalendar calendar = calendarIn(c.zone);
        EXPECT_EQ(dayKey(WidgetDataContext(at(c.instant), calendar, "en-US"), at(c.instant)), c.dayKey);
        EXPECT_EQ(SpecialDay::key(at(c.instant), calendar), c.dayKey);
        EXPECT_EQ(SpecialDay::timeKey(at(c.instant), calendar), c.timeKey);
    }
}

TEST(DayTextTest, DayTextsReadAsNoon) {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    struct Case {
        const char* text;
        const char* noon;  // nullptr: none
    };
    const Case cases[] = {
        {"2026-10-29", "2026-10-29T11:00:00Z"},
        {"2026-x-10-29", "2026-10-29T11:00:00Z"},
        {"2026--10-29", "2026-10-29T11:00:00Z"},
        {"+2026-03-29", "2026-03-29T10:00:00Z"},  // noon on the day the clocks change
        {"2026-02-30", "2026-03-02T11:00:00Z"},   // the calendar's arithmetic rolls over
        {"2026-10", nullptr},
        {"29-10-2026-1", nullptr},
        {"", nullptr},
        {"2026-10-29T10:00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = SpecialDay::dateOf(QString::fromLatin1(c.text), berlin);
        ASSERT_EQ(date.has_value(), c.noon != nullptr);
        if (c.noon) {
            EXPECT_EQ(*date, at(c.noon));
        }
    }
}

TEST(DayTextTest, ClockTextsReadAsHourAndMinute) {
    struct Case {
        const char* text;
        int hour;  // -1: none
        int minute;
    };
    const Case cases[] = {
        {"7:05", 7, 5}, {"07:05", 7, 5}, {"7:5", 7, 5},   {"23:59", 23, 59}, {"00:00", 0, 0},
        {"24:00", -1, 0}, {"23:60", -1, 0}, {"7", -1, 0}, {"7:05:00", -1, 0}, {":05", -1, 0},
        {"7:", -1, 0},    {"-1:30", -1, 0}, {" 7:05", -1, 0}, {"", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto clock = parseClockTime(QString::fromLatin1(c.text));
        ASSERT_EQ(clock.has_value(), c.hour >= 0);
        if (clock) {
            EXPECT_EQ(*clock, std::make_pair(c.hour, c.minute));
        }
    }
    SpecialDay day;
    EXPECT_FALSE(day.clock().has_value());
    day.time = QStringLiteral("9:30");
    EXPECT_EQ(day.clock(), std::make_pair(9, 30));
}

TEST(DayTextTest, SampleTimesAddPlainSeconds) {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    const WidgetDataContext context(at("2026-06-10T10:00:00Z"), berlin, "en-US");
    EXPECT_EQ(sampleTime(context, 1, 9, 30), context.startOfDay(1).addingSeconds(34200));
    EXPECT_EQ(sampleTime(context, 0, 0, 0), at("2026-06-09T22:00:00Z"));
    // The day the clocks go forward: 09:30 of plain seconds reads 10:30 on the clock.
    const WidgetDataContext beforeChange(at("2026-03-28T12:00:00Z"), berlin, "en-US");
    const Instant sample = sampleTime(beforeChange, 1, 9, 30);
    EXPECT_EQ(sample, at("2026-03-29T08:30:00Z"));
    EXPECT_EQ(SpecialDay::timeKey(sample, berlin), "10:30");
    EXPECT_EQ(sampleTime(beforeChange, -1, 0, 0), at("2026-03-26T23:00:00Z"));
}

TEST(DayTextTest, MillisecondsRoundHalvesAwayFromZero) {
    EXPECT_EQ(Instant::fromSecondsSince1970(0.0625).millisecondsSince1970(), 63.0);
    EXPECT_EQ(Instant::fromSecondsSince1970(-0.0625).millisecondsSince1970(), -63.0);
    EXPECT_EQ(Instant::fromMillisecondsSince1970(1500.0), Instant::fromSecondsSince1970(1.5));
}

TEST(DayTextTest, ColoursAreWrittenAsSixDigits) {
    struct Case {
        QColor color;
        const char* hex;
    };
    const Case cases[] = {
        {QColor::fromRgbF(1, 0.5, 0), "#FF8000"},
        {QColor::fromRgbF(1, 0.5, 0, 0.2), "#FF8000"},
        {QColor::fromRgbF(1.5f, -0.25f, 0.5f), "#FF0080"},
        {QColor::fromHsvF(0, 1, 1), "#FF0000"},
        {QColor(), "#8E8E93"},
    };
    for (const Case& c : cases) EXPECT_EQ(widgetHex(c.color), c.hex) << c.hex;
    EXPECT_EQ(widgetHex(RGBAColor{0, 0.5, 1, 0.5}), "#0080FF");
}

}  // namespace

}  // namespace day_text_test
