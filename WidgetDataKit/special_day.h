// The user's special days (birthdays, trips, anniversaries, paydays, days that count up) and
// a day's link to a calendar event: plain values with a lenient JSON reading, the JSON they
// are written as, and the day and clock readings of their texts.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "platform/foundation/widget_calendar.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Raw texts equal the case names (rawValue, fromRawValue, allCases, qHash from the tables).
enum class SpecialDayCounts { until, since };
constexpr auto rawTable(SpecialDayCounts) { return std::to_array<std::string_view>({"until", "since"}); }
enum class SpecialDayRepeats { never, year, month, twoWeeks, week };
constexpr auto rawTable(SpecialDayRepeats) {
    return std::to_array<std::string_view>({"never", "year", "month", "twoWeeks", "week"});
}
enum class SpecialDayMonthDay { date, firstWeekday, lastWeekday };
constexpr auto rawTable(SpecialDayMonthDay) {
    return std::to_array<std::string_view>({"date", "firstWeekday", "lastWeekday"});
}

struct SpecialDayLink {
    std::optional<QString> externalID;
    std::optional<QString> eventID;
    QString calendar;
    QString title;
    QString date;  // "yyyy-MM-dd"; "" when the event's day did not read
    std::optional<QString> time;
    bool repeating = false;
    bool every = false;
    bool missing = false;

    // Lenient: fails only for a value that is not an object and for a link without either
    // identifier ("A link needs an event's identifier" at "eventID").
    static Result<SpecialDayLink> fromJSON(const QJsonValue& value);
    QJsonObject toJSON() const;

    friend bool operator==(const SpecialDayLink&, const SpecialDayLink&) = default;
};

struct SpecialDayOccurrence;

struct SpecialDay {
    QString id;
    QString name;
    QString date;  // "yyyy-MM-dd"
    QString symbol;
    QString weight;
    QString color;
    SpecialDayCounts counts = SpecialDayCounts::until;
    SpecialDayRepeats repeats = SpecialDayRepeats::never;
    SpecialDayMonthDay monthDay = SpecialDayMonthDay::date;
    std::optional<QString> time;
    std::optional<int> born;
    std::optional<QString> added;
    std::optional<QString> icon;
    std::optional<SpecialDayLink> link;

    // Lenient: every key falls back to its default except "date" ("A special day needs a
    // date like 2026-10-29" at "date"); a value that is not an object fails as well.
    static Result<SpecialDay> fromJSON(const QJsonValue& value);
    // Written as held, with no check: "monthDay" only when it is not date; the optional
    // fields only when present.
    QJsonObject toJSON() const;

    // The first 8 characters of a fresh UUID text.
    static QString freshID();

    bool isSince() const { return counts == SpecialDayCounts::since; }
    // Yearly, counting until, with a birth year or a cake or gift symbol.
    bool isBirthday() const;
    bool isLinked() const { return link.has_value(); }
    bool hasLink() const { return isLinked(); }  // other spelling

    // The date as noon of its day in the device's current calendar; none when it does not read.
    std::optional<Instant> day() const;
    // The hour and minute of `time`; none when absent or malformed.
    std::optional<std::pair<int, int>> clock() const;

    // The day text of an instant in the calendar (missing components read 2000, 1 and 1).
    static QString key(Instant date, const WidgetCalendar& calendar);
    // "HH:mm" of an instant in the calendar (missing components read 0).
    static QString timeKey(Instant date, const WidgetCalendar& calendar);
    // The type-level date reading (the field holds the name `date`): a day text as noon of
    // that day in the calendar. The numbers between "-" (empty pieces dropped, pieces that are
    // not whole numbers skipped) must be exactly three; the calendar's own arithmetic takes
    // out-of-range months and days.
    static std::optional<Instant> dateOf(const QString& text, const WidgetCalendar& calendar);
    // The year, month and day of a day text as `dateOf` reads them, not yet checked by a calendar.
    static std::optional<DateComponents> dayComponents(const QString& text);
    // "H:m" with the hour 0...23 and the minute 0...59.
    static std::optional<std::pair<int, int>> clock(const QString& text);

    // A new day following a calendar event (special_day_following.cpp).
    static SpecialDay following(const SpecialDayOccurrence& occurrence, bool every, Instant today,
                                const WidgetCalendar& calendar);
    // The day brought up to date from the fetched occurrences; never fails.
    SpecialDay resolved(const QList<SpecialDayOccurrence>& occurrences, Instant today,
                        const WidgetCalendar& calendar) const;
    // The symbol suggested for an event's title and its calendar's title.
    static QString symbolForTitle(const QString& title, const QString& calendar);

    // Other spellings of the three above.
    static SpecialDay fromOccurrence(const SpecialDayOccurrence& occurrence, bool followSeries, Instant now,
                                     const WidgetCalendar& calendar) {
        return following(occurrence, followSeries, now, calendar);
    }
    static QString eventSymbol(const QString& title, const QString& calendar) { return symbolForTitle(title, calendar); }

    friend bool operator==(const SpecialDay&, const SpecialDay&) = default;
};

// `SpecialDay::clock` of a text, under its other name.
inline std::optional<std::pair<int, int>> parseClockTime(const QString& text) { return SpecialDay::clock(text); }

size_t qHash(const SpecialDayLink& link, size_t seed = 0);
size_t qHash(const SpecialDay& day, size_t seed = 0);

// The day check of stored day texts: three "-"-separated integers, year 1...9999, month
// 1...12, day 1...31, written back "%04d-%02d-%02d"; none for any other text.
std::optional<QString> normalizedDayText(const QString& text);
// The clock check: written back "%02d:%02d"; none for any other text.
std::optional<QString> normalizedClockText(const QString& text);
