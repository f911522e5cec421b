/*
 * Turns a libical RRULE into the store's RecurrenceRule, copying each BY list up to its end marker
 * and reducing COUNT or UNTIL to one RecurrenceEnd. It calls libical without locking, so the
 * caller must hold icalMutex.
 */
#include "platform/eventstore/recurrence_rule.h"

#include "platform/eventstore/ical_time.h"

namespace {

std::optional<RecurrenceFrequency> frequencyOf(icalrecurrencetype_frequency frequency) {
    switch (frequency) {
    case ICAL_SECONDLY_RECURRENCE: return RecurrenceFrequency::secondly;
    case ICAL_MINUTELY_RECURRENCE: return RecurrenceFrequency::minutely;
    case ICAL_HOURLY_RECURRENCE: return RecurrenceFrequency::hourly;
    case ICAL_DAILY_RECURRENCE: return RecurrenceFrequency::daily;
    case ICAL_WEEKLY_RECURRENCE: return RecurrenceFrequency::weekly;
    case ICAL_MONTHLY_RECURRENCE: return RecurrenceFrequency::monthly;
    case ICAL_YEARLY_RECURRENCE: return RecurrenceFrequency::yearly;
    case ICAL_NO_RECURRENCE: break;
    }
    return std::nullopt;
}

// The values of one BY list, which libical ends with ICAL_RECURRENCE_ARRAY_MAX.
template <std::size_t N>
QList<int> listOf(const short (&values)[N]) {
    QList<int> list;
    for (std::size_t i = 0; i < N && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) list.append(values[i]);
    return list;
}

}  // namespace

RecurrenceRule recurrenceRuleOf(const icalrecurrencetype& rule, const ResolvedTime& seriesStart) {
    RecurrenceRule result;
    result.frequency = frequencyOf(rule.freq).value_or(RecurrenceFrequency::daily);
    result.interval = rule.interval > 0 ? rule.interval : 1;
    if (rule.week_start != ICAL_NO_WEEKDAY) result.firstDayOfTheWeek = static_cast<int>(rule.week_start);
    // COUNT wins when both are set; with neither, recurrenceEnd stays empty.
    if (rule.count > 0) {
        result.recurrenceEnd = RecurrenceEnd{std::nullopt, rule.count};
    } else if (!icaltime_is_null_time(rule.until)) {
        // The copy brings the series' fallback zone, which instantOf uses for a date or floating
        // UNTIL. Only a UTC date-time keeps its own zone: with a Berlin start, 090000 in June is
        // 07:00 UTC, while 090000Z stays 09:00 UTC.
        ResolvedTime until = seriesStart;
        until.time = rule.until;
        if (icaltime_is_utc(rule.until) && !rule.until.is_date) until.time.zone = icaltimezone_get_utc_timezone();
        else until.time.zone = seriesStart.time.zone;
        result.recurrenceEnd = RecurrenceEnd{instantOf(until), 0};
    }
    // libical packs both parts into one number, weekday + 8 * position, negated when counting from
    // the end: 2MO is 18 and yields 2 and 2, -1FR is -14 and yields 6 and -1.
    for (std::size_t i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        result.daysOfTheWeek.append(RecurrenceDayOfWeek{
            static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i])),
            icalrecurrencetype_day_position(rule.by_day[i])});
    }
    result.daysOfTheMonth = listOf(rule.by_month_day);
    for (std::size_t i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        result.monthsOfTheYear.append(icalrecurrencetype_month_month(rule.by_month[i]));
    result.daysOfTheYear = listOf(rule.by_year_day);
    result.weeksOfTheYear = listOf(rule.by_week_no);
    result.setPositions = listOf(rule.by_set_pos);
    return result;
}
