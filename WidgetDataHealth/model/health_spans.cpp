/*
 * Sorts the spans by start and grows one current span until a gap closes it: 0-10, 5-20 and 30-40
 * give 20 + 10 = 30 seconds.
 */
#include "WidgetDataHealth/model/health_spans.h"

#include <algorithm>

double coveredSeconds(QList<DateInterval> spans) {
    if (spans.isEmpty()) return 0;
    std::stable_sort(spans.begin(), spans.end(),
                     [](const DateInterval& a, const DateInterval& b) { return a.start < b.start; });
    DateInterval current = spans.first();
    double total = 0;
    for (qsizetype index = 1; index < spans.size(); ++index) {
        const DateInterval& next = spans.at(index);
        if (next.start <= current.end) {
            // A span nested in the current one ends earlier and must not shorten it.
            current.end = std::max(current.end, next.end);
        } else {
            total += current.end.secondsSince(current.start);
            current = next;
        }
    }
    return total + current.end.secondsSince(current.start);
}
