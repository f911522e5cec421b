// A calendars folder read through the file backend, counting the event queries, the event lookups
// and the to-do reads that reach it.
#pragma once

#include "platform/eventstore/file_calendar_backend.h"

#include <QTimeZone>
#include <atomic>

// Passes each call on unchanged, so results are those of the file backend. The counters belong to
// the caller and must outlive this object.
class CountingBackend final : public EventStoreBackend {
public:
    // `queries` is required; a null `lookups` or `reminderReads` means that kind of call is not
    // counted.
    CountingBackend(const QString& folder, std::atomic<int>& queries, std::atomic<int>* lookups = nullptr,
                    std::atomic<int>* reminderReads = nullptr)
        : inner_(CalendarLayout::privateFolder, {folder}, QTimeZone(QByteArray("Europe/Berlin"))),
          queries_(queries),
          lookups_(lookups),
          reminderReads_(reminderReads) {}
    QList<EventStoreCalendar> calendars() override { return inner_.calendars(); }
    QList<EventStoreEvent> events(Instant start, Instant end, const std::optional<QStringList>& ids) override {
        // Counted before the read, so a query that finds nothing counts too.
        ++queries_;
        return inner_.events(start, end, ids);
    }
    std::optional<EventStoreEvent> event(const QString& uid) override {
        if (lookups_) ++*lookups_;
        return inner_.event(uid);
    }
    // Not counted as a lookup, although it also takes a uid; `lookups_` covers `event` alone.
    QList<EventStoreEvent> eventsWithExternalIdentifier(const QString& uid) override {
        return inner_.eventsWithExternalIdentifier(uid);
    }
    QList<EventStoreReminder> reminders(const std::optional<QStringList>& ids) override {
        if (reminderReads_) ++*reminderReads_;
        return inner_.reminders(ids);
    }
    Result<void> setReminderCompleted(const QString& id, bool completed, Instant now) override {
        return inner_.setReminderCompleted(id, completed, now);
    }

private:
    FileCalendarBackend inner_;
    // Atomic, so calls arriving on another thread can be counted without a data race.
    std::atomic<int>& queries_;
    std::atomic<int>* lookups_;
    std::atomic<int>* reminderReads_;
};
