/*
 * Asks the power profiles service over D-Bus whether the active profile is "power-saver", and
 * turns the service's property signals into one Qt signal. One table of two services drives both
 * halves: the reader tries them in order and stops at the first usable reply, while the watcher
 * subscribes to both. The emitted signal carries no value, so a listener has to read again to
 * learn the new state.
 */
#include "platform/hoststats/power_profile.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <iterator>

namespace {

struct PowerProfilesService {
    const char* name;
    const char* path;
};

// The service under its current name first, then under its older one.
constexpr PowerProfilesService powerProfilesServices[] = {
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
};

const QString activeProfileProperty = QStringLiteral("ActiveProfile");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

QCoro::Task<bool> readPowerSaver(QDBusConnection bus) {
    if (!bus.isConnected()) co_return false;
    // Each call is awaited before the next starts, so the second service is asked only after an
    // error or an empty reply from the first.
    for (std::size_t index = 0; index < std::size(powerProfilesServices); ++index) {
        const QString name = QString::fromLatin1(powerProfilesServices[index].name);
        const QString path = QString::fromLatin1(powerProfilesServices[index].path);
        QDBusMessage call = QDBusMessage::createMethodCall(name, path,
                                                           propertiesInterface, QStringLiteral("Get"));
        // The bus name doubles as the interface name that Get expects as its first argument.
        call << name << activeProfileProperty;
        const QDBusPendingCall pending = bus.asyncCall(call);
        const QDBusMessage reply = co_await pending;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) continue;
        QVariant value = reply.arguments().first();
        // Get wraps its result in a D-Bus variant; left wrapped, the value would convert to an
        // empty text and never match.
        if (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
        co_return value.toString() == QLatin1String("power-saver");
    }
    co_return false;
}

PowerProfileWatcher::PowerProfileWatcher(QDBusConnection bus, QObject* parent) : QObject(parent) {
    for (const PowerProfilesService& service : powerProfilesServices)
        bus.connect(QString::fromLatin1(service.name), QString::fromLatin1(service.path), propertiesInterface,
                    QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void PowerProfileWatcher::propertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                            const QStringList& invalidated) {
    bool known = false;
    for (const PowerProfilesService& service : powerProfilesServices)
        known = known || interfaceName == QLatin1String(service.name);
    // A service may send the new value or only list the property as invalidated; both count as a
    // change.
    if (known && (changed.contains(activeProfileProperty) || invalidated.contains(activeProfileProperty)))
        Q_EMIT activeProfileChanged();
}
