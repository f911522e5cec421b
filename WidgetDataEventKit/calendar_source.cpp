/*
 * Supplies calendar data to pages: it asks the event store for access, works out which span to
 * fetch, converts the events and builds the lists and day summaries a page asked for. A load runs
 * from `loadRequest` through the store to `payload`, and one fetch serves the source's own window
 * and all the queries. Sources are not changed once made; `withQueries` returns a copy with other
 * queries that shares the same store. The sample functions follow the same path with invented
 * events placed around the context's date, so previews have the shape of real data.
 */
#include "WidgetDataEventKit/calendar_source.h"

#include "WidgetDataKit/named_queries.h"
#include "WidgetDataEventKit/request_key.h"
#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/schema.h"
#include "platform/eventstore/event_store.h"

#include <QCollator>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

// Write-only access counts as denied, since this source needs to read events. `denied` leaves the
// switch the same way and meets the return below it.
WidgetDataAuthorization widgetDataAuthorization(EventStoreAccess access) {
    switch (access) {
    case EventStoreAccess::notDetermined: return WidgetDataAuthorization::notDetermined;
    case EventStoreAccess::restricted: return WidgetDataAuthorization::restricted;
    case EventStoreAccess::fullAccess: return WidgetDataAuthorization::authorized;
    case EventStoreAccess::denied:
    case EventStoreAccess::writeOnly: break;
    }
    return WidgetDataAuthorization::denied;
}

// MARK: - Calendars to pick

QCoro::Task<QList<EventCalendar>> EventCalendar::all(EventStoreEntityType type, EventStore& store) {
    // Without full access the result is an empty list, and the store is not asked for its
    // calendars. An empty list therefore does not prove that the user has none.
    if (store.authorizationStatus(type) != EventStoreAccess::fullAccess) co_return {};
    const QList<EventStoreCalendar> found = co_await store.calendars(type);
    QList<EventCalendar> calendars;
    calendars.reserve(found.size());
    for (const EventStoreCalendar& calendar : found) {
        RGBAColor opaque = calendar.color;
        // Alpha is set to full before the colour becomes text, so a calendar's transparency does
        // not reach the hex value.
        opaque.alpha = 1;
        calendars.append({calendar.calendarIdentifier, calendar.title, widgetHex(opaque), calendar.group,
                          calendar.groupOrder});
    }
    sort(calendars);
    co_return calendars;
}

void EventCalendar::sort(QList<EventCalendar>& calendars) {
    // The C locale's collation compares code units and has no numeric mode.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator{locale};
    // Digits compare as numbers, so "Team 2" comes before "Team 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The account order comes first, then the group's name, then the calendar's name. The id
    // settles names that collate as equal, such as "work" and "Work", so the order does not depend
    // on how the store listed them.
    std::stable_sort(calendars.begin(), calendars.end(), [&](const EventCalendar& a, const EventCalendar& b) {
        if (a.groupOrder != b.groupOrder) return a.groupOrder < b.groupOrder;
        if (const int order = collator.compare(a.group, b.group); order != 0) return order < 0;
        if (const int order = collator.compare(a.name, b.name); order != 0) return order < 0;
        return a.id < b.id;
    });
}

// MARK: - Payload

PAYLOAD_RECORD_CODING(CalendarData)

// MARK: - Source

std::function<DateInterval(const WidgetDataContext&)> CalendarSource::Configuration::weekThrough(int days) {
    // `days` is captured by value because the returned function outlives this call. The window is
    // worked out anew from each context, so it moves with the date.
    return [days](const WidgetDataContext& context) {
        const Instant start = context.calendar.startOfWeek(context.now).value_or(context.startOfToday());
        const Instant weekEnd = context.calendar.addingDays(start, 7).value_or(context.startOfDay(7));
        // The window ends at the later of the two midnights. With `days` 3 and weeks starting on
        // Monday, a Monday keeps the end of the week, seven days on, while a Sunday runs on to
        // Thursday's midnight so that three whole days follow today.
        const Instant throughDays = context.startOfDay(days + 1);
        return DateInterval{start, weekEnd.secondsSince1970 >= throughDays.secondsSince1970 ? weekEnd : throughDays};
    };
}

CalendarSource::CalendarSource(QString key, Configuration configuration, std::shared_ptr<EventStore> store)
    : key_(std::move(key)), configuration_(std::move(configuration)), store_(std::move(store)) {}

std::shared_ptr<const CalendarSource> CalendarSource::shared() {
    // Made once, on first use, even with several threads calling. Callers share this one source,
    // which is why it is const and is varied through copies.
    static const std::shared_ptr<const CalendarSource> source = [] {
        Configuration configuration;
        configuration.range = Configuration::weekThrough(applicationDays);
        configuration.meetingLinks = MeetingLinkDetector(MeetingLinkDetector::defaultHosts());
        // The shared store lives for the process.
        std::shared_ptr<EventStore> store(&EventStore::shared(), [](EventStore*) {});
        return std::make_shared<const CalendarSource>(QStringLiteral("calendar"), std::move(configuration), std::move(store));
    }();
    return source;
}

CalendarSource CalendarSource::withQueries(QMap<QString, CalendarListQuery> lists,
                                           QMap<QString, CalendarDaysQuery> days) const {
    // Works on a copy, so the source it is called on keeps its own queries. The range,
    // meeting-link hosts and calendar choice carry over.
    Configuration configuration = configuration_;
    configuration.lists = std::move(lists);
    configuration.days = std::move(days);
    return CalendarSource(key_, std::move(configuration), store_);
}

CalendarSource CalendarSource::withCodedQueries(const QJsonObject& queries) const {
    // A missing "lists" or "days" key reads as an empty object, and so gives no queries of that
    // kind. `validate` is passed along with `fromJson` because decoding alone does not fill in
    // `problems`.
    return withQueries(decodeCodedQueries<CalendarListQuery>(queries.value(QStringLiteral("lists")).toObject(),
                                                             CalendarListQuery::fromJson, CalendarListQuery::validate),
                       decodeCodedQueries<CalendarDaysQuery>(queries.value(QStringLiteral("days")).toObject(),
                                                             CalendarDaysQuery::fromJson, CalendarDaysQuery::validate));
}

WidgetDataAuthorization CalendarSource::currentAuthorization() const {
    return widgetDataAuthorization(store_->authorizationStatus(EventStoreEntityType::event));
}

QCoro::Task<QList<EventCalendar>> CalendarSource::calendars() const {
    co_return co_await EventCalendar::all(EventStoreEntityType::event, *store_);
}

QCoro::Task<WidgetDataAuthorization> CalendarSource::authorization() const { co_return currentAuthorization(); }

QCoro::Task<WidgetDataAuthorization> CalendarSource::requestAuthorization() const {
    // Goes through the same mapping as `currentAuthorization`, so the answer to a request and a
    // later check read alike.
    co_return widgetDataAuthorization(co_await store_->requestFullAccess(EventStoreEntityType::event));
}

QStringList CalendarSource::changeNotifications() const {
    return {QString::fromLatin1(EventStore::changedNotification)};
}

DateInterval CalendarSource::loadInterval(const DateInterval& window, const QMap<QString, CalendarListQuery>& lists,
                                          const WidgetDataContext& context,
                                          const QMap<QString, CalendarDaysQuery>& days) {
    // Starts from the source's own window and only ever grows it. A window from Monday to Monday
    // with a `lastDays` query of 30 days starts 29 days before today and keeps its end.
    DateInterval wide = window;
    const auto widen = [&wide](const DateInterval& interval) {
        wide.start.secondsSince1970 = std::min(wide.start.secondsSince1970, interval.start.secondsSince1970);
        wide.end.secondsSince1970 = std::max(wide.end.secondsSince1970, interval.end.secondsSince1970);
    };
    // Queries with problems are passed over. Such a list is built empty whatever was loaded, so
    // its window should not make the fetch larger.
    for (const CalendarListQuery& query : lists)
        if (query.problems.isEmpty()) widen(CalendarListQuery::window(query, context));
    for (const CalendarDaysQuery& query : days)
        if (query.problems.isEmpty()) widen(CalendarDaysQuery::window(query, context));
    // Guards the store from a span that ends before it starts: such a span becomes one of no
    // length at its start.
    if (wide.end.secondsSince1970 < wide.start.secondsSince1970) wide.end = wide.start;
    return wide;
}

QString CalendarSource::listsKey(const QMap<QString, CalendarListQuery>& lists) { return stableRequestKey(lists); }

QString CalendarSource::daysKey(const QMap<QString, CalendarDaysQuery>& days) { return stableRequestKey(days); }

CalendarSource::LoadRequest CalendarSource::loadRequest(const WidgetDataContext& context) const {
    LoadRequest request;
    request.window = configuration_.range(context);
    // Any list or day summary makes the request wide, which changes both the span fetched and the
    // calendars asked for.
    request.wide = !configuration_.lists.isEmpty() || !configuration_.days.isEmpty();
    if (request.wide) {
        // `calendars` stays unset for a wide request, because a list may name a calendar outside
        // the configured ones. `payload` then applies the configured choice to the source's own
        // events.
        request.query = loadInterval(request.window, configuration_.lists, context, configuration_.days);
        return request;
    }
    request.query = request.window;
    if (configuration_.calendarIdentifiers) {
        QStringList identifiers(configuration_.calendarIdentifiers->cbegin(), configuration_.calendarIdentifiers->cend());
        // A set has no fixed order, so sorting gives the same request for the same choice of
        // calendars.
        identifiers.sort();
        request.calendars = std::move(identifiers);
    }
    return request;
}

namespace {

// The meeting links of one load's events. The occurrences of a series carry the same texts, and
// events often repeat the texts of the one before: a link is looked for again only when the
// texts differ from the last event's.
class LoadMeetingLinks {
public:
    explicit LoadMeetingLinks(const MeetingLinkDetector& detector) : detector_(detector) {}

    // `event` stays alive while this is used.
    std::optional<QString> of(const EventStoreEvent& event) {
        // `last_` is the event whose texts produced `link_`, not simply the one before, but while
        // the texts match the two are interchangeable. Finding no link is remembered too, so a
        // long series without one is searched once.
        if (!last_ || !sameText(last_->url, event.url) || !sameText(last_->location, event.location) ||
            !sameText(last_->notes, event.notes)) {
            link_ = detector_.link(CalendarEvent::linkTexts(event));
            last_ = &event;
        }
        return link_;
    }

private:
    static bool sameText(const QString& a, const QString& b) {
        // Qt strings share their data when copied, so equal pointers with equal sizes settle the
        // question without comparing characters.
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    }

    // Held by reference, so the detector must outlive this object; `payload` passes the one in the
    // source's configuration.
    const MeetingLinkDetector& detector_;
    const EventStoreEvent* last_ = nullptr;
    std::optional<QString> link_;
};

}  // namespace

// Builds the payload without touching the store, from what `loadPayload` fetched. `from` and `to`
// describe the source's own window even when the fetch was wider, so pages don't take the extra
// span as part of `events`.
CalendarData CalendarSource::payload(const LoadRequest& request, const QList<EventStoreEvent>& fetched,
                                     const QStringList& calendarTitles, const WidgetDataContext& context) const {
    CalendarData data;
    data.from = request.window.start.millisecondsSince1970();
    data.to = request.window.end.millisecondsSince1970();
    LoadMeetingLinks links(configuration_.meetingLinks);
    if (!request.wide) {
        for (const EventStoreEvent& event : fetched) {
            if (event.status == EventStoreEventStatus::cancelled) continue;
            CalendarEvent converted = CalendarEvent::make(event, context);
            // The two-argument `make` leaves `joinURL` unset, so the link can come from the cache
            // and the detector isn't run for each occurrence.
            converted.joinURL = links.of(event);
            data.events.append(std::move(converted));
        }
        sortEvents(data.events);
        return data;
    }
    // Only events that the payload's own window or a list can show need their meeting link (day
    // summaries read none); they all touch the span from the earliest of those windows' starts
    // to the latest end.
    double linkFrom = data.from, linkTo = data.to;
    // Widens the link span by each usable list's window, just as `loadInterval` does for the
    // fetch, but leaves the day summaries out. A month-long summary thus doesn't cause link
    // searches for events that no list shows.
    for (const CalendarListQuery& query : configuration_.lists) {
        if (!query.problems.isEmpty()) continue;
        const DateInterval window = CalendarListQuery::window(query, context);
        linkFrom = std::min(linkFrom, window.start.millisecondsSince1970());
        linkTo = std::max(linkTo, window.end.millisecondsSince1970());
    }
    QList<CalendarEvent> all;
    all.reserve(fetched.size());
    const std::optional<QSet<QString>>& configured = configuration_.calendarIdentifiers;
    for (const EventStoreEvent& event : fetched) {
        if (event.status == EventStoreEventStatus::cancelled) continue;
        CalendarEvent converted = CalendarEvent::make(event, context);
        // Both edges are inclusive, which is wider than the overlap rule. A `lastDays` list can
        // hold an event that starts exactly at its end, and that event needs its link too. The
        // `max` covers an event whose end lies before its start.
        if (converted.start <= linkTo && std::max(converted.start, converted.end) >= linkFrom)
            converted.joinURL = links.of(event);
        const QString& calendarID = event.calendar.calendarIdentifier;
        // With calendars configured, an event without a calendar identifier is left out of
        // `events`, though it still reaches the lists and summaries through `all`.
        const bool inCalendars = !configured || (!calendarID.isEmpty() && configured->contains(calendarID));
        if (inCalendars && overlapsMilliseconds(converted, data.from, data.to)) data.events.append(converted);
        // Moved only after the copy into `data.events`; the other order would copy an emptied
        // record.
        all.append(std::move(converted));
    }
    sortEvents(data.events);
    if (!configuration_.lists.isEmpty()) {
        QMap<QString, CalendarList> lists;
        // Each list gets all converted events, not `data.events`, since its window and calendars
        // may reach beyond the source's own. `build` does the narrowing.
        for (auto entry = configuration_.lists.cbegin(); entry != configuration_.lists.cend(); ++entry)
            lists.insert(entry.key(), CalendarList::build(entry.value(), all, calendarTitles, context));
        // Set only when lists were asked for, so a payload without lists differs from one whose
        // lists are empty.
        data.lists = std::move(lists);
    }
    if (!configuration_.days.isEmpty()) {
        QMap<QString, CalendarDays> days;
        for (auto entry = configuration_.days.cbegin(); entry != configuration_.days.cend(); ++entry)
            days.insert(entry.key(), CalendarDays::build(entry.value(), all, calendarTitles, context));
        data.days = std::move(days);
    }
    return data;
}

// The context is taken by value because the coroutine may resume after the caller's own copy is
// gone. A cancelled load ends in a failure, never in a partial payload.
QCoro::Task<Result<CalendarData>> CalendarSource::loadPayload(WidgetDataContext context, CancellationToken token) const {
    const LoadRequest request = loadRequest(context);
    QStringList titles;
    // Titles serve only to match calendar names in queries, so a plain load saves this trip to the
    // store.
    if (request.wide) {
        for (const EventStoreCalendar& calendar : co_await store_->calendars(EventStoreEntityType::event))
            titles.append(calendar.title);
    }
    // Cancellation is checked after each wait: here before the costly fetch, and again below
    // before the events are converted.
    if (token.isCancelled()) co_return failure(cancellationError());
    const QList<EventStoreEvent> fetched = co_await store_->events(request.query.start, request.query.end, request.calendars);
    if (token.isCancelled()) co_return failure(cancellationError());
    co_return payload(request, fetched, titles, context);
}

CalendarData CalendarSource::comparable(const CalendarData& payload) const {
    CalendarData steady = payload;
    if (steady.lists) {
        // The windows of `upcoming` and `lastDays` have an edge at the current time, so they
        // differ on each load. Without them, two payloads loaded minutes apart can be equal when
        // the events are unchanged. The payload's own `from` and `to` are kept.
        for (CalendarList& list : *steady.lists) {
            list.from.reset();
            list.to.reset();
        }
    }
    return steady;
}

// Gives the coming times at which a shown event starts or ends, where a drawing of the payload may
// need to change. The moments come in the order the events are met, not sorted by time.
QList<Instant> CalendarSource::moments(const CalendarData& payload, const WidgetDataContext& context) const {
    // Pointers avoid copying the events; they stay valid because `payload` is not changed during
    // the call.
    QList<const CalendarEvent*> events;
    for (const CalendarEvent& event : payload.events) events.append(&event);
    if (payload.lists) {
        for (const CalendarList& list : *payload.lists) {
            for (const CalendarEvent& event : list.events) events.append(&event);
            // `more` counts as well, since those events take the place of listed ones that have
            // ended.
            if (list.more)
                for (const CalendarEvent& event : *list.more) events.append(&event);
        }
    }
    QList<Instant> moments;
    QSet<double> seen;
    for (const CalendarEvent* event : events) {
        if (event->allDay) continue;
        for (const double milliseconds : {event->start, event->end}) {
            const Instant instant = Instant::fromMillisecondsSince1970(milliseconds);
            // The same event often sits in `events` and in several lists, and one event may end as
            // the next begins. `seen` keeps one moment for each time: events 9:30 to 9:45 and 9:45
            // to 10:00 give three moments, not four.
            if (instant.secondsSince1970 <= context.now.secondsSince1970 || seen.contains(milliseconds)) continue;
            seen.insert(milliseconds);
            moments.append(instant);
        }
    }
    return moments;
}

// MARK: - Descriptor

WidgetDataDescriptor CalendarSource::descriptor() const {
    // These texts tell page writers how to use the data and repeat rules kept in code, such as the
    // 60-day bound, the overlap test, the all-day end and the meaning of `more`. A change to one
    // of those rules needs a change here.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Calendar"),
        QStringLiteral(
            "Events from the user's calendars, from the start of this week through at least 3 days from today. Plus "
            "the lists of events the manifest asks for: upcoming, today, tomorrow, yesterday, the next or last so many "
            "days (up to 60), this week; by calendar, with or without all-day events, soonest or latest first, with a "
            "limit and a count. And summaries by day it asks for: how many events each day of some months has, with "
            "their calendars' colours, for marking days on a month."),
        CalendarData::schema(), CalendarListQuery::optionsSchema(), {},
        {QStringLiteral("Full calendar access: the user grants it on the app's data-access page. The widget extension "
                        "uses the app's permission.")},
        {QStringLiteral("An event is on a day if `start < nextMidnight && end > midnight`: multi-day events appear on "
                        "each of their days."),
         QStringLiteral("All-day events run from local midnight to the midnight after their last day."),
         QStringLiteral("`id` is unique per occurrence, so it's safe as a key even for repeating events."),
         QStringLiteral("For a list of events (\"my next 5 events\", \"tomorrow\", \"work this week\"), ask for it in "
                        "the manifest: `\"calendar\": { \"lists\": { \"next\": { \"range\": \"upcoming\", \"limit\": 5 "
                        "} } }`, then draw `W.data.calendar.lists.next.events`, and say how many there are with "
                        "`count`. Ranges move with the date. (The sample below has two lists, to show them.)"),
         QStringLiteral("An `upcoming` list is made when the data is loaded; widget images are drawn ahead for later "
                        "moments (`W.renderedAt`). Leave out events with `end <= W.renderedAt`, and fill up from "
                        "`more`."),
         QStringLiteral("A list with a `problem` (an unknown calendar name, a bad option) says why it's empty or short: "
                        "calendar names are the user's own, and the problem lists the ones there are."),
         QStringLiteral("To mark the days with events on a month (dots under the dates, a tint), ask for a summary by "
                        "day instead of a list: `\"calendar\": { \"days\": { \"month\": { \"pad\": 14 } } }` gives "
                        "`W.data.calendar.days.month.days`, one entry per day with events (`day`, `count`, up to 3 "
                        "`colors`), for this month and 14 days around it. It has no titles and no limit, so a busy "
                        "month is still small. (The sample below has one, cut to 3 days.)")});
    return descriptor;
}

// MARK: - Samples

QString sampleIdLetters(const QString& title) {
    // "Dinner at Olive & Thyme" gives "dinneratolivethyme". Titles with the same letters give the
    // same text, and the start added by `calendarSampleEvent` keeps their ids apart.
    QString letters;
    for (const QChar character : title.toLower())
        if (character.isLetter()) letters.append(character);
    return letters;
}

namespace {

QString sampleCalendarColor(const QString& name) {
    // Looks the name up in `sampleCalendars`, so a sample event has the same colour as its
    // calendar in the picker. An unknown name gets the default that real events without a calendar
    // get.
    for (const EventCalendar& calendar : CalendarSource::sampleCalendars())
        if (calendar.name == name) return calendar.color;
    return QString::fromUtf16(CalendarEvent::defaultColor);
}

// Filled by position in the samples, so the order of the fields matters: inserting one in the
// middle would shift the values after it. The trailing fields have defaults and may be left out.
struct CalendarSampleSpec {
    QString title;
    QString calendar;
    Instant start;
    Instant end;
    bool allDay = false;
    std::optional<QString> location;
    std::optional<QString> joinURL;
};

CalendarEvent calendarSampleEvent(const CalendarSampleSpec& spec, const QString& idLetters) {
    CalendarEvent event;
    event.start = spec.start.millisecondsSince1970();
    event.end = spec.end.millisecondsSince1970();
    // Follows the shape of real ids, letters standing where the event identifier would be, then
    // "@" and the start in milliseconds. `idLetters` can be given apart from the title, as the
    // birthday sample does.
    event.id = QStringLiteral("sample-") + idLetters + QLatin1Char('@') + QString::number(static_cast<qint64>(event.start));
    event.title = spec.title;
    event.calendar = spec.calendar;
    event.color = sampleCalendarColor(spec.calendar);
    event.allDay = spec.allDay;
    event.location = spec.location;
    event.joinURL = spec.joinURL;
    event.openURL = QStringLiteral("calshow:") +
                    QString::number(static_cast<qint64>(std::trunc(spec.start.secondsSince2001())));
    return event;
}

CalendarEvent calendarSampleEvent(const CalendarSampleSpec& spec) { return calendarSampleEvent(spec, sampleIdLetters(spec.title)); }

Instant calendarSampleDayAfter(const WidgetCalendar& calendar, Instant day, int days) {
    // Steps by calendar days, so a day of 23 or 25 hours still leads to the next midnight. Plain
    // 24-hour days are used only if the calendar gives no answer.
    return calendar.addingDays(day, days).value_or(day.addingSeconds(days * 86400.0));
}

// Plays the part of the store's calendar titles when sample lists are built. A calendar with no
// event in the list is not among the names, so a query for it reports a problem.
QStringList sampleCalendarNames(const QList<CalendarEvent>& events) {
    QStringList names;
    for (const CalendarEvent& event : events)
        if (!names.contains(event.calendar)) names.append(event.calendar);
    names.sort();
    return names;
}

}  // namespace

const QList<EventCalendar>& CalendarSource::sampleCalendars() {
    // Written in the order that `EventCalendar::sort` gives: by group order, then by name.
    static const QList<EventCalendar> calendars{
        {QStringLiteral("sample-family"), QStringLiteral("Family"), QStringLiteral("#FF375F"), QStringLiteral("iCloud"), 0},
        {QStringLiteral("sample-fitness"), QStringLiteral("Fitness"), QStringLiteral("#FF9F0A"), QStringLiteral("iCloud"), 0},
        {QStringLiteral("sample-personal"), QStringLiteral("Personal"), QStringLiteral("#30D158"), QStringLiteral("iCloud"), 0},
        {QStringLiteral("sample-work"), QStringLiteral("Work"), QStringLiteral("#0A84FF"), QStringLiteral("Postwise"), 1},
    };
    return calendars;
}

const QMap<QString, CalendarListQuery>& CalendarSource::sampleLists() {
    // One list shows a short limit with `more` behind it, the other a filter by calendar without
    // all-day events. "Work" must stay the name of a sample calendar with events, or the sample
    // would show a problem.
    static const QMap<QString, CalendarListQuery> lists{
        {QStringLiteral("upNext"),
         CalendarListQuery(CalendarListQuery::Range::upcoming, std::nullopt, std::nullopt, std::nullopt, 3, std::nullopt)},
        {QStringLiteral("work"), CalendarListQuery(CalendarListQuery::Range::thisWeek, std::nullopt,
                                                   QStringList{QStringLiteral("Work")}, false, std::nullopt, std::nullopt)},
    };
    return lists;
}

const QMap<QString, CalendarDaysQuery>& CalendarSource::sampleDays() {
    static const QMap<QString, CalendarDaysQuery> days{
        {QStringLiteral("month"), CalendarDaysQuery(std::nullopt, std::nullopt, 14, std::nullopt, std::nullopt)},
    };
    return days;
}

// Times are set by day offset from the context's today, 0 being today, so the sample looks current
// whenever it is drawn. The window comes from the same `weekThrough` rule as the shared source.
CalendarData CalendarSource::sampleEvents(const WidgetDataContext& context) {
    const DateInterval window = Configuration::weekThrough(applicationDays)(context);
    const auto at = [&](int day, int hour, int minute) { return sampleTime(context, day, hour, minute); };
    const QString work = QStringLiteral("Work"), personal = QStringLiteral("Personal");
    CalendarData data;
    data.from = window.start.millisecondsSince1970();
    data.to = window.end.millisecondsSince1970();
    data.events = {
        calendarSampleEvent({QStringLiteral("Team standup"), work, at(0, 9, 30), at(0, 9, 45), false,
                     QStringLiteral("Callhaven"), QStringLiteral("https://callhaven.example/j/4815162342")}),
        calendarSampleEvent({QStringLiteral("Lunch with Maren"), personal, at(0, 12, 30), at(0, 13, 15), false,
                     QStringLiteral("Copper Kettle Coffee"), std::nullopt}),
        calendarSampleEvent({QStringLiteral("Design review"), work, at(0, 13, 30), at(0, 14, 15), false,
                     QStringLiteral("Roomline"), QStringLiteral("https://roomline.example/meet/design-review")}),
        calendarSampleEvent({QStringLiteral("Product sync"), work, at(0, 15, 0), at(0, 16, 0), false,
                     QStringLiteral("Room 4B"), std::nullopt}),
        calendarSampleEvent({QStringLiteral("Climbing"), QStringLiteral("Fitness"), at(0, 19, 30), at(0, 21, 0), false,
                     QStringLiteral("Granite Hall Climbing"), std::nullopt}),
        calendarSampleEvent({QStringLiteral("Jonas's birthday"), QStringLiteral("Family"), context.startOfDay(1),
                     context.startOfDay(2), true, std::nullopt, std::nullopt},
                    QStringLiteral("birthday")),
        calendarSampleEvent({QStringLiteral("Farmers market"), personal, at(1, 10, 0), at(1, 11, 30), false,
                     QStringLiteral("Riverside Market"), std::nullopt}),
        calendarSampleEvent({QStringLiteral("Dinner at Olive & Thyme"), personal, at(1, 20, 0), at(1, 22, 0)}),
        calendarSampleEvent({QStringLiteral("Dentist"), personal, at(2, 8, 30), at(2, 9, 15)}),
    };
    // Sorted as in `payload`, so samples can be written below or above one another without regard
    // to their times.
    sortEvents(data.events);
    return data;
}

// Events further back and further ahead, so that ranges such as `yesterday` and longer `upcoming`
// lists have something to show. They feed lists and summaries but are not added to the payload's
// `events`.
QList<CalendarEvent> CalendarSource::sampleMoreEvents(const WidgetDataContext& context) {
    const auto at = [&](int day, int hour, int minute) { return sampleTime(context, day, hour, minute); };
    const QString work = QStringLiteral("Work");
    return {
        calendarSampleEvent({QStringLiteral("Sprint planning"), work, at(-3, 10, 0), at(-3, 11, 0), false,
                     QStringLiteral("Room 4B"), std::nullopt}),
        calendarSampleEvent({QStringLiteral("Yoga class"), QStringLiteral("Fitness"), at(-1, 8, 0), at(-1, 9, 0), false,
                     QStringLiteral("Lotus Lane Yoga"), std::nullopt}),
        calendarSampleEvent({QStringLiteral("1:1 with Priya"), work, at(-1, 16, 0), at(-1, 16, 30)}),
        calendarSampleEvent({QStringLiteral("Quarterly review"), work, at(5, 11, 0), at(5, 12, 30), false,
                     QStringLiteral("Room 2A"), std::nullopt}),
        calendarSampleEvent({QStringLiteral("Flight to Valmora"), QStringLiteral("Personal"), at(12, 7, 40), at(12, 10, 55),
                     false, QStringLiteral("VLM"), std::nullopt}),
    };
}

QList<CalendarEvent> CalendarSource::sampleMonthEvents(const WidgetDataContext& context, const DateInterval& interval,
                                                       const QList<CalendarEvent>& existing) {
    const WidgetCalendar& calendar = context.calendar;
    // Days that already have a written sample, as day keys. Generated events keep off these days,
    // so the summary agrees there with the events shown.
    QSet<QString> taken;
    for (const CalendarEvent& event : existing) {
        const Instant end = Instant::fromMillisecondsSince1970(event.end);
        Instant day = calendar.startOfDay(Instant::fromMillisecondsSince1970(event.start));
        // The first day is added outside the loop, so an event of no length takes its day too. The
        // loop stops before the end: an all-day event from midnight to midnight takes one day, not
        // two.
        taken.insert(dayKey(context, day));
        for (day = calendarSampleDayAfter(calendar, day, 1); day.secondsSince1970 < end.secondsSince1970;
             day = calendarSampleDayAfter(calendar, day, 1))
            taken.insert(dayKey(context, day));
    }
    const auto isTaken = [&](Instant day) { return taken.contains(dayKey(context, day)); };

    QList<CalendarEvent> events;
    const auto add = [&](const QString& title, const QString& calendarName, Instant day, int fromMinutes, int toMinutes) {
        events.append(calendarSampleEvent({title, calendarName, day.addingSeconds(fromMinutes * 60.0),
                                   day.addingSeconds(toMinutes * 60.0)}));
    };
    // Starts at the midnight on or before the interval, so a first day that is only partly inside
    // gets its events as well.
    for (Instant day = calendar.startOfDay(interval.start); day.secondsSince1970 < interval.end.secondsSince1970;
         day = calendarSampleDayAfter(calendar, day, 1)) {
        const DateComponents components = calendar.components(day);
        const int dayOfMonth = components.day.value_or(0);
        const qint64 ordinal = calendar.eraDayOrdinal(day).value_or(0);
        // A number from 0 to 100 that depends only on the date, so a day shows the same events in
        // each drawing while its neighbours differ: ordinals 1, 2 and 3 give 41, 82 and 22. The
        // day of the month steps in when there is no positive ordinal. It must not be negative,
        // since its remainders index the title arrays below.
        const qint64 h = ((ordinal > 0 ? ordinal : dayOfMonth) * 7919) % 101;
        const bool dayTaken = isTaken(day);
        // `h % 3 + 1` is 1, 2 or 3, so a holiday falls only on the first three days of a month.
        // With `h` 82 the sum is 2, so the 2nd gets one and the 1st or 3rd would not. Each day has
        // its own `h`, so a month may have none or several.
        if (dayOfMonth == h % 3 + 1 && !dayTaken)
            events.append(calendarSampleEvent({QStringLiteral("Holiday"), QStringLiteral("Family"), day,
                                       calendarSampleDayAfter(calendar, day, 1), true}));
        // The trip covers the 18th to the 20th and ends at the midnight that begins the 21st, so
        // all three days must be free. `taken` isn't updated by generated events, so timed ones
        // may still fall on these days.
        if (dayOfMonth == 18 && !dayTaken && !isTaken(calendarSampleDayAfter(calendar, day, 1)) &&
            !isTaken(calendarSampleDayAfter(calendar, day, 2)))
            events.append(calendarSampleEvent({QStringLiteral("Trip to Alder Bay"), QStringLiteral("Personal"), day,
                                       calendarSampleDayAfter(calendar, day, 3), true}));
        // Placed after the all-day cases, which test `dayTaken` themselves; from here on a taken
        // day gets nothing more.
        if (dayTaken) continue;
        const int weekday = calendar.weekday(day);
        // Weekdays 7 and 1 get leisure and family events. With `h` 41, the last digit 1 picks
        // title 41 % 3 = 2, "Cinema", from 11:00 to 12:30, and 41 % 5 = 1 adds a run from 8:00. An
        // `h` ending in 5 adds nothing, so some of these days stay empty.
        if (weekday == 7 || weekday == 1) {
            if (h % 10 <= 4) {
                static const std::array<const char*, 3> titles{"Brunch", "Farmers market", "Cinema"};
                add(QString::fromLatin1(titles[h % 3]), QStringLiteral("Personal"), day, 11 * 60, 12 * 60 + 30);
            }
            if (h % 10 > 6) add(QStringLiteral("Family lunch"), QStringLiteral("Family"), day, 13 * 60, 15 * 60);
            if (h % 5 == 1) add(QStringLiteral("Long run"), QStringLiteral("Fitness"), day, 8 * 60, 9 * 60);
        } else {
            // With `h` 22, the last digit 2 gives title 22 % 4 = 2, "1:1", and a product review;
            // 22 % 7 = 1 adds climbing, as 22 is even, and 22 % 9 = 4 adds dinner. That makes four
            // events, while an `h` of 9 gives none, so the month shows busy and empty days.
            if (h % 10 <= 6) {
                static const std::array<const char*, 4> titles{"Team sync", "Design review", "1:1", "Planning"};
                add(QString::fromLatin1(titles[h % 4]), QStringLiteral("Work"), day, 10 * 60, 10 * 60 + 45);
                if (h % 10 <= 2) add(QStringLiteral("Product review"), QStringLiteral("Work"), day, 15 * 60, 16 * 60);
            }
            if (h % 7 <= 1)
                add(h % 2 == 1 ? QStringLiteral("Yoga class") : QStringLiteral("Climbing"), QStringLiteral("Fitness"),
                    day, 19 * 60, 20 * 60 + 15);
            if (h % 9 == 4)
                add(QStringLiteral("Dinner with friends"), QStringLiteral("Personal"), day, 20 * 60, 22 * 60);
        }
    }
    // Events come day by day but not by start within a day: a run at 8:00 is added after a brunch
    // at 11:00.
    return events;
}

CalendarData CalendarSource::samplePayload(const WidgetDataContext& context,
                                           const QMap<QString, CalendarListQuery>& lists,
                                           const QMap<QString, CalendarDaysQuery>& days) {
    CalendarData data = sampleEvents(context);
    // Kept apart from `data.events`, which stays as `sampleEvents` made it. The joined list isn't
    // in order, which is fine because `CalendarList::build` sorts what it keeps.
    const QList<CalendarEvent> sampleEventList = data.events + sampleMoreEvents(context);
    const QStringList names = sampleCalendarNames(sampleEventList);
    if (!lists.isEmpty()) {
        QMap<QString, CalendarList> built;
        for (auto entry = lists.cbegin(); entry != lists.cend(); ++entry)
            built.insert(entry.key(), CalendarList::build(entry.value(), sampleEventList, names, context));
        data.lists = std::move(built);
    }
    if (!days.isEmpty()) {
        const DateInterval window{Instant::fromMillisecondsSince1970(data.from), Instant::fromMillisecondsSince1970(data.to)};
        // Lists are passed as empty because generated events serve only the summaries. The span
        // covers the payload's window and each usable day query.
        const DateInterval wide = loadInterval(window, {}, context, days);
        // Generated events go to the summaries alone, so lists show only the written samples.
        // Their calendars already occur in `names`, which needs no second pass.
        const QList<CalendarEvent> summaryEvents = sampleEventList + sampleMonthEvents(context, wide, sampleEventList);
        QMap<QString, CalendarDays> built;
        for (auto entry = days.cbegin(); entry != days.cend(); ++entry)
            built.insert(entry.key(), CalendarDays::build(entry.value(), summaryEvents, names, context));
        data.days = std::move(built);
    }
    return data;
}

CalendarData CalendarSource::sample(const WidgetDataContext& context) const {
    return samplePayload(context, sampleLists(), sampleDays());
}

CalendarData CalendarSource::configuredSample(const WidgetDataContext& context) const {
    // A source without queries falls back to the sample ones, so its preview shows what lists and
    // summaries look like. Otherwise the preview has the page's own names and options.
    if (configuration_.lists.isEmpty() && configuration_.days.isEmpty()) return sample(context);
    return samplePayload(context, configuration_.lists, configuration_.days);
}

// MARK: - Page copies

void installCalendarSourceOptions() {
    static std::once_flag once;
    // Runs once however many callers there are, on any thread.
    std::call_once(once, [] {
        PageSourceOptions options;
        // The shared source is looked up when a page's queries arrive, not at installation, so
        // installing does not create it. Each page gets its own copy with its queries, over the
        // one store.
        options.withQueries = [](const QJsonObject& queries) -> AnyWidgetDataSource {
            return makeDataSource<CalendarSource>(CalendarSource::shared()->withCodedQueries(queries));
        };
        // Options already set for "calendar" are left in place, so whoever sets them first wins.
        if (!pageSourceOptions(QStringLiteral("calendar"))) setPageSourceOptions(QStringLiteral("calendar"), options);
    });
}
