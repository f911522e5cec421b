// The exchange-rate service: today's rates, pairs, one rate, a rate's history and the currency
// list, with the compiled-in currency list and invented sample rates.
#pragma once

#include "platform/foundation/instant.h"
#include "widget/document/model/json_value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace web {
struct BuiltInAddresses;
struct Service;
}  // namespace web

namespace web::frankfurter {

// The service on the hosts of `addresses`.
Service service(const BuiltInAddresses& addresses);
// The service of this build's addresses, made once.
const Service& service();

// 165 rows in code order: code, numeric code, name, symbol, first day, latest day.
const QList<QStringList>& currencyRows();
// The rows as the "currencies" endpoint answers them.
const JSONValue& currencies();
// Units of each currency one US dollar buys.
const QMap<QString, double>& sampleRates();

// x rounded to five significant digits, halves away from zero.
double fiveSignificant(double x);
// One unit of `from` in `to`; a base the table lacks counts as the US dollar, a quote it lacks
// as 1.
double sampleRate(const QString& from, const QString& to);
// {"date", "base", "quote", "rate"} with the codes upper-cased.
JSONValue sampleRow(const QString& from, const QString& to, const QString& day);
// A record per `step` days and quote, oldest first, over `days` days ending on `lastDay`.
JSONValue sampleSeries(const QString& base, const QStringList& quotes, qint64 days, const QString& lastDay,
                       qint64 step);
// The `sample` hook: "rates", "pairs", "rate" and "history" from the request's values.
std::optional<JSONValue> sample(const QString& endpointID, const QMap<QString, JSONValue>& values, Instant now);
// The `bundled` hook: the currency list for "currencies".
std::optional<JSONValue> bundled(const QString& endpointID);

}  // namespace web::frankfurter
