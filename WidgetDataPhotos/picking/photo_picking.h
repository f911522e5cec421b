// Which of a list's candidate photos it shows, and in which order: newest, oldest, at random per
// shuffle period, spread over the sequence, one year at a time, or as a window that walks along.
// Every pick is a pure function of its inputs (no random source of the system), so every process
// picks the same positions within one period.
#pragma once

#include "platform/foundation/instant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

struct PhotoQuery;
struct WidgetDataContext;

// The candidates of a list, ordered (newest first, or oldest first for `oldest`): how many, and
// the creation date at each position when the photo has one. The candidate fetch and the tests
// give their own.
class PhotoCandidates {
public:
    virtual ~PhotoCandidates() = default;
    virtual qint64 count() const = 0;
    virtual std::optional<Instant> creationDate(qint64 position) const = 0;
};

namespace PhotoPicking {

// The chosen positions in the list's order, and the window's start for a walking list.
struct Pick {
    QList<qint64> positions;
    std::optional<qint64> start;
    friend bool operator==(const Pick&, const Pick&) = default;
};

// 64-bit FNV-1a of the name's UTF-8, XOR the period start's whole seconds since 1970 (toward
// zero; saturated beyond 64 bits, 0 for NaN) as their two's-complement pattern.
quint64 seed(const QString& name, Instant periodStart);

// k different positions out of n in the order drawn (k < n), or all n shuffled (k >= n).
QList<qint64> randomIndices(qint64 k, qint64 n, quint64 seed);

// k positions out of n, each in the middle of its 1/k share, ascending; all n when k >= n.
QList<qint64> spread(qint64 k, qint64 n);

// Up to k items, one year at a time: round j takes the j-th item of every year, highest year
// first; within a year the given order holds.
template <typename T>
QList<T> byYear(const QList<std::pair<int, T>>& items, qint64 k) {
    QList<T> taken;
    if (k < 1) return taken;
    QHash<int, QList<T>> groups;
    QList<int> years;
    for (const auto& [year, item] : items) {
        auto group = groups.find(year);
        if (group == groups.end()) {
            years.append(year);
            group = groups.insert(year, {});
        }
        group->append(item);
    }
    std::sort(years.begin(), years.end(), std::greater<>());
    for (qsizetype round = 0; taken.size() < k; ++round) {
        bool more = false;
        for (int year : years) {
            const QList<T>& group = groups[year];
            if (round < group.size() && taken.size() < k) taken.append(group[round]);
            more = more || round + 1 < group.size();
        }
        if (!more) break;
    }
    return taken;
}

// The date whose seconds since 1970 are floor(seconds / length) x length; the date itself when
// the length is not positive.
Instant periodStart(Instant date, double length);

// The named list's pick over its candidates. `periodStart` is the start of the configuration's
// shuffle period, which the callers compute once per load; `countOverride` replaces the list's
// count.
Pick pick(const PhotoCandidates& candidates, const PhotoQuery& query, const QString& name,
          const WidgetDataContext& context, Instant periodStart, std::optional<qint64> countOverride = std::nullopt);

}  // namespace PhotoPicking
