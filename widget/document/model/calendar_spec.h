// The settings of a calendar layer: a month, one or two weeks, the year or a countdown.
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/style.h"
#include "widget/document/model/value_compare.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace document {

enum class CalendarShow { month, week, twoWeeks, year, countdown };
constexpr auto rawTable(CalendarShow) {
    return std::to_array<std::string_view>({"month", "week", "twoWeeks", "year", "countdown"});
}

enum class WeekStart { automatic, monday, sunday };
constexpr auto rawTable(WeekStart) { return std::to_array<std::string_view>({"automatic", "monday", "sunday"}); }

enum class CalendarTitle { none, month, monthYear, short_ };
constexpr auto rawTable(CalendarTitle) {
    return std::to_array<std::string_view>({"none", "month", "monthYear", "short"});
}

enum class DayNames { none, letter, short_ };
constexpr auto rawTable(DayNames) { return std::to_array<std::string_view>({"none", "letter", "short"}); }

enum class OtherDays { dim, hide };
constexpr auto rawTable(OtherDays) { return std::to_array<std::string_view>({"dim", "hide"}); }

enum class TodayMark { circle, ring, square, underline, none };
constexpr auto rawTable(TodayMark) {
    return std::to_array<std::string_view>({"circle", "ring", "square", "underline", "none"});
}

enum class CalendarUnder { none, events, moon, weather, healthRing };
constexpr auto rawTable(CalendarUnder) {
    return std::to_array<std::string_view>({"none", "events", "moon", "weather", "healthRing"});
}

enum class CalendarBehind { none, events, health };
constexpr auto rawTable(CalendarBehind) { return std::to_array<std::string_view>({"none", "events", "health"}); }

enum class PastDays { normal, faded, crossed, struck };
constexpr auto rawTable(PastDays) {
    return std::to_array<std::string_view>({"normal", "faded", "crossed", "struck"});
}

enum class CalendarNote { none, daysLeftMonth, daysLeftYear, yearProgress, fullMoon, nextSpecial, streak, atGoal };
constexpr auto rawTable(CalendarNote) {
    return std::to_array<std::string_view>(
        {"none", "daysLeftMonth", "daysLeftYear", "yearProgress", "fullMoon", "nextSpecial", "streak", "atGoal"});
}

enum class YearStyle { dots, months };
constexpr auto rawTable(YearStyle) { return std::to_array<std::string_view>({"dots", "months"}); }

enum class CalendarBeside { none, countdown };
constexpr auto rawTable(CalendarBeside) { return std::to_array<std::string_view>({"none", "countdown"}); }

enum class CountdownStyle {
    number, ring, rings, since, crossOff, list, timeline, flip, photo, birthdays, repeating
};
constexpr auto rawTable(CountdownStyle) {
    return std::to_array<std::string_view>({"number", "ring", "rings", "since", "crossOff", "list", "timeline",
                                            "flip", "photo", "birthdays", "repeating"});
}

enum class CountdownSource { days, calendar, readyMade };
constexpr auto rawTable(CountdownSource) {
    return std::to_array<std::string_view>({"days", "calendar", "readyMade"});
}

enum class ReadyMadeDay { season, newYear, christmas, halloween, valentines, monthEnd, yearEnd };
constexpr auto rawTable(ReadyMadeDay) {
    return std::to_array<std::string_view>(
        {"season", "newYear", "christmas", "halloween", "valentines", "monthEnd", "yearEnd"});
}

enum class CountdownUnits {
    days, weeksDays, sleeps, workdays, weekends, daysHours, daysHoursMinutes, yearsMonthsDays
};
constexpr auto rawTable(CountdownUnits) {
    return std::to_array<std::string_view>({"days", "weeksDays", "sleeps", "workdays", "weekends", "daysHours",
                                            "daysHoursMinutes", "yearsMonthsDays"});
}

// A new record is the default calendar; a reader starts from it too.
struct CalendarSpec {
    CalendarShow show = CalendarShow::month;
    // Months or weeks from the current period, -12 to 12.
    int offset = 0;
    WeekStart weekStart = WeekStart::automatic;
    CalendarTitle title = CalendarTitle::none;
    DayNames dayNames = DayNames::letter;
    bool dayNamesLine = false;
    OtherDays otherDays = OtherDays::dim;
    bool weekNumbers = false;
    std::optional<Paint> dayNamesColor;
    std::optional<Paint> titleColor;
    std::optional<Paint> saturdayColor;
    std::optional<Paint> sundayColor;
    bool monthLine = false;
    std::optional<Paint> monthLineColor;
    // Points, 1 to 4.
    double monthLineWidth = 1.5;
    TodayMark mark = TodayMark::circle;
    Paint markColor = Paint::solid(QStringLiteral("#FF453A"));
    std::optional<Paint> todayColor;
    bool weekHighlight = false;
    std::optional<Paint> weekColor;
    CalendarUnder under = CalendarUnder::none;
    CalendarBehind behind = CalendarBehind::none;
    PastDays pastDays = PastDays::normal;
    CalendarNote note = CalendarNote::none;
    std::optional<Paint> eventColor;
    // Calendar names; empty: all calendars.
    QStringList calendars;
    bool includeAllDay = true;
    YearStyle yearStyle = YearStyle::dots;
    CalendarBeside beside = CalendarBeside::none;
    bool countdownBar = true;
    CountdownStyle countdownStyle = CountdownStyle::number;
    CountdownUnits countdownUnits = CountdownUnits::days;
    // A special day's id; none: the next one to come.
    std::optional<QString> countdownDay;
    // 2 to 6.
    int countdownCount = 3;
    CountdownSource countdownSource = CountdownSource::days;
    QString countdownWord;
    QList<ReadyMadeDay> countdownReadyMade = {ReadyMadeDay::season, ReadyMadeDay::newYear, ReadyMadeDay::christmas};
    // None: an automatic heading; empty or blank: no heading.
    std::optional<QString> countdownTitle;
    // None: all special days; an empty list: none of them.
    std::optional<QStringList> specialDayIDs;
    QString healthMetric = QStringLiteral("stepCount");
    std::optional<double> healthGoal;
    std::optional<Paint> healthColor;
    bool healthLegend = false;
    std::optional<Place> weatherPlace;
    std::optional<QString> style;

    auto fields() const {
        return std::tie(show, offset, weekStart, title, dayNames, dayNamesLine, otherDays, weekNumbers,
                        dayNamesColor, titleColor, saturdayColor, sundayColor, monthLine, monthLineColor,
                        monthLineWidth, mark, markColor, todayColor, weekHighlight, weekColor, under, behind,
                        pastDays, note, eventColor, calendars, includeAllDay, yearStyle, beside, countdownBar,
                        countdownStyle, countdownUnits, countdownDay, countdownCount, countdownSource,
                        countdownWord, countdownReadyMade, countdownTitle, specialDayIDs, healthMetric, healthGoal,
                        healthColor, healthLegend, weatherPlace, style);
    }
    friend bool operator==(const CalendarSpec& a, const CalendarSpec& b);
};

// Month, week and two weeks.
bool isDayGrid(CalendarShow show);
// A day grid with events under or behind the days.
bool showsEvents(const CalendarSpec& calendar);
// A day grid with the weather under the days.
bool showsWeather(const CalendarSpec& calendar);
// A day grid with a Health ring under or Health behind the days.
bool showsHealth(const CalendarSpec& calendar);

// `VisualWidgetDocument.CalendarSpec.pinSpecialDays`: a calendar that shows every special day
// picks the given ones (the ids of the days stored now, in their order); picks already made stay.
void pinSpecialDays(CalendarSpec& calendar, const QStringList& storedDayIDs);
// The name the inspector trays use for the same rule.
inline void listAllSpecialDays(CalendarSpec& calendar, const QStringList& storedDayIDs) {
    pinSpecialDays(calendar, storedDayIDs);
}

}  // namespace document
