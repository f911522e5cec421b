// Low Power Mode on this computer: the power profiles service's active profile on the system
// bus, and a watcher for its changes.
#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Whether the active profile is "power-saver": asks net.hadess.PowerProfiles, else
// org.freedesktop.UPower.PowerProfiles. False when neither answers.
QCoro::Task<bool> readPowerSaver(QDBusConnection bus = QDBusConnection::systemBus());

// Announces every change of ActiveProfile that either service signals.
class PowerProfileWatcher : public QObject {
    Q_OBJECT
public:
    explicit PowerProfileWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

Q_SIGNALS:
    void activeProfileChanged();

private Q_SLOTS:
    void propertiesChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList& invalidated);
};
