#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"

#include "platform/foundation/notification_bus.h"
#include "tests/support/run_task.h"
#include "tests/support/session_bus.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

namespace evolution_backend_test {

namespace {

const QTimeZone berlin("Europe/Berlin");

Instant at(const char* isoUtc) {
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate));
}

QString takeError(GError*& error) {
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("no error text");
    g_clear_error(&error);
    return text;
}

// A home of the test's own, a private bus that activates the installed Evolution services
// with that home, and the test process pointed at both.
class EvolutionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        home = new QTemporaryDir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QStringList names{"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
        for (const QString& name : names) {
            const QString path = name == QLatin1String("HOME") ? home->path() : QDir(home->path()).filePath(name);
            QDir().mkpath(path);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(name, path);
            qputenv(name.toLatin1().constData(), path.toUtf8());
        }
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        qputenv("GSETTINGS_BACKEND", "memory");
        bus = new PrivateSessionBus({{QStringLiteral("/usr/share/dbus-1/services")}, environment});
        if (bus->isRunning()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    }

    static void TearDownTestSuite() {
        delete bus;
        delete home;
    }

    void SetUp() override {
        if (!bus->isRunning()) GTEST_SKIP() << "no dbus-daemon to run Evolution Data Server on";
        GError* error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry) GTEST_SKIP() << "Evolution Data Server did not start: " << takeError(error).toStdString();
    }

    void TearDown() override {
        for (ECalClient* client : {events, tasks})
            if (client) g_object_unref(client);
        g_clear_object(&registry);
    }

    // A calendar and a task list under a made-up account source, opened for writing (local
    // calendars need no wait for a connection).
    void makeAccount() {
        GError* error = nullptr;
        ESource* account = e_source_new(nullptr, nullptr, &error);
        ASSERT_TRUE(account) << takeError(error).toStdString();
        e_source_set_display_name(account, "Made-up Account");
        const auto child = [&](const char* name, const char* extension, const char* color) {
            ESource* source = e_source_new(nullptr, nullptr, nullptr);
            e_source_set_display_name(source, name);
            e_source_set_parent(source, e_source_get_uid(account));
            auto* selectable = static_cast<ESourceSelectable*>(e_source_get_extension(source, extension));
            e_source_backend_set_backend_name(E_SOURCE_BACKEND(selectable), "local");
            e_source_selectable_set_color(selectable, color);
            return source;
        };
        ESource* calendar = child("Made-up Calendar", E_SOURCE_EXTENSION_CALENDAR, "#3366cc");
        ESource* list = child("Made-up Tasks", E_SOURCE_EXTENSION_TASK_LIST, "#cc6633");
        GList* sources = g_list_append(g_list_append(g_list_append(nullptr, account), calendar), list);
        // The synchronous form waits for the registry's signals on this thread's main context,
        // which only the Qt event loop runs.
        struct Creation {
            bool done = false;
            bool created = false;
            GError* error = nullptr;
        } creation;
        e_source_registry_create_sources(
            registry, sources, nullptr,
            [](GObject* object, GAsyncResult* result, gpointer data) {
                auto* state = static_cast<Creation*>(data);
                state->created =
                    e_source_registry_create_sources_finish(E_SOURCE_REGISTRY(object), result, &state->error);
                state->done = true;
            },
            &creation);
        ASSERT_TRUE(QTest::qWaitFor([&] { return creation.done; }, 30000));
        ASSERT_TRUE(creation.created) << takeError(creation.error).toStdString();
        calendarId = QStringLiteral("eds:") + QString::fromUtf8(e_source_get_uid(calendar));
        listId = QStringLiteral("eds:") + QString::fromUtf8(e_source_get_uid(list));
        events = E_CAL_CLIENT(e_cal_client_connect_sync(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, nullptr, &error));
        ASSERT_TRUE(events) << takeError(error).toStdString();
        tasks = E_CAL_CLIENT(e_cal_client_connect_sync(list, E_CAL_CLIENT_SOURCE_TYPE_TASKS, -1, nullptr, &error));
        ASSERT_TRUE(tasks) << takeError(error).toStdString();
        g_list_free_full(sources, g_object_unref);
    }

    void create(ECalClient* client, const char* text) {
        ICalComponent* component = i_cal_component_new_from_string(text);
        ASSERT_TRUE(component);
        GError* error = nullptr;
        gchar* uid = nullptr;
        ASSERT_TRUE(e_cal_client_create_object_sync(client, component, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr,
                                                    &error))
            << takeError(error).toStdString();
        g_free(uid);
        g_object_unref(component);
    }

    std::unique_ptr<EventStore> makeStore() {
        auto store = std::make_unique<EventStore>(QList<EventStoreBackend*>{new EvolutionBackend(berlin)});
        store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
        store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
        return store;
    }

    static inline QTemporaryDir* home = nullptr;
    static inline PrivateSessionBus* bus = nullptr;
    ESourceRegistry* registry = nullptr;
    ECalClient* events = nullptr;
    ECalClient* tasks = nullptr;
    QString calendarId;
    QString listId;
};

TEST_F(EvolutionTest, CalendarsEventsAndToDosOfAnAccount) {
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    ASSERT_NO_FATAL_FAILURE(create(events, "BEGIN:VEVENT\r\nUID:standup\r\nDTSTAMP:20260101T000000Z\r\n"
                                           "DTSTART:20260105T080000Z\r\nDTEND:20260105T081500Z\r\n"
                                           "RRULE:FREQ=DAILY;COUNT=3\r\nEXDATE:20260106T080000Z\r\n"
                                           "SUMMARY:Standup\r\nLOCATION:Kitchen\r\nEND:VEVENT\r\n"));
    ASSERT_NO_FATAL_FAILURE(create(tasks, "BEGIN:VTODO\r\nUID:milk\r\nDTSTAMP:20260101T000000Z\r\n"
                                          "SUMMARY:Buy milk\r\nPRIORITY:5\r\nX-SHOP-AISLE:dairy\r\nEND:VTODO\r\n"));
    auto store = makeStore();

    const auto calendars = runTask(store->calendars(EventStoreEntityType::event));
    const auto find = [](const QList<EventStoreCalendar>& in, const QString& id) {
        return std::find_if(in.begin(), in.end(), [&](const auto& calendar) { return calendar.calendarIdentifier == id; });
    };
    const auto calendar = find(calendars, calendarId);
    ASSERT_NE(calendar, calendars.end());
    EXPECT_EQ(calendar->title, "Made-up Calendar");
    EXPECT_EQ(calendar->group, "Made-up Account");
    EXPECT_EQ(calendar->groupOrder, 1);
    EXPECT_EQ(hexFromColor(calendar->color), "#3366CC");
    // The registry's own calendar lives on this computer.
    const auto personal = std::find_if(calendars.begin(), calendars.end(),
                                       [](const auto& c) { return c.groupOrder == 0; });
    ASSERT_NE(personal, calendars.end());
    EXPECT_EQ(personal->group, "On This Computer");
    EXPECT_EQ(personal->calendarIdentifier, "eds:system-calendar");
    const auto birthdays = std::find_if(calendars.begin(), calendars.end(),
                                        [](const auto& c) { return c.calendarIdentifier == "eds:birthdays"; });
    if (birthdays != calendars.end()) {
        EXPECT_EQ(birthdays->group, "Other");
        EXPECT_EQ(birthdays->groupOrder, 3);
    }

    const auto lists = runTask(store->calendars(EventStoreEntityType::reminder));
    const auto list = find(lists, listId);
    ASSERT_NE(list, lists.end());
    EXPECT_EQ(list->group, "Made-up Account");
    EXPECT_EQ(hexFromColor(list->color), "#CC6633");

    const auto occurrences =
        runTask(store->events(at("2026-01-01T00:00:00Z"), at("2026-02-01T00:00:00Z"), QStringList{calendarId}));
    ASSERT_EQ(occurrences.size(), 2);
    EXPECT_EQ(occurrences[0].start, at("2026-01-05T08:00:00Z"));
    EXPECT_EQ(occurrences[1].start, at("2026-01-07T08:00:00Z"));
    for (const auto& occurrence : occurrences) {
        EXPECT_EQ(occurrence.eventIdentifier, "standup");
        EXPECT_EQ(occurrence.calendarItemIdentifier, calendarId + "/standup");
        EXPECT_EQ(occurrence.location, "Kitchen");
        EXPECT_TRUE(occurrence.hasRecurrenceRules());
    }
    EXPECT_EQ(runTask(store->event(QStringLiteral("standup")))->title, "Standup");

    const QString milk = listId + "/milk";
    auto reminders = runTask(store->reminders(QStringList{listId}));
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders[0].calendarItemIdentifier, milk);
    EXPECT_EQ(reminders[0].priority, 5);
    EXPECT_FALSE(reminders[0].isCompleted);

    ASSERT_TRUE(runTask(store->setReminderCompleted(milk, true)).has_value());
    // Evolution holds the ticked task with its own properties kept.
    {
        ICalComponent* stored = nullptr;
        GError* error = nullptr;
        ASSERT_TRUE(e_cal_client_get_object_sync(tasks, "milk", nullptr, &stored, nullptr, &error))
            << takeError(error).toStdString();
        gchar* text = i_cal_component_as_ical_string(stored);
        const QString written = QString::fromUtf8(text);
        g_free(text);
        g_object_unref(stored);
        EXPECT_TRUE(written.contains(QLatin1String("X-SHOP-AISLE:dairy")));
        EXPECT_TRUE(written.contains(QLatin1String("STATUS:COMPLETED")));
        EXPECT_TRUE(written.contains(QLatin1String("PERCENT-COMPLETE:100")));
    }
    reminders = runTask(store->reminders(QStringList{listId}));
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_TRUE(reminders[0].isCompleted);
    EXPECT_TRUE(reminders[0].completionDate.has_value());
    ASSERT_TRUE(runTask(store->setReminderCompleted(milk, false)).has_value());
    EXPECT_FALSE(runTask(store->reminders(QStringList{listId}))[0].isCompleted);
    const auto missing = runTask(store->setReminderCompleted(listId + "/eggs", true));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().code, "notFound");
}

TEST_F(EvolutionTest, AnEditThroughEvolutionIsAnnounced) {
    ASSERT_NO_FATAL_FAILURE(makeAccount());
    auto store = makeStore();
    // The first answer means the views are open.
    ASSERT_FALSE(runTask(store->calendars(EventStoreEntityType::event)).isEmpty());
    QTest::qWait(500);
    QSignalSpy posted(&NotificationBus::instance(), &NotificationBus::posted);
    ASSERT_NO_FATAL_FAILURE(create(events, "BEGIN:VEVENT\r\nUID:lunch\r\nDTSTAMP:20260101T000000Z\r\n"
                                           "DTSTART:20260105T120000Z\r\nSUMMARY:Lunch\r\nEND:VEVENT\r\n"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(posted.begin(), posted.end(), [](const QList<QVariant>& arguments) {
                return arguments.at(0).toString() == QLatin1String(EventStore::changedNotification);
            });
        },
        10000));
}

}  // namespace

}  // namespace evolution_backend_test
