/*
 * Checks how default parameter values are worked out for a locale. Small helpers build parameters,
 * lookups and a service with compiled-in answers, and the tests climb from the currency list
 * through single tokens and allowed values to whole endpoints. Each level rests on the one before:
 * pairs come from the popular currencies, and the language token depends on the allowed values.
 * Expected results are written as JSON text and compared as parsed values.
 */
#include "WidgetDataWeb/requests/web_defaults.h"

#include "WidgetDataWeb/services/service.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace web_defaults_test {

namespace WebDefaults = web::WebDefaults;
using web::Parameter;
using web::Service;

namespace {

// The parse result is dereferenced at once, so the text must be valid JSON; a plain string needs
// its own quotes inside the raw literal.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

const QLocale us(QStringLiteral("en_US"));
const QLocale germany(QStringLiteral("de_DE"));
const QLocale india(QStringLiteral("en_IN"));
const QLocale c = QLocale::c();

// Splitting an empty text would give one empty entry, so empty lists are written as {} and not as
// codes("").
QStringList codes(const char* spaced) { return QString::fromUtf8(spaced).split(QLatin1Char(' ')); }

// Leaving out `only` means no such list exists, which is not the same as an empty list.
web::ParameterLookup lookup(QStringList suggested, std::optional<QStringList> only = std::nullopt) {
    web::ParameterLookup made;
    // Every lookup made here points at the endpoint bundledService() answers; tests that want
    // another answer overwrite the ID afterwards.
    made.endpointID = QStringLiteral("languages");
    made.value = QStringLiteral("code");
    made.suggested = std::move(suggested);
    made.only = std::move(only);
    return made;
}

Parameter parameter(const char* key, std::optional<JSONValue> defaultValue,
                    std::optional<web::ParameterLookup> choices = std::nullopt) {
    Parameter made;
    made.key = QString::fromUtf8(key);
    made.name = made.key;
    // No default at all (nullopt) and a default of JSON null are separate cases, and the tests
    // below use both.
    made.defaultValue = std::move(defaultValue);
    made.lookup = std::move(choices);
    return made;
}

// A service whose compiled-in answer for "languages" lists four codes; "empty" lists none.
Service bundledService() {
    Service service;
    // An empty array means the service has an answer with no items; nullopt means it has no
    // answer. Allowed values fall back to the only list just in the second case.
    service.hooks.bundled = [](const QString& endpoint) -> std::optional<JSONValue> {
        if (endpoint == QLatin1String("languages"))
            return json(R"([{"code":"fr"},{"code":"de"},{"code":"en"},{"code":"it"}])");
        if (endpoint == QLatin1String("empty")) return json("[]");
        return std::nullopt;
    };
    return service;
}

}  // namespace

TEST(WebDefaultsTest, PopularCurrencies) {
    struct Case {
        const QLocale& locale;
        const char* expected;
    };
    // The expected lists fit one order, USD EUR GBP JPY CHF CAD, with the locale's own currency
    // left out and the first five kept. For India nothing drops out, so CAD, the sixth, is cut.
    const Case cases[] = {
        {us, "EUR GBP JPY CHF CAD"},
        {germany, "USD GBP JPY CHF CAD"},
        {india, "USD EUR GBP JPY CHF"},
        {c, "EUR GBP JPY CHF CAD"},  // no currency counts as USD
    };
    for (const Case& test : cases) {
        EXPECT_EQ(WebDefaults::popularCurrencies(test.locale), codes(test.expected)) << test.locale.name().toStdString();
        EXPECT_EQ(WebDefaults::popularCurrencies(test.locale).size(), 5);
    }
}

TEST(WebDefaultsTest, ResolveTokens) {
    const QStringList fromTo{QStringLiteral("from"), QStringLiteral("to")};
    // `allowed` matters to the language token and `pairKeys` to the pairs token; the other rows
    // leave both empty.
    struct Case {
        const char* value;
        const QLocale& locale;
        QStringList allowed;
        QStringList pairKeys;
        const char* expected;
    };
    // Pairs join the own currency to the first two popular ones, then the first popular to the
    // third: for Germany EUR-USD, EUR-GBP, USD-JPY. They need exactly two key names, so three give
    // an empty list. The language token takes the device's language if allowed, and without an
    // allowed list gives "en" even for Germany. Matching is exact, so other capitals or a leading
    // space keep the text as it is.
    const Case cases[] = {
        {R"("$phoneCurrency")", germany, {}, {}, R"("EUR")"},
        {R"("$phoneCurrency")", india, {}, {}, R"("INR")"},
        {R"("$phoneCurrency")", c, {}, {}, R"("USD")"},
        {R"("$popularCurrencies")", us, {}, {}, R"(["EUR","GBP","JPY","CHF","CAD"])"},
        {R"("$firstPopularCurrency")", germany, {}, {}, R"("USD")"},
        {R"("$popularPairs")", germany, {}, fromTo,
         R"([{"from":"EUR","to":"USD"},{"from":"EUR","to":"GBP"},{"from":"USD","to":"JPY"}])"},
        {R"("$popularPairs")", germany, {}, codes("a b c"), "[]"},
        {R"("$phoneLanguage")", germany, {}, {}, R"("en")"},
        {R"("$phoneLanguage")", germany, codes("fr de"), {}, R"("de")"},
        {R"("$phoneLanguage")", germany, codes("fr it"), {}, R"("fr")"},
        {R"("$phoneLanguage")", c, codes("fr en"), {}, R"("en")"},
        {R"("$phoneLanguage")", india, codes("en hi"), {}, R"("en")"},
        // Tokens replaced where they stand inside containers; lookup tokens and other cases kept.
        {R"({"a":["$phoneCurrency",1,null],"b":{"c":"$firstPopularCurrency"}})", us, {}, {},
         R"({"a":["USD",1,null],"b":{"c":"EUR"}})"},
        {R"(["$firstInLookup","$PHONECURRENCY"," $phoneCurrency"])", us, {}, {}, R"(["$firstInLookup","$PHONECURRENCY"," $phoneCurrency"])"},
        {"true", us, {}, {}, "true"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(WebDefaults::resolveTokens(json(test.value), test.locale, test.allowed, test.pairKeys), json(test.expected))
            << test.value << " " << test.locale.name().toStdString();
    }
}

TEST(WebDefaultsTest, LookupsAndAllowedValues) {
    const Service service = bundledService();
    const Parameter bundled = parameter("lang", std::nullopt, lookup(codes("de")));
    // The lookup keeps the answer's order, while allowed values put the suggestion first and do
    // not repeat it: de, then fr en it.
    EXPECT_EQ(WebDefaults::lookupValues(bundled, &service), codes("fr de en it"));
    EXPECT_EQ(WebDefaults::allowedValues(bundled, &service), codes("de fr en it"));
    EXPECT_EQ(WebDefaults::lookupValues(bundled, nullptr), QStringList());
    // Without a compiled-in answer: the suggestion and the only list.
    const Parameter limited = parameter("lang", std::nullopt, lookup(codes("it"), codes("es it pt")));
    EXPECT_EQ(WebDefaults::allowedValues(limited, nullptr), codes("it es pt"));
    // With neither a suggestion, an only list nor a service there is nothing to allow; a parameter
    // without a lookup gives the same empty list even when a service is passed.
    EXPECT_EQ(WebDefaults::allowedValues(parameter("lang", std::nullopt, lookup({})), nullptr), QStringList());
    EXPECT_EQ(WebDefaults::allowedValues(parameter("lang", std::nullopt), &service), QStringList());
    // A compiled-in answer with no items wins over the only list.
    web::ParameterLookup empty = lookup(codes("it"), codes("es"));
    // The answer for this endpoint is [], so "es" from the only list must not appear and just the
    // suggestion is left.
    empty.endpointID = QStringLiteral("empty");
    EXPECT_EQ(WebDefaults::allowedValues(parameter("lang", std::nullopt, empty), &service), codes("it"));
}

TEST(WebDefaultsTest, ResolveLookupTokens) {
    const Service service = bundledService();
    // bundledService() has no answer for this ID, so its first-value token finds nothing and the
    // parameter is left out, while the first-few token gives an empty list.
    web::ParameterLookup unknown = lookup({});
    unknown.endpointID = QStringLiteral("unknown");
    web::Endpoint endpoint;
    // The parameter name tells the case. "few" takes the first three of four codes. In "nested"
    // the lookup token stays as text because it is not the whole default, though the currency
    // token beside it is replaced. "none" and "absent" produce no entry.
    endpoint.parameters = {
        parameter("first", json(R"("$firstInLookup")"), lookup({})),
        parameter("last", json(R"("$lastInLookup")"), lookup({})),
        parameter("few", json(R"("$firstFewInLookup")"), lookup({})),
        parameter("noFirst", json(R"("$firstInLookup")"), unknown),
        parameter("noFew", json(R"("$firstFewInLookup")"), unknown),
        parameter("lang", json(R"("$phoneLanguage")"), lookup(codes("fr"))),
        parameter("plainLang", json(R"("$phoneLanguage")")),
        parameter("nested", json(R"(["$firstInLookup","$phoneCurrency"])"), lookup({})),
        parameter("none", json("null")),
        parameter("absent", std::nullopt),
        parameter("pairs", json(R"("$popularPairs")")),
    };
    // The fan-out's default is filed under its own key, "items", and its two parameter keys name
    // the sides of each pair, so base and quote replace the from and to seen in "pairs".
    web::FanOut fanOut;
    fanOut.key = QStringLiteral("items");
    fanOut.parameters = {parameter("base", std::nullopt), parameter("quote", std::nullopt)};
    fanOut.defaultValue = json(R"("$popularPairs")");
    endpoint.fanOut = fanOut;

    EXPECT_EQ(JSONValue(WebDefaults::resolveLookupTokens(endpoint, &service, germany)),
              json(R"({"first":"fr","last":"it","few":["fr","de","en"],"noFew":[],"lang":"de","plainLang":"en",
                       "nested":["$firstInLookup","EUR"],
                       "pairs":[{"from":"EUR","to":"USD"},{"from":"EUR","to":"GBP"},{"from":"USD","to":"JPY"}],
                       "items":[{"base":"EUR","quote":"USD"},{"base":"EUR","quote":"GBP"},{"base":"USD","quote":"JPY"}]})"));
    // Without a service no lookup token finds values; the language falls to the suggestion.
    EXPECT_EQ(JSONValue(WebDefaults::resolveLookupTokens(endpoint, nullptr, c)).objectValue()->keys(),
              codes("few items lang nested noFew pairs plainLang"));
    // Only the suggested fr is allowed here and the C locale does not match it, so the first
    // allowed value wins.
    EXPECT_EQ(WebDefaults::resolveLookupTokens(endpoint, nullptr, c).value(QStringLiteral("lang")), json(R"("fr")"));

    // A third parameter means a pair can no longer fill the set, which the last check needs. The
    // null default comes first and shows that a fan-out keeps its null, unlike the parameter
    // "none" above.
    fanOut.parameters.append(parameter("third", std::nullopt));
    fanOut.defaultValue = json("null");
    // The endpoint holds a copy, so changes to the local fanOut count only once it is assigned
    // again.
    endpoint.fanOut = fanOut;
    endpoint.parameters.clear();
    EXPECT_EQ(JSONValue(WebDefaults::resolveLookupTokens(endpoint, nullptr, us)), json(R"({"items":null})"));
    endpoint.fanOut->defaultValue = json(R"("$popularPairs")");
    EXPECT_EQ(JSONValue(WebDefaults::resolveLookupTokens(endpoint, nullptr, us)), json(R"({"items":[]})"));
}

}  // namespace web_defaults_test
