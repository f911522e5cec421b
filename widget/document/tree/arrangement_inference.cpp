/*
 * Infers a group's layout from drawn rectangles. Usable rectangles are sorted once by left edge
 * and once by top edge, and each order is tested for neighbours that do not overlap. The order
 * that passes gives the direction, the mean gap gives the spacing, and the edge that varies least
 * gives the line-up. When neither passes, the layers are taken to overlap.
 */
#include "widget/document/tree/arrangement_inference.h"

#include "widget/document/model/drawn.h"

#include "platform/foundation/numbers.h"

#include <algorithm>
#include <cmath>

namespace document {

namespace {

using Entry = std::pair<QString, QRectF>;

QStringList idsOf(const QList<Entry>& entries) {
    QStringList ids;
    ids.reserve(entries.size());
    for (const Entry& entry : entries) ids.append(entry.first);
    return ids;
}

// Neighbours may overlap by up to 2 points.
bool inLine(const QList<Entry>& sorted, bool across) {
    // Comparing neighbours relies on the list being sorted by the same edge. With a right edge at
    // 50, the next left edge may be 48 but not 47.
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const QRectF& before = sorted[i - 1].second;
        const QRectF& after = sorted[i].second;
        if (across ? after.left() < before.right() - 2 : after.top() < before.bottom() - 2) return false;
    }
    return true;
}

double spread(const QList<Entry>& entries, double (*edge)(const QRectF&)) {
    // The list must not be empty, which the early return for fewer than two kept rectangles
    // ensures.
    double low = edge(entries.first().second);
    double high = low;
    for (const Entry& entry : entries) {
        low = std::min(low, edge(entry.second));
        high = std::max(high, edge(entry.second));
    }
    return high - low;
}

}  // namespace

InferredArrangement inferArrangement(const QList<std::pair<QString, QRectF>>& drawn) {
    QList<Entry> kept;
    for (const Entry& entry : drawn) {
        // A rectangle with one zero side is kept, so a thin line still takes part.
        const QRectF& r = entry.second;
        // A rectangle that is not made of numbers counts as not drawn.
        if (isFiniteRect(r) && (r.width() > 0 || r.height() > 0)) kept.append(entry);
    }

    if (kept.size() < 2)
        return {Arrangement{Arrange::sideBySide, 8, Fill::start, LineUp::center, std::nullopt}, idsOf(drawn)};

    QList<Entry> byX = kept;
    // The stable sort leaves layers with equal edges in the caller's order.
    std::stable_sort(byX.begin(), byX.end(),
                     [](const Entry& a, const Entry& b) { return a.second.left() < b.second.left(); });
    QList<Entry> byY = kept;
    std::stable_sort(byY.begin(), byY.end(),
                     [](const Entry& a, const Entry& b) { return a.second.top() < b.second.top(); });

    const bool row = inLine(byX, true);
    const bool column = inLine(byY, false);
    if (!row && !column)
        return {Arrangement{Arrange::overlap, 0, Fill::start, LineUp::start, std::nullopt}, idsOf(drawn)};

    bool asRow = row;
    // A diagonal arrangement passes both tests, and the longer distance between first and last
    // centres decides. With 100 across and 40 down it becomes a row; equal distances also give a
    // row.
    if (row && column)
        asRow = byX.last().second.center().x() - byX.first().second.center().x() >=
                byY.last().second.center().y() - byY.first().second.center().y();
    const QList<Entry>& order = asRow ? byX : byY;

    double gaps = 0;
    for (qsizetype i = 1; i < order.size(); ++i)
        gaps += asRow ? order[i].second.left() - order[i - 1].second.right()
                      : order[i].second.top() - order[i - 1].second.bottom();
    const double mean = gaps / double(order.size() - 1);
    // Overlaps count as negative gaps, so a mean of -1 becomes 0, while gaps of 7 and 9 give 8.
    // The finite check catches sums of huge coordinates that overflow.
    const double spacing = std::isfinite(mean) ? std::clamp(roundHalfAway(mean), 0.0, 40.0) : 0.0;

    // Across the arrangement: y for a row, x for a column.
    const double leading = asRow ? spread(order, [](const QRectF& r) { return r.top(); })
                                 : spread(order, [](const QRectF& r) { return r.left(); });
    const double middle = asRow ? spread(order, [](const QRectF& r) { return r.center().y(); })
                                : spread(order, [](const QRectF& r) { return r.center().x(); });
    const double trailing = asRow ? spread(order, [](const QRectF& r) { return r.bottom(); })
                                  : spread(order, [](const QRectF& r) { return r.right(); });
    LineUp lineUp = LineUp::start;
    double best = leading;
    // Centre wins a near tie with the leading edge, so equal-sized aligned layers, with all three
    // spreads 0, are centred. The trailing edge must win by more than half a point: spreads of 10,
    // 5 and 0 end at `LineUp::end`.
    if (middle < best - 0.5 || std::abs(middle - best) <= 0.5) {
        lineUp = LineUp::center;
        best = middle;
    }
    if (trailing < best - 0.5) lineUp = LineUp::end;

    return {Arrangement{asRow ? Arrange::sideBySide : Arrange::stacked, spacing, Fill::start, lineUp, std::nullopt},
            idsOf(order)};
}

}  // namespace document
