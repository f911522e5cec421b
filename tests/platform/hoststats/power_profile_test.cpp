// The power profile through a private bus with a small power profiles service.
#include "platform/hoststats/power_profile.h"

#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/session_bus.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

// Exports ActiveProfile under the interface name it is registered with.
class PowerProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)
public:
    // Public, so that a test can change the answer between two reads; the getter returns whatever
    // is set at that moment.
    QString profile = QStringLiteral("balanced");
    QString activeProfile() const { return profile; }
};

// The interface name is fixed for a class by its class info, so serving the same property under
// the other name takes a second class.
class UPowerProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)
public:
    // Starts as the one profile that reads as true, so a true answer shows that this service was
    // asked and not merely that a default came back.
    QString profile = QStringLiteral("power-saver");
    QString activeProfile() const { return profile; }
};

#include "power_profile_test.moc"

namespace power_profile_test {

// Gives each test a bus of its own with two connections, one to serve and one to ask. Nothing is
// exported by default: a test registers the service it needs, and one without any sees an empty
// bus.
class PowerProfileBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning());
        service = bus.connect(QStringLiteral("service"));
        client = bus.connect(QStringLiteral("client"));
    }

    // The object is registered before the name, so that a client that finds the name also finds
    // the object behind it. Exporting the properties lets the standard Properties interface answer
    // for ActiveProfile.
    void exportCurrent() {
        ASSERT_TRUE(service.registerObject(QStringLiteral("/net/hadess/PowerProfiles"), &current,
                                           QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(service.registerService(QStringLiteral("net.hadess.PowerProfiles")));
    }

    PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so both start as unconnected placeholders until
    // SetUp assigns the real ones.
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    PowerProfiles current;
    UPowerProfiles older;
};

TEST_F(PowerProfileBus, PowerSaverIsLowPowerMode) {
    exportCurrent();
    const struct {
        // The word is compared with its case: "Power-Saver" does not count.
        const char* profile;
        bool expected;
    } cases[] = {{"power-saver", true}, {"balanced", false}, {"performance", false}, {"Power-Saver", false}};
    for (const auto& c : cases) {
        current.profile = QString::fromLatin1(c.profile);
        EXPECT_EQ(runTask(readPowerSaver(client)), c.expected) << c.profile;
    }
}

TEST_F(PowerProfileBus, TheOlderServiceNameAnswersWhenTheCurrentOneIsMissing) {
    // Only the older name is registered, so a true answer must have come through the fallback.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/UPower/PowerProfiles"), &older,
                                       QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.UPower.PowerProfiles")));
    EXPECT_TRUE(runTask(readPowerSaver(client)));
}

TEST_F(PowerProfileBus, NoServiceOrNoBusIsNotLowPowerMode) {
    // First a working bus without the service, then a connection that was never opened. Both must
    // read as false and not as an error.
    EXPECT_FALSE(runTask(readPowerSaver(client)));
    EXPECT_FALSE(runTask(readPowerSaver(QDBusConnection(QStringLiteral("not connected")))));
}

TEST_F(PowerProfileBus, TheWatcherAnnouncesActiveProfileChangesOnly) {
    exportCurrent();
    PowerProfileWatcher watcher(client);
    // The spy has to be attached before anything is sent, or an early announcement would go
    // uncounted.
    QSignalSpy changes(&watcher, &PowerProfileWatcher::activeProfileChanged);
    // Changing the property of an exported object emits no D-Bus signal by itself, so
    // PropertiesChanged is built by hand. Its arguments must be the interface name, the changed
    // values and the invalidated names, in that order.
    const auto send = [&](const QString& interfaceName, const QVariantMap& changed) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/net/hadess/PowerProfiles"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << interfaceName << changed << QStringList();
        ASSERT_TRUE(service.send(signal));
    };
    // A round trip first, so that the watcher's match rules are in place.
    runTask(readPowerSaver(client));
    // This change concerns another property and must stay silent. It goes first over the same
    // connection, so it has been delivered by the time the second one is announced, and a count of
    // one then proves that it was ignored.
    send(QStringLiteral("net.hadess.PowerProfiles"), {{QStringLiteral("PerformanceDegraded"), QString()}});
    send(QStringLiteral("net.hadess.PowerProfiles"), {{QStringLiteral("ActiveProfile"), QStringLiteral("power-saver")}});
    ASSERT_TRUE(changes.wait(kEventWaitMs));
    EXPECT_EQ(changes.size(), 1);
}

}  // namespace power_profile_test
