// The event store's backend over Evolution Data Server: every enabled calendar and task list
// of the source registry that opens. Its clients and views live on one thread of their own,
// running an event loop (Qt's GLib dispatcher iterates that thread's main context, so views
// signal); the store's worker waits on that thread for each answer.
//
// Sources are opened side by side. A query waits for the sources still opening only until their
// first wait has passed; a source that opens later joins with a change signal, one that fails
// stays out. Each start logs one line for a missing server, one for a registry without a
// calendar factory, and at most one per source left out. The bus is watched for the server's
// names, so a server that comes up later is picked up with one change signal.
//
// Groups: "local" calendars under the local stub are "On This Computer" (0); "webcal"
// "Subscribed" (2); "contacts" (birthdays) "Other" (3); any other the parent source's name,
// "Other" when empty (1). Identifiers are "eds:" + the source's UID.
#pragma once

#include "platform/eventstore/event_store_backend.h"

#include <QTimeZone>
#include <chrono>
#include <memory>

// What of Evolution Data Server the session bus has running or can start.
enum class EvolutionParts { none, registryOnly, registryAndFactory };

// Asks the session bus, blocking. The process's connection to that bus never ends the process
// when the bus goes away.
EvolutionParts evolutionParts();

class EvolutionBackend final : public EventStoreBackend {
    Q_OBJECT
public:
    struct Options {
        // How long a query waits for a source that is still opening.
        std::chrono::milliseconds firstWait{1000};
    };

    // Connects on its own thread and starts opening every source.
    explicit EvolutionBackend(QTimeZone floatingZone, QObject* parent = nullptr);
    EvolutionBackend(QTimeZone floatingZone, Options options, QObject* parent = nullptr);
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
    // Runs the query on the session's thread once the sources in their first wait have settled.
    template <typename Query>
    auto settled(Query query) -> decltype(query());

    std::unique_ptr<Session> session_;
};

// The store's Evolution Data Server backend.
EventStoreBackend* makeEvolutionBackend(const QTimeZone& floatingZone, EvolutionBackend::Options options = {});
