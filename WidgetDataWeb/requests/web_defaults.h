// The starting values of a web request: an endpoint's defaults with their tokens replaced by
// what only the user's computer knows (its currency and language, popular currencies and pairs)
// or by entries of a parameter's compiled-in lookup answer. Works offline and stores nothing.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class JSONValue;
class QLocale;

namespace web {

struct Endpoint;
struct Parameter;
struct Service;

namespace WebDefaults {

inline constexpr auto phoneCurrency = "$phoneCurrency";
inline constexpr auto popularCurrenciesToken = "$popularCurrencies";
inline constexpr auto firstPopularCurrency = "$firstPopularCurrency";
inline constexpr auto popularPairs = "$popularPairs";
inline constexpr auto phoneLanguage = "$phoneLanguage";
inline constexpr auto firstInLookup = "$firstInLookup";
inline constexpr auto lastInLookup = "$lastInLookup";
inline constexpr auto firstFewInLookup = "$firstFewInLookup";

// The candidate popular currencies, in order.
QStringList currencyCodes();

// Parameter key to starting value: each parameter's non-null default, then the fan-out's default
// (null included) under the fan-out's key. `service` may be null.
QMap<QString, JSONValue> resolveLookupTokens(const Endpoint& endpoint, const Service* service, const QLocale& locale);
// The value with every token text replaced where it stands.
JSONValue resolveTokens(const JSONValue& value, const QLocale& locale, const QStringList& allowed,
                        const QStringList& pairKeys);
// The candidates without the locale's currency, the first five.
QStringList popularCurrencies(const QLocale& locale);
// The values of the parameter's compiled-in lookup answer, in order; none without one.
QStringList lookupValues(const Parameter& parameter, const Service* service);
// The values a language token may choose from: the first suggested value, then the others.
QStringList allowedValues(const Parameter& parameter, const Service* service);

}  // namespace WebDefaults

}  // namespace web
