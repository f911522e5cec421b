// API keys in a real keyring: a Secret Service (gnome-keyring-daemon, started here with a fresh,
// unlocked login collection) on a private session bus, reached through QtKeychain and libsecret,
// which read the bus address once per process, so the whole executable uses that one bus. A
// second process, on a bus without a Secret Service, reads no key and fails to save one.
#include "WidgetDataWeb/requests/credential_store.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "platform/foundation/notification_bus.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/session_bus.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using web::KeychainCredentialStore;
using web::WebCredentials;

// QtKeychain looks at desktop variables such as these to choose its backend, so a KDE session
// would otherwise lead it to KWallet instead of the Secret Service.
const char* const desktopVariables[] = {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                                        "GNOME_DESKTOP_SESSION_ID"};

// An environment of its own for a process on `bus`: home and XDG folders in `folder`, no desktop.
QProcessEnvironment isolatedEnvironment(const QString& folder, const QString& busAddress) {
    // Starts empty, not as a copy of this process's environment, so the child sees only what is
    // inserted below.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), folder);
    const QString runtime = folder + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG runtime folder has to be open to its owner alone, and programs may refuse one with
    // wider permissions.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    for (const auto& [name, sub] : {std::pair{"XDG_DATA_HOME", "/data"}, {"XDG_CONFIG_HOME", "/config"}, {"XDG_CACHE_HOME", "/cache"}}) {
        QDir().mkpath(folder + QLatin1String(sub));
        environment.insert(QString::fromLatin1(name), folder + QLatin1String(sub));
    }
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    // Lets a Qt program start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The bus, the folder and the daemon are static because they are made once and serve every test of
// the suite; the observer and its counter belong to one test, so each count starts at zero.
class KeyringTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        daemonProgram_ = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        // Without the daemon the pointers stay null and the environment is left as it was; SetUp
        // then skips each test before it touches them.
        if (daemonProgram_.isEmpty()) return;
        bus_ = new PrivateSessionBus;
        folder_ = new QTemporaryDir;
        daemon_ = new QProcess;
        daemon_->setProcessEnvironment(isolatedEnvironment(folder_->path(), bus_->address()));
        daemon_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_->start(daemonProgram_, {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (daemon_->waitForStarted(kEventWaitMs)) {
            // The password makes and unlocks a fresh login collection, the default one.
            daemon_->write("test-password");
            // The daemon reads the password up to the end of its input, so it would keep waiting
            // if the channel stayed open.
            daemon_->closeWriteChannel();
        }
        // This process talks to that bus only, as no desktop.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
        // This has to happen before the first keyring call of the process, as the bus address is
        // not read again later.
        for (const char* name : desktopVariables) qunsetenv(name);
    }
    // Also runs when nothing was started, which the null pointers allow. The daemon has to end
    // first, because it uses both the folder, which is removed with its object, and the bus.
    static void TearDownTestSuite() {
        if (daemon_) {
            daemon_->kill();
            daemon_->waitForFinished(kEventWaitMs);
        }
        delete daemon_;
        delete folder_;
        delete bus_;
        daemon_ = nullptr;
        folder_ = nullptr;
        bus_ = nullptr;
    }
    void SetUp() override {
        if (daemonProgram_.isEmpty()) GTEST_SKIP() << "gnome-keyring-daemon is not installed (scripts/install-deps.sh installs it)";
        // A failed assertion in SetUp keeps the test body from running, so the tests can count on
        // a bus and a service.
        ASSERT_TRUE(bus_->isRunning());
        QDBusConnection connection = bus_->connect(QStringLiteral("keyring-probe"));
        // A started daemon has not yet claimed its name on the bus, so this polls until the name
        // appears or the time runs out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value(); },
                                    kEventWaitMs))
            << "the Secret Service did not come up on the private bus";
        // Counts the notices of changed keys that reach this test, which tell a real change from a
        // call that changed nothing.
        NotificationBus::instance().observe(QString::fromLatin1(WebCredentials::changed), &observer_, [this](const QVariantMap&) { ++notices_; });
    }

    static inline QString daemonProgram_;
    static inline PrivateSessionBus* bus_ = nullptr;
    static inline QTemporaryDir* folder_ = nullptr;
    static inline QProcess* daemon_ = nullptr;
    QObject observer_;
    int notices_ = 0;
};

TEST_F(KeyringTest, AKeySavedReadRefreshedAndDeletedThroughTheSecretService) {
    WebCredentials credentials(std::make_shared<KeychainCredentialStore>());
    const QString service = QStringLiteral("trustmrr");

    // The key is trimmed before it is stored: " key\n" is read back as "key".
    const auto saved = runTask(credentials.save(QStringLiteral(" key\n"), service));
    ASSERT_TRUE(saved.has_value()) << saved.error().description().toStdString();
    EXPECT_EQ(notices_, 1);
    EXPECT_EQ(runTask(credentials.key(service)), QStringLiteral("key"));

    WebCredentials other(std::make_shared<KeychainCredentialStore>());  // as another screen of the application
    // hasKey answers from what its own object has learned, so the second object knows nothing of
    // the stored key until refresh reads the keyring.
    EXPECT_FALSE(other.hasKey(service));
    runTask(other.refresh({service}));
    EXPECT_TRUE(other.hasKey(service));

    ASSERT_TRUE(runTask(credentials.delete_(service)).has_value());
    EXPECT_EQ(notices_, 2);
    // A deleted key reads as no key, not as an error.
    EXPECT_EQ(runTask(credentials.key(service)), std::nullopt);
    ASSERT_TRUE(runTask(credentials.delete_(service)).has_value());  // not there: no change
    EXPECT_EQ(notices_, 2);
}

TEST_F(KeyringTest, WithoutASecretServiceNoKeyIsReadAndASaveFailsWithItsStatus) {
    PrivateSessionBus empty;
    ASSERT_TRUE(empty.isRunning());
    QTemporaryDir home;
    const QProcessEnvironment environment = isolatedEnvironment(home.path(), empty.address());
    // Runs the program once in its own process and returns the exit code, standard output and
    // standard error. A new process is needed because this one is already tied to the bus with the
    // daemon.
    const auto run = [&](const QStringList& arguments, const QByteArray& input = {}) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(WIDGET_DATA_PROGRAM), QStringList{QStringLiteral("web"), QStringLiteral("key")} + arguments);
        EXPECT_TRUE(tool.waitForStarted(kEventWaitMs));
        tool.write(input);
        // Ends the input, so that a command reading the key from it does not wait for more.
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(120000));  // generous: the jobs give up on their own
        return std::tuple{tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()), QString::fromUtf8(tool.readAllStandardError())};
    };

    const auto [hasCode, hasOut, hasErr] = run({QStringLiteral("has"), QStringLiteral("trustmrr")});
    // A keyring that can't be reached counts as holding no key: the answer is "no" with exit code
    // 0.
    EXPECT_EQ(hasCode, 0) << hasErr.toStdString();
    EXPECT_EQ(hasOut, QStringLiteral("no\n"));

    const auto [setCode, setOut, setErr] = run({QStringLiteral("set"), QStringLiteral("trustmrr")}, "key\n");
    // Saving, by contrast, must report the failure, or the user would believe the key was kept.
    EXPECT_EQ(setCode, 1);
    EXPECT_TRUE(setErr.contains(QStringLiteral("Couldn\u2019t update the API key in the keyring (7)."))) << setErr.toStdString();
    // The key must not be echoed. Only standard output is searched, since the error sentence
    // itself contains the word "key".
    EXPECT_FALSE(setOut.contains(QStringLiteral("key")));
}

}  // namespace
