/*
 * Checks the application service from outside, as a real process on a private session bus, and
 * from inside, as an object built in the test process. The process tests make a temporary data
 * folder, let the bus or a QProcess start the program with it, and then judge the program by its
 * replies, its hold on the bus name, its exit code and the refresh log it leaves in that folder.
 * The in-process tests read the log through readRefreshLog and follow the service's count of
 * running work. Renders finish at their own pace, so log checks poll up to a time limit before
 * exact counts are compared.
 */
#include "widget/app/service/application_service.h"

#include "WidgetDataWeb/requests/web_credentials.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/notification_bus.h"
#include "platform/intents/widget_application.h"
#include "platform/intents/widget_intents.h"
#include "tests/WidgetDataWeb/requests/memory_credential_store.h"
#include "tests/support/event_wait.h"
#include "tests/support/session_bus.h"
#include "tests/support/temporary_container.h"
#include "widget/renderstore/refresh_log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace application_service_test {

constexpr auto program = WIDGET_DESIGNER_PROGRAM;
constexpr auto containerName = "group.com.pellavin.widget-ios";

// A data folder whose bus service starts the build tree's program in its service form with a
// short idle limit, and whose container the started process uses.
class ServiceFolder {
public:
    // Writes the activation file, so a folder must be built before the bus that is given its
    // activation(). With idleSeconds 2 the last line of the file ends in "--service
    // --idle-exit=2".
    explicit ServiceFolder(double idleSeconds) {
        // QFile creates the file but not its parent folders, so the open below would fail without
        // this.
        QDir(dir_.path()).mkpath(QStringLiteral("dbus-1/services"));
        QFile file(dir_.filePath(QStringLiteral("dbus-1/services/com.pellavin.widget.service")));
        // The fatal ASSERT form returns from its function and can't be used in a constructor, so a
        // failure here is recorded and the test goes on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The text may sit in the file's buffer until the QFile closes at the end of the
        // constructor, which is still before a bus can read it.
        file.write(QStringLiteral("[D-BUS Service]\nName=com.pellavin.widget\nExec=%1 --service --idle-exit=%2\n")
                       .arg(QString::fromUtf8(program))
                       .arg(idleSeconds)
                       .toUtf8());
    }

    // Starts from the test's own environment, so that search paths and the like carry over, and
    // replaces just the entries that tie the program to this folder and let it run without a
    // display.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // refreshLog() looks for the container below this same folder, so the two must stay in
        // step.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir_.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        return environment;
    }

    // For tests where the bus starts the program. Tests that start it themselves leave this out
    // and hand environment() to a QProcess.
    PrivateSessionBus::Activation activation() const {
        return {{dir_.filePath(QStringLiteral("dbus-1/services"))}, environment()};
    }

    // The container's refresh log, newest first.
    QStringList refreshLog() const {
        // The container name appears twice in the path, as the folder and as the name of the
        // settings file under Preferences.
        QFile file(dir_.filePath(QString::fromLatin1(containerName) + QStringLiteral("/Preferences/") +
                                 QString::fromLatin1(containerName) + QStringLiteral(".json")));
        // A log that doesn't exist yet counts as empty, so polling can begin before the program
        // has written anything.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        // Text that doesn't parse gives an empty array, so a poll that meets an incomplete file
        // sees no lines and simply tries again.
        for (const QJsonValue& line : QJsonDocument::fromJson(file.readAll())["refreshLog"].toArray())
            lines.append(line.toString());
        return lines;
    }

private:
    // Removed from disk on destruction. The tests declare the folder before the bus and the
    // processes, so it goes after them.
    QTemporaryDir dir_;
};

// The lines of the log that contain the text.
qsizetype linesWith(const QStringList& log, const QString& text) {
    // Matches anywhere in a line, so a shorter text counts more: "rendered via" takes in both
    // "rendered via app" and "rendered via data change".
    return std::count_if(log.cbegin(), log.cend(), [&](const QString& line) { return line.contains(text); });
}

// Addressed to the well-known bus name. If nobody owns that name and the bus has a service file
// for it, sending the call is what starts the program.
QDBusMessage applicationCall(const QString& method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(WidgetIntents::busName),
                                          QString::fromLatin1(WidgetIntents::objectPath),
                                          QString::fromLatin1(WidgetApplication::interfaceName), method);
}

// Builds the three arguments of ActivateAction: the action's name, its parameters and the platform
// data, which stays empty here.
QDBusMessage actionCall(const QString& name, const QVariantList& parameter) {
    QDBusMessage call = applicationCall(QStringLiteral("ActivateAction"));
    // The list goes in as one variant, so it travels as a single array argument, and an empty list
    // still takes its place in the call.
    call << name << QVariant::fromValue(parameter) << QVariantMap();
    return call;
}

// The question goes to the bus daemon and not to the program, so polling with it neither starts
// the program nor reaches it as a request.
bool nameOwned(QDBusConnection& bus) {
    return bus.interface()->isServiceRegistered(QString::fromLatin1(WidgetIntents::busName)).value();
}

TEST(ApplicationServiceTest, TapStartsTheServiceByActivationAndIsAnswered) {
    // Thirty seconds is longer than the 20-second log wait below, which leaves the process up for
    // the second request.
    ServiceFolder folder(30);
    PrivateSessionBus bus(folder.activation());
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection connection = bus.connect(QStringLiteral("tap"));

    const QVariantMap tap{{QStringLiteral("Action"), QStringLiteral("refresh")},
                          {QStringLiteral("Widget content"), QStringLiteral("no-such-page")}};
    // Blocks for up to a minute, because this one call covers the start of the process as well as
    // the work of the intent.
    const QDBusMessage reply =
        connection.call(actionCall(QStringLiteral("html-widget-action"), {QVariant::fromValue(tap)}), QDBus::Block, 60000);
    // The intent ran in the started process: it answers, with its own error for a page it lacks.
    ASSERT_TRUE(reply.type() == QDBusMessage::ReplyMessage ||
                reply.errorName().startsWith(QLatin1String(WidgetApplication::errorPrefix)))
        << reply.errorName().toStdString() << ": " << reply.errorMessage().toStdString();
    EXPECT_TRUE(nameOwned(connection));

    // At start: one render of every installed widget for "app" and the background reaction once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return linesWith(folder.refreshLog(), "rendered via app") == 1; }, 20000));
    EXPECT_EQ(linesWith(folder.refreshLog(), ApplicationService::backgroundLogLine), 1);

    // "bg-refresh" renders every installed widget and is answered when done.
    const QDBusMessage refreshed = connection.call(actionCall(QStringLiteral("bg-refresh"), {}), QDBus::Block, 60000);
    EXPECT_EQ(refreshed.type(), QDBusMessage::ReplyMessage) << refreshed.errorMessage().toStdString();
    EXPECT_EQ(linesWith(folder.refreshLog(), "rendered via bg-refresh"), 1);
    // Still one line after two requests: a second process would have added a background line of
    // its own, so both requests reached the same one.
    EXPECT_EQ(linesWith(folder.refreshLog(), ApplicationService::backgroundLogLine), 1);
}

TEST(ApplicationServiceTest, ServiceExitsAfterItsIdleLimit) {
    ServiceFolder folder(2);
    PrivateSessionBus bus(folder.activation());
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection connection = bus.connect(QStringLiteral("idle"));
    // A request that opens no window (`Activate` opens the main window, which keeps the process).
    const QDBusMessage refresh = actionCall(QStringLiteral("bg-refresh"), {});
    ASSERT_EQ(connection.call(refresh, QDBus::Block, 60000).type(), QDBusMessage::ReplyMessage);
    // Taken once the reply is back, a little later than the request from which the limit runs, so
    // the time measured below comes out somewhat shorter than the limit.
    const ContinuousClock::Duration answered = ContinuousClock::now();
    // Without this, a name that was never taken would pass for one given up after the limit.
    ASSERT_TRUE(nameOwned(connection));

    // Gone after the limit, which runs from the request (the answer takes far less than half of it
    // to come back), and not before.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !nameOwned(connection); }, kEventWaitMs));
    // With a limit of 2 seconds and a reply after 0.3, the name goes about 1.7 seconds after the
    // measured moment, which clears the bound of 1.
    EXPECT_GE(ContinuousClock::now() - answered, std::chrono::seconds(1));
}

TEST(ApplicationServiceTest, SecondStartHandsOverAndExits) {
    ServiceFolder folder(60);
    // This bus gets no activation data, so the processes on it are the ones the test starts by
    // hand.
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection connection = bus.connect(QStringLiteral("second"));
    QProcessEnvironment environment = folder.environment();
    // Points the program at the private bus; the inherited address would lead it to the session
    // bus of whoever runs the tests.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QString::fromUtf8(program), {QStringLiteral("--service")});
    ASSERT_TRUE(first.waitForStarted());
    // The first process must hold the name before another starts, or the later one could win it
    // and stay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameOwned(connection); }, 30000));
    // The owner is the unique name of a connection. It tells the first process from a successor,
    // which a check that the name is merely owned could not.
    const QString owner = connection.interface()->serviceOwner(QString::fromLatin1(WidgetIntents::busName)).value();

    struct Start {
        QStringList arguments;
    };
    // Covers a plain start, a service start and a start with a file to open. Each must end by
    // itself with code 0 and leave the name with the first process.
    for (const Start& start : {Start{}, Start{{QStringLiteral("--service")}},
                               Start{{QStringLiteral("file:///tmp/widget.json")}}}) {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QString::fromUtf8(program), start.arguments);
        ASSERT_TRUE(second.waitForFinished(30000)) << start.arguments.join(' ').toStdString();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(connection.interface()->serviceOwner(QString::fromLatin1(WidgetIntents::busName)).value(), owner);
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    // The start's render, then the activation render of the main window that `Activate` opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return linesWith(folder.refreshLog(), "rendered via app") == 2; }, kEventWaitMs));

    // A request to end gives up the name and quits cleanly.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(nameOwned(connection));
    // Counted again after the exit, so a third render that came late would show up here.
    EXPECT_EQ(linesWith(folder.refreshLog(), "rendered via app"), 2);
}

TEST(ApplicationServiceTest, APlainStartOpensTheMainWindowAndAServiceStartNone) {
    // Without a window the process starts in the background, which the refresh log records
    // before the start's render.
    struct Case {
        QStringList arguments;
        qsizetype backgroundLines;
    };
    // A plain start has a window and logs no background line; the service start has none and logs
    // one.
    for (const Case& c : {Case{{}, 0}, Case{{QStringLiteral("--service")}, 1}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A new folder and bus for each case start the log at zero lines and leave the name free.
        ServiceFolder folder(60);
        PrivateSessionBus bus;
        ASSERT_TRUE(bus.isRunning());
        QProcessEnvironment environment = folder.environment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(program), c.arguments);
        ASSERT_TRUE(process.waitForStarted());
        EXPECT_TRUE(QTest::qWaitFor([&] { return linesWith(folder.refreshLog(), "rendered via app") == 1; }, kEventWaitMs));
        EXPECT_EQ(linesWith(folder.refreshLog(), ApplicationService::backgroundLogLine), c.backgroundLines);
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0);
    }
}

TEST(ApplicationServiceTest, DataChangeNoticeRendersOnce) {
    TemporaryContainer container;
    ApplicationService::Options options;
    options.service = true;
    // An hour keeps the idle limit out of the way while the test waits for renders.
    options.idleLimit = std::chrono::hours(1);
    ApplicationService service(std::move(options));
    service.start();
    EXPECT_EQ(service.phase(), ApplicationService::Phase::background);
    ASSERT_TRUE(QTest::qWaitFor([] { return linesWith(readRefreshLog(), "rendered via app") == 1; }, 20000));
    // The start's work has to end first, so that what runs after the notice can be put down to the
    // notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.running() == 0; }, 20000));

    NotificationBus::instance().post(QStringLiteral("EventStoreChanged"));
    ASSERT_TRUE(QTest::qWaitFor([] { return linesWith(readRefreshLog(), "rendered via data change") == 1; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.running() == 0; }, 20000));
    // Lets work that is still queued run, so a second render set off by the same notice would be
    // visible in the counts below.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(service.running(), 0);
    const QStringList log = readRefreshLog();
    EXPECT_EQ(linesWith(log, "rendered via data change"), 1);
    EXPECT_EQ(linesWith(log, "rendered via app"), 1);
    EXPECT_EQ(linesWith(log, ApplicationService::backgroundLogLine), 1);

    // A name no source declares changes nothing.
    NotificationBus::instance().post(QStringLiteral("NoSourceDeclaresThis"));
    ASSERT_TRUE(waitForQueuedWork());
    // A render would be under way from here until it logs.
    EXPECT_EQ(service.running(), 0);
    // One render for the start and one for the data change make two; a render for the unknown name
    // would make three.
    EXPECT_EQ(linesWith(readRefreshLog(), "rendered via"), 2);
}

TEST(ApplicationServiceTest, StartReadsTheKeysOfTheServicesThatSendOne) {
    TemporaryContainer container;
    auto store = std::make_shared<MemoryCredentialStore>();
    // Puts in a single entry, filed under the credential service name and the id that hasKey is
    // asked for below.
    store->items.insert({QString::fromLatin1(web::WebCredentials::serviceName), QStringLiteral("trustmrr")}, "k");
    web::WebCredentials credentials(store);
    ApplicationService::Options options;
    options.service = true;
    options.idleLimit = std::chrono::hours(1);
    // The options take a plain pointer, so the credentials are declared ahead of the service and
    // outlive it.
    options.credentials = &credentials;
    ApplicationService service(std::move(options));
    // Building the service reads no key; that waits for start().
    EXPECT_FALSE(credentials.hasKey(QStringLiteral("trustmrr")));
    service.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return credentials.hasKey(QStringLiteral("trustmrr")); }, kEventWaitMs));
    // Only the built-in services whose requests carry a key are read.
    EXPECT_EQ(store->reads, 1);
    // Lets the start's work end before the service, the credentials and the container are
    // destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.running() == 0; }, kEventWaitMs));
}

}  // namespace application_service_test
