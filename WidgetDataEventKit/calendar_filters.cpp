/*
 * Checks and applies the choice of calendars by name, and decides whether an event falls in a span
 * of time. Names and titles are compared through `calendarNameKey` on both sides, so a change to
 * that key changes the matching and the problem sentence together.
 */
#include "WidgetDataEventKit/calendar_filters.h"

#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/text.h"

#include <algorithm>

std::optional<QString> calendarsOptionProblem(const std::optional<QStringList>& calendars) {
    if (!calendars) return std::nullopt;
    const auto blank = [](const QString& name) {
        // `all_of` is true for an empty name, so "" counts as blank just like "  ".
        return std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
    };
    if (calendars->isEmpty() || std::any_of(calendars->begin(), calendars->end(), blank))
        return QStringLiteral("`calendars` needs at least one calendar name (leave it out for every calendar).");
    return std::nullopt;
}

QString calendarNameKey(const QString& name) { return foldText(name.trimmed()); }

CalendarNameFilter CalendarNameFilter::make(const std::optional<QStringList>& requested, const QStringList& titles) {
    CalendarNameFilter filter;
    if (!requested) return filter;
    QSet<QString> titleKeys;
    for (const QString& title : titles) titleKeys.insert(calendarNameKey(title));
    QSet<QString> keys;
    QStringList missing;
    for (const QString& name : *requested) {
        const QString key = calendarNameKey(name);
        keys.insert(key);
        if (!titleKeys.contains(key)) missing.append(QStringLiteral("\u201C") + name + QStringLiteral("\u201D"));
    }
    // Unknown names stay in the set, so a request for one right and one wrong name still admits
    // the right calendar while `problem` reports the other.
    filter.keys = std::move(keys);
    if (!missing.isEmpty()) {
        QStringList known;
        // Only exact repeats are dropped here: "Work" and "work" are both listed, though they
        // share a key.
        for (const QString& title : titles)
            if (!known.contains(title)) known.append(title);
        std::sort(known.begin(), known.end(), codePointLess);
        filter.problem = QStringLiteral("no calendar called ") + missing.join(QStringLiteral(", ")) +
                         QStringLiteral(". Calendars: ") + known.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    return filter;
}

bool CalendarNameFilter::admits(const CalendarEvent& event) const {
    return !keys || keys->contains(calendarNameKey(event.calendar));
}

bool overlapsMilliseconds(const CalendarEvent& event, double from, double to) {
    if (!(event.start < to)) return false;
    // With `from` at 100, an event 50 to 100 is out, because ends are exclusive, but an event 100
    // to 100 is in.
    return event.end > from || (event.end == event.start && event.start >= from);
}
