// RelativeDate::detect: a small English date detector. Letter case is ignored and the first
// match in the text wins. It reads "today", "tonight", "tomorrow", "yesterday"; weekday names
// (full or three letters) alone or after "this", "next" or "last"; a month name with a day of
// the month before or after it and an optional four-digit year; "yyyy-mm-dd" and "yyyy/mm/dd";
// and a clock time ("H:mm", "H.mm", optional "am"/"pm", "noon", "midnight") on the day found,
// else today.
#include "WidgetDataWeb/values/relative_date.h"

#include "platform/foundation/widget_calendar.h"

#include <QRegularExpression>

#include <array>
#include <tuple>

namespace web::RelativeDate {

namespace {

// A plain year, month and day in the Gregorian calendar. It may hold an impossible date until
// isValid has passed it.
struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
};

// A day with the place of its words in the text, so that firstDay can compare matches from
// different patterns.
struct Found {
    qsizetype start = 0;
    qsizetype length = 0;
    Day day;
};

// A time on the 24-hour clock. The start decides between a time in digits and a named one.
struct ClockTime {
    qsizetype start = 0;
    int hour = 0;
    int minute = 0;
};

QRegularExpression pattern(const QString& text) {
    return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
}

// Both name lists bring their own capture group, which counts in the group numbers that firstDay
// reads. A month is its full name or its first three letters, so "sept 5" does not match.
const QString monthNames = QStringLiteral(
    "(january|jan|february|feb|march|mar|april|apr|may|june|jun|july|jul|august|aug|september|sep|october|oct|"
    "november|nov|december|dec)");
const QString weekdayNames =
    QStringLiteral("(monday|mon|tuesday|tue|wednesday|wed|thursday|thu|friday|fri|saturday|sat|sunday|sun)");

// 1 = January; 1 = Sunday.
int monthNumber(const QString& name) {
    static const std::array<QString, 12> prefixes = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // Three letters tell all the names apart: "September" becomes "sep", found at index 8, so the
    // result is 9. An unknown name gives 0.
    const QString lower = name.left(3).toLower();
    for (size_t at = 0; at < prefixes.size(); ++at)
        if (prefixes[at] == lower) return int(at) + 1;
    return 0;
}

int weekdayNumber(const QString& name) {
    static const std::array<QString, 7> prefixes = {QStringLiteral("sun"), QStringLiteral("mon"), QStringLiteral("tue"),
                                                    QStringLiteral("wed"), QStringLiteral("thu"), QStringLiteral("fri"),
                                                    QStringLiteral("sat")};
    // "Thursday" becomes "thu" at index 4, so the result is 5. weekday() subtracts this number
    // from the calendar's own, so both must count from Sunday as 1.
    const QString lower = name.left(3).toLower();
    for (size_t at = 0; at < prefixes.size(); ++at)
        if (prefixes[at] == lower) return int(at) + 1;
    return 0;
}

class Detector {
public:
    // The calendar is turned into a Gregorian one first, because the texts name Gregorian months
    // and years. If it cannot give all three parts of the current day, today_ stays empty and
    // detect finds nothing.
    Detector(Instant now, const WidgetCalendar& calendar) : now_(now), calendar_(gregorianCalendar(calendar)) {
        const DateComponents parts = calendar_.components(now);
        if (parts.year && parts.month && parts.day) today_ = Day{*parts.year, *parts.month, *parts.day};
    }

    // Day and time are searched for independently and then joined: "tomorrow 5:30 pm" gives
    // tomorrow at 17:30. A time alone falls on today, and a day alone gets 0:00. With neither
    // there is no detection.
    std::optional<Detection> detect(const QString& text) const {
        if (!today_) return std::nullopt;
        const std::optional<Found> day = firstDay(text);
        const std::optional<ClockTime> time = firstTime(text);
        if (!day && !time) return std::nullopt;
        const Day chosen = day ? day->day : *today_;
        DateComponents parts;
        parts.year = chosen.year;
        parts.month = chosen.month;
        parts.day = chosen.day;
        parts.hour = time ? time->hour : 0;
        parts.minute = time ? time->minute : 0;
        parts.second = 0;
        const std::optional<Instant> date = calendar_.date(parts);
        if (!date) return std::nullopt;
        // The flag asks for digits in the text, so "noon" sets the hour to 12 but leaves the flag
        // false, and resolve then writes the day without a time.
        static const QRegularExpression clock(QStringLiteral(R"(\d{1,2}[:.]\d{2})"));
        return Detection{*date, clock.match(text).hasMatch()};
    }

private:
    Instant now_;
    WidgetCalendar calendar_;
    std::optional<Day> today_;

    bool isValid(const Day& day) const { return calendar_.system().isDateValid(day.year, day.month, day.day); }

    // Steps from the current moment in calendar days and keeps just the date parts. It is empty
    // when the calendar cannot make the step.
    std::optional<Day> dayAfter(int days) const {
        const std::optional<Instant> moment = calendar_.addingDays(now_, days);
        if (!moment) return std::nullopt;
        const DateComponents parts = calendar_.components(*moment);
        if (!parts.year || !parts.month || !parts.day) return std::nullopt;
        return Day{*parts.year, *parts.month, *parts.day};
    }

    // With a year: that day if the month has it. Without: the first such day from today on.
    std::optional<Day> monthDay(int month, const QString& dayDigits, const QString& yearDigits) const {
        // The pattern lets through any one or two digits, so 0 or 45 gets this far and is turned
        // down by isValid.
        const int dayOfMonth = dayDigits.toInt();
        if (!yearDigits.isEmpty()) {
            const Day day{yearDigits.toInt(), month, dayOfMonth};
            return isValid(day) ? std::optional(day) : std::nullopt;
        }
        // Four years hold every day a month can have, except 29 February across a century.
        for (int year = today_->year; year <= today_->year + 8; ++year) {
            const Day day{year, month, dayOfMonth};
            if (!isValid(day)) continue;
            if (std::tie(day.year, day.month, day.day) >= std::tie(today_->year, today_->month, today_->day))
                return day;
        }
        // Reached for days that the month never has, such as 31 April.
        return std::nullopt;
    }

    std::optional<Day> wordDay(const QString& word) const {
        const QString lower = word.toLower();
        if (lower == u"tomorrow") return dayAfter(1);
        if (lower == u"yesterday") return dayAfter(-1);
        // "today" and "tonight" both end here; "tonight" adds no clock time.
        return today_;
    }

    // Counts the days to the named weekday. On a Wednesday (4), Monday (2) is (2 - 4 + 7) % 7 = 5
    // days ahead, and "last monday" is (4 - 2 + 7) % 7 = 2 days back. Adding 7 keeps the remainder
    // from going negative.
    std::optional<Day> weekday(const QString& qualifier, const QString& name) const {
        const int target = weekdayNumber(name);
        const int today = calendar_.weekday(now_);
        const QString lower = qualifier.toLower();
        if (lower == u"last") {
            const int back = (today - target + 7) % 7;
            return dayAfter(back == 0 ? -7 : -back);
        }
        const int ahead = (target - today + 7) % 7;
        // "next" differs from a bare name just when the weekday is today's: it gives 7 days
        // instead of 0. On a Wednesday, "next friday" is two days ahead.
        if (lower == u"next") return dayAfter(ahead == 0 ? 7 : ahead);
        return dayAfter(ahead);
    }

    std::optional<Found> firstDay(const QString& text) const {
        static const QRegularExpression words = pattern(QStringLiteral(R"(\b(today|tonight|tomorrow|yesterday)\b)"));
        static const QRegularExpression weekdays = pattern(QStringLiteral(R"(\b(?:(this|next|last)\s+)?)") +
                                                           weekdayNames + QStringLiteral(R"(\b)"));
        static const QRegularExpression dayThenMonth =
            pattern(QStringLiteral(R"(\b([0-9]{1,2})(?:st|nd|rd|th)?\s+)") + monthNames +
                    QStringLiteral(R"(\b(?:,?\s+([0-9]{4})\b)?)"));
        static const QRegularExpression monthThenDay =
            pattern(QStringLiteral(R"(\b)") + monthNames +
                    QStringLiteral(R"(\s+([0-9]{1,2})(?:st|nd|rd|th)?\b(?:,?\s+([0-9]{4})\b)?)"));
        // The back-reference \2 makes both separators the same, so "2024-05/06" is no date. The
        // looks to either side keep it from matching inside a longer run of digits.
        static const QRegularExpression numeric =
            pattern(QStringLiteral(R"((?<![0-9])([0-9]{4})([-/])([0-9]{2})\2([0-9]{2})(?![0-9]))"));

        std::optional<Found> best;
        // Takes the first match of one pattern that reads as a real day and keeps it if it starts
        // before the best so far, or is longer at the same start. In "may 5 june", "5 june" is
        // found first, then replaced by "may 5", which starts earlier.
        const auto consider = [&](const QRegularExpression& expression, auto&& read) {
            QRegularExpressionMatchIterator matches = expression.globalMatch(text);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                // Matches come from left to right, so once one starts after the best, no later one
                // can win.
                if (best && match.capturedStart() > best->start) return;
                const std::optional<Day> day = read(match);
                // An impossible date such as "31 april" does not end the search; the next match
                // gets its turn.
                if (!day) continue;
                const Found found{match.capturedStart(), match.capturedLength(), *day};
                if (!best || found.start < best->start || (found.start == best->start && found.length > best->length))
                    best = found;
                return;
            }
        };
        consider(words, [&](const QRegularExpressionMatch& m) { return wordDay(m.captured(1)); });
        consider(weekdays, [&](const QRegularExpressionMatch& m) { return weekday(m.captured(1), m.captured(2)); });
        consider(dayThenMonth, [&](const QRegularExpressionMatch& m) {
            return monthDay(monthNumber(m.captured(2)), m.captured(1), m.captured(3));
        });
        consider(monthThenDay, [&](const QRegularExpressionMatch& m) {
            return monthDay(monthNumber(m.captured(1)), m.captured(2), m.captured(3));
        });
        consider(numeric, [&](const QRegularExpressionMatch& m) -> std::optional<Day> {
            const Day day{m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
            return isValid(day) ? std::optional(day) : std::nullopt;
        });
        return best;
    }

    // Finds the earliest usable time. Minutes are required, so "5 pm" is not read as a time, while
    // "10:30:45" is read as 10:30.
    static std::optional<ClockTime> firstTime(const QString& text) {
        static const QRegularExpression digits =
            pattern(QStringLiteral(R"((?<![0-9])([0-9]{1,2})[:.]([0-9]{2})(?![0-9])(?:\s*(am|pm)\b)?)"));
        static const QRegularExpression named = pattern(QStringLiteral(R"(\b(noon|midnight)\b)"));
        std::optional<ClockTime> best;
        QRegularExpressionMatchIterator matches = digits.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            int hour = match.captured(1).toInt();
            const int minute = match.captured(2).toInt();
            // A pair out of range, such as 25:10, is passed over and the search goes on.
            if (hour > 23 || minute > 59) continue;
            // "am" and "pm" count on the hours 1 to 12.
            const QString half = match.captured(3).toLower();
            // The remainder turns 12 into 0 before the half day is added: 12:30 am is 0:30, 12:30
            // pm is 12:30 and 5:30 pm is 17:30. An hour such as 13 ignores the suffix.
            if (hour >= 1 && hour <= 12 && !half.isEmpty()) hour = hour % 12 + (half == u"pm" ? 12 : 0);
            best = ClockTime{match.capturedStart(), hour, minute};
            break;
        }
        const QRegularExpressionMatch word = named.match(text);
        // A named time wins only if it stands before the time in digits.
        if (word.hasMatch() && (!best || word.capturedStart() < best->start))
            best = ClockTime{word.capturedStart(), word.captured(1).toLower() == u"noon" ? 12 : 0, 0};
        return best;
    }
};

}  // namespace

std::optional<Detection> detect(const QString& text, Instant now, const WidgetCalendar& calendar) {
    return Detector(now, calendar).detect(text);
}

}  // namespace web::RelativeDate
