/*
 * Runs Evolution Data Server on a private session bus with a temporary home, so tests reach
 * neither the user's calendars nor the user's settings. startBus() prepares the folders, the
 * environment and the bus for a suite; SetUp() then opens a source registry for each test or skips
 * it, and the helpers create sources, calendar objects and stores against that server. The bus may
 * begin with some services missing, which startServerLater() adds. EventStoreLog and
 * EventStoreNotices record what the store logs and posts while they live.
 */
#include "tests/support/private_evolution.h"

#include "platform/eventstore/event_store.h"
#include "platform/eventstore/evolution_backend.h"
#include "platform/foundation/notification_bus.h"
#include "tests/support/run_task.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTest>
#include <QUrl>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

// Frees the error and sets the caller's pointer to null, so the same variable can go into the next
// GLib call. A null error gives the fixed text.
QString takeError(GError*& error) {
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("no error text");
    g_clear_error(&error);
    return text;
}

namespace {

const QString installedServices = QStringLiteral("/usr/share/dbus-1/services");
const QString registryService = QStringLiteral("org.gnome.evolution.dataserver.Sources5");
const QString factoryService = QStringLiteral("org.gnome.evolution.dataserver.Calendar8");

// The installed files are named after the bus name they provide, so one name serves both for
// finding the file and for asking the bus to start it.
QString serviceFile(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + QStringLiteral(".service"));
}

// Both services are needed: the registry knows the sources, the factory opens the calendars in
// them.
bool serverInstalled() {
    return QFile::exists(serviceFile(installedServices, registryService)) &&
           QFile::exists(serviceFile(installedServices, factoryService));
}

// The folder the bus starts services from when it may start only some parts.
QString partsFolder(const QTemporaryDir& home) { return QDir(home.path()).filePath(QStringLiteral("services")); }

// QFile::copy() does not overwrite, so a service that was allowed from the start keeps its file
// when it is named again.
void allowServices(const QTemporaryDir& home, const QStringList& names) {
    for (const QString& name : names)
        QFile::copy(serviceFile(installedServices, name), serviceFile(partsFolder(home), name));
}

}  // namespace

// Sets every variable twice: in the environment handed to the bus, for the services it starts, and
// in this process, for the client libraries the test itself uses. It must run before those
// libraries first look at the variables.
void PrivateEvolutionTest::startBus(Parts wanted) {
    parts = wanted;
    home = new QTemporaryDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList names{"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
    for (const QString& name : names) {
        // HOME is the temporary folder itself and the others are folders inside it, such as
        // XDG_DATA_HOME under that same name.
        const QString path = name == QLatin1String("HOME") ? home->path() : QDir(home->path()).filePath(name);
        QDir().mkpath(path);
        // Only the owner may enter, which the XDG rules demand of the runtime folder.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(name, path);
        qputenv(name.toLatin1().constData(), path.toUtf8());
    }
    // The memory backend keeps settings inside each process, so nothing is read from or written to
    // the user's own.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    // The inherited address is that of the user's session bus; a service must not find it.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    qputenv("GSETTINGS_BACKEND", "memory");
    QString services = installedServices;
    if (wanted != Parts::all) {
        // For Parts::none the folder stays empty, so the bus has no service file to start anything
        // from.
        services = partsFolder(*home);
        QDir().mkpath(services);
        if (wanted == Parts::registryOnly) allowServices(*home, {registryService});
    }
    bus = new PrivateSessionBus({{services}, environment});
    if (bus->isRunning()) qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
}

void PrivateEvolutionTest::TearDownTestSuite() {
    // The bus goes before the folder its services work in. After stopBus() the pointer is null and
    // the delete does nothing.
    delete bus;
    bus = nullptr;
    delete home;
}

void PrivateEvolutionTest::SetUp() {
    // A machine without the daemon or the server skips these tests instead of failing them; the
    // checks that start nothing come first.
    if (!bus || !bus->isRunning()) GTEST_SKIP() << "no dbus-daemon to run Evolution Data Server on";
    if (!serverInstalled()) GTEST_SKIP() << "Evolution Data Server is not installed here";
    if (parts == Parts::none) return;
    // Without its server the registry is made all the same, empty; the name tells.
    GError* error = nullptr;
    registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) GTEST_SKIP() << "Evolution Data Server did not start: " << takeError(error).toStdString();
    if (evolutionParts() == EvolutionParts::none) GTEST_SKIP() << "Evolution Data Server did not start";
}

void PrivateEvolutionTest::TearDown() {
    // g_object_unref() does not accept null, and a test that never called makeAccount() has no
    // clients to release. g_clear_object() does accept it.
    for (ECalClient* client : {events, tasks})
        if (client) g_object_unref(client);
    g_clear_object(&registry);
}

// Needs a bus started with some parts missing, because only then did startBus() make the folder
// that the service files are copied to. A failed assertion leaves only this function, so callers
// wrap it in ASSERT_NO_FATAL_FAILURE.
void PrivateEvolutionTest::startServerLater() {
    allowServices(*home, {registryService, factoryService});
    QDBusConnection connection = bus->connect(QStringLiteral("server-starter"));
    const auto askBus = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), method);
        message.setArguments(arguments);
        // As long as the bus lets a service take to start.
        return connection.call(message, QDBus::Block, 120000);
    };
    // The bus reads the new service files before it is asked to start them.
    const QDBusMessage reloaded = askBus(QStringLiteral("ReloadConfig"), {});
    ASSERT_EQ(reloaded.type(), QDBusMessage::ReplyMessage) << reloaded.errorMessage().toStdString();
    for (const QString& name : {registryService, factoryService}) {
        // The flags argument must be unsigned to match the bus method's signature. A service that
        // already runs also gives a normal reply, so starting the registry again is no failure.
        const QDBusMessage started = askBus(QStringLiteral("StartServiceByName"), {name, 0u});
        ASSERT_EQ(started.type(), QDBusMessage::ReplyMessage) << started.errorMessage().toStdString();
    }
}

// Setting the pointer to null makes SetUp() skip the suite's later tests, unless startBus() is
// called again.
void PrivateEvolutionTest::stopBus() {
    delete bus;
    bus = nullptr;
}

void PrivateEvolutionTest::expectMissingPartsPickedUpLater(const QString& logged) {
    // Both recorders exist before the store does, so they also catch what it logs or posts while
    // it is being made.
    const EventStoreLog log;
    const EventStoreNotices notices;
    auto store = makeStore(QTimeZone("Europe/Berlin"));
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::event)).isEmpty());
    EXPECT_TRUE(runTask(store->calendars(EventStoreEntityType::reminder)).isEmpty());
    // Two queries, one for events and one for reminders, may leave one line between them: a
    // missing part is reported once, not per query.
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.linesWith(logged).size(), 1) << log.lines().join(u'\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(startServerLater());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() > 0; }, 30000));
    // The same store is asked again, so the calendar must show up without a new store being made.
    const QList<EventStoreCalendar> calendars = runTask(store->calendars(EventStoreEntityType::event));
    EXPECT_TRUE(std::any_of(calendars.begin(), calendars.end(), [](const EventStoreCalendar& calendar) {
        return calendar.calendarIdentifier == QLatin1String("eds:system-calendar");
    }));
    // Two services were started, yet the store may announce the change only once.
    EXPECT_EQ(notices.count(), 1);
}

void PrivateEvolutionTest::createSources(GList* sources) {
    // The synchronous form waits for the registry's signals on this thread's main context,
    // which only the Qt event loop runs.
    struct Creation {
        bool done = false;
        bool created = false;
        GError* error = nullptr;
    } creation;
    // The lambda captures nothing, as a C callback requires, and gets at the local state through
    // the last argument. The list stays the caller's to free.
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
}

QString PrivateEvolutionTest::makeCalendar(const char* title, const char* backend, const QUrl& address) {
    // A new source gets its uid at once, before the registry knows it.
    ESource* source = e_source_new(nullptr, nullptr, nullptr);
    e_source_set_display_name(source, title);
    // e_source_get_extension() adds the extension when the source lacks it, and its presence is
    // what makes the source a calendar.
    e_source_backend_set_backend_name(
        static_cast<ESourceBackend*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR)), backend);
    if (!address.isEmpty()) {
        // GLib parses only the percent-encoded form, hence toEncoded().
        GUri* uri = g_uri_parse(address.toEncoded().constData(), G_URI_FLAGS_NONE, nullptr);
        e_source_webdav_set_uri(
            static_cast<ESourceWebdav*>(e_source_get_extension(source, E_SOURCE_EXTENSION_WEBDAV_BACKEND)), uri);
        g_uri_unref(uri);
    }
    GList* sources = g_list_append(nullptr, source);
    createSources(sources);
    // Read before the list is freed, since the list holds the reference to the source.
    const QString identifier = QStringLiteral("eds:") + QString::fromUtf8(e_source_get_uid(source));
    g_list_free_full(sources, g_object_unref);
    return identifier;
}

void PrivateEvolutionTest::makeAccount() {
    GError* error = nullptr;
    ESource* account = e_source_new(nullptr, nullptr, &error);
    ASSERT_TRUE(account) << takeError(error).toStdString();
    e_source_set_display_name(account, "Made-up Account");
    // One helper does for both children because the calendar and task list extensions are both
    // selectable, and a selectable is also a backend. The parent link is the account's uid, so the
    // account must be made first.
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
    // The list takes over the three references, and all three sources are created in one request
    // with the account first.
    GList* sources = g_list_append(g_list_append(g_list_append(nullptr, account), calendar), list);
    ASSERT_NO_FATAL_FAILURE(createSources(sources));
    calendarId = QStringLiteral("eds:") + QString::fromUtf8(e_source_get_uid(calendar));
    listId = QStringLiteral("eds:") + QString::fromUtf8(e_source_get_uid(list));
    // The clients can connect only now, after createSources() has made the sources known to the
    // server.
    events = E_CAL_CLIENT(e_cal_client_connect_sync(calendar, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, -1, nullptr, &error));
    ASSERT_TRUE(events) << takeError(error).toStdString();
    tasks = E_CAL_CLIENT(e_cal_client_connect_sync(list, E_CAL_CLIENT_SOURCE_TYPE_TASKS, -1, nullptr, &error));
    ASSERT_TRUE(tasks) << takeError(error).toStdString();
    g_list_free_full(sources, g_object_unref);
}

// Takes one component as iCalendar text; text that does not parse gives null and fails the test.
// The server hands back the new object's uid, which belongs to the caller and is freed unused.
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

std::unique_ptr<EventStore> PrivateEvolutionTest::makeStore(const QTimeZone& floatingZone,
                                                            std::chrono::milliseconds firstWait) {
    auto store = std::make_unique<EventStore>(
        QList<EventStoreBackend*>{new EvolutionBackend(floatingZone, EvolutionBackend::Options{firstWait})});
    // Access is set for both kinds before the store is handed out, since tests query events and
    // reminders alike.
    store->setAuthorizationStatus(EventStoreEntityType::event, EventStoreAccess::fullAccess);
    store->setAuthorizationStatus(EventStoreEntityType::reminder, EventStoreAccess::fullAccess);
    return store;
}

namespace {

// Qt calls a message handler on whichever thread logs, so the lines need a lock. They are global
// because the handler is a plain function without an instance, which also means that two logs
// alive together would share them.
QMutex logLock;
QStringList logLines;

}  // namespace

EventStoreLog::EventStoreLog() { previous_ = qInstallMessageHandler(&EventStoreLog::handle); }

EventStoreLog::~EventStoreLog() {
    // The earlier handler returns before the lines are cleared, so messages logged afterwards do
    // not fill the list again.
    qInstallMessageHandler(previous_);
    const QMutexLocker lock(&logLock);
    logLines.clear();
}

QStringList EventStoreLog::lines() const {
    const QMutexLocker lock(&logLock);
    return logLines;
}

// Matches any line that contains the text, with case taken into account.
QStringList EventStoreLog::linesWith(const QString& text) const { return lines().filter(text); }

void EventStoreLog::handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Messages of other categories are dropped, not passed to the earlier handler; the level plays
    // no part.
    if (QLatin1String(context.category) != QLatin1String("com.pellavin.widget.eventstore")) return;
    const QMutexLocker lock(&logLock);
    logLines.append(message);
}

// Recording starts here, so an instance must exist before the change it should notice.
EventStoreNotices::EventStoreNotices() : posted_(&NotificationBus::instance(), &NotificationBus::posted) {}

int EventStoreNotices::count() const {
    // The bus carries other notifications through the same signal; the first argument is the name
    // that tells them apart.
    return int(std::count_if(posted_.begin(), posted_.end(), [](const QList<QVariant>& arguments) {
        return arguments.at(0).toString() == QLatin1String(EventStore::changedNotification);
    }));
}
