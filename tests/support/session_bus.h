// A private D-Bus session bus for one test: its own dbus-daemon with a private configuration
// (a socket in a temporary folder), ended when the fixture goes away. Tests never touch the
// user's bus. By default nothing is activated; with Activation, the daemon activates the
// services of the given folders and runs them with the given environment (activated services
// inherit the daemon's environment, not the test's).
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivateSessionBus {
public:
    struct Activation {
        QStringList serviceFolders;
        QProcessEnvironment environment;
    };

    PrivateSessionBus();
    explicit PrivateSessionBus(const Activation& activation);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Whether the daemon runs and printed its address.
    bool isRunning() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    // A new connection to the bus under a name unique in this process.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};
