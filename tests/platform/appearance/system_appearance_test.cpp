/*
 * Runs SystemAppearance against a fake portal settings service on a private session bus, and
 * without a bus against the application's palette. The fixture exports one PortalSettings object;
 * a test sets its fields, opens a client connection and calls refresh, which reads them over the
 * bus. Changing a field later tells no client: the test has to send SettingChanged itself. The
 * testing overrides and the palette belong to the whole process, so the tests that set them also
 * put them back.
 */
#include "platform/appearance/system_appearance.h"

#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/session_bus.h"

#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <gtest/gtest.h>

// A small portal settings service: answers "color-scheme" (and "enable-animations" when it has
// one) from "ReadOne" (version 2 and later) or only from "Read", whose answer wraps the value in
// a second variant.
class PortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;
    bool hasReadOne = true;
    // Unset means the service does not know the key, which is a different answer from false.
    std::optional<bool> animations;

    // Both slots look keys up here; nullopt becomes their NotFound error reply.
    std::optional<QVariant> value(const QString& nameSpace, const QString& key) const {
        if (nameSpace == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QVariant(scheme);
        if (animations && nameSpace == QLatin1String("org.gnome.desktop.interface") &&
            key == QLatin1String("enable-animations"))
            return QVariant(*animations);
        return std::nullopt;
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        if (!hasReadOne) {
            // Once an error reply is sent, Qt D-Bus ignores the slot's return value, so the empty
            // variant below never reaches the caller.
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
            return {};
        }
        const auto found = value(nameSpace, key);
        if (!found) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Not found"));
            return {};
        }
        return QDBusVariant(*found);
    }
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        const auto found = value(nameSpace, key);
        if (!found) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Not found"));
            return {};
        }
        // The inner QDBusVariant is the extra layer: a client has to unwrap twice here, but once
        // for ReadOne.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    }
};

namespace {

class PortalBus : public ::testing::Test {
protected:
    // The object is exported before the name is claimed, so a client that finds the name can
    // already call it. The interface name comes from the class info of PortalSettings.
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning());
        service = bus.connect(QStringLiteral("portal"));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // Sends the current scheme under whatever key is given, so set portal.scheme first.
    void sendSettingChanged(const QString& key) {
        sendSetting(QStringLiteral("org.freedesktop.appearance"), key, QVariant(portal.scheme));
    }

    void sendSetting(const QString& nameSpace, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // Wrapping in QDBusVariant gives the third argument the D-Bus type variant; a bare
        // QVariant would be sent as its plain content type.
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(service.send(signal));
    }

    // Members are destroyed in reverse order, so the portal object and its connection go before
    // the bus they use.
    PrivateSessionBus bus;
    // QDBusConnection has no default constructor; this is an unconnected placeholder until SetUp
    // assigns the real one.
    QDBusConnection service{QString()};
    PortalSettings portal;
};

}  // namespace

// Scheme 2 is a known value yet gives light, as 0 does. The rows with hasReadOne false get
// UnknownMethod from ReadOne, so their answer has to come through Read.
TEST_F(PortalBus, ColorSchemeOneIsDarkAnythingElseLight) {
    const struct {
        uint scheme;
        bool hasReadOne;
        const char* expected;
    } cases[] = {{1, true, "dark"}, {0, true, "light"}, {2, true, "light"}, {1, false, "dark"}, {2, false, "light"}};
    int index = 0;
    for (const auto& c : cases) {
        portal.scheme = c.scheme;
        portal.hasReadOne = c.hasReadOne;
        // The counter gives each row a connection name of its own, client0 to client4, and a fresh
        // object that holds nothing from the row before.
        SystemAppearance appearance(bus.connect(QStringLiteral("client%1").arg(index++)));
        EXPECT_EQ(runTask(appearance.refresh()), QLatin1String(c.expected)) << c.scheme << c.hasReadOne;
        EXPECT_TRUE(appearance.hasPortal());
        EXPECT_EQ(appearance.current(), QLatin1String(c.expected));
    }
}

TEST_F(PortalBus, FollowsThePortalsChangeSignal) {
    portal.scheme = 0;
    SystemAppearance appearance(bus.connect(QStringLiteral("client")));
    EXPECT_EQ(runTask(appearance.refresh()), QStringLiteral("light"));
    // The spy starts after refresh, so the first reading is not counted among the changes.
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    // Another key of the namespace is no appearance change.
    portal.scheme = 1;
    sendSettingChanged(QStringLiteral("accent-color"));
    sendSettingChanged(QStringLiteral("color-scheme"));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("dark"));
    EXPECT_EQ(appearance.current(), QStringLiteral("dark"));
}

// The value is the reverse of enable-animations: false gives true. A desktop without the key
// counts as animating, so reduceMotion stays false.
TEST_F(PortalBus, ReduceMotionIsTheDesktopsAnimationsTurnedOff) {
    const struct {
        std::optional<bool> animations;
        bool hasReadOne;
        bool reduceMotion;
    } cases[] = {{false, true, true}, {true, true, false}, {std::nullopt, true, false}, {false, false, true}};
    int index = 0;
    for (const auto& c : cases) {
        portal.animations = c.animations;
        portal.hasReadOne = c.hasReadOne;
        SystemAppearance appearance(bus.connect(QStringLiteral("motion%1").arg(index++)));
        runTask(appearance.refresh());
        // The index was already raised above, so a failure in the first row prints 1.
        EXPECT_EQ(appearance.reduceMotion(), c.reduceMotion) << index;
    }

    portal.animations = true;
    portal.hasReadOne = true;
    SystemAppearance appearance(bus.connect(QStringLiteral("motion-signal")));
    runTask(appearance.refresh());
    QSignalSpy changed(&appearance, &SystemAppearance::reduceMotionChanged);
    sendSetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), QVariant(false));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    // The signal carries the new reduceMotion, the reverse of the false just sent.
    EXPECT_EQ(changed.first().first().toBool(), true);
    EXPECT_TRUE(appearance.reduceMotion());

    // The override hides the portal's value without replacing it: clearing it below brings back
    // true with no new refresh.
    SystemAppearance::setReduceMotionOverrideForTesting(false);
    EXPECT_FALSE(appearance.reduceMotion());
    EXPECT_FALSE(systemReduceMotion());
    SystemAppearance::setReduceMotionOverrideForTesting(std::nullopt);
    EXPECT_TRUE(appearance.reduceMotion());
}

TEST(SystemAppearanceFallback, WithoutPortalThePaletteDecides) {
    const QPalette original = QGuiApplication::palette();
    // No connection was opened under this name, so the object gets a disconnected one and finds no
    // portal.
    SystemAppearance appearance{QDBusConnection(QStringLiteral("no-bus"))};
    EXPECT_EQ(runTask(appearance.refresh()), QStringLiteral("light"));
    EXPECT_FALSE(appearance.hasPortal());
    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(appearance.current(), QStringLiteral("dark"));
    // There is no wait here: the change has to be signalled by the time setPalette has returned
    // and current has been read.
    EXPECT_EQ(changed.size(), 1);
    // The palette is shared by the application, and the next test expects light from it.
    QGuiApplication::setPalette(original);
    EXPECT_EQ(appearance.current(), QStringLiteral("light"));
}

TEST(SystemAppearanceFallback, TestOverrideWins) {
    SystemAppearance appearance{QDBusConnection(QStringLiteral("no-bus"))};
    // The override is static, so it also reaches the object constructed before it was set.
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    EXPECT_EQ(appearance.current(), QStringLiteral("dark"));
    SystemAppearance::setOverrideForTesting(std::nullopt);
    EXPECT_EQ(appearance.current(), QStringLiteral("light"));
}

#include "system_appearance_test.moc"

namespace system_appearance_test {

}  // namespace system_appearance_test
