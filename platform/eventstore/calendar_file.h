// One iCalendar file read with libical: its calendar name and colour, whether it holds events
// or to-dos, and its events, single and repeating, expanded over a window of time. Parsed once,
// its events' times and rules decoded then, and then only read; every libical call holds the libical lock, so a file may be used from
// any thread.
#pragma once

#include "platform/eventstore/event_store_calendar.h"
#include "platform/eventstore/event_store_event.h"
#include "platform/eventstore/event_store_reminder.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>

struct icalcomponent_impl;

// A calendar colour written "#RGB", "#RRGGBB" or "#RRGGBBAA" (alpha last; "#" optional); none
// for any other text.
std::optional<RGBAColor> calendarColorFromHex(const QString& text);

class CalendarFile {
public:
    // None when the bytes hold no iCalendar object. Floating times and dates are read in
    // `floatingZone`.
    static std::shared_ptr<const CalendarFile> parse(const QByteArray& bytes, const QTimeZone& floatingZone);
    ~CalendarFile();
    CalendarFile(const CalendarFile&) = delete;
    CalendarFile& operator=(const CalendarFile&) = delete;

    // X-WR-CALNAME; empty when the file names none.
    QString name() const { return name_; }
    // X-APPLE-CALENDAR-COLOR read alpha last, else COLOR (a "#" text or a colour name).
    std::optional<RGBAColor> color() const { return color_; }
    bool hasEvents() const { return hasEvents_; }
    bool hasTodos() const { return hasTodos_; }

    // The events that overlap [start, end): starting before `end` and ending after `start`
    // (an event of no length: starting in [start, end)). Repeating series are expanded with
    // their RRULE, RDATE and EXDATE properties and their changed occurrences. Series in file
    // order, each series' occurrences by start.
    QList<EventStoreEvent> events(Instant start, Instant end, const EventStoreCalendar& calendar) const;
    // The same events added at the end of `into` (one list for many files, never copied again).
    void appendEvents(Instant start, Instant end, const EventStoreCalendar& calendar,
                      QList<EventStoreEvent>& into) const;
    // The single event or the series with this UID (a series as its first occurrence).
    std::optional<EventStoreEvent> event(const QString& uid, const EventStoreCalendar& calendar) const;
    bool containsEvent(const QString& uid) const { return series_.contains(uid); }
    // The to-dos (VTODO without RECURRENCE-ID), in file order.
    QList<EventStoreReminder> todos(const EventStoreCalendar& calendar) const;
    bool containsTodo(const QString& uid) const;

private:
    struct Series;
    CalendarFile() = default;

    void occurrencesOf(const Series& series, Instant start, Instant end, const EventStoreCalendar& calendar,
                       QList<EventStoreEvent>& into) const;

    icalcomponent_impl* root_ = nullptr;
    QTimeZone floatingZone_;
    QString name_;
    std::optional<RGBAColor> color_;
    bool hasEvents_ = false;
    bool hasTodos_ = false;
    QList<QString> order_;
    QHash<QString, std::shared_ptr<Series>> series_;
    QList<std::pair<QString, icalcomponent_impl*>> todos_;
};
