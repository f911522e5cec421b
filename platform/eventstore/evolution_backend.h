// The event store's backend over Evolution Data Server: every enabled calendar and task list
// of the source registry. Its clients and views live on one thread of their own, running an
// event loop (Qt's GLib dispatcher iterates that thread's main context, so views signal);
// the store's worker waits on that thread for each answer. A missing or stopped server is
// simply an empty backend, with one log line.
//
// Groups: "local" calendars under the local stub are "On This Computer" (0); "webcal"
// "Subscribed" (2); "contacts" (birthdays) "Other" (3); any other the parent source's name,
// "Other" when empty (1). Identifiers are "eds:" + the source's UID.
#pragma once

#include "platform/eventstore/event_store_backend.h"

#include <QTimeZone>
#include <memory>

class EvolutionBackend final : public EventStoreBackend {
    Q_OBJECT
public:
    // Connects on its own thread; the first query waits for the registry.
    explicit EvolutionBackend(QTimeZone floatingZone, QObject* parent = nullptr);
    ~EvolutionBackend() override;

    QList<EventStoreCalendar> calendars() override;
    QList<EventStoreEvent> events(Instant start, Instant end,
                                  const std::optional<QStringList>& calendarIdentifiers) override;
    std::optional<EventStoreEvent> event(const QString& uid) override;
    QList<EventStoreEvent> eventsWithExternalIdentifier(const QString& uid) override;
    QList<EventStoreReminder> reminders(const std::optional<QStringList>& calendarIdentifiers) override;
    Result<void> setReminderCompleted(const QString& calendarItemIdentifier, bool completed, Instant now) override;

    class Session;

private:
    std::unique_ptr<Session> session_;
};

// The store's Evolution Data Server backend.
EventStoreBackend* makeEvolutionBackend(const QTimeZone& floatingZone);
