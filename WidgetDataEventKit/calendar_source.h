// The calendar source ("calendar"): the events of the week through at least three days from
// today, with the named lists and day summaries a page asks for, read from the event store in
// one query per load; its calendars to pick, descriptor and sample payloads.
#pragma once

#include "WidgetDataEventKit/calendar_days.h"
#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataEventKit/calendar_filters.h"
#include "WidgetDataEventKit/calendar_list.h"
#include "WidgetDataEventKit/meeting_link_detector.h"
#include "WidgetDataKit/widget_data_source.h"
#include "platform/eventstore/event_store_access.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class EventStore;
struct EventStoreCalendar;
struct EventStoreEvent;

// A calendar or reminder list a user can pick.
struct EventCalendar {
    QString id;
    QString name;
    QString color;  // "#RRGGBB"
    QString group;
    int groupOrder = 0;

    // Every calendar of the entity type, sorted: group order, group and name in the localized
    // standard order (numeric, case-insensitive), then id by code point. Empty without full access.
    static QCoro::Task<QList<EventCalendar>> all(EventStoreEntityType type, EventStore& store);
    static void sort(QList<EventCalendar>& calendars);

    friend bool operator==(const EventCalendar&, const EventCalendar&) = default;
};

WidgetDataAuthorization widgetDataAuthorization(EventStoreAccess access);

// The letters of a sample's title in lower case, everything else left out: the stem of the
// sample ids of the calendar and reminders sources.
QString sampleIdLetters(const QString& title);

struct CalendarData {
    double from = 0;
    double to = 0;
    QList<CalendarEvent> events;
    std::optional<QMap<QString, CalendarList>> lists;
    std::optional<QMap<QString, CalendarDays>> days;

    static constexpr auto payload() {
        using R = CalendarData;
        return payloadRecord(
            "CalendarData", PayloadNulls::refused,
            payloadField("from", &R::from, timestampKind,
                         "Start of the loaded range (local midnight, first day of the week)."),
            payloadField("to", &R::to, timestampKind,
                         "End of the loaded range (exclusive). Events after it aren't included."),
            payloadField("events", &R::events,
                         "Events overlapping the range, sorted by start time. Cancelled events are left out."),
            payloadField("lists", &R::lists,
                         "Only when the manifest asks for `calendar.lists`: each list, by its name."),
            payloadField("days", &R::days,
                         "Only when the manifest asks for `calendar.days`: each summary by day, by its name."));
    }
    QJsonObject toJson() const;
    static Result<CalendarData> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const CalendarData&, const CalendarData&) = default;
};

class CalendarSource final : public WidgetDataSource<CalendarData> {
public:
    struct Configuration {
        // The window of `events`, callable from any thread.
        std::function<DateInterval(const WidgetDataContext&)> range;
        // None: every calendar.
        std::optional<QSet<QString>> calendarIdentifiers;
        MeetingLinkDetector meetingLinks;
        QMap<QString, CalendarListQuery> lists;
        QMap<QString, CalendarDaysQuery> days;

        // From the start of the week holding now to the later of the week's end and the midnight
        // after the `days`-th day after today.
        static std::function<DateInterval(const WidgetDataContext&)> weekThrough(int days);
    };

    static constexpr int applicationDays = 3;

    CalendarSource(QString key, Configuration configuration, std::shared_ptr<EventStore> store);

    // "calendar", three days, every calendar, the default meeting hosts, the shared store.
    static std::shared_ptr<const CalendarSource> shared();
    // A copy with the page's lists and day summaries.
    CalendarSource withQueries(QMap<QString, CalendarListQuery> lists, QMap<QString, CalendarDaysQuery> days) const;
    // A copy carrying the coded queries {"lists": {...}, "days": {...}}; entries that do not decode are left out.
    CalendarSource withCodedQueries(const QJsonObject& queries) const;

    const Configuration& configuration() const { return configuration_; }
    const std::shared_ptr<EventStore>& store() const { return store_; }

    // The event calendars to pick; empty without full access.
    QCoro::Task<QList<EventCalendar>> calendars() const;
    WidgetDataAuthorization currentAuthorization() const;

    static DateInterval loadInterval(const DateInterval& window, const QMap<QString, CalendarListQuery>& lists,
                                     const WidgetDataContext& context, const QMap<QString, CalendarDaysQuery>& days);
    static QString listsKey(const QMap<QString, CalendarListQuery>& lists);
    static QString daysKey(const QMap<QString, CalendarDaysQuery>& days);

    // Sample data.
    static const QList<EventCalendar>& sampleCalendars();
    static const QMap<QString, CalendarListQuery>& sampleLists();
    static const QMap<QString, CalendarDaysQuery>& sampleDays();
    static CalendarData sampleEvents(const WidgetDataContext& context);
    static QList<CalendarEvent> sampleMoreEvents(const WidgetDataContext& context);
    static QList<CalendarEvent> sampleMonthEvents(const WidgetDataContext& context, const DateInterval& interval,
                                                  const QList<CalendarEvent>& existing);
    static CalendarData samplePayload(const WidgetDataContext& context, const QMap<QString, CalendarListQuery>& lists,
                                      const QMap<QString, CalendarDaysQuery>& days);

    // What one load asks the store for, and the payload built from its answer and the titles
    // of the store's event calendars (asked only when lists or summaries are wanted).
    struct LoadRequest {
        DateInterval window;
        DateInterval query;
        // None: every calendar; only in the first case.
        std::optional<QStringList> calendars;
        bool wide = false;
    };
    LoadRequest loadRequest(const WidgetDataContext& context) const;
    CalendarData payload(const LoadRequest& request, const QList<EventStoreEvent>& fetched,
                         const QStringList& calendarTitles, const WidgetDataContext& context) const;

    // WidgetDataSource
    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    CalendarData sample(const WidgetDataContext& context) const override;
    CalendarData configuredSample(const WidgetDataContext& context) const override;
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    CalendarData comparable(const CalendarData& payload) const override;
    QList<Instant> moments(const CalendarData& payload, const WidgetDataContext& context) const override;
    QStringList changeNotifications() const override;

protected:
    QCoro::Task<Result<CalendarData>> loadPayload(WidgetDataContext context, CancellationToken token) const override;

private:
    QString key_;
    Configuration configuration_;
    std::shared_ptr<EventStore> store_;
};

// Puts the calendar source's manifest readers and page copies in place (once per process).
void installCalendarSourceOptions();
