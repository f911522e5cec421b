/*
 * Reduces two kernel text files under the proc root, stat and meminfo, to processor tick counters
 * and a total and used memory figure. Both readers give nothing instead of a partial result when
 * the file can't be read or a needed number doesn't parse. The ticks are running totals, so a load
 * figure needs the difference between two readings.
 */
#include "platform/hoststats/processor_memory.h"

#include <QByteArrayList>
#include <algorithm>
#include <limits>

std::optional<QList<quint64>> readProcessorTicks(const HostRoots& roots) {
    const auto text = readHostFile(roots.proc, QStringLiteral("stat"));
    if (!text) return std::nullopt;
    for (const QByteArray& line : text->split('\n')) {
        const QByteArrayList words = line.simplified().split(' ');
        // The exact comparison picks the line that sums all processors; "cpu0" and its like are
        // passed over.
        if (words.isEmpty() || words.first() != "cpu") continue;
        // user nice system idle iowait irq softirq steal [guest guest_nice]
        if (words.size() < 9) return std::nullopt;
        quint64 value[8];
        for (int index = 0; index < 8; ++index) {
            bool ok = false;
            value[index] = words.at(index + 1).toULongLong(&ok);
            if (!ok) return std::nullopt;
        }
        const quint64 user = value[0], nice = value[1], system = value[2], idle = value[3];
        const quint64 iowait = value[4], irq = value[5], softirq = value[6], steal = value[7];
        // For example, "cpu 100 5 30 800 20 1 2 3" gives {100, 36, 820, 5}. Guest time is left out
        // because the kernel already counts it in user and nice.
        return QList<quint64>{user, system + irq + softirq + steal, idle + iowait, nice};
    }
    return std::nullopt;
}

namespace {

// A "Name:   1234 kB" line of meminfo in bytes.
std::optional<qint64> meminfoBytes(const QByteArray& text, const QByteArray& name) {
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(name + ':')) continue;
        const QByteArrayList words = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 amount = words.value(0).toLongLong(&ok);
        if (!ok || amount < 0) return std::nullopt;
        const bool kibibytes = words.value(1) == "kB";
        // Tested before multiplying, since signed overflow is undefined.
        if (kibibytes && amount > std::numeric_limits<qint64>::max() / 1024) return std::nullopt;
        return kibibytes ? amount * 1024 : amount;
    }
    return std::nullopt;
}

}  // namespace

std::optional<HostMemory> readHostMemory(const HostRoots& roots) {
    const auto text = readHostFile(roots.proc, QStringLiteral("meminfo"));
    if (!text) return std::nullopt;
    const auto total = meminfoBytes(*text, "MemTotal");
    const auto available = meminfoBytes(*text, "MemAvailable");
    if (!total || !available || *total <= 0) return std::nullopt;
    // More available than total gives 0 used; the check above ensures the clamp's bounds are in
    // order.
    return HostMemory{*total, std::clamp(*total - *available, qint64(0), *total)};
}
