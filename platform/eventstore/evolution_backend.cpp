#include "platform/eventstore/evolution_backend.h"

#include "platform/eventstore/calendar_file.h"
#include "platform/eventstore/todo_completion.h"
#include "platform/foundation/logging.h"

#include <QHash>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

namespace {

constexpr int clientConnectSeconds = 15;

QString edsText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// An owned GLib string.
QString takeEdsText(gchar* text) {
    QString result = edsText(text);
    g_free(text);
    return result;
}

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
    const auto utc = [](Instant instant) {
        return instant.toDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    };
    return "(occur-in-time-range? (make-time \"" + utc(start) + "\") (make-time \"" + utc(end) + "\"))";
}

}  // namespace

// Everything that touches Evolution Data Server, on the backend's own thread.
class EvolutionBackend::Session : public QObject {
public:
    Session(QTimeZone floatingZone, EvolutionBackend* owner) : floatingZone_(std::move(floatingZone)), owner_(owner) {}

    // Runs `work` on the session's thread and waits for its answer.
    template <typename Work>
    auto call(Work work) -> decltype(work()) {
        decltype(work()) answer{};
        QMetaObject::invokeMethod(this, [&] { answer = work(); }, Qt::BlockingQueuedConnection);
        return answer;
    }

    void start() {
        GError* error = nullptr;
        registry_ = e_source_registry_new_sync(nullptr, &error);
        if (!registry_) {
            qCInfo(lcEventStore) << "Evolution Data Server not available:" << edsErrorText(error);
            return;
        }
        for (const char* name : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
            g_signal_connect(registry_, name, G_CALLBACK(&Session::sourcesChanged), this);
        refreshClients();
    }

    void stop() {
        if (registry_) g_signal_handlers_disconnect_by_data(registry_, this);
        for (Client& client : clients_) client.release(this);
        clients_.clear();
        g_clear_object(&registry_);
    }

    QList<EventStoreCalendar> calendars() {
        QList<EventStoreCalendar> calendars;
        if (!registry_) return calendars;
        GList* sources = e_source_registry_list_enabled(registry_, nullptr);
        for (GList* item = sources; item; item = item->next) {
            auto* source = static_cast<ESource*>(item->data);
            if (e_source_has_extension(source, calendarExtension) || e_source_has_extension(source, taskListExtension))
                calendars.append(calendarOf(source));
        }
        g_list_free_full(sources, g_object_unref);
        std::stable_sort(calendars.begin(), calendars.end(), [](const auto& a, const auto& b) {
            return std::tie(a.groupOrder, a.group, a.title, a.calendarIdentifier) <
                   std::tie(b.groupOrder, b.group, b.title, b.calendarIdentifier);
        });
        return calendars;
    }

    QList<EventStoreEvent> events(Instant start, Instant end, const std::optional<QStringList>& wanted) {
        refreshClients();
        QList<EventStoreEvent> events;
        for (const Client& client : std::as_const(clients_)) {
            if (client.type != E_CAL_CLIENT_SOURCE_TYPE_EVENTS) continue;
            const EventStoreCalendar calendar = calendarOf(client.source);
            if (wanted && !wanted->contains(calendar.calendarIdentifier)) continue;
            if (const auto file = objectsMatching(client, timeRangeQuery(start, end)))
                events.append(file->events(start, end, calendar));
        }
        return events;
    }

    QList<EventStoreEvent> eventsWithUid(const QString& uid, bool firstOnly) {
        refreshClients();
        QList<EventStoreEvent> events;
        const QByteArray wantedUid = uid.toUtf8();
        for (const Client& client : std::as_const(clients_)) {
            if (client.type != E_CAL_CLIENT_SOURCE_TYPE_EVENTS) continue;
            GSList* components = nullptr;
            GError* error = nullptr;
            if (!e_cal_client_get_objects_for_uid_sync(client.client, wantedUid.constData(), &components, nullptr,
                                                       &error)) {
                g_clear_error(&error);
                continue;
            }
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
        refreshClients();
        QList<EventStoreReminder> reminders;
        for (const Client& client : std::as_const(clients_)) {
            if (client.type != E_CAL_CLIENT_SOURCE_TYPE_TASKS) continue;
            const EventStoreCalendar calendar = calendarOf(client.source);
            if (wanted && !wanted->contains(calendar.calendarIdentifier)) continue;
            if (const auto file = objectsMatching(client, "#t")) reminders.append(file->todos(calendar));
        }
        return reminders;
    }

    Result<void> setReminderCompleted(const QString& calendarItemIdentifier, bool completed, Instant now) {
        refreshClients();
        const qsizetype slash = calendarItemIdentifier.indexOf(QLatin1Char('/'));
        if (slash < 0 || !calendarItemIdentifier.startsWith(QLatin1String("eds:")))
            return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        const QString calendarIdentifier = calendarItemIdentifier.left(slash);
        const QByteArray uid = calendarItemIdentifier.mid(slash + 1).toUtf8();
        const auto found = std::find_if(clients_.begin(), clients_.end(), [&](const Client& client) {
            return client.type == E_CAL_CLIENT_SOURCE_TYPE_TASKS &&
                   edsCalendarIdentifier(client.source) == calendarIdentifier;
        });
        if (found == clients_.end()) return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        const QString title = edsText(e_source_get_display_name(found->source));

        ICalComponent* current = nullptr;
        GError* error = nullptr;
        if (!e_cal_client_get_object_sync(found->client, uid.constData(), nullptr, &current, nullptr, &error)) {
            g_clear_error(&error);
            return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        }
        const QByteArray text = takeEdsText(i_cal_component_as_ical_string(current)).toUtf8();
        g_object_unref(current);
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
            for (ICalComponent* child = i_cal_component_get_first_component(parsed, I_CAL_VTODO_COMPONENT); child;
                 child = i_cal_component_get_next_component(parsed, I_CAL_VTODO_COMPONENT)) {
                ICalProperty* rid = i_cal_component_get_first_property(child, I_CAL_RECURRENCEID_PROPERTY);
                const bool isSeries = edsText(i_cal_component_get_uid(child)).toUtf8() == uid && !rid;
                g_clear_object(&rid);
                if (isSeries && !todo) todo = child;
                else g_object_unref(child);
            }
        } else {
            g_object_ref(todo);
        }
        g_object_unref(parsed);
        if (!todo) return failure(EventStoreErrors::notFound(calendarItemIdentifier));
        const bool saved = e_cal_client_modify_object_sync(found->client, todo, E_CAL_OBJ_MOD_ALL,
                                                           E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
        g_object_unref(todo);
        if (!saved) {
            qCWarning(lcEventStore) << "Evolution Data Server refused a to-do change:" << edsText(error->message);
            g_clear_error(&error);
            return failure(EventStoreErrors::writeFailed(title));
        }
        return {};
    }

private:
    struct Client {
        ESource* source = nullptr;
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
        ECalClientSourceType type = E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
        bool viewComplete = false;

        void release(Session* session) {
            if (view) {
                g_signal_handlers_disconnect_by_data(view, session);
                GError* error = nullptr;
                e_cal_client_view_stop(view, &error);
                g_clear_error(&error);
            }
            g_clear_object(&view);
            g_clear_object(&client);
            g_clear_object(&source);
        }
    };

    static QString keyOf(ESource* source, ECalClientSourceType type) {
        return edsText(e_source_get_uid(source)) + (type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? QStringLiteral("#tasks") : QStringLiteral("#events"));
    }

    static void sourcesChanged(ESourceRegistry*, ESource*, gpointer data) {
        auto* session = static_cast<Session*>(data);
        session->refreshClients();
        Q_EMIT session->owner_->changed();
    }

    static void viewChanged(ECalClientView* view, const GSList*, gpointer data) {
        auto* session = static_cast<Session*>(data);
        // The first objects a view lists are the ones already there.
        for (const Client& client : std::as_const(session->clients_))
            if (client.view == view && client.viewComplete) Q_EMIT session->owner_->changed();
    }

    static void viewCompleted(ECalClientView* view, const GError*, gpointer data) {
        auto* session = static_cast<Session*>(data);
        for (Client& client : session->clients_)
            if (client.view == view) client.viewComplete = true;
    }

    // Connects a client and a view for every enabled calendar and task list, and lets go of
    // the ones that went away.
    void refreshClients() {
        if (!registry_) return;
        QSet<QString> present;
        for (const auto& [extension, type] : {std::pair{calendarExtension, E_CAL_CLIENT_SOURCE_TYPE_EVENTS},
                                             std::pair{taskListExtension, E_CAL_CLIENT_SOURCE_TYPE_TASKS}}) {
            GList* sources = e_source_registry_list_enabled(registry_, extension);
            for (GList* item = sources; item; item = item->next) {
                auto* source = static_cast<ESource*>(item->data);
                const QString key = keyOf(source, type);
                present.insert(key);
                if (!clients_.contains(key) && !failed_.contains(key)) connectClient(source, type, key);
            }
            g_list_free_full(sources, g_object_unref);
        }
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (present.contains(it.key())) {
                ++it;
            } else {
                it->release(this);
                it = clients_.erase(it);
            }
        }
        failed_.intersect(present);
    }

    void connectClient(ESource* source, ECalClientSourceType type, const QString& key) {
        GError* error = nullptr;
        EClient* connected = e_cal_client_connect_sync(source, type, clientConnectSeconds, nullptr, &error);
        if (!connected) {
            qCInfo(lcEventStore) << "calendar" << edsText(e_source_get_display_name(source))
                                 << "not opened:" << edsErrorText(error);
            failed_.insert(key);
            return;
        }
        Client client;
        client.source = E_SOURCE(g_object_ref(source));
        client.client = E_CAL_CLIENT(connected);
        client.type = type;
        const QByteArray zoneName = floatingZone_.id();
        if (ICalTimezone* zone = i_cal_timezone_get_builtin_timezone(zoneName.constData()))
            e_cal_client_set_default_timezone(client.client, zone);
        if (e_cal_client_get_view_sync(client.client, "#t", &client.view, nullptr, &error)) {
            for (const char* name : {"objects-added", "objects-modified", "objects-removed"})
                g_signal_connect(client.view, name, G_CALLBACK(&Session::viewChanged), this);
            g_signal_connect(client.view, "complete", G_CALLBACK(&Session::viewCompleted), this);
            e_cal_client_view_start(client.view, &error);
        }
        if (error) {
            qCInfo(lcEventStore) << "no change notices for" << edsText(e_source_get_display_name(source)) << ":"
                                 << edsErrorText(error);
        }
        clients_.insert(key, client);
    }

    EventStoreCalendar calendarOf(ESource* source) const {
        EventStoreCalendar calendar;
        calendar.calendarIdentifier = edsCalendarIdentifier(source);
        calendar.title = edsText(e_source_get_display_name(source));
        calendar.allowsEvents = e_source_has_extension(source, calendarExtension);
        calendar.allowsReminders = e_source_has_extension(source, taskListExtension);
        auto* extension = static_cast<ESourceSelectable*>(
            e_source_get_extension(source, calendar.allowsEvents ? calendarExtension : taskListExtension));
        calendar.color = calendarColorFromHex(takeEdsText(e_source_selectable_dup_color(extension)))
                             .value_or(defaultCalendarColor());
        const QString backend = takeEdsText(e_source_backend_dup_backend_name(E_SOURCE_BACKEND(extension)));
        const QString parent = edsText(e_source_get_parent(source));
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
    std::shared_ptr<const CalendarFile> objectsMatching(const Client& client, const QByteArray& query) const {
        GSList* components = nullptr;
        GError* error = nullptr;
        if (!e_cal_client_get_object_list_sync(client.client, query.constData(), &components, nullptr, &error)) {
            qCInfo(lcEventStore) << "calendar" << edsText(e_source_get_display_name(client.source))
                                 << "not read:" << edsErrorText(error);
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
        static const QRegularExpression tzidPattern(QStringLiteral(";TZID=\"?([^\":;\r\n]+)"));
        QSet<QString> zoneIds;
        const QString componentText = QString::fromUtf8(components);
        for (auto match = tzidPattern.globalMatch(componentText); match.hasNext();)
            zoneIds.insert(match.next().captured(1));
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Pellavin//Event Store//EN\r\n";
        for (const QString& zoneId : std::as_const(zoneIds)) {
            ICalTimezone* zone = nullptr;
            GError* error = nullptr;
            if (e_cal_client_get_timezone_sync(client.client, zoneId.toUtf8().constData(), &zone, nullptr, &error) &&
                zone) {
                if (ICalComponent* zoneComponent = i_cal_timezone_get_component(zone)) {
                    text += takeEdsText(i_cal_component_as_ical_string(zoneComponent)).toUtf8();
                    g_object_unref(zoneComponent);
                }
            }
            g_clear_error(&error);
        }
        text += components;
        text += "END:VCALENDAR\r\n";
        return CalendarFile::parse(text, floatingZone_);
    }

    QTimeZone floatingZone_;
    EvolutionBackend* owner_;
    ESourceRegistry* registry_ = nullptr;
    QHash<QString, Client> clients_;
    QSet<QString> failed_;
};

EvolutionBackend::EvolutionBackend(QTimeZone floatingZone, QObject* parent)
    : EventStoreBackend(parent), session_(std::make_unique<Session>(std::move(floatingZone), this)) {
    auto* thread = new QThread(this);
    thread->setObjectName(QStringLiteral("Evolution Data Server"));
    session_->moveToThread(thread);
    thread->start();
    QMetaObject::invokeMethod(session_.get(), [session = session_.get()] { session->start(); }, Qt::QueuedConnection);
}

EvolutionBackend::~EvolutionBackend() {
    auto* thread = session_->thread();
    QMetaObject::invokeMethod(session_.get(), [session = session_.get()] { session->stop(); },
                              Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    session_.reset();
}

QList<EventStoreCalendar> EvolutionBackend::calendars() {
    return session_->call([session = session_.get()] { return session->calendars(); });
}

QList<EventStoreEvent> EvolutionBackend::events(Instant start, Instant end,
                                                const std::optional<QStringList>& calendarIdentifiers) {
    return session_->call([&, session = session_.get()] { return session->events(start, end, calendarIdentifiers); });
}

std::optional<EventStoreEvent> EvolutionBackend::event(const QString& uid) {
    const auto events = session_->call([&, session = session_.get()] { return session->eventsWithUid(uid, true); });
    if (events.isEmpty()) return std::nullopt;
    return events.first();
}

QList<EventStoreEvent> EvolutionBackend::eventsWithExternalIdentifier(const QString& uid) {
    return session_->call([&, session = session_.get()] { return session->eventsWithUid(uid, false); });
}

QList<EventStoreReminder> EvolutionBackend::reminders(const std::optional<QStringList>& calendarIdentifiers) {
    return session_->call([&, session = session_.get()] { return session->reminders(calendarIdentifiers); });
}

Result<void> EvolutionBackend::setReminderCompleted(const QString& calendarItemIdentifier, bool completed,
                                                    Instant now) {
    return session_->call([&, session = session_.get()] {
        return session->setReminderCompleted(calendarItemIdentifier, completed, now);
    });
}

EventStoreBackend* makeEvolutionBackend(const QTimeZone& floatingZone) { return new EvolutionBackend(floatingZone); }
