/*
 * Turns instants into calendar parts and back in a given time zone, and builds day, week, month
 * and year arithmetic on that pair. components() shifts an instant to wall-clock seconds and reads
 * the date from them; date() rolls parts into range and lets instantOfWallTime find the UTC
 * instant. Steps by days, months and years change parts and return through date(), so clock
 * changes are settled in one place, while hours are counted on the instant itself. The calendar
 * given by current() can be overridden through state guarded by a mutex.
 */
#include "platform/foundation/widget_calendar.h"

#include <QLocale>
#include <QMutex>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace {

QMutex currentMutex;
std::optional<WidgetCalendar> currentOverride;

constexpr qint64 secondsPerDay = 86400;

// C++ division rounds towards zero; rounding down puts times before 1970 in the right day:
// floorDiv(-1, 86400) is -1, not 0.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Offset from UTC in seconds at a UTC instant.
int offsetAt(const QTimeZone& zone, qint64 utcSeconds) {
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
}

// Whole seconds since 1970 of the instant read as a wall-clock time in the zone ("as if UTC"),
// or none outside the instant's representable range.
std::optional<qint64> wallSecondsOf(const QTimeZone& zone, Instant instant) {
    const std::optional<qint64> milliseconds = instant.wholeMillisecondsSince1970();
    if (!milliseconds) return std::nullopt;
    const qint64 utc = floorDiv(*milliseconds, 1000);
    return utc + offsetAt(zone, utc);
}

// The UTC instant of a wall-clock time given as seconds since 1970 "as if UTC". Of two instants
// with that wall time the earlier wins; a wall time in a gap gives the instant the gap ends.
qint64 instantOfWallTime(const QTimeZone& zone, qint64 wallSeconds) {
    // The offset depends on the instant being sought, so it is sampled around it. Two days exceed
    // any zone's offset, so the outer samples lie on either side of the true instant.
    const int candidates[] = {offsetAt(zone, wallSeconds - 2 * secondsPerDay), offsetAt(zone, wallSeconds),
                              offsetAt(zone, wallSeconds + 2 * secondsPerDay)};
    std::optional<qint64> best;
    for (int offset : candidates) {
        const qint64 utc = wallSeconds - offset;
        // An offset counts only if it is in force at the instant it yields. When clocks go from +2
        // to +1 at 01:00 UTC, wall time 02:30 fits both 00:30 and 01:30 UTC, and 00:30 is taken.
        if (offsetAt(zone, utc) == offset && (!best || utc < *best)) best = utc;
    }
    if (best) return *best;
    // In a gap: the wall time read with the offset before the change lies past the transition.
    const int before = candidates[0];
    // When clocks go from +1 to +2 at 01:00 UTC, wall time 02:30 does not exist. Read with +1 it
    // gives 01:30 UTC, and the transition before that is 01:00 UTC, shown as 03:00.
    const qint64 past = wallSeconds - before;
    // previousTransition looks strictly before its argument; the added second lets a change
    // exactly at `past` be found, as for wall time 02:00 in that case.
    const QTimeZone::OffsetData transition =
        zone.previousTransition(QDateTime::fromSecsSinceEpoch(past + 1, QTimeZone::utc()));
    if (transition.atUtc.isValid()) return transition.atUtc.toSecsSinceEpoch();
    return past;
}

}  // namespace

WidgetCalendar::WidgetCalendar() : system_(QCalendar::System::Gregorian), timeZone_(QTimeZone::utc()) {}

// A first weekday outside 1 to 7 becomes 1 (Sunday), so startOfWeek can rely on the range.
WidgetCalendar::WidgetCalendar(QCalendar system, QTimeZone timeZone, int firstWeekday)
    : system_(system), timeZone_(std::move(timeZone)), firstWeekday_(firstWeekday < 1 || firstWeekday > 7 ? 1 : firstWeekday) {}

WidgetCalendar WidgetCalendar::current() {
    {
        QMutexLocker lock(&currentMutex);
        if (currentOverride) return *currentOverride;
    }
    return WidgetCalendar(QCalendar(QCalendar::System::Gregorian), QTimeZone::systemTimeZone(),
                          weekdayFromQt(QLocale::system().firstDayOfWeek()));
}

void WidgetCalendar::setCurrentForTesting(std::optional<WidgetCalendar> calendar) {
    QMutexLocker lock(&currentMutex);
    currentOverride = std::move(calendar);
}

WidgetCalendar WidgetCalendar::withTimeZone(const QTimeZone& zone) const {
    WidgetCalendar copy = *this;
    copy.timeZone_ = zone;
    return copy;
}

WidgetCalendar WidgetCalendar::withFirstWeekday(int weekday) const {
    return WidgetCalendar(system_, timeZone_, weekday);
}

DateComponents WidgetCalendar::components(Instant instant) const {
    DateComponents parts;
    const std::optional<qint64> wall = wallSecondsOf(timeZone_, instant);
    // An instant out of range leaves before any part is set, so callers test the parts they need.
    if (!wall) return parts;
    const double whole = std::floor(instant.secondsSince1970);
    const qint64 days = floorDiv(*wall, secondsPerDay);
    // One second before 1970 in UTC gives day -1 and second 86399, which is 23:59:59 on 31
    // December 1969.
    const qint64 secondOfDay = *wall - days * secondsPerDay;
    const QDate date = QDate(1970, 1, 1).addDays(days);
    const QCalendar::YearMonthDay ymd = system_.partsFromDate(date);
    if (!ymd.isValid()) return parts;
    parts.year = ymd.year;
    parts.month = ymd.month;
    parts.day = ymd.day;
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>((secondOfDay / 60) % 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    // Taken from the floor, the fraction is never negative: -0.25 gives second -1 and 750,000,000
    // nanoseconds, matching the floored wall seconds.
    parts.nanosecond = (instant.secondsSince1970 - whole) * 1e9;
    parts.weekday = weekdayFromQt(system_.dayOfWeek(date));
    return parts;
}

// Year, month and day are required and missing time parts count as zero. Parts may lie outside
// their usual ranges, which addingDays depends on; the weekday is not read.
std::optional<Instant> WidgetCalendar::date(const DateComponents& c) const {
    if (!c.year || !c.month || !c.day) return std::nullopt;
    // Roll months over into years (12-month years), then days through day arithmetic.
    const qint64 monthIndex = qint64(*c.month) - 1;
    // Month 14 of 2023 becomes February 2024, and month 0 becomes December of the year before.
    const qint64 year = qint64(*c.year) + floorDiv(monthIndex, 12);
    const int month = int(monthIndex - floorDiv(monthIndex, 12) * 12) + 1;
    // The bound also makes the narrowing to int below lossless.
    if (year < -1000000 || year > 1000000) return std::nullopt;
    const QDate first = system_.dateFromParts(int(year), month, 1);
    if (!first.isValid()) return std::nullopt;
    const qint64 secondsInDay = qint64(c.hour.value_or(0)) * 3600 + qint64(c.minute.value_or(0)) * 60 +
                                qint64(c.second.value_or(0));
    // Hour 25 gives one extra day and 01:00; hour -1 gives minus one day and 23:00.
    const qint64 extraDays = floorDiv(secondsInDay, secondsPerDay);
    // Counting from the first of the month lets day 32 of January become 1 February and day 0 the
    // last day of the month before.
    const QDate date = first.addDays(qint64(*c.day) - 1 + extraDays);
    if (!date.isValid()) return std::nullopt;
    const qint64 wall = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * secondsPerDay +
                        (secondsInDay - extraDays * secondsPerDay);
    const qint64 utc = instantOfWallTime(timeZone_, wall);
    return Instant{double(utc) + c.nanosecond.value_or(0) / 1e9};
}

Instant WidgetCalendar::startOfDay(Instant instant) const {
    DateComponents parts = components(instant);
    parts.hour = 0;
    parts.minute = 0;
    parts.second = 0;
    parts.nanosecond.reset();
    parts.weekday.reset();
    // If midnight is skipped by a clock change, date() gives the moment the gap ends. Without a
    // usable date the instant comes back unchanged.
    return date(parts).value_or(instant);
}

std::optional<Instant> WidgetCalendar::startOfHour(Instant instant) const {
    const DateComponents parts = components(instant);
    if (!parts.minute || !parts.second) return std::nullopt;
    // Counted back from the instant rather than rebuilt from the wall time, which would take the
    // first of two repeated hours.
    return Instant{std::floor(instant.secondsSince1970) - double(*parts.minute * 60 + *parts.second)};
}

std::optional<Instant> WidgetCalendar::startOfMonth(Instant instant) const {
    const DateComponents parts = components(instant);
    if (!parts.year || !parts.month) return std::nullopt;
    DateComponents first;
    first.year = parts.year;
    first.month = parts.month;
    first.day = 1;
    return date(first);
}

std::optional<Instant> WidgetCalendar::startOfYear(Instant instant) const {
    const DateComponents parts = components(instant);
    if (!parts.year) return std::nullopt;
    DateComponents first;
    first.year = parts.year;
    first.month = 1;
    first.day = 1;
    return date(first);
}

// Adds elapsed time, not clock time: 24 hours across a one-hour spring change end one hour later
// on the clock, whereas addingDays aims for the same clock time.
std::optional<Instant> WidgetCalendar::addingHours(Instant instant, qint64 hours) const {
    const Instant moved{instant.secondsSince1970 + double(hours) * 3600.0};
    if (!moved.wholeMillisecondsSince1970()) return std::nullopt;
    return moved;
}

std::optional<Instant> WidgetCalendar::addingDays(Instant instant, int days) const {
    DateComponents parts = components(instant);
    // The sum may pass the month's end, since date() rolls it over: 31 January plus 1 is day 32,
    // so 1 February.
    if (!parts.day || qAddOverflow(*parts.day, days, &*parts.day)) return std::nullopt;
    parts.weekday.reset();
    return date(parts);
}

std::optional<Instant> WidgetCalendar::addingMonths(Instant instant, int months) const {
    DateComponents parts = components(instant);
    if (!parts.year || !parts.month || !parts.day) return std::nullopt;
    const qint64 monthIndex = qint64(*parts.month) - 1 + months;
    const qint64 year = qint64(*parts.year) + floorDiv(monthIndex, 12);
    const int month = int(monthIndex - floorDiv(monthIndex, 12) * 12) + 1;
    if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max()) return std::nullopt;
    // The day is kept where the month has it, else the month's last day (31 Jan + 1 month = 28/29 Feb).
    parts.year = int(year);
    parts.month = month;
    // Without this limit date() would roll 31 February on into March.
    parts.day = std::min(*parts.day, system_.daysInMonth(month, int(year)));
    parts.weekday.reset();
    return date(parts);
}

// Going through months applies the same day limit: 29 February plus one year is 28 February.
std::optional<Instant> WidgetCalendar::addingYears(Instant instant, int years) const {
    int months = 0;
    if (qMulOverflow(years, 12, &months)) return std::nullopt;
    return addingMonths(instant, months);
}

std::optional<qint64> WidgetCalendar::wholeDaysBetween(Instant from, Instant to) const {
    const std::optional<qint64> first = eraDayOrdinal(from);
    const std::optional<qint64> last = eraDayOrdinal(to);
    if (!first || !last) return std::nullopt;
    qint64 days = *last - *first;
    // addingDays takes an int, so a larger difference is returned without the clock-time
    // correction.
    if (days < std::numeric_limits<int>::min() || days > std::numeric_limits<int>::max()) return days;
    // A clock time later in the day than the end's leaves the last day incomplete.
    const std::optional<Instant> reached = addingDays(from, int(days));
    // From the 10th at 18:00 to the 12th at 09:00 the ordinals differ by 2, but two days on is the
    // 12th at 18:00, past the end, so the answer is 1.
    if (reached && days > 0 && *reached > to) --days;
    if (reached && days < 0 && *reached < to) ++days;
    return days;
}

bool WidgetCalendar::isSameDay(Instant a, Instant b) const {
    const DateComponents x = components(a);
    const DateComponents y = components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

std::optional<Instant> WidgetCalendar::startOfWeek(Instant instant) const {
    // Adding 7 keeps the remainder from going negative: with weeks from Monday (2), a Sunday (1)
    // is (1 - 2 + 7) % 7 = 6 days in.
    const int daysIntoWeek = (weekday(instant) - firstWeekday_ + 7) % 7;
    // Today may start after midnight (a clock change at midnight); the week's first day does not.
    const std::optional<Instant> firstDay = addingDays(startOfDay(instant), -daysIntoWeek);
    if (!firstDay) return std::nullopt;
    return startOfDay(*firstDay);
}

int WidgetCalendar::weekday(Instant instant) const { return components(instant).weekday.value_or(1); }

std::optional<qint64> WidgetCalendar::eraDayOrdinal(Instant instant) const {
    const std::optional<qint64> wall = wallSecondsOf(timeZone_, instant);
    if (!wall) return std::nullopt;
    // Numbers local days in sequence, whatever the calendar system. The constant shifts each
    // ordinal alike, so it cancels out in wholeDaysBetween.
    return QDate(1970, 1, 1).toJulianDay() + floorDiv(*wall, secondsPerDay) - 1721423;
}

// Qt counts Monday as 1 to Sunday as 7; here Sunday is 1 and Saturday 7, so 7 becomes 1 and 1
// becomes 2. qtDayOfWeek is the inverse.
int WidgetCalendar::weekdayFromQt(int qtDayOfWeek) { return qtDayOfWeek % 7 + 1; }

int WidgetCalendar::qtDayOfWeek(int weekday) { return weekday == 1 ? 7 : weekday - 1; }

bool operator==(const WidgetCalendar& a, const WidgetCalendar& b) {
    return a.system_.name() == b.system_.name() && a.timeZone_ == b.timeZone_ && a.firstWeekday_ == b.firstWeekday_;
}
