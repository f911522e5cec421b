/*
 * Shares out a row's width among pills by pure arithmetic on their ideal widths.
 */
#include "widget/traykit/controls/pill_row.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace traykit {

QList<double> pillRowWidths(std::optional<double> offered, double spacing, const QList<double>& ideals) {
    const qsizetype n = ideals.size();
    if (!offered || n == 0) return ideals;
    // An offer smaller than the gaps counts as no room, so widths never turn negative.
    const double room = std::max(0.0, *offered - spacing * double(n - 1));
    const double total = std::accumulate(ideals.begin(), ideals.end(), 0.0);
    QList<double> widths;
    widths.reserve(n);
    if (room <= total) {
        // Ideals of 60 and 40 in a room of 50 become 30 and 20. The lower bound of 1 avoids
        // dividing by zero.
        for (double ideal : ideals) widths << ideal * room / std::max(1.0, total);
        return widths;
    }
    double share = room / double(n);
    // With room 300 and ideals 200, 40 and 20, the share starts at 100; setting the 200 aside
    // leaves 50 each, and the next round confirms it.
    for (qsizetype round = 0; round < n; ++round) {
        double wideSum = 0;
        qsizetype wideCount = 0;
        for (double ideal : ideals)
            if (ideal > share) {
                wideSum += ideal;
                ++wideCount;
            }
        const double next = (room - wideSum) / std::max(1.0, double(n - wideCount));
        if (std::abs(next - share) < 0.5) break;
        share = next;
    }
    for (double ideal : ideals) widths << std::max(ideal, share);
    return widths;
}

double pillRowWidth(const QList<double>& widths, double spacing) {
    return std::accumulate(widths.begin(), widths.end(), 0.0) + spacing * double(std::max<qsizetype>(0, widths.size() - 1));
}

}  // namespace traykit
