// The exchange-rate service's invented answers: sample rates, records, series and the hook.
#include "WidgetDataWeb/services/builtin/frankfurter.h"

#include "WidgetDataWeb/values/relative_date.h"
#include "WidgetDataWeb/values/value_path.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/widget_calendar.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace web::frankfurter {

namespace {

// Answers the exchange-rate endpoints from compiled-in tables, without a request. sample() picks
// the answer by endpoint id and fills gaps in the request with defaults; sampleRate derives a rate
// from two dollar rates, sampleRow wraps it for one day, and sampleSeries bends it into a history.
// Nothing is random, so the same request gives the same figures on the same day. This format both
// reads and writes days, which keeps the two in step.
const QString dayFormat = QStringLiteral("yyyy-MM-dd");

// The limits a live request is held to: the quotes' maximum counts and the fan-out's limit.
constexpr qsizetype mostQuotesToday = 30;
constexpr qsizetype mostQuotesInHistory = 6;
constexpr qsizetype mostPairs = 10;

// x to five significant digits, the exponent read from `scale`.
double roundedFive(double x, double scale) {
    // The power of ten that leaves five digits before the point: for 156.784 the exponent is 2, m
    // is 100, and 15678.4 rounds to 15678, giving 156.78. `scale` must be above zero, or the
    // logarithm has no finite value.
    const double m = std::pow(10.0, 4.0 - std::floor(std::log10(scale)));
    return roundHalfAway(x * m) / m;
}

std::optional<QString> scalarText(const QMap<QString, JSONValue>& values, const QString& key) {
    const auto found = values.constFind(key);
    // A missing key and a value without scalar text look the same to the caller, so both lead to
    // its default.
    return found == values.cend() ? std::nullopt : found->scalarText();
}

// The scalar texts of an array's elements, at most `most`; none for any other value.
QStringList quoteTexts(const JSONValue& value, qsizetype most) {
    QStringList texts;
    for (const JSONValue& element : value.arrayValue().value_or(JSONValue::Array{})) {
        // The limit counts texts kept, not elements seen, so an element without scalar text takes
        // no place. Duplicates stay.
        if (texts.size() == most) break;
        if (std::optional<QString> text = element.scalarText()) texts.append(std::move(*text));
    }
    return texts;
}

// Days of a history: 30, or from the day "from" names up to now, 2 to 1900.
qint64 historyDays(const QMap<QString, JSONValue>& values, Instant now, const WidgetCalendar& calendar) {
    const std::optional<QString> from = scalarText(values, QStringLiteral("from"));
    if (!from) return 30;
    // The text may name a day relative to `now`; one that gives no valid day falls back to 30 just
    // as a missing one does.
    const std::optional<QString> resolved = RelativeDate::resolve(*from, now, calendar);
    const QDate day = resolved ? QDate::fromString(*resolved, dayFormat) : QDate();
    if (!day.isValid()) return 30;
    // Midnight is taken in the calendar's zone, the same zone in which sample() works out today.
    const double start = QDateTime(day, QTime(0, 0), calendar.timeZone()).toSecsSinceEpoch();
    // A start nine days back, seen at noon, is 9.5 days and truncates to 9; the 1 added below
    // counts today too, which makes 10.
    const double days = std::trunc((now.secondsSince1970 - start) / 86400.0);
    // The bounds are tested on the double, so the cast below only sees a small number. A day in
    // the future falls through to 2.
    if (days + 1 > 1899) return 1900;
    if (days + 1 >= 3) return qint64(days) + 1;
    return 2;
}

}  // namespace

const JSONValue& currencies() {
    static const JSONValue answer = [] {
        JSONValue::Array list;
        // Fields are taken by position, so a row with fewer than six texts would be read past its
        // end.
        for (const QStringList& row : currencyRows())
            list.append(JSONValue::object({{"iso_code", row[0]},
                                           {"iso_numeric", row[1]},
                                           {"name", row[2]},
                                           {"symbol", row[3]},
                                           {"start_date", row[4]},
                                           {"end_date", row[5]}}));
        return JSONValue(std::move(list));
    }();
    return answer;
}

// `x` must be above zero, since it also sets the scale; sampleRate checks this before calling.
double fiveSignificant(double x) { return roundedFive(x, x); }

double sampleRate(const QString& from, const QString& to) {
    const QMap<QString, double>& rates = sampleRates();
    double t = rates.value(to.toUpper(), 1.0);
    const auto base = rates.constFind(from.toUpper());
    // Both table values are per dollar, so dividing them cancels the dollar: at 0.8 for the base
    // and 160 for the quote, one unit of the base buys 200.
    if (base != rates.cend()) t /= *base;
    // A result that is not positive has no usable logarithm and is answered as 1.
    return t > 0 ? fiveSignificant(t) : 1.0;
}

JSONValue sampleRow(const QString& from, const QString& to, const QString& day) {
    return JSONValue::object(
        {{"date", day}, {"base", from.toUpper()}, {"quote", to.toUpper()}, {"rate", sampleRate(from, to)}});
}

JSONValue sampleSeries(const QString& base, const QStringList& quotes, qint64 days, const QString& lastDay,
                       qint64 step) {
    QDate last = QDate::fromString(lastDay, dayFormat);
    // A fixed day stands in for an unreadable one, so the series still has valid dates.
    if (!last.isValid()) last = QDate(2026, 10, 16);
    // A step of zero or less becomes 1; otherwise the loop below would not end.
    const qint64 stride = step >= 2 ? step : 1;
    JSONValue::Array records;
    // `w` is the number of days before the last one. With 30 days and a step of 7 it takes 29, 22,
    // 15, 8 and 1, so the newest record can be dated before the last day. Zero days or fewer give
    // an empty list.
    for (qint64 w = days - 1; w >= 0; w -= stride) {
        const QString day = last.addDays(-w).toString(dayFormat);
        for (qsizetype i = 0; i < quotes.size(); ++i) {
            const double wd = double(w);
            // Two waves and a slow drift that lowers older rates. The quote's index shifts the
            // waves, so that quotes do not move together. For the first quote on the last day the
            // factor is exactly 1, which matches the rate sampleRow gives.
            const double factor = 1 + 0.012 * std::sin((wd + 5.0 * double(i)) / 4.3) - 0.0004 * wd +
                                  0.003 * std::sin((7.0 * wd + double(i)) / 1.7);
            const double v = sampleRate(base, quotes[i]) * factor;
            // Far enough back the drift could take the value to zero or below. The floor applies
            // to the scale only, keeping the logarithm defined, and does not raise the rate
            // itself.
            records.append(JSONValue::object({{"date", day},
                                              {"base", base.toUpper()},
                                              {"quote", quotes[i].toUpper()},
                                              {"rate", roundedFive(v, std::max(v, 0.000000001))}}));
        }
    }
    return JSONValue(std::move(records));
}

std::optional<JSONValue> sample(const QString& endpointID, const QMap<QString, JSONValue>& values, Instant now) {
    const WidgetCalendar calendar = WidgetCalendar::current();
    // Today is the day in the calendar's zone, which near midnight can differ from the UTC day.
    const QString today = now.toDateTime().toTimeZone(calendar.timeZone()).date().toString(dayFormat);
    const QString base = scalarText(values, QStringLiteral("base"))
                             .or_else([&] { return scalarText(values, QStringLiteral("from")); })
                             .value_or(QStringLiteral("USD"));
    const JSONValue quotesValue = values.value(QStringLiteral("quotes"));

    if (endpointID == QLatin1String("rates")) {
        QStringList quotes = quoteTexts(quotesValue, mostQuotesToday);
        // The defaults also apply when a list was given but none of its elements had scalar text.
        if (quotes.isEmpty()) quotes = {QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("JPY")};
        JSONValue::Array rows;
        for (const QString& quote : std::as_const(quotes)) rows.append(sampleRow(base, quote, today));
        return JSONValue(std::move(rows));
    }
    if (endpointID == QLatin1String("pairs")) {
        // Parsed once and dereferenced unchecked, so these texts must remain valid paths.
        static const ValuePath from = *ValuePath::parse(u"from");
        static const ValuePath to = *ValuePath::parse(u"to");
        JSONValue::Array rows;
        const JSONValue::Array pairs = values.value(QStringLiteral("pairs")).arrayValue().value_or(JSONValue::Array{});
        // The limit is applied before the pairs are checked, so an incomplete pair takes up a
        // place: of twelve pairs with one bad among the first ten, nine rows come out.
        for (const JSONValue& pair : pairs.first(std::min(pairs.size(), mostPairs))) {
            const std::optional<JSONValue> fromValue = from.resolve(pair);
            const std::optional<JSONValue> toValue = to.resolve(pair);
            const std::optional<QString> fromText = fromValue ? fromValue->scalarText() : std::nullopt;
            const std::optional<QString> toText = toValue ? toValue->scalarText() : std::nullopt;
            if (fromText && toText) rows.append(sampleRow(*fromText, *toText, today));
        }
        return JSONValue(std::move(rows));
    }
    if (endpointID == QLatin1String("rate")) {
        // Reads "from" directly instead of using `base`, so a "base" in the request has no effect
        // on this endpoint.
        return sampleRow(scalarText(values, QStringLiteral("from")).value_or(QStringLiteral("USD")),
                         scalarText(values, QStringLiteral("to")).value_or(QStringLiteral("EUR")), today);
    }
    if (endpointID == QLatin1String("history")) {
        const std::optional<QString> group = scalarText(values, QStringLiteral("group"));
        // A month counts as 30 days flat. A missing or unknown group compares unequal to both
        // words and gives a record a day.
        const qint64 step = group == QLatin1String("month") ? 30 : group == QLatin1String("week") ? 7 : 1;
        QStringList quotes = quoteTexts(quotesValue, mostQuotesInHistory);
        if (quotes.isEmpty()) quotes = {QStringLiteral("EUR")};
        return sampleSeries(base, quotes, historyDays(values, now, calendar), today, step);
    }
    // None tells the caller that there is no sample for this endpoint; "currencies" is one such,
    // answered by bundled() instead.
    return std::nullopt;
}

std::optional<JSONValue> bundled(const QString& endpointID) {
    if (endpointID == QLatin1String("currencies")) return currencies();
    return std::nullopt;
}

}  // namespace web::frankfurter
