#include "tests/support/private_evolution.h"

#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

QString takeError(GError*& error) {
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("no error text");
    g_clear_error(&error);
    return text;
}

void PrivateEvolutionTest::SetUpTestSuite() {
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

void PrivateEvolutionTest::TearDownTestSuite() {
    delete bus;
    delete home;
}

void PrivateEvolutionTest::SetUp() {
    if (!bus->isRunning()) GTEST_SKIP() << "no dbus-daemon to run Evolution Data Server on";
    GError* error = nullptr;
    registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) GTEST_SKIP() << "Evolution Data Server did not start: " << takeError(error).toStdString();
}

void PrivateEvolutionTest::TearDown() {
    for (ECalClient* client : {events, tasks})
        if (client) g_object_unref(client);
    g_clear_object(&registry);
}

void PrivateEvolutionTest::makeAccount() {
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

void PrivateEvolutionTest::create(ECalClient* client, const char* text) {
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

std::unique_ptr<EventStore> PrivateEvolutionTest::makeStore(const QTimeZone& floatingZone) {
    auto store = std::make_unique<EventStore>(QList<EventStoreBackend*>{new EvolutionBackend(floatingZone)});
    store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
    store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
    return store;
}
