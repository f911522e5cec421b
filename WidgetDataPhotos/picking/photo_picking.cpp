/*
 * Picks positions out of a list's candidates according to the query's order. pick hands over to
 * the shuffled, spread or by-year routine, or takes positions from the front and moves that window
 * when the query walks. Random order gets its seed from the list's name and the start of its
 * period, and that seed fixes the whole sequence of Generator. Changing its constants, the seed
 * text or the order of draws therefore changes which photos a list shows.
 */
#include "WidgetDataPhotos/picking/photo_picking.h"

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/widget_calendar.h"

#include <QSet>
#include <cmath>
#include <limits>

namespace PhotoPicking {

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// The byYear pick of a named list reads no more candidates than these.
constexpr qint64 mostByYearCandidates = 20000;

// SplitMix64; all arithmetic wraps.
class Generator {
public:
    explicit Generator(quint64 seed) : state_(seed) {}

    quint64 next() {
        state_ += 0x9e3779b97f4a7c15ULL;
        quint64 z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Below `bound` (at least 1) without bias: the high half of a 128-bit product, drawn again
    // while the low half falls in the short first stretch.
    quint64 below(quint64 bound) {
        UInt128 product = static_cast<UInt128>(next()) * bound;
        if (static_cast<quint64>(product) < bound) {
            // 0 - bound wraps to 2^64 - bound, so this is 2^64 mod bound: 6 for a bound of 10. It
            // is always below the bound, which is why larger low halves skip the division.
            const quint64 threshold = (0 - bound) % bound;
            while (static_cast<quint64>(product) < threshold)
                product = static_cast<UInt128>(next()) * bound;
        }
        return static_cast<quint64>(product >> 64);
    }

private:
    quint64 state_;
};

qint64 truncatedSeconds(Instant date) {
    const double seconds = date.secondsSince1970;
    if (std::isnan(seconds)) return 0;
    // The literal is 2^63 as a double, the first value too large; casting it or anything beyond
    // would be undefined.
    if (seconds >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (seconds <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(seconds);
}

// The start of the period a random list keeps its pick for.
Instant shufflePeriodStart(const PhotoQuery& query, const WidgetDataContext& context, Instant hourStart) {
    // An unset shuffle counts as hour. Day and week start from the context's now, not from
    // hourStart; `never` gives a constant start, so only the name varies the seed.
    switch (query.shuffle.value_or(PhotoQuery::Shuffle::hour)) {
    case PhotoQuery::Shuffle::hour:
        return hourStart;
    case PhotoQuery::Shuffle::day:
        return context.calendar.startOfDay(context.now);
    case PhotoQuery::Shuffle::week:
        return context.calendar.startOfWeek(context.now).value_or(context.calendar.startOfDay(context.now));
    case PhotoQuery::Shuffle::never:
        break;
    }
    return Instant::fromSecondsSince1970(0);
}

QList<qint64> firstPositions(qint64 count) {
    QList<qint64> positions;
    for (qint64 position = 0; position < count; ++position) positions.append(position);
    return positions;
}

}  // namespace

quint64 seed(const QString& name, Instant periodStart) {
    return fnv1a64(name.toUtf8()) ^ static_cast<quint64>(truncatedSeconds(periodStart));
}

QList<qint64> randomIndices(qint64 k, qint64 n, quint64 seed) {
    Generator generator(seed);
    if (k < n) {
        QList<qint64> chosen;
        if (k <= 0) return chosen;
        QSet<qint64> seen;
        // Since k < n, an unseen position is always left and redrawing duplicates can end. With
        // the same seed and n, a larger k keeps the earlier picks as its beginning.
        while (chosen.size() < k) {
            const qint64 position = qint64(generator.next() % quint64(n));
            if (seen.contains(position)) continue;
            seen.insert(position);
            chosen.append(position);
        }
        return chosen;
    }
    QList<qint64> positions = firstPositions(n);
    qint64 j = 0;
    // Fisher-Yates shuffle: the positions before j are settled and j + remaining is always n, so j
    // + offset stays inside the list.
    for (qint64 remaining = n; remaining > 1; --remaining, ++j) {
        const qint64 offset = qint64(generator.below(quint64(remaining)));
        std::swap(positions[j], positions[j + offset]);
    }
    return positions;
}

QList<qint64> spread(qint64 k, qint64 n) {
    if (k >= n) return firstPositions(n);
    QList<qint64> positions;
    // For k = 3 and n = 10 this gives 1.67, 5 and 8.33, cut to 1, 5 and 8. As k < n, the steps are
    // longer than 1 and no position repeats.
    for (qint64 i = 0; i < k; ++i) positions.append(qint64(((double(i) + 0.5) * double(n)) / double(k)));
    return positions;
}

Instant periodStart(Instant date, double length) {
    // Written this way round so that a NaN length also returns the date.
    if (!(length > 0)) return date;
    // Floor keeps periods whole before 1970: with length 3600, -10 goes to -3600 and 7300 to 7200.
    return Instant::fromSecondsSince1970(std::floor(date.secondsSince1970 / length) * length);
}

Pick pick(const PhotoCandidates& candidates, const PhotoQuery& query, const QString& name,
          const WidgetDataContext& context, Instant periodStart, std::optional<qint64> countOverride) {
    const qint64 n = std::max<qint64>(candidates.count(), 0);
    const qint64 k = countOverride.value_or(query.effectiveCount());
    switch (query.order.value_or(PhotoQuery::Order::newest)) {
    case PhotoQuery::Order::random: {
        const Instant start = shufflePeriodStart(query, context, periodStart);
        return Pick{randomIndices(k, n, seed(QStringLiteral("lists.") + name, start)), std::nullopt};
    }
    case PhotoQuery::Order::spread:
        return Pick{spread(k, n), std::nullopt};
    case PhotoQuery::Order::byYear: {
        QList<std::pair<int, qint64>> dated;
        for (qint64 position = 0; position < std::min(n, mostByYearCandidates); ++position) {
            const std::optional<Instant> date = candidates.creationDate(position);
            // A date the calendar cannot name a year for counts as undated.
            const std::optional<int> year = date ? context.calendar.components(*date).year : std::nullopt;
            // Undated photos are left out, so the pick can hold fewer than k positions.
            if (year) dated.append({*year, position});
        }
        return Pick{byYear(dated, k), std::nullopt};
    }
    case PhotoQuery::Order::newest:
    case PhotoQuery::Order::oldest:
        break;
    }
    // The candidates already come in the asked order, so newest and oldest both take the front.
    const QList<qint64> first = firstPositions(std::min(k, n));
    // Returning on n == 0 also keeps the remainders below from dividing by zero.
    if (!query.walk || n == 0) return Pick{first, std::nullopt};
    const qint64 steps = PhotoQuery::Walk::steps(query.walk->every, context.now, context.calendar);
    // The product cannot overflow in 128 bits; the remainder takes its sign.
    const Int128 moved = static_cast<Int128>(query.walk->by) * steps % n;
    // With by 3 and n 10, 5 steps give start 5; -1 step gives -3, and adding n makes it 7.
    const qint64 start = qint64((moved + n) % n);
    Pick walking{{}, start};
    // The window wraps: start 8 of 10 with four photos gives 8, 9, 0, 1.
    for (qint64 position : first) walking.positions.append((start + position) % n);
    return walking;
}

}  // namespace PhotoPicking
