// Parameter defaults with their tokens resolved.
#include "WidgetDataWeb/requests/web_defaults.h"

#include "WidgetDataWeb/model/currency_flags.h"
#include "WidgetDataWeb/services/service.h"
#include "widget/document/model/json_value.h"

#include <QLocale>

namespace web::WebDefaults {

namespace {

// Goes by the locale's name, such as "de_DE". Both the "$phoneCurrency" token and the filter in
// popularCurrencies() use this one answer, so the user's own currency is left out of the popular
// ones.
QString localCurrency(const QLocale& locale) { return CurrencyFlags::localCurrencyCode(locale.name()); }

// The locale's language as two or three lower-case letters; "en" for the C locale and for none.
QString languageCode(const QLocale& locale) {
    const QLocale::Language language = locale.language();
    // Tested before the conversion because languageToCode() would turn the C locale into "C",
    // which is no language code.
    if (language == QLocale::C || language == QLocale::AnyLanguage) return QStringLiteral("en");
    const QString code = QLocale::languageToCode(language);
    return code.isEmpty() ? QStringLiteral("en") : code;
}

// No value means there is no lookup, no service, no hook or no answer for the endpoint; an empty
// array means there was an answer without items. allowedValues() depends on that difference.
std::optional<JSONValue::Array> bundledItems(const Parameter& parameter, const Service* service) {
    if (!parameter.lookup || !service || !service->hooks.bundled) return std::nullopt;
    const std::optional<JSONValue> answer = (*service->hooks.bundled)(parameter.lookup->endpointID);
    if (!answer) return std::nullopt;
    JSONValue::Array values;
    for (const LookupItem& item : parameter.lookup->items(*answer)) values.append(JSONValue(item.value));
    return values;
}

JSONValue texts(const QStringList& list) {
    JSONValue::Array elements;
    for (const QString& text : list) elements.append(JSONValue(text));
    return JSONValue(std::move(elements));
}

}  // namespace

// Order counts: popularCurrencies() takes from the front. One code may be removed and
// resolveTokens() then reads the entries 0 to 2, so at least four codes must stay here.
QStringList currencyCodes() {
    return {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("JPY"),
            QStringLiteral("CHF"), QStringLiteral("CAD"), QStringLiteral("AUD")};
}

QStringList popularCurrencies(const QLocale& locale) {
    QStringList codes = currencyCodes();
    // Removed before the cut, so five remain either way: with EUR as the local currency the result
    // is USD, GBP, JPY, CHF, CAD; with NOK it is USD, EUR, GBP, JPY, CHF.
    codes.removeAll(localCurrency(locale));
    return codes.mid(0, 5);
}

// Walks objects and arrays recursively and replaces texts that equal a token as a whole; object
// keys stay as they are. The three lookup tokens pass through unchanged, since
// resolveLookupTokens() handles them where they are a parameter's entire default.
JSONValue resolveTokens(const JSONValue& value, const QLocale& locale, const QStringList& allowed,
                        const QStringList& pairKeys) {
    if (std::optional<JSONValue::Object> members = value.objectValue()) {
        for (JSONValue& member : *members) member = resolveTokens(member, locale, allowed, pairKeys);
        return JSONValue(std::move(*members));
    }
    if (std::optional<JSONValue::Array> elements = value.arrayValue()) {
        for (JSONValue& element : *elements) element = resolveTokens(element, locale, allowed, pairKeys);
        return JSONValue(std::move(*elements));
    }
    if (value.kind() != JSONValue::Case::string) return value;
    const QString text = *value.scalarText();
    if (text == QLatin1String(phoneCurrency)) return JSONValue(localCurrency(locale));
    // The one text becomes an array, so a token standing inside an array yields a nested array
    // there.
    if (text == QLatin1String(popularCurrenciesToken)) return texts(popularCurrencies(locale));
    if (text == QLatin1String(firstPopularCurrency)) return JSONValue(popularCurrencies(locale).first());
    if (text == QLatin1String(phoneLanguage)) {
        const QString language = languageCode(locale);
        // With "en" and "de" allowed, a German locale gives "de" and a Swedish one "en", the first
        // entry. An empty list gives "en" whatever the locale.
        if (allowed.contains(language)) return JSONValue(language);
        return JSONValue(allowed.isEmpty() ? QStringLiteral("en") : allowed.first());
    }
    if (text == QLatin1String(popularPairs)) {
        // A pair needs one key for each side; any other number of keys gives an empty array.
        if (pairKeys.size() != 2) return JSONValue(JSONValue::Array{});
        const QString own = localCurrency(locale);
        const QStringList popular = popularCurrencies(locale);
        const auto pair = [&pairKeys](const QString& from, const QString& to) {
            return JSONValue(JSONValue::Object{{pairKeys.at(0), JSONValue(from)}, {pairKeys.at(1), JSONValue(to)}});
        };
        // For a EUR locale the popular codes start USD, GBP, JPY, so the pairs are EUR to USD, EUR
        // to GBP and USD to JPY.
        return JSONValue(JSONValue::Array{pair(own, popular.at(0)), pair(own, popular.at(1)), pair(popular.at(0), popular.at(2))});
    }
    return value;
}

QStringList lookupValues(const Parameter& parameter, const Service* service) {
    QStringList values;
    for (const JSONValue& value : bundledItems(parameter, service).value_or(JSONValue::Array{}))
        values.append(*value.scalarText());
    return values;
}

QStringList allowedValues(const Parameter& parameter, const Service* service) {
    if (!parameter.lookup) return {};
    const ParameterLookup& lookup = *parameter.lookup;
    // Tests whether an answer exists, not whether it has items: an empty compiled-in answer still
    // keeps `only` from being used.
    const QStringList candidates = bundledItems(parameter, service) ? lookupValues(parameter, service)
                                                                    : lookup.only.value_or(QStringList{});
    QStringList allowed;
    // Put first because resolveTokens() falls back to the first entry, and skipped below so it
    // isn't listed twice: suggested "en" with candidates de, en, fr gives en, de, fr.
    if (!lookup.suggested.isEmpty()) allowed.append(lookup.suggested.first());
    for (const QString& candidate : candidates) {
        if (lookup.suggested.isEmpty() || candidate != lookup.suggested.first()) allowed.append(candidate);
    }
    return allowed;
}

QMap<QString, JSONValue> resolveLookupTokens(const Endpoint& endpoint, const Service* service, const QLocale& locale) {
    QMap<QString, JSONValue> values;
    for (const Parameter& parameter : endpoint.parameters) {
        if (!parameter.defaultValue || parameter.defaultValue->isNull()) continue;
        const JSONValue& given = *parameter.defaultValue;
        const std::optional<QString> token = given.kind() == JSONValue::Case::string ? given.scalarText() : std::nullopt;
        // An empty lookup still stores an empty array here, while the first and last tokens below
        // leave the key out.
        if (token == QLatin1String(firstFewInLookup)) {
            values.insert(parameter.key, texts(lookupValues(parameter, service).mid(0, 3)));
        } else if (token == QLatin1String(firstInLookup) || token == QLatin1String(lastInLookup)) {
            const QStringList found = lookupValues(parameter, service);
            if (!found.isEmpty())
                values.insert(parameter.key, JSONValue(token == QLatin1String(firstInLookup) ? found.first() : found.last()));
        } else {
            values.insert(parameter.key, resolveTokens(given, locale, allowedValues(parameter, service),
                                                       {QStringLiteral("from"), QStringLiteral("to")}));
        }
    }
    // The fan-out's own parameter keys, in their order, name the two sides of a popular pair. It
    // is inserted last, so it replaces a parameter's value under the same key.
    if (endpoint.fanOut && endpoint.fanOut->defaultValue) {
        QStringList pairKeys;
        for (const Parameter& parameter : endpoint.fanOut->parameters) pairKeys.append(parameter.key);
        values.insert(endpoint.fanOut->key, resolveTokens(*endpoint.fanOut->defaultValue, locale, {}, pairKeys));
    }
    return values;
}

}  // namespace web::WebDefaults
