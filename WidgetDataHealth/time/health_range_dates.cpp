// The day dates and labels of health ranges: a day text as the start of that day, and the names
// of periods and spans in the context's locale, calendar and time zone.
#include "WidgetDataHealth/requests/health_range.h"

#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/locale_text.h"

#include <QList>
#include <limits>

namespace {

// Skeletons of the labels.
const QString oneDay = QStringLiteral("yMMMd");
const QString wholeMonth = QStringLiteral("yMMMM");
const QString yearAlone = QStringLiteral("y");
const QString timedSpan = QStringLiteral("MMMdjm");

// A decimal integer: an optional "+" and ASCII digits, within the range of int.
std::optional<int> decimalInteger(QStringView text) {
    if (text.startsWith(QLatin1Char('+'))) text = text.mid(1);
    if (text.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return int(value);
}

}  // namespace

std::optional<Instant> HealthRange::dayDate(const QString& text, const WidgetDataContext& context) {
    QList<int> numbers;
    for (const QStringView piece : QStringView(text).split(QLatin1Char('-'), Qt::SkipEmptyParts))
        if (const std::optional<int> number = decimalInteger(piece)) numbers.append(*number);
    if (numbers.size() != 3) return std::nullopt;
    DateComponents day;
    day.year = numbers.at(0);
    day.month = numbers.at(1);
    day.day = numbers.at(2);
    return context.calendar.date(day);
}

QString HealthRange::periodLabel(Instant start, HealthPeriod period, const WidgetDataContext& context) {
    const auto text = [&](const QString& skeleton) {
        return localizedDateText(start, skeleton, context.calendar, context.locale);
    };
    switch (period) {
    case HealthPeriod::day: return text(oneDay);
    case HealthPeriod::week: return QStringLiteral("Week of ") + text(oneDay);
    case HealthPeriod::month: return text(wholeMonth);
    case HealthPeriod::quarter: {
        const int month = context.calendar.components(start).month.value_or(1);
        return QLatin1Char('Q') + QString::number((month - 1) / 3 + 1) + QLatin1Char(' ') + text(yearAlone);
    }
    case HealthPeriod::year: return text(yearAlone);
    }
    return {};
}

QString HealthRange::spanLabel(Instant start, Instant end, bool timed, const WidgetDataContext& context) {
    // A range of whole days ends at the next midnight; its label shows the last day it holds.
    const Instant upper = timed ? end : std::max(end.addingSeconds(-1), start);
    return localizedDateIntervalText(start, std::max(upper, start), timed ? timedSpan : oneDay, context.calendar,
                                     context.locale);
}
