// Redraw instants: the worked example in several zones and days, day boundaries, daylight-
// saving changes and the edge rules.
#include "WidgetDataKit/timeline_policy.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace timeline_policy_test {

namespace {

using Cadence = TimelinePolicy::Cadence;

// The name is looked up in the time zone data that Qt uses. The tests depend on its rules for the
// 2026 clock changes, so that data has to include these zones.
WidgetCalendar calendarIn(const char* zone) {
    return WidgetCalendar(QCalendar(), QTimeZone(QByteArray(zone)), 1);
}

// "2026-03-08 10:02:30" on the calendar's wall clock.
Instant wall(const WidgetCalendar& calendar, const QString& text) {
    // QDateTime serves as a parser here. Just its date and time fields are carried over, and the
    // calendar then places them in its own zone.
    const QDateTime local = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const auto instant = calendar.date({local.date().year(), local.date().month(), local.date().day(),
                                        local.time().hour(), local.time().minute(), local.time().second(),
                                        0, std::nullopt});
    // ASSERT can't be used in a function that returns a value, so a time that can't be placed is
    // recorded as a failure and a default Instant lets the test run on.
    EXPECT_TRUE(instant.has_value()) << text.toStdString();
    return instant.value_or(Instant{});
}

// The text drops the year, the UTC offset and fractions of a second. Instants that differ just in
// those look the same, which is why the test with a fractional now compares the instants directly.
QStringList wallTexts(const WidgetCalendar& calendar, const QList<Instant>& instants) {
    QStringList texts;
    for (const Instant& instant : instants)
        texts.append(instant.toDateTime().toTimeZone(calendar.timeZone()).toString(QStringLiteral("MM-dd HH:mm:ss")));
    return texts;
}

TEST(TimelinePolicy, WorkedExampleAcrossZonesAndClockChanges) {
    const struct {
        const char* zone;
        const char* day;
        const char* nextDay;
    } days[] = {
        {"America/New_York", "2026-06-10", "2026-06-11"},
        {"America/New_York", "2026-03-08", "2026-03-09"},  // clocks forward at 02:00
        {"America/New_York", "2026-11-01", "2026-11-02"},  // clocks back at 02:00
        {"Europe/Berlin", "2026-03-29", "2026-03-30"},
        {"Europe/Berlin", "2026-10-25", "2026-10-26"},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(std::string(d.zone) + " " + d.day);
        const WidgetCalendar calendar = calendarIn(d.zone);
        const QString day = QString::fromLatin1(d.day);
        const QString next = QString::fromLatin1(d.nextDay);
        const auto at = [&](const QString& date, const char* time) {
            return wall(calendar, date + QLatin1Char(' ') + QLatin1String(time));
        };
        const Instant now = at(day, "10:02:30");
        // The first source is already past and the last is tomorrow after 10:02:30; neither may
        // appear below. 10:40 lies off the quarter-hour grid, so it can come from the source
        // alone.
        const QList<Instant> sources{at(day, "09:00:00"), at(day, "10:40:00"), at(next, "10:30:00")};
        const QString m = day.mid(5), n = next.mid(5);
        // From 10:02:30 the five-minute steps run up to 10:30, the quarter hours continue to
        // 11:30, and the next midnight closes the list. 10:30 lies on both grids but is listed
        // once. The clock changes happen before 10:00, so the wall times are the same on all five
        // days although the days last 23, 24 or 25 hours.
        const QStringList expected{m + " 10:02:30", m + " 10:05:00", m + " 10:10:00", m + " 10:15:00",
                                   m + " 10:20:00", m + " 10:25:00", m + " 10:30:00", m + " 10:40:00",
                                   m + " 10:45:00", m + " 11:00:00", m + " 11:15:00", m + " 11:30:00",
                                   n + " 00:00:00"};

        TimelinePolicy policy = TimelinePolicy::application();
        EXPECT_EQ(wallTexts(calendar, policy.moments(now, calendar, sources)), expected);
        // The limit keeps the earliest instants, now included, so midnight is the first to go and
        // the result is a prefix of the full list.
        policy.limit = 5;
        EXPECT_EQ(wallTexts(calendar, policy.moments(now, calendar, sources)), expected.mid(0, 5));
    }
}

TEST(TimelinePolicy, RunCrossesMidnight) {
    const WidgetCalendar calendar = calendarIn("Europe/Berlin");
    // The five-minute steps end at 00:20 and the quarter hours at 01:15, since 01:30 would be more
    // than 90 minutes after now. 00:00 is both a grid step and the next midnight, yet it appears
    // once. The run ends before the clocks go back later that night.
    const Instant now = wall(calendar, QStringLiteral("2026-10-24 23:50:10"));
    EXPECT_EQ(wallTexts(calendar, TimelinePolicy::application().moments(now, calendar, {})),
              (QStringList{"10-24 23:50:10", "10-24 23:55:00", "10-25 00:00:00", "10-25 00:05:00",
                           "10-25 00:10:00", "10-25 00:15:00", "10-25 00:20:00", "10-25 00:30:00",
                           "10-25 00:45:00", "10-25 01:00:00", "10-25 01:15:00"}));
}

TEST(TimelinePolicy, RunAdvancesByExactSecondsThroughTheSkippedHour) {
    const WidgetCalendar calendar = calendarIn("America/New_York");
    const Instant now = wall(calendar, QStringLiteral("2026-03-08 01:50:00"));
    // A cadence takes its step, its window and an offset, all in seconds. The policy adds a
    // horizon for sources, a flag for midnight and a limit; zero, false and 100 leave the run by
    // itself.
    const TimelinePolicy policy({Cadence(300, 1800, 0)}, 0, false, 100);
    // The clock jumps from 02:00 to 03:00, so the step after 01:55 reads 03:00. The final 03:20 is
    // exactly 1800 elapsed seconds after 01:50, which shows that the window includes its end.
    EXPECT_EQ(wallTexts(calendar, policy.moments(now, calendar, {})),
              (QStringList{"03-08 01:50:00", "03-08 01:55:00", "03-08 03:00:00", "03-08 03:05:00",
                           "03-08 03:10:00", "03-08 03:15:00", "03-08 03:20:00"}));
}

TEST(TimelinePolicy, GridCountsElapsedMinutesOnADayWhoseClockMoved) {
    // Seven-minute grid: 600 elapsed minutes on an ordinary day at 10:00, 540 on the day the
    // clocks went forward, so the first instants differ.
    const WidgetCalendar calendar = calendarIn("America/New_York");
    // Trace: 600 = 85 × 7 + 5, so the next grid point is minute 602, or 10:02. On the short day
    // 540 = 77 × 7 + 1, and the next is minute 546, or 10:06. A third step, 10:16 or 10:20, would
    // fall outside the 900-second window.
    const TimelinePolicy policy({Cadence(420, 900, 0)}, 0, false, 100);
    const Instant ordinary = wall(calendar, QStringLiteral("2026-03-07 10:00:00"));
    const Instant moved = wall(calendar, QStringLiteral("2026-03-08 10:00:00"));
    EXPECT_EQ(wallTexts(calendar, policy.moments(ordinary, calendar, {})),
              (QStringList{"03-07 10:00:00", "03-07 10:02:00", "03-07 10:09:00"}));
    EXPECT_EQ(wallTexts(calendar, policy.moments(moved, calendar, {})),
              (QStringList{"03-08 10:00:00", "03-08 10:06:00", "03-08 10:13:00"}));
}

TEST(TimelinePolicy, NextMidnightAfterALongDay) {
    const WidgetCalendar calendar = calendarIn("Europe/Berlin");
    const Instant now = wall(calendar, QStringLiteral("2026-10-25 12:00:00"));
    // There are no cadences and the horizon is one hour, so the second instant can come from the
    // midnight flag alone.
    const TimelinePolicy policy({}, 3600, true, 10);
    const QList<Instant> answer = policy.moments(now, calendar, {});
    ASSERT_EQ(answer.size(), 2);
    EXPECT_EQ(wallTexts(calendar, answer).last(), QStringLiteral("10-26 00:00:00"));
    // This day has 25 hours. Adding 86400 seconds to its start would give 23:00 on the same day
    // instead of midnight.
    EXPECT_EQ(answer.last().secondsSince(calendar.startOfDay(now)), 25 * 3600.0);
}

// Times are written as clock readings: now and the sources lie on 2026-06-10 in UTC, while an
// expected time may belong to the following day.
struct EdgeCase {
    const char* label;
    TimelinePolicy policy;
    const char* now;
    QStringList sources;
    QStringList expected;
};

TEST(TimelinePolicy, EdgeRules) {
    const WidgetCalendar calendar = calendarIn("UTC");
    // A run includes the end of its window, as 10:07:30 shows, 300 seconds after 10:02:30. The
    // horizon for sources excludes its end: 11:02:30 is dropped and 11:02:29 kept. Sources may be
    // unordered, repeated, past or equal to now or to a grid step. An offset of -90 seconds counts
    // as one whole minute back, giving 10:14. Now counts towards the limit, and the last run would
    // hold over sixteen billion instants, so it can't be built in full before cutting.
    const EdgeCase cases[] = {
        {"now on a grid minute", TimelinePolicy({Cadence(300, 600)}, 0, false, 10), "10:05:00", {},
         {"10:05:00", "10:10:00", "10:15:00"}},
        {"every 90 s on whole minutes", TimelinePolicy({Cadence(90, 300)}, 0, false, 10), "10:02:30", {},
         {"10:02:30", "10:03:00", "10:04:30", "10:06:00", "10:07:30"}},
        {"offset 120", TimelinePolicy({Cadence(900, 3600, 120)}, 0, false, 10), "10:00:00", {},
         {"10:00:00", "10:02:00", "10:17:00", "10:32:00", "10:47:00"}},
        {"offset -90 truncates", TimelinePolicy({Cadence(900, 3600, -90)}, 0, false, 10), "10:00:00", {},
         {"10:00:00", "10:14:00", "10:29:00", "10:44:00", "10:59:00"}},
        {"window shorter than the first instant", TimelinePolicy({Cadence(900, 600)}, 0, false, 10),
         "10:02:30", {}, {"10:02:30"}},
        {"source moments", TimelinePolicy({Cadence(300, 300)}, 3600, false, 10), "10:02:30",
         {"10:02:30", "09:00:00", "10:05:00", "10:40:00", "10:40:00", "11:02:30", "11:02:29"},
         {"10:02:30", "10:05:00", "10:40:00", "11:02:29"}},
        {"midnight beyond the horizon", TimelinePolicy({}, 3600, true, 10), "20:00:00", {},
         {"20:00:00", "00:00:00"}},
        {"limit 1", TimelinePolicy({Cadence(300, 1800)}, 86400, true, 1), "10:02:30", {"10:40:00"}, {"10:02:30"}},
        {"nothing to add", TimelinePolicy({}, 86400, false, 10), "10:02:30", {}, {"10:02:30"}},
        {"limit cuts a long run", TimelinePolicy({Cadence(60, 1e12)}, 0, false, 3), "10:02:30", {},
         {"10:02:30", "10:03:00", "10:04:00"}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto at = [&](const QString& time) { return wall(calendar, "2026-06-10 " + time); };
        QList<Instant> sources;
        for (const QString& time : c.sources) sources.append(at(time));
        const QList<Instant> answer = c.policy.moments(at(QString::fromLatin1(c.now)), calendar, sources);
        QStringList times;
        // Skips the six characters of the "MM-dd " prefix, so "06-10 10:05:00" becomes "10:05:00".
        for (const QString& text : wallTexts(calendar, answer)) times.append(text.mid(6));
        EXPECT_EQ(times, c.expected);
    }
}

TEST(TimelinePolicy, FractionalNowKeepsItsMinute) {
    const WidgetCalendar calendar = calendarIn("Europe/Berlin");
    const Instant fiveAfter = wall(calendar, QStringLiteral("2026-06-10 10:05:00"));
    const TimelinePolicy policy({Cadence(300, 300)}, 3600, false, 10);
    // The values place now just before 10:05, down to 123 microseconds, and almost a full minute
    // before it. Rounding now to the nearest second or minute could turn it into 10:05 itself and
    // lose the second instant. The 300-second window ends before 10:10, so two answers remain.
    for (const double before : {0.25, 0.000123, 59.999}) {
        const Instant now = fiveAfter.addingSeconds(-before);
        // A source asking for the same instant as the run gives it once.
        const QList<Instant> answer = policy.moments(now, calendar, {fiveAfter});
        ASSERT_EQ(answer.size(), 2) << before;
        EXPECT_EQ(answer.first(), now);
        EXPECT_EQ(answer.last(), fiveAfter);
    }
}

TEST(TimelinePolicyDeathTest, ProgrammingErrorsStop) {
    // The threadsafe style runs the test binary anew for each death check instead of continuing
    // from a plain fork, which matters once other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Cadence(59, 600), "every");
    // NaN makes ordinary comparisons false, so a check that merely asks whether the step is too
    // small would let it through. The second argument of each check is a pattern looked for in the
    // error output.
    EXPECT_DEATH(Cadence(std::nan(""), 600), "every");
    EXPECT_DEATH(TimelinePolicy({}, 0, false, 0), "limit");
}

}  // namespace

}  // namespace timeline_policy_test
