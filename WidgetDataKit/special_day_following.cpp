// Special days that follow calendar events: a new day made from an occurrence, the symbol an
// event title suggests, and a linked day brought up to date from the fetched occurrences.
#include "WidgetDataKit/special_day.h"
#include "WidgetDataKit/special_day_occurrence.h"
#include "platform/foundation/hashes.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// An initializer_list refers to its elements without owning them, so rows must be initialized in
// place, as in the static table below; a row filled from a temporary list would dangle. Keywords
// must be lower-case, because only the title is lowered before the search.
struct SymbolRow {
    std::initializer_list<const char*> keywords;
    const char* symbol;
};

// Walked in order; the first row with a keyword inside the lower-cased title wins.
const std::array<SymbolRow, 16>& symbolRows() {
    // Order decides between rows: "Birthday party" gets the cake because that row stands before
    // the party one. Keywords match inside words too; the trailing space in "fly " keeps "flyer"
    // from matching.
    static const std::array<SymbolRow, 16> rows{{
        {{"flight", "fly ", "flying", "airport", "plane", "\u2708"}, "airplane"},
        {{"birthday", "bday", "b-day"}, "birthday.cake.fill"},
        {{"anniversary", "wedding", "valentine", "date night"}, "heart.fill"},
        {{"holiday", "vacation", "beach", "trip", "travel", "getaway"}, "beach.umbrella.fill"},
        {{"christmas", "xmas"}, "gift.fill"},
        {{"new year"}, "sparkles"},
        {{"concert", "gig", "festival", "show", "opera"}, "music.mic"},
        {{"party", "celebration"}, "party.popper.fill"},
        {{"payday", "salary", "pay day", "rent", "bill"}, "banknote.fill"},
        {{"exam", "test", "graduation", "school", "class"}, "graduationcap.fill"},
        {{"doctor", "dentist", "hospital", "appointment", "checkup", "check-up"}, "cross.case.fill"},
        {{"game", "match", "race", "marathon", "tournament"}, "sportscourt.fill"},
        {{"dinner", "lunch", "brunch", "breakfast", "restaurant"}, "fork.knife"},
        {{"move", "moving", "house"}, "house.fill"},
        {{"baby", "due date"}, "stroller.fill"},
        {{"meeting", "interview", "conference", "review"}, "briefcase.fill"},
    }};
    return rows;
}

// The repeat and month day a rule gives a day that follows the series.
std::pair<SpecialDayRepeats, SpecialDayMonthDay> repeatOf(const SpecialDayOccurrence& occurrence) {
    if (!occurrence.rule) return {SpecialDayRepeats::never, SpecialDayMonthDay::date};
    // Only a monthly rule carries the occurrence's month day; the other rules reset it to the
    // plain date.
    if (*occurrence.rule == SpecialDayRepeats::month) return {SpecialDayRepeats::month, occurrence.monthDay};
    return {*occurrence.rule, SpecialDayMonthDay::date};
}

}  // namespace

// Either identifier is enough. Both sides must hold it, so two absent identifiers never count as
// equal.
bool SpecialDayOccurrence::matches(const SpecialDayLink& link) const {
    if (externalID && link.externalID && *externalID == *link.externalID) return true;
    if (eventID && link.eventID && *eventID == *link.eventID) return true;
    return false;
}

size_t qHash(const SpecialDayOccurrence& occurrence, size_t seed) {
    hashOptional(seed, occurrence.externalID);
    hashOptional(seed, occurrence.eventID);
    seed = qHashMulti(seed, occurrence.title, occurrence.calendar, occurrence.color, occurrence.calendarID,
                      occurrence.start.secondsSince1970, occurrence.allDay, occurrence.repeating);
    // The presence of an optional is mixed in before its value, so that an absent rule or series
    // start still contributes to the hash.
    seed = qHashMulti(seed, occurrence.rule.has_value());
    if (occurrence.rule) seed = qHashMulti(seed, rawValue(*occurrence.rule));
    seed = qHashMulti(seed, rawValue(occurrence.monthDay), occurrence.seriesStart.has_value());
    if (occurrence.seriesStart) seed = qHashMulti(seed, occurrence.seriesStart->secondsSince1970);
    return seed;
}

// The title is tried first and the calendar's name only when no row matches. "Grandma" in a
// calendar "Birthdays" gets the cake, but "Lunch" there gets the fork and knife.
QString SpecialDay::symbolForTitle(const QString& title, const QString& calendar) {
    const QString lowered = title.toLower();
    for (const SymbolRow& row : symbolRows()) {
        for (const char* keyword : row.keywords)
            if (lowered.contains(QString::fromUtf8(keyword))) return QString::fromLatin1(row.symbol);
    }
    if (calendar.contains(QLatin1String("birthday"), Qt::CaseInsensitive)) return QStringLiteral("birthday.cake.fill");
    return QStringLiteral("star.fill");
}

SpecialDay SpecialDay::following(const SpecialDayOccurrence& occurrence, bool every, Instant today,
                                 const WidgetCalendar& calendar) {
    // Asking to follow the series has no effect on an event that does not repeat; the link's every
    // flag stores this combined value, not the argument.
    const bool series = every && occurrence.repeating;
    // With a known rule the day repeats by itself, so it is anchored at the series start: a yearly
    // event begun on 2019-05-04 keeps that date. Without a rule the day does not repeat, so the
    // date must be that of the occurrence itself.
    const Instant anchor =
        series && occurrence.rule && occurrence.seriesStart ? *occurrence.seriesStart : occurrence.start;

    SpecialDay day;
    day.id = freshID();
    day.name = occurrence.title;
    day.date = key(anchor, calendar);
    day.symbol = symbolForTitle(occurrence.title, occurrence.calendar);
    day.weight = QStringLiteral("semibold");
    day.color = occurrence.color;
    day.counts = SpecialDayCounts::until;
    if (!occurrence.allDay) day.time = timeKey(anchor, calendar);
    day.added = key(today, calendar);
    if (series) std::tie(day.repeats, day.monthDay) = repeatOf(occurrence);

    SpecialDayLink link;
    link.externalID = occurrence.externalID;
    link.eventID = occurrence.eventID;
    link.calendar = occurrence.calendar;
    link.title = occurrence.title;
    // The link keeps its own copy of the date, time and title. resolved later compares the day's
    // name and time with these copies to tell whether they were changed.
    link.date = day.date;
    link.time = day.time;
    link.repeating = occurrence.repeating;
    link.every = series;
    day.link = link;
    return day;
}

SpecialDay SpecialDay::resolved(const QList<SpecialDayOccurrence>& occurrences, Instant today,
                                const WidgetCalendar& calendar) const {
    if (!link) return *this;
    QList<SpecialDayOccurrence> matches;
    for (const SpecialDayOccurrence& occurrence : occurrences)
        if (occurrence.matches(*link)) matches.append(occurrence);

    SpecialDay day = *this;
    if (matches.isEmpty()) {
        // The day keeps its last known date, name and time, so it can still be shown; a later
        // match clears the flag.
        day.link->missing = true;
        return day;
    }

    SpecialDayOccurrence chosen;
    Instant anchor;
    if (link->every) {
        // Takes the first match with a rule in the order fetched, before any sorting.
        const auto withRule = std::find_if(matches.begin(), matches.end(),
                                           [](const SpecialDayOccurrence& match) { return match.rule.has_value(); });
        if (withRule != matches.end()) {
            chosen = *withRule;
            if (chosen.seriesStart) {
                anchor = *chosen.seriesStart;
            } else {
                // Without a series start, the earliest fetched match stands in for it. The list is
                // not empty here, so the iterator can be dereferenced.
                anchor = std::min_element(matches.begin(), matches.end(), [](const auto& a, const auto& b) {
                             return a.start < b.start;
                         })->start;
            }
            std::tie(day.repeats, day.monthDay) = repeatOf(chosen);
        } else {
            std::stable_sort(matches.begin(), matches.end(),
                             [](const auto& a, const auto& b) { return a.start < b.start; });
            // Compares with the start of today, not the present moment: at 15:00 an event that
            // began at 09:00 today is still chosen over tomorrow's.
            const Instant startOfToday = calendar.startOfDay(today);
            const auto upcoming = std::find_if(matches.begin(), matches.end(),
                                               [&](const auto& match) { return match.start >= startOfToday; });
            // When every match lies in the past, the latest one is used; the sort above puts it
            // last.
            chosen = upcoming != matches.end() ? *upcoming : matches.last();
            anchor = chosen.start;
            // Clears a repeat left from an earlier update, since the date now moves from one
            // occurrence to the next.
            day.repeats = SpecialDayRepeats::never;
            day.monthDay = SpecialDayMonthDay::date;
        }
    } else {
        // A day linked to a single occurrence looks for the match nearest its last known date. The
        // link's date is preferred, then the day's own, then today.
        std::optional<Instant> reference = dateOf(link->date, calendar);
        if (!reference) reference = this->day();
        const Instant target = reference.value_or(today);
        chosen = matches.first();
        double nearest = std::abs(chosen.start.secondsSince(target));
        for (const SpecialDayOccurrence& match : matches) {
            const double distance = std::abs(match.start.secondsSince(target));
            // For a link date of 2026-10-29, read as noon, a match on the 28th at 09:00 is 27
            // hours away and one on the 30th at 09:00 is 21, so the 30th wins. The strict
            // comparison keeps the earlier list entry on a tie.
            if (distance < nearest) {
                nearest = distance;
                chosen = match;
            }
        }
        anchor = chosen.start;
    }

    QString newDate;
    std::optional<QString> newTime;
    // An all-day event leaves newTime empty, which also removes a time that the day had taken from
    // the event.
    if (chosen.allDay) {
        newDate = key(calendar.startOfDay(anchor), calendar);
    } else {
        newDate = key(anchor, calendar);
        newTime = timeKey(anchor, calendar);
    }

    day.date = newDate;
    // The name follows the event only while it is empty or still equals the last known title, so a
    // custom name survives. The comparison reads this object, not the copy being changed.
    if (name.isEmpty() || name == link->title) day.name = chosen.title;
    // Two absent times also count as equal, so a day without a time gains one when its event does.
    // Days that count since keep their own time.
    if (time == link->time && !isSince()) day.time = newTime;

    // The link takes the event's values even where the day kept its own, so the next update
    // compares against the current event.
    day.link->calendar = chosen.calendar;
    day.link->title = chosen.title;
    day.link->date = newDate;
    day.link->time = newTime;
    day.link->repeating = chosen.repeating;
    day.link->missing = false;
    return day;
}
