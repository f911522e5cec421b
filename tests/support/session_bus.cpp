/*
 * Runs a dbus-daemon of its own from a generated configuration and hands out named connections to
 * it. The constructor writes the configuration into the temporary folder, starts the daemon as a
 * child process and reads the bus address from its standard output. A failure on the way returns
 * early and leaves the address empty, which is what isRunning() tests. Connection names are
 * remembered so that the destructor can drop them before it ends the daemon.
 */
#include "tests/support/session_bus.h"

#include "tests/support/event_wait.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

QByteArray configuration(const QString& socketFolder, const QStringList& serviceFolders) {
    QString services;
    for (const QString& folder : serviceFolders)
        services += QStringLiteral("  <servicedir>%1</servicedir>\n").arg(folder.toHtmlEscaped());
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside a folder path
    // is not taken for a place marker.
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=%1</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               // A service started on a busy machine may take long to take its name.
               "  <limit name=\"service_start_timeout\">120000</limit>\n%2"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n")
        .arg(socketFolder.toHtmlEscaped(), services)
        .toUtf8();
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() : PrivateSessionBus(Activation{}) {}

PrivateSessionBus::PrivateSessionBus(const Activation& activation) {
    if (!folder_.isValid()) return;
    const QString config = folder_.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(configuration(folder_.path(), activation.serviceFolders)) < 0)
        return;
    // Closing flushes the buffered text, so the daemon finds the whole configuration when it
    // starts.
    file.close();
    if (!activation.environment.isEmpty()) daemon_.setProcessEnvironment(activation.environment);
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // Without forking, the daemon stays the process that QProcess can end; the 1 is the descriptor
    // of standard output, which is read below.
    daemon_.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(kEventWaitMs)) return;
    // One deadline covers all the reads, so output arriving in pieces cannot stretch the wait.
    QDeadlineTimer printed(kEventWaitMs);
    while (!daemon_.canReadLine()) {
        if (printed.hasExpired() || !daemon_.waitForReadyRead(int(printed.remainingTime()))) return;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : std::as_const(connections_)) QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000)) {
            daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& name) {
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}
