/*
 * Reads the calendars and task lists of Evolution Data Server over the session bus and writes
 * to-do completion back. Session lives on a thread of its own and holds the registry, a client for
 * each side of a source and a view that turns server changes into the changed signal. Queries pass
 * through settled(): refresh the clients, wait on the caller's thread for sources in their first
 * wait, then read on the session's thread. The clients need no lock because that thread alone
 * touches them; the map of first waits is shared and has one.
 */
#include "platform/eventstore/evolution_backend.h"

#include "platform/eventstore/calendar_file.h"
#include "platform/eventstore/todo_completion.h"
#include "platform/foundation/logging.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <algorithm>
#include <utility>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

namespace {

// The bus names of the server's parts, in the interface versions libecal-2.0 speaks.
constexpr const char* registryName = "org.gnome.evolution.dataserver.Sources5";
constexpr const char* factoryName = "org.gnome.evolution.dataserver.Calendar8";

// How long a source may take to reach its remote store before it opens offline.
constexpr int clientConnectSeconds = 15;

// A null pointer gives a null QString, so optional GLib strings need no test before the call.
QString edsText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// An owned GLib string.
QString takeEdsText(gchar* text) {
    QString result = edsText(text);
    g_free(text);
    return result;
}

// Takes over the error and frees it. The caller's own pointer is left dangling and must not be
// read or cleared afterwards.
QString edsErrorText(GError* error) {
    QString text = error ? edsText(error->message) : QStringLiteral("unknown error");
    g_clear_error(&error);
    return text;
}

const char* const calendarExtension = E_SOURCE_EXTENSION_CALENDAR;
const char* const taskListExtension = E_SOURCE_EXTENSION_TASK_LIST;

QString edsCalendarIdentifier(ESource* source) { return QStringLiteral("eds:") + edsText(e_source_get_uid(source)); }

// The Evolution "occur-in-time-range?" form of a window, in UTC.
QByteArray timeRangeQuery(Instant start, Instant end) {
    // Both bounds are written in UTC to the whole second: 09:00 on 1 May 2024 at UTC+2 becomes
    // "20240501T070000Z".
    const auto utc = [](Instant instant) {
        return instant.toDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    };
    return "(occur-in-time-range? (make-time \"" + utc(start) + "\") (make-time \"" + utc(end) + "\"))";
}

// The process's session bus, the one connection the server's client library shares too. A bus
// that goes away (a test's private bus) must not end the process, as GLib's default would.
GDBusConnection* sessionBus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return nullptr;
    }
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // The caller owns this reference and gives it back with g_object_unref.
    return bus;
}

// One call to the bus itself; null when it fails.
GVariant* askBus(GDBusConnection* bus, const char* method, GVariant* arguments, const char* answerType) {
    // Blocks the calling thread for up to five seconds. The reason of a failure is dropped, and an
    // answer has to be unreferenced by the caller.
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", method, arguments,
                                                   G_VARIANT_TYPE(answerType), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                                   &error);
    g_clear_error(&error);
    return answer;
}

// A name is there when it has an owner or the bus can start one.
EvolutionParts partsOn(GDBusConnection* bus) {
    // If the bus doesn't give its list of activatable names, the set stays empty and the checks
    // below rest on NameHasOwner alone.
    QSet<QString> names;
    if (GVariant* answer = askBus(bus, "ListActivatableNames", nullptr, "(as)")) {
        GVariantIter* iterator = nullptr;
        const gchar* name = nullptr;
        g_variant_get(answer, "(as)", &iterator);
        while (g_variant_iter_loop(iterator, "&s", &name)) names.insert(QString::fromUtf8(name));
        g_variant_iter_free(iterator);
        g_variant_unref(answer);
    }
    const auto there = [&](const char* name) {
        // An activatable name counts even when nothing owns it yet, and spares the second bus
        // call.
        if (names.contains(QLatin1String(name))) return true;
        GVariant* answer = askBus(bus, "NameHasOwner", g_variant_new("(s)", name), "(b)");
        if (!answer) return false;
        gboolean owned = FALSE;
        g_variant_get(answer, "(b)", &owned);
        g_variant_unref(answer);
        return owned == TRUE;
    };
    // A factory without a registry counts as none, because the sources are found through the
    // registry.
    if (!there(registryName)) return EvolutionParts::none;
    return there(factoryName) ? EvolutionParts::registryAndFactory : EvolutionParts::registryOnly;
}

}  // namespace

EvolutionParts evolutionParts() {
    // Takes and drops a bus reference of its own, so it needs no running Session, but it blocks on
    // the bus calls.
    GDBusConnection* bus = sessionBus();
    if (!bus) return EvolutionParts::none;
    const EvolutionParts parts = partsOn(bus);
    g_object_unref(bus);
    return parts;
}

// Everything that touches Evolution Data Server, on the backend's own thread.
class EvolutionBackend::Session : public QObject {
public:
    Session(QTimeZone floatingZone, std::chrono::milliseconds firstWait, EvolutionBackend* owner)
        : floatingZone_(std::move(floatingZone)), firstWait_(firstWait), owner_(owner) {}

    // Runs `work` on the session's thread and waits for its answer.
    template <typename Work>
    auto call(Work work) -> decltype(work()) {
        // Must not be called from the session's own thread, where a blocking queued call would
        // deadlock. The wait is what lets `work` and `answer` be captured by reference. The answer
        // needs a default value, so `work` has to return something.
        decltype(work()) answer{};
        QMetaObject::invokeMethod(this, [&] { answer = work(); }, Qt::BlockingQueuedConnection);
        return answer;
    }

    // A query is about to read the sources (on the session's thread).
    void noteQuery() {
        // Marked before the read starts, so an object the view lists from then on counts as one
        // the query may have missed.
        for (Client& client : clients_)
            if (client.view && !client.viewComplete) client.queriedWhileListing = true;
    }

    // Called off the session's thread: returns once no source is opening within its first wait.
    void awaitFirstWaits() {
        // Runs on the caller's thread so that the session's thread stays free to run the callbacks
        // that finish the openings. It reads the shared map alone, never the clients.
        QMutexLocker lock(&waitLock_);
        for (;;) {
            std::optional<QDeadlineTimer> soonest;
            // Expired entries are dropped here, and the earliest remaining deadline bounds the
            // sleep. With 300 ms and 900 ms left, the thread sleeps at most 300 ms, drops the
            // first entry and then waits for the second.
            for (auto it = inFirstWait_.begin(); it != inFirstWait_.end();) {
                if (it->hasExpired()) {
                    it = inFirstWait_.erase(it);
                    continue;
                }
                if (!soonest || it->deadlineNSecs() < soonest->deadlineNSecs()) soonest = *it;
                ++it;
            }
            if (!soonest) return;
            // The lock is released while sleeping, which lets settle() remove an entry. After a
            // wake-up the whole map is looked at again, since another source may still be opening.
            settledCondition_.wait(&waitLock_, *soonest);
        }
    }

    void start() {
        bus_ = sessionBus();
        if (!bus_) {
            // Without a bus the registry stays null, so refreshClients() does nothing and queries
            // answer empty.
            qCInfo(lcEventStore) << "Evolution Data Server not available: no session bus";
            return;
        }
        // The watches are set before the check below, so a server that comes up between the two is
        // still reported.
        registryWatch_ = g_bus_watch_name_on_connection(bus_, registryName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                        &Session::registryAppeared, nullptr, this, nullptr);
        factoryWatch_ = g_bus_watch_name_on_connection(bus_, factoryName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                       &Session::factoryAppeared, nullptr, this, nullptr);
        if (partsOn(bus_) == EvolutionParts::none) {
            qCInfo(lcEventStore) << "Evolution Data Server is not running; its calendars appear when it starts";
            return;
        }
        openRegistry();
    }

    void stop() {
        // Watches and signal handlers go first, so that nothing calls back into the session while
        // the clients are let go.
        for (guint* watch : {&registryWatch_, &factoryWatch_}) {
            if (*watch) g_bus_unwatch_name(*watch);
            *watch = 0;
        }
        if (registry_) g_signal_handlers_disconnect_by_data(registry_, this);
        // Client has no destructor that frees its pointers, so each entry must be released before
        // the map is cleared.
        for (Client& client : clients_) client.release(this);
        clients_.clear();
        // Needs the cancelling done by release() above: the openings then end soon instead of
        // running to their own time limit.
        drainOpenings();
        g_clear_object(&registry_);
        g_clear_object(&bus_);
        // An empty map lets a thread sleeping in awaitFirstWaits() return.
        const QMutexLocker lock(&waitLock_);
        inFirstWait_.clear();
        settledCondition_.wakeAll();
    }

    // Opens the sources the registry lists that are not open or opening yet, and lets go of
    // the ones that went away.
    void refreshClients() {
        // Without the factory a client could not connect, so no source is tried until
        // factoryAppeared() clears the flag.
        if (!registry_ || factoryMissing_) return;
        QSet<QString> present;
        for (const auto& [extension, type] : {std::pair{calendarExtension, E_CAL_CLIENT_SOURCE_TYPE_EVENTS},
                                             std::pair{taskListExtension, E_CAL_CLIENT_SOURCE_TYPE_TASKS}}) {
            GList* sources = e_source_registry_list_enabled(registry_, extension);
            for (GList* item = sources; item; item = item->next) {
                auto* source = static_cast<ESource*>(item->data);
                const QString key = keyOf(source, type);
                present.insert(key);
                // A source that failed keeps its entry and is therefore not tried again at each
                // query; forgetFailed() has to drop it first.
                if (!clients_.contains(key)) startOpening(source, type, key);
            }
            g_list_free_full(sources, g_object_unref);
        }
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (present.contains(it.key())) {
                ++it;
            } else {
                // A thread may be waiting for this source. Settling wakes it, so it doesn't sit
                // out the deadline of a source that is gone.
                settle(it.key());
                it->release(this);
                it = clients_.erase(it);
            }
        }
    }

    // The calendars and task lists that opened; a source with both sides lists the ones open.
    QList<EventStoreCalendar> calendars() {
        noteLeftOut();
        QList<EventStoreCalendar> calendars;
        for (const Client& client : std::as_const(clients_)) {
            if (!client.client) continue;
            const bool events = client.type == E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
            const QString identifier = edsCalendarIdentifier(client.source);
            // A source with an events side and a tasks side has two clients, but the identifier
            // comes from the source's UID alone, so both find the same calendar here.
            const auto same = std::find_if(calendars.begin(), calendars.end(), [&](const EventStoreCalendar& known) {
                return known.calendarIdentifier == identifier;
            });
            EventStoreCalendar& calendar = same != calendars.end() ? *same : calendars.emplace_back(calendarOf(client.source));
            if (same == calendars.end()) calendar.allowsEvents = calendar.allowsReminders = false;
            (events ? calendar.allowsEvents : calendar.allowsReminders) = true;
        }
        // The clients come out of a hash in no fixed order. The identifier as last key separates
        // calendars with equal titles, which keeps the list the same from call to call.
        std::stable_sort(calendars.begin(), calendars.end(), [](const auto& a, const auto& b) {
            return std::tie(a.groupOrder, a.group, a.title, a.calendarIdentifier) <
                   std::tie(b.groupOrder, b.group, b.title, b.calendarIdentifier);
        });
        return calendars;
    }

    QList<EventStoreEvent> events(Instant start, Instant end, const std::optional<QStringList>& wanted) {
        noteLeftOut();
        QList<EventStoreEvent> events;
        for (const Client& client : std::as_const(clients_)) {
            if (!client.client || client.type != E_CAL_CLIENT_SOURCE_TYPE_EVENTS) continue;
            const EventStoreCalendar calendar = calendarOf(client.source);
            // No list means every calendar, while an empty list contains no identifier and so
            // skips them all.
            if (wanted && !wanted->contains(calendar.calendarIdentifier)) continue;
            // A calendar that can't be read adds nothing, and the others still answer.
            if (const auto file = objectsMatching(client, timeRangeQuery(start, end)))
                file->appendEvents(start, end, calendar, events);
        }
        return events;
    }

    QList<EventStoreEvent> eventsWithUid(const QString& uid, bool firstOnly) {
        noteLeftOut();
        QList<EventStoreEvent> events;
        const QByteArray wantedUid = uid.toUtf8();
        for (const Client& client : std::as_const(clients_)) {
            if (!client.client || client.type != E_CAL_CLIENT_SOURCE_TYPE_EVENTS) continue;
            GSList* components = nullptr;
            GError* error = nullptr;
            if (!e_cal_client_get_objects_for_uid_sync(client.client, wantedUid.constData(), &components, nullptr,
                                                       &error)) {
                // A calendar without this UID ends up here too, which is the usual case when
                // several are searched, so nothing is logged.
                g_clear_error(&error);
                continue;
            }
            // The series and its changed occurrences share the UID and arrive as separate
            // components. They are joined so that the file is parsed with all of them.
            QByteArray text;
            for (GSList* item = components; item; item = item->next)
                text += takeEdsText(e_cal_component_get_as_string(static_cast<ECalComponent*>(item->data))).toUtf8();
            g_slist_free_full(components, g_object_unref);
            const auto file = fileOf(client, text);
            if (!file) continue;
            if (auto event = file->event(uid, calendarOf(client.source))) {
                events.append(*event);
                if (firstOnly) break;
            }
        }
        return events;
    }

    QList<EventStoreReminder> reminders(const std::optional<QStringList>& wanted) {
        noteLeftOut();
        QList<EventStoreReminder> reminders;
        for (const Client& client : std::as_const(clients_)) {
            if (!client.client || client.type != E_CAL_CLIENT_SOURCE_TYPE_TASKS) continue;
            const EventStoreCalendar calendar = calendarOf(client.source);
            if (wanted && !wanted->contains(calendar.calendarIdentifier)) continue;
            // "#t" is the query that matches every object, so done to-dos come along with open
            // ones.
            if (const auto file = objectsMatching(client, "#t")) reminders.append(file->todos(calendar));
        }
        return reminders;
    }

    Result<void> setReminderCompleted(const QString& calendarItemIdentifier, bool completed, Instant now) {
        // The first slash divides the identifier, so a UID may hold slashes itself: "eds:work/a/b"
        // gives the calendar "eds:work" and the UID "a/b".
        const qsizetype slash = calendarItemIdentifier.indexOf(QLatin1Char('/'));
        if (slash < 0 || !calendarItemIdentifier.startsWith(QLatin1String("eds:")))
            return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        const QString calendarIdentifier = calendarItemIdentifier.left(slash);
        const QByteArray uid = calendarItemIdentifier.mid(slash + 1).toUtf8();
        // A task list that is still opening or has failed has no client, so its to-dos answer
        // notFound.
        const auto found = std::find_if(clients_.begin(), clients_.end(), [&](const Client& client) {
            return client.client && client.type == E_CAL_CLIENT_SOURCE_TYPE_TASKS &&
                   edsCalendarIdentifier(client.source) == calendarIdentifier;
        });
        if (found == clients_.end()) return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        const QString title = edsText(e_source_get_display_name(found->source));

        ICalComponent* current = nullptr;
        GError* error = nullptr;
        // The null recurrence id asks for the to-do itself and not for one changed occurrence.
        if (!e_cal_client_get_object_sync(found->client, uid.constData(), nullptr, &current, nullptr, &error)) {
            g_clear_error(&error);
            return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        }
        const QByteArray text = takeEdsText(i_cal_component_as_ical_string(current)).toUtf8();
        g_object_unref(current);
        // Checked after the lookup, so an unknown UID answers notFound even in a read-only list.
        // Nothing has been written up to here.
        if (e_client_is_readonly(E_CLIENT(found->client))) return failure(EventStoreErrors::readOnly(title));

        const auto changed = withTodoCompletion(text, QString::fromUtf8(uid), completed, now,
                                                calendarItemIdentifier);
        if (!changed) return failure(changed.error());
        ICalComponent* parsed = i_cal_component_new_from_string(changed->constData());
        if (!parsed) return failure(EventStoreErrors::writeFailed(title));
        ICalComponent* todo = parsed;
        if (i_cal_component_isa(parsed) == I_CAL_VCALENDAR_COMPONENT) {
            // A series with changed occurrences comes wrapped; the series itself is written.
            todo = nullptr;
            // Each child comes with a reference of its own, which is dropped unless the child is
            // the one kept.
            for (ICalComponent* child = i_cal_component_get_first_component(parsed, I_CAL_VTODO_COMPONENT); child;
                 child = i_cal_component_get_next_component(parsed, I_CAL_VTODO_COMPONENT)) {
                // Only the presence of a RECURRENCE-ID matters: a component that has one is a
                // changed occurrence, not the series.
                ICalProperty* rid = i_cal_component_get_first_property(child, I_CAL_RECURRENCEID_PROPERTY);
                const bool isSeries = edsText(i_cal_component_get_uid(child)).toUtf8() == uid && !rid;
                g_clear_object(&rid);
                // The first match is kept; a further component that would match is let go like the
                // rest.
                if (isSeries && !todo) todo = child;
                else g_object_unref(child);
            }
        } else {
            g_object_ref(todo);
        }
        g_object_unref(parsed);
        if (!todo) return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        // The change is saved for the whole series, which fits the component without RECURRENCE-ID
        // chosen above.
        const bool saved = e_cal_client_modify_object_sync(found->client, todo, E_CAL_OBJ_MOD_ALL,
                                                           E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        g_object_unref(todo);
        if (!saved) {
            qCWarning(lcEventStore) << "Evolution Data Server refused a to-do change:" << edsText(error->message);
            g_clear_error(&error);
            return failure(EventStoreErrors::writeFailed(title));
        }
        // No change signal is sent from here; the view reports the modified object and
        // viewChanged() takes it from there.
        return {};
    }

private:
    // A source while it opens (`opening`), once open (`client`), or after it failed (neither).
    struct Client {
        // Plain pointers, each owning one reference. Copying the struct adds none, so just one
        // copy, the one in the map, may be released.
        ESource* source = nullptr;
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
        GCancellable* opening = nullptr;
        ECalClientSourceType type = E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
        // The same deadline is kept in the shared map; this copy is for the session's thread,
        // which reads it without the lock.
        QDeadlineTimer firstWait;
        bool viewComplete = false;
        // A query read the source while its view was still listing what was there at its start,
        // and the view listed something after that: the query may have missed it.
        bool queriedWhileListing = false;
        // Remembers the missed object until the listing ends, so that a long listing leads to one
        // signal and not to one per batch.
        bool listedAfterQuery = false;

        // Works in each of the three states, because the pointers not in use are null. The
        // handlers are disconnected before the view stops, so no late signal reaches the session.
        void release(Session* session) {
            if (opening) g_cancellable_cancel(opening);
            if (view) {
                g_signal_handlers_disconnect_by_data(view, session);
                GError* error = nullptr;
                e_cal_client_view_stop(view, &error);
                g_clear_error(&error);
            }
            g_clear_object(&opening);
            g_clear_object(&view);
            g_clear_object(&client);
            g_clear_object(&source);
        }
    };

    // What an opening's callback needs; the session outlives every callback its thread runs.
    struct Opening {
        // The key is looked up again in the callback instead of keeping a pointer to the Client,
        // since the hash may move or erase its entries meanwhile.
        Session* session;
        QString key;
        GCancellable* cancellable;
    };

    // One source can be open as a calendar and as a task list, so the side is part of the key:
    // "work#events" and "work#tasks".
    static QString keyOf(ESource* source, ECalClientSourceType type) {
        return edsText(e_source_get_uid(source)) + (type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? QStringLiteral("#tasks") : QStringLiteral("#events"));
    }

    static void sourcesChanged(ESourceRegistry*, ESource* source, gpointer data) {
        auto* session = static_cast<Session*>(data);
        // A changed source that failed to open gets another try.
        const QString uid = edsText(e_source_get_uid(source));
        // The "#" closes the UID: for "work" the prefix matches "work#tasks" but not
        // "work2#tasks". This must come before the refresh, which skips keys it already has.
        session->forgetFailed([&](const QString& key) { return key.startsWith(uid + QLatin1Char('#')); });
        session->refreshClients();
        Q_EMIT session->owner_->changed();
    }

    static void viewChanged(ECalClientView* view, const GSList*, gpointer data) {
        auto* session = static_cast<Session*>(data);
        // The first objects a view lists are the ones already there, or ones added while it
        // lists them: those are announced once it is complete if a query may have missed them.
        for (Client& client : session->clients_) {
            if (client.view != view) continue;
            // Once the listing is complete, each report is a real change and is signalled at once;
            // the store folds bursts.
            if (client.viewComplete)
                Q_EMIT session->owner_->changed();
            else if (client.queriedWhileListing)
                client.listedAfterQuery = true;
        }
    }

    static void viewCompleted(ECalClientView* view, const GError*, gpointer data) {
        auto* session = static_cast<Session*>(data);
        for (Client& client : session->clients_) {
            if (client.view != view) continue;
            // Set even when the view completes with an error, so later reports are signalled
            // directly. A query that may have missed objects leads to one signal here.
            client.viewComplete = true;
            if (std::exchange(client.listedAfterQuery, false)) Q_EMIT session->owner_->changed();
        }
    }

    // The registry came up after the start.
    static void registryAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* session = static_cast<Session*>(data);
        // The watch also reports a name that was there from the start; start() has then opened the
        // registry and it must not be opened twice.
        if (session->registry_) return;
        // Set before opening, so that sources which fail or settle right away are counted. The
        // call after openRegistry() covers a registry with no sources, where no callback would
        // follow.
        session->announceWhenSettled_ = true;
        session->openRegistry();
        session->announceIfSettled();
    }

    // The calendar factory came up after the registry.
    static void factoryAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* session = static_cast<Session*>(data);
        // Does nothing before the registry is open, because openRegistry() looks for the factory
        // itself.
        if (!session->registry_ || !session->factoryMissing_) return;
        session->factoryMissing_ = false;
        session->announceWhenSettled_ = true;
        session->forgetFailed([](const QString&) { return true; });
        session->refreshClients();
        session->announceIfSettled();
    }

    void openRegistry() {
        GError* error = nullptr;
        registry_ = e_source_registry_new_sync(nullptr, &error);
        if (!registry_) {
            qCInfo(lcEventStore) << "Evolution Data Server not available:" << edsErrorText(error);
            return;
        }
        // One handler serves all five signals, since refreshClients() compares the full list of
        // enabled sources with the clients and finds out what changed.
        for (const char* name : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
            g_signal_connect(registry_, name, G_CALLBACK(&Session::sourcesChanged), this);
        // The registry can be up while the factory is not. The flag then makes the refresh below
        // do nothing, and factoryAppeared() makes up for it.
        factoryMissing_ = partsOn(bus_) != EvolutionParts::registryAndFactory;
        if (factoryMissing_)
            qCInfo(lcEventStore) << "Evolution Data Server has no calendar factory; its calendars appear when it starts";
        refreshClients();
    }

    void startOpening(ESource* source, ECalClientSourceType type, const QString& key) {
        Client client;
        // The client keeps its own reference, as refreshClients() frees the registry's list and
        // the references in it.
        client.source = E_SOURCE(g_object_ref(source));
        client.type = type;
        client.opening = g_cancellable_new();
        client.firstWait = QDeadlineTimer(firstWait_);
        clients_.insert(key, client);
        {
            const QMutexLocker lock(&waitLock_);
            // Entered before the refresh returns, so a query that goes on to awaitFirstWaits()
            // finds this source and waits for it.
            inFirstWait_.insert(key, client.firstWait);
        }
        // Counted until opened() runs, even when the source is removed meanwhile; drainOpenings()
        // relies on this number.
        ++openings_;
        // The callback gets its own reference to the cancellable, because release() clears the
        // client's while the call is still under way.
        e_cal_client_connect(source, type, clientConnectSeconds, client.opening, &Session::opened,
                             new Opening{this, key, G_CANCELLABLE(g_object_ref(client.opening))});
        // A source that outlasts its first wait causes no event of its own at that moment, so the
        // timer checks again whether the pending signal can go out.
        QTimer::singleShot(firstWait_, this, [this] { announceIfSettled(); });
    }

    static void opened(GObject*, GAsyncResult* result, gpointer data) {
        // Takes back the Opening handed over by startOpening(), so it is freed on every way out.
        const std::unique_ptr<Opening> opening(static_cast<Opening*>(data));
        GError* error = nullptr;
        EClient* connected = e_cal_client_connect_finish(result, &error);
        const bool cancelled = g_cancellable_is_cancelled(opening->cancellable);
        g_object_unref(opening->cancellable);
        Session* session = opening->session;
        --session->openings_;
        // Tested before the key is looked up: the source may have gone and come back, and the same
        // key then belongs to a newer opening that this result must not touch. A client that
        // connected despite the cancelling is dropped.
        if (cancelled) {
            if (connected) g_object_unref(connected);
            g_clear_error(&error);
            return;
        }
        session->finishOpening(opening->key, connected ? E_CAL_CLIENT(connected) : nullptr, error);
    }

    void finishOpening(const QString& key, ECalClient* connected, GError* error) {
        const auto found = clients_.find(key);
        // With no entry to take them over, the client and the error are freed here.
        if (found == clients_.end()) {
            if (connected) g_object_unref(connected);
            g_clear_error(&error);
            return;
        }
        Client& client = *found;
        // Clearing this marks the opening as over: with `client` still null, the entry now counts
        // as failed.
        g_clear_object(&client.opening);
        // With a first wait of 1000 ms, a source that opens after 400 ms needs no signal because
        // queries waited for it. One that opens after 1400 ms does.
        const bool late = client.firstWait.hasExpired();
        // Done for success and failure alike, so a source that fails quickly doesn't hold a query
        // back for the rest of its wait.
        settle(key);
        if (!connected) {
            leaveOut(key, QStringLiteral("not opened: ") + edsErrorText(error));
            announceIfSettled();
            return;
        }
        client.client = connected;
        const QByteArray zoneName = floatingZone_.id();
        // Tells the client which zone to use for times without one, to match the zone
        // CalendarFile::parse() is given. A name libical doesn't know leaves the client's default
        // as it is.
        if (ICalTimezone* zone = i_cal_timezone_get_builtin_timezone(zoneName.constData()))
            e_cal_client_set_default_timezone(client.client, zone);
        // If there is no view, the source can still be read; it just gives no change notices. The
        // handlers are connected before the start, so that the first objects and the completion
        // are not lost.
        if (e_cal_client_get_view_sync(client.client, "#t", &client.view, nullptr, &error)) {
            for (const char* name : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(client.view, name, G_CALLBACK(&Session::viewChanged), this);
            g_signal_connect(client.view, "complete", G_CALLBACK(&Session::viewCompleted), this);
            e_cal_client_view_start(client.view, &error);
        }
        if (error) {
            qCInfo(lcEventStore) << "no change notices for" << edsText(e_source_get_display_name(client.source))
                                 << ":" << edsErrorText(error);
        }
        // Answers given meanwhile left this source out.
        if (late) Q_EMIT owner_->changed();
        announceIfSettled();
    }

    // Drops the failed sources whose keys match, so that the next refresh opens them again.
    template <typename Matches>
    void forgetFailed(Matches matches) {
        for (auto it = clients_.begin(); it != clients_.end();) {
            // Neither open nor opening means failed; working clients stay whatever `matches` says.
            if (!it->client && !it->opening && matches(it.key())) {
                it->release(this);
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The source no longer holds queries back.
    void settle(const QString& key) {
        const QMutexLocker lock(&waitLock_);
        // Waiters are woken only if the key was still there. A source already dropped as expired
        // has nobody waiting for it.
        if (inFirstWait_.remove(key)) settledCondition_.wakeAll();
    }

    // After the server's parts came up, one change signal once every source opened or used up
    // its first wait.
    void announceIfSettled() {
        if (!announceWhenSettled_) return;
        // A failed source has no opening left, and one past its first wait is not waited for, so
        // neither blocks the signal. If one source opens after 200 ms and another is still opening
        // at its limit, the signal goes out at the limit.
        for (const Client& client : std::as_const(clients_))
            if (client.opening && !client.firstWait.hasExpired()) return;
        // Cleared before the signal, so the timers and callbacks that follow don't send it again.
        announceWhenSettled_ = false;
        Q_EMIT owner_->changed();
    }

    // One line per source and start, however often queries leave it out.
    void leaveOut(const QString& key, const QString& why) {
        const auto client = clients_.constFind(key);
        // The key is looked up for the name and kind in the message; once a key is logged, later
        // calls for it return here.
        if (client == clients_.cend() || loggedOut_.contains(key)) return;
        loggedOut_.insert(key);
        const char* kind = client->type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? "task list" : "calendar";
        qCInfo(lcEventStore).noquote() << kind << edsText(e_source_get_display_name(client->source)) << "left out,"
                                       << why;
    }

    // Sources still opening after their first wait are left out of this answer.
    void noteLeftOut() {
        for (auto it = clients_.cbegin(); it != clients_.cend(); ++it) {
            // Compares with the client's own deadline, since awaitFirstWaits() has by then removed
            // the expired entry from the shared map.
            if (it->opening && it->firstWait.hasExpired())
                leaveOut(it.key(), QStringLiteral("not open after %1 ms").arg(firstWait_.count()));
        }
    }

    // Cancelled openings still call back; their callbacks run before the thread ends.
    void drainOpenings() {
        // The callbacks run in this thread's main context, so it has to be iterated here: the
        // event loop can't run them while stop() is being executed.
        GMainContext* context = g_main_context_ref_thread_default();
        bool expired = false;
        // Iterating with TRUE sleeps until something happens. The two-second source guarantees a
        // wake-up, so an opening that doesn't call back can't hold up the shutdown for longer.
        GSource* limit = g_timeout_source_new(2000);
        g_source_set_callback(
            limit, [](gpointer flag) { *static_cast<bool*>(flag) = true; return G_SOURCE_REMOVE; }, &expired, nullptr);
        g_source_attach(limit, context);
        while (openings_ > 0 && !expired) g_main_context_iteration(context, TRUE);
        // Destroyed before returning, because its callback writes to the local `expired`.
        g_source_destroy(limit);
        g_source_unref(limit);
        g_main_context_unref(context);
    }

    EventStoreCalendar calendarOf(ESource* source) const {
        EventStoreCalendar calendar;
        calendar.calendarIdentifier = edsCalendarIdentifier(source);
        calendar.title = edsText(e_source_get_display_name(source));
        calendar.allowsEvents = e_source_has_extension(source, calendarExtension);
        calendar.allowsReminders = e_source_has_extension(source, taskListExtension);
        // A source with both extensions takes its colour and backend name from the calendar side.
        auto* extension = static_cast<ESourceSelectable*>(
            e_source_get_extension(source, calendar.allowsEvents ? calendarExtension : taskListExtension));
        calendar.color = calendarColorFromHex(takeEdsText(e_source_selectable_dup_color(extension)))
                             .value_or(defaultCalendarColor());
        const QString backend = takeEdsText(e_source_backend_dup_backend_name(E_SOURCE_BACKEND(extension)));
        const QString parent = edsText(e_source_get_parent(source));
        // The first case that fits decides. Rank 0 puts the local group ahead of accounts (1),
        // subscriptions (2) and contacts (3), and a webcal source is filed under Subscribed
        // whatever its parent is.
        if (backend == QLatin1String("local") && parent == QLatin1String("local-stub")) {
            calendar.group = QStringLiteral("On This Computer");
            calendar.groupOrder = 0;
        } else if (backend == QLatin1String("webcal")) {
            calendar.group = QStringLiteral("Subscribed");
            calendar.groupOrder = 2;
        } else if (backend == QLatin1String("contacts")) {
            calendar.group = QStringLiteral("Other");
            calendar.groupOrder = 3;
        } else {
            QString parentTitle;
            // An account's calendars are grouped under the display name of the parent source. A
            // missing parent or a blank name gives "Other", still with rank 1.
            if (!parent.isEmpty()) {
                if (ESource* parentSource = e_source_registry_ref_source(registry_, parent.toUtf8().constData())) {
                    parentTitle = edsText(e_source_get_display_name(parentSource)).trimmed();
                    g_object_unref(parentSource);
                }
            }
            calendar.group = parentTitle.isEmpty() ? QStringLiteral("Other") : parentTitle;
            calendar.groupOrder = 1;
        }
        calendar.filePath.clear();
        return calendar;
    }

    // The objects the client answers for an Evolution query, read as one calendar.
    std::shared_ptr<const CalendarFile> objectsMatching(const Client& client, const QByteArray& query) {
        GSList* components = nullptr;
        GError* error = nullptr;
        if (!e_cal_client_get_object_list_sync(client.client, query.constData(), &components, nullptr, &error)) {
            // The suffix keeps a failed read apart from the entries of leaveOut(), so a source can
            // be logged once for each of the two.
            const QString key = keyOf(client.source, client.type) + QStringLiteral("#read");
            const QString why = edsErrorText(error);
            if (!loggedOut_.contains(key)) {
                loggedOut_.insert(key);
                qCInfo(lcEventStore) << "calendar" << edsText(e_source_get_display_name(client.source))
                                     << "not read:" << why;
            }
            // Null means the read failed. A query that matches nothing still goes through fileOf()
            // with an empty text.
            return nullptr;
        }
        QByteArray text;
        for (GSList* item = components; item; item = item->next)
            text += takeEdsText(i_cal_component_as_ical_string(static_cast<ICalComponent*>(item->data))).toUtf8();
        g_slist_free_full(components, g_object_unref);
        return fileOf(client, text);
    }

    // Components wrapped in one VCALENDAR with the zones they name, as the client keeps them.
    std::shared_ptr<const CalendarFile> fileOf(const Client& client, const QByteArray& components) const {
        // Takes the zone name up to the next quote, colon, semicolon or line end:
        // ";TZID=Europe/Berlin:20240501T090000" gives "Europe/Berlin". The set below keeps each
        // name once, however many components use it.
        static const QRegularExpression tzidPattern(QStringLiteral(";TZID=\"?([^\":;\r\n]+)"));
        QSet<QString> zoneIds;
        const QString componentText = QString::fromUtf8(components);
        for (auto match = tzidPattern.globalMatch(componentText); match.hasNext();)
            zoneIds.insert(match.next().captured(1));
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Pellavin//Event Store//EN\r\n";
        for (const QString& zoneId : std::as_const(zoneIds)) {
            ICalTimezone* zone = nullptr;
            GError* error = nullptr;
            // A zone the client can't give is left out and the file is still parsed; its failure
            // doesn't drop the components.
            if (e_cal_client_get_timezone_sync(client.client, zoneId.toUtf8().constData(), &zone, nullptr, &error) &&
                zone) {
                if (ICalComponent* zoneComponent = i_cal_timezone_get_component(zone)) {
                    text += takeEdsText(i_cal_component_as_ical_string(zoneComponent)).toUtf8();
                    g_object_unref(zoneComponent);
                }
            }
            g_clear_error(&error);
        }
        // The components are put in unchanged after the zone definitions, so each zone found
        // stands before the times that name it.
        text += components;
        text += "END:VCALENDAR\r\n";
        return CalendarFile::parse(text, floatingZone_);
    }

    QTimeZone floatingZone_;
    std::chrono::milliseconds firstWait_;
    EvolutionBackend* owner_;
    GDBusConnection* bus_ = nullptr;
    guint registryWatch_ = 0;
    guint factoryWatch_ = 0;
    ESourceRegistry* registry_ = nullptr;
    bool factoryMissing_ = false;
    bool announceWhenSettled_ = false;
    // Connect calls whose callback hasn't run yet, cancelled ones included.
    int openings_ = 0;
    // Keyed by keyOf(). Used on the session's thread alone, therefore without a lock.
    QHash<QString, Client> clients_;
    QSet<QString> loggedOut_;
    // Shared with the threads that wait for answers.
    QMutex waitLock_;
    // Woken whenever an entry leaves the map below before its deadline; used with waitLock_.
    QWaitCondition settledCondition_;
    QHash<QString, QDeadlineTimer> inFirstWait_;
};

EvolutionBackend::EvolutionBackend(QTimeZone floatingZone, QObject* parent)
    : EvolutionBackend(std::move(floatingZone), Options{}, parent) {}

EvolutionBackend::EvolutionBackend(QTimeZone floatingZone, Options options, QObject* parent)
    : EventStoreBackend(parent),
      session_(std::make_unique<Session>(std::move(floatingZone), options.firstWait, this)) {
    auto* thread = new QThread(this);
    thread->setObjectName(QStringLiteral("Evolution Data Server"));
    // Possible because Session has no parent; a QObject with one can't change threads.
    session_->moveToThread(thread);
    thread->start();
    // Queued, so the constructor doesn't wait for the bus or the registry. Queries post to the
    // same object afterwards, so they run once start() is done.
    QMetaObject::invokeMethod(session_.get(), [session = session_.get()] { session->start(); }, Qt::QueuedConnection);
}

EvolutionBackend::~EvolutionBackend() {
    // The order matters: stop() has to run on the session's thread while its event loop still
    // works, and the session is destroyed only after the thread has ended, when no callback can
    // reach it.
    auto* thread = session_->thread();
    QMetaObject::invokeMethod(session_.get(), [session = session_.get()] { session->stop(); },
                              Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    session_.reset();
}

template <typename Query>
auto EvolutionBackend::settled(Query query) -> decltype(query()) {
    // The refresh comes first, so that sources found just now are in the map of first waits before
    // the wait begins. It returns true only because call() needs an answer.
    session_->call([session = session_.get()] {
        session->refreshClients();
        return true;
    });
    // Waits on the caller's thread; doing it on the session's would block the callbacks it waits
    // for.
    session_->awaitFirstWaits();
    // Whatever is open by now answers. A source that opens later sends the changed signal, which
    // tells callers to ask again.
    return session_->call([session = session_.get(), &query] {
        session->noteQuery();
        return query();
    });
}

QList<EventStoreCalendar> EvolutionBackend::calendars() {
    return settled([session = session_.get()] { return session->calendars(); });
}

QList<EventStoreEvent> EvolutionBackend::events(Instant start, Instant end,
                                                const std::optional<QStringList>& calendarIdentifiers) {
    return settled([&, session = session_.get()] { return session->events(start, end, calendarIdentifiers); });
}

std::optional<EventStoreEvent> EvolutionBackend::event(const QString& uid) {
    // The flag ends the search at the first calendar that has the event, so at most one comes
    // back.
    const auto events = settled([&, session = session_.get()] { return session->eventsWithUid(uid, true); });
    if (events.isEmpty()) return std::nullopt;
    return events.first();
}

QList<EventStoreEvent> EvolutionBackend::eventsWithExternalIdentifier(const QString& uid) {
    return settled([&, session = session_.get()] { return session->eventsWithUid(uid, false); });
}

QList<EventStoreReminder> EvolutionBackend::reminders(const std::optional<QStringList>& calendarIdentifiers) {
    return settled([&, session = session_.get()] { return session->reminders(calendarIdentifiers); });
}

Result<void> EvolutionBackend::setReminderCompleted(const QString& calendarItemIdentifier, bool completed,
                                                    Instant now) {
    // Goes through the same wait as the queries, so a to-do in a list that is just opening can
    // still be found.
    return settled([&, session = session_.get()] {
        return session->setReminderCompleted(calendarItemIdentifier, completed, now);
    });
}

EventStoreBackend* makeEvolutionBackend(const QTimeZone& floatingZone, EvolutionBackend::Options options) {
    // Made without a parent, so the caller takes ownership.
    return new EvolutionBackend(floatingZone, options);
}
