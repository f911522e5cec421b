/*
 * Describes the internet connection from two independent sources. One is Qt's network information
 * backend, whose reachability, transport and metering are mapped to a path, after a wait if the
 * backend has no answer yet. The other is the kernel's route tables and the resolver
 * configuration, parsed as text for a default route and a nameserver. The routing part needs
 * neither an application object nor a backend.
 */
#include "platform/hoststats/network_path.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QNetworkInformation>
#include <QPointer>
#include <QThread>

namespace {

// Masks for the flags column, which both route tables print in hexadecimal.
constexpr quint32 routeUp = 0x0001;
constexpr quint32 routeReject = 0x0200;

// The loaded backend, or none. Loading has to happen on the application's thread.
QNetworkInformation* networkInformation() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return nullptr;
    // Off the application's thread, a backend loaded earlier can be used, but none is loaded; the
    // result is null until then.
    if (QThread::currentThread() != application->thread()) return QNetworkInformation::instance();
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    return QNetworkInformation::instance();
}

bool hasDefaultIPv4Route(const QByteArray& table) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    const QByteArrayList lines = table.split('\n');
    // Starts at 1 to skip the heading line.
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArrayList columns = lines.at(index).simplified().split(' ');
        if (columns.size() < 8) continue;
        bool ok = false;
        const quint32 flags = columns.at(3).toUInt(&ok, 16);
        // A default route has an all-zero destination and mask. Flags "0003" pass, since the up
        // bit is set and the reject bit is not; "0201" is up but rejects its traffic, so it does
        // not count.
        if (ok && columns.at(1) == "00000000" && columns.at(7) == "00000000" && (flags & routeUp) &&
            !(flags & routeReject))
            return true;
    }
    return false;
}

// This table has no heading, so reading starts at the first line. The empty piece after the last
// line break has too few columns and is skipped.
bool hasDefaultIPv6Route(const QByteArray& table) {
    // destination prefix source prefix next-hop metric refcount use flags device
    for (const QByteArray& line : table.split('\n')) {
        const QByteArrayList columns = line.simplified().split(' ');
        if (columns.size() < 10) continue;
        bool ok = false;
        const quint32 flags = columns.at(8).toUInt(&ok, 16);
        // The destination is 32 hexadecimal digits, and prefix length "00" makes it the default.
        // Routes on lo are left out because they do not lead off the machine.
        if (ok && columns.at(0) == QByteArray(32, '0') && columns.at(1) == "00" && (flags & routeUp) &&
            !(flags & routeReject) && columns.at(9) != "lo")
            return true;
    }
    return false;
}

bool namesNameserver(const QByteArray& resolvConf) {
    for (const QByteArray& line : resolvConf.split('\n')) {
        const QByteArrayList words = line.simplified().split(' ');
        // The keyword must be the first word and have a value after it, so a line beginning "#
        // nameserver" does not count.
        if (words.size() >= 2 && words.first() == "nameserver") return true;
    }
    return false;
}

}  // namespace

HostNetworkPath networkPathFrom(QNetworkInformation::Reachability reachability,
                                QNetworkInformation::TransportMedium transport, bool metered) {
    HostNetworkPath path;
    // Just Online counts; Local, Site, Disconnected and Unknown all give connected = false.
    path.connected = reachability == QNetworkInformation::Reachability::Online;
    path.expensive = metered;
    // Without a connection the transport is ignored, while expensive keeps the metered flag.
    if (!path.connected) {
        path.type = QStringLiteral("none");
        return path;
    }
    switch (transport) {
    case QNetworkInformation::TransportMedium::WiFi:
        path.type = QStringLiteral("wifi");
        break;
    case QNetworkInformation::TransportMedium::Cellular:
        path.type = QStringLiteral("cellular");
        break;
    case QNetworkInformation::TransportMedium::Ethernet:
        path.type = QStringLiteral("wired");
        break;
    default:
        path.type = QStringLiteral("other");
    }
    return path;
}

QCoro::Task<std::optional<HostNetworkPath>> readNetworkPath(std::chrono::milliseconds timeout) {
    // A QPointer turns null if the backend is destroyed while the coroutine is suspended, which
    // the test after the wait relies on.
    QPointer<QNetworkInformation> information = networkInformation();
    if (!information) co_return std::nullopt;
    if (information->reachability() == QNetworkInformation::Reachability::Unknown) {
        // The signal is awaited on the backend's own thread only; elsewhere it cannot be.
        if (information->thread() != QThread::currentThread()) co_return std::nullopt;
        co_await qCoro(information.data(), &QNetworkInformation::reachabilityChanged, timeout);
        // The state is read again instead of using the signal's outcome, so a timeout and a change
        // that is still Unknown both end as none.
        if (!information || information->reachability() == QNetworkInformation::Reachability::Unknown)
            co_return std::nullopt;
    }
    co_return networkPathFrom(information->reachability(), information->transportMedium(), information->isMetered());
}

HostRouting readHostRouting(const HostRoots& roots) {
    HostRouting routing;
    // A file that cannot be read leaves its flag false, so the result does not tell a missing
    // table from one without a default route.
    if (const auto table = readHostFile(roots.proc, QStringLiteral("net/route"))) routing.ipv4 = hasDefaultIPv4Route(*table);
    if (const auto table = readHostFile(roots.proc, QStringLiteral("net/ipv6_route")))
        routing.ipv6 = hasDefaultIPv6Route(*table);
    if (const auto conf = readHostFile(roots.etc, QStringLiteral("resolv.conf"))) routing.dns = namesNameserver(*conf);
    return routing;
}
