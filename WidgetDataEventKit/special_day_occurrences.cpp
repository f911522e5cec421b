// Special days and the event store: store events as special-day occurrences, the occurrences of
// the event a day follows, every occurrence of a span for the event picker, and the repeat a
// recurrence rule amounts to.
#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataEventKit/calendar_filters.h"
#include "WidgetDataEventKit/special_days_source.h"
#include "WidgetDataKit/day_text.h"
#include "platform/eventstore/event_store.h"
#include "platform/foundation/text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

// Rejects the rule parts no special-day repeat can hold, then maps the rest by frequency. The
// second half of the pair tells monthly repeats apart; weekly and yearly ones carry `date` there.
// For example, a monthly rule on the start's own weekday with week number -1 gives `month` with
// `lastWeekday`.
std::optional<std::pair<SpecialDayRepeats, SpecialDayMonthDay>> specialDayRepeat(const RecurrenceRule& rule,
                                                                                 Instant seriesStart,
                                                                                 const WidgetCalendar& calendar) {
    if (rule.recurrenceEnd || !rule.daysOfTheMonth.isEmpty() || rule.monthsOfTheYear.size() > 1 ||
        !rule.daysOfTheYear.isEmpty() || !rule.weeksOfTheYear.isEmpty())
        return std::nullopt;
    const int weekday = calendar.weekday(seriesStart);
    const QList<RecurrenceDayOfWeek>& days = rule.daysOfTheWeek;
    // A special day takes its weekday from its date, so a rule with weekdays fits just when it
    // names that one. Both sides must number weekdays the same way, as they are compared directly.
    const bool onlyItsWeekday = days.size() == 1 && days.first().dayOfTheWeek == weekday;

    switch (rule.frequency) {
    case RecurrenceFrequency::weekly:
        // A weekly rule without weekdays falls on the start's weekday; one on Monday and Wednesday
        // would need two special days and gives none.
        if (!days.isEmpty() && !onlyItsWeekday) return std::nullopt;
        if (rule.interval == 1) return std::pair{SpecialDayRepeats::week, SpecialDayMonthDay::date};
        if (rule.interval == 2) return std::pair{SpecialDayRepeats::twoWeeks, SpecialDayMonthDay::date};
        return std::nullopt;
    case RecurrenceFrequency::monthly: {
        if (rule.interval != 1) return std::nullopt;
        if (days.isEmpty()) {
            if (!rule.setPositions.isEmpty()) return std::nullopt;
            return std::pair{SpecialDayRepeats::month, SpecialDayMonthDay::date};
        }
        if (!onlyItsWeekday) return std::nullopt;
        std::optional<int> position;
        // A week number on the weekday itself goes before the set positions, and 0 stands for
        // none. Week number 0 with set position -1 ends as `lastWeekday`; position 2, or no
        // position at all, equals neither 1 nor -1 and gives no repeat.
        if (days.first().weekNumber != 0) position = days.first().weekNumber;
        else if (!rule.setPositions.isEmpty()) position = rule.setPositions.first();
        if (position == 1) return std::pair{SpecialDayRepeats::month, SpecialDayMonthDay::firstWeekday};
        if (position == -1) return std::pair{SpecialDayRepeats::month, SpecialDayMonthDay::lastWeekday};
        return std::nullopt;
    }
    case RecurrenceFrequency::yearly:
        if (days.isEmpty() && rule.interval == 1) return std::pair{SpecialDayRepeats::year, SpecialDayMonthDay::date};
        return std::nullopt;
    case RecurrenceFrequency::secondly:
    case RecurrenceFrequency::minutely:
    case RecurrenceFrequency::hourly:
    case RecurrenceFrequency::daily:
        break;
    }
    return std::nullopt;
}

namespace {

std::optional<QString> presentIdentifier(const QString& identifier) {
    if (identifier.isEmpty()) return std::nullopt;
    return identifier;
}

bool hasCalendar(const EventStoreEvent& event) { return !event.calendar.calendarIdentifier.isEmpty(); }

bool isCancelled(const EventStoreEvent& event) { return event.status == EventStoreEventStatus::cancelled; }

}  // namespace

// Takes the identifiers, title, calendar and times from the occurrence but the repeat from the
// series, because the rule is judged on the series' first start. An occurrence with its own title
// or time thus keeps it.
SpecialDayOccurrence SpecialDaysSource::makeOccurrence(const EventStoreEvent& occurrence, const EventStoreEvent& series,
                                                       const WidgetDataContext& context) {
    const bool calendar = hasCalendar(occurrence);
    SpecialDayOccurrence made;
    made.externalID = presentIdentifier(occurrence.externalIdentifier);
    made.eventID = presentIdentifier(occurrence.eventIdentifier);
    made.title = occurrence.title.isEmpty() ? QString::fromUtf16(CalendarEvent::untitled) : occurrence.title;
    made.calendar = calendar ? occurrence.calendar.title : QString();
    made.color = calendar ? widgetHex(occurrence.calendar.color) : QString::fromUtf16(CalendarEvent::defaultColor);
    made.calendarID = calendar ? occurrence.calendar.calendarIdentifier : QString();
    // The repeat is judged on the start as read, before the all-day adjustment.
    const Instant start = occurrence.start;
    made.repeating = series.hasRecurrenceRules();
    if (made.repeating) {
        // The first rule alone is read. When it fits no special-day repeat, `repeating` stays
        // true, `rule` keeps its initial value and the series start is still set.
        if (const auto repeat = specialDayRepeat(series.recurrenceRules.first(), series.start, context.calendar)) {
            made.rule = repeat->first;
            made.monthDay = repeat->second;
        }
        made.seriesStart = series.start;
    }
    made.allDay = occurrence.isAllDay;
    made.start = occurrence.isAllDay ? context.calendar.startOfDay(start) : start;
    return made;
}

// The day and the context are taken by value because the coroutine uses them after it has been
// suspended, when the caller's objects may be gone.
QCoro::Task<QList<SpecialDayOccurrence>> SpecialDaysSource::linkOccurrences(SpecialDay day,
                                                                            WidgetDataContext context) const {
    if (!day.link) co_return {};
    const SpecialDayLink link = *day.link;

    std::optional<EventStoreEvent> event;
    if (link.eventID) event = co_await store_->event(*link.eventID);
    if (!event) {
        if (!link.externalID) co_return {};
        // The store answers events only, never to-dos that carry the identifier.
        const QList<EventStoreEvent> items = co_await store_->eventsWithExternalIdentifier(*link.externalID);
        if (items.isEmpty()) co_return {};
        event = items.first();
    }

    QList<SpecialDayOccurrence> occurrences;
    // An event that doesn't repeat stands for itself without a search. A repeating one without a
    // calendar ends here too, since the search below is narrowed by the calendar's identifier.
    if (!event->hasRecurrenceRules() || !hasCalendar(*event)) {
        occurrences.append(makeOccurrence(*event, *event, context));
        co_return occurrences;
    }

    DateInterval window;
    if (link.every) {
        window = {context.startOfDay(-366), context.startOfDay(400)};
    } else {
        // The window reaches 34,560,000 seconds, or 400 days, either side of the day last seen, so
        // an occurrence moved within that range can still be found. A date that can't be read
        // centres the window on now.
        const Instant anchor = SpecialDay::dateOf(link.date, context.calendar).value_or(context.now);
        window = {anchor.addingSeconds(-linkWindowSeconds), anchor.addingSeconds(linkWindowSeconds)};
    }
    // Made in its own statement: this compiler mishandles braced temporaries inside co_await.
    QStringList calendars;
    calendars.append(event->calendar.calendarIdentifier);
    const QList<EventStoreEvent> found = co_await store_->events(window.start, window.end, calendars);
    for (const EventStoreEvent& candidate : found) {
        if (isCancelled(candidate)) continue;
        // Either identifier is enough. The link's own is tested first, so an absent one can't
        // match an event whose identifier is empty.
        const bool same = (link.eventID && candidate.eventIdentifier == *link.eventID) ||
                          (link.externalID && candidate.externalIdentifier == *link.externalID);
        if (same) occurrences.append(makeOccurrence(candidate, *event, context));
    }
    co_return occurrences;
}

QCoro::Task<QList<SpecialDayOccurrence>> SpecialDaysSource::occurrences(Instant from, Instant to,
                                                                        WidgetDataContext context) const {
    if (store_->authorizationStatus(EventStoreEntityType::event) != EventStoreAccess::fullAccess) co_return {};
    if (!(from < to)) co_return {};

    QList<SpecialDayOccurrence> results;
    // Series by event identifier for this call; a miss is remembered too, so each identifier
    // is looked up once.
    QHash<QString, std::optional<EventStoreEvent>> series;
    // An event that overlaps two chunks comes back from both; it is listed once.
    QSet<std::pair<QString, double>> listed;
    for (Instant chunkStart = from; chunkStart < to;) {
        // A span of seven years is asked for as three, three and one. If the calendar can't add
        // the months, the rest of the span becomes one last chunk; the loop ends because each
        // chunk starts where the one before it stopped.
        Instant chunkEnd = context.calendar.addingMonths(chunkStart, spanChunkYears * 12).value_or(to);
        if (!(chunkEnd < to)) chunkEnd = to;
        const QList<EventStoreEvent> found = co_await store_->events(chunkStart, chunkEnd);
        for (const EventStoreEvent& occurrence : found) {
            if (isCancelled(occurrence)) continue;
            // The same event (and calendar item) at the same start.
            const std::pair<QString, double> identity{
                occurrence.eventIdentifier + QChar(0) + occurrence.calendarItemIdentifier,
                occurrence.start.secondsSince1970};
            // The start is part of the identity, so the repeats of one event stay apart. The null
            // character keeps the joined identifiers distinct: without it "ab" with "c" would
            // equal "a" with "bc".
            if (listed.contains(identity)) continue;
            listed.insert(identity);
            // The occurrence serves as its own series when it doesn't repeat, has no identifier or
            // isn't found by it. The pointer may lead into the hash, where a later insert can move
            // entries, so it is used before the next lookup.
            const EventStoreEvent* seriesEvent = &occurrence;
            if (occurrence.hasRecurrenceRules() && !occurrence.eventIdentifier.isEmpty()) {
                auto known = series.constFind(occurrence.eventIdentifier);
                if (known == series.constEnd())
                    known = series.insert(occurrence.eventIdentifier, co_await store_->event(occurrence.eventIdentifier));
                if (*known) seriesEvent = &**known;
            }
            results.append(makeOccurrence(occurrence, *seriesEvent, context));
        }
        chunkStart = chunkEnd;
    }
    // The stable sort leaves occurrences with equal start and title in the order the store gave
    // them.
    std::stable_sort(results.begin(), results.end(), [](const SpecialDayOccurrence& a, const SpecialDayOccurrence& b) {
        if (a.start != b.start) return a.start < b.start;
        return codePointLess(a.title, b.title);
    });
    co_return results;
}
