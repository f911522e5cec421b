/*
 * Condenses the thermal zones under the sys root into one of four words. Each zone's temperature
 * is compared with that zone's own trip points, and a single level kept across the zones rises to
 * the worst trip reached, then picks the word.
 */
#include "platform/hoststats/thermal_state.h"

#include <QDir>

namespace {

std::optional<qint64> thermalNumber(const QString& root, const QString& relativePath) {
    const auto bytes = readHostFile(root, relativePath);
    if (!bytes) return std::nullopt;
    bool ok = false;
    const qint64 value = bytes->trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The result is an index into the word table of readThermalWord, so it must stay within 0 to 3.
// Other types give 0, which never raises the level.
int tripLevel(const QByteArray& type) {
    if (type == "passive") return 1;
    if (type == "hot") return 2;
    if (type == "critical") return 3;
    return 0;
}

}  // namespace

QString readThermalWord(const HostRoots& roots) {
    const QString classFolder = QStringLiteral("class/thermal");
    const QDir thermal(roots.sys + QLatin1Char('/') + classFolder);
    int level = 0;
    const QStringList zones = thermal.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& zone : zones) {
        const QString zonePath = classFolder + QLatin1Char('/') + zone;
        const auto temperature = thermalNumber(roots.sys, zonePath + QStringLiteral("/temp"));
        if (!temperature) continue;
        for (int trip = 0;; ++trip) {
            const QString prefix = zonePath + QStringLiteral("/trip_point_%1_").arg(trip);
            const auto type = readHostFile(roots.sys, prefix + QStringLiteral("type"));
            // Trips are numbered from 0, and the first missing type file ends the zone. An
            // unreadable limit skips just that trip.
            if (!type) break;
            const auto limit = thermalNumber(roots.sys, prefix + QStringLiteral("temp"));
            // A trip at 0 or below is unset on many firmwares.
            if (limit && *limit > 0 && *temperature >= *limit) level = std::max(level, tripLevel(type->trimmed()));
        }
    }
    static const char* const words[] = {"nominal", "fair", "serious", "critical"};
    return QString::fromLatin1(words[level]);
}
