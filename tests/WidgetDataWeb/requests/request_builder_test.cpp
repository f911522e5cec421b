/*
 * Checks how a service, one of its endpoints and a set of values become an HTTP request, or an
 * error whose sentence tells the user what to mend. Services come from JSON fixtures, and some
 * tests change their copy to reach a rule the fixture doesn't show. Nearly all checks go through
 * build, which fixes the time and calendar, and outcome, which turns either result into one
 * string, so a table can list addresses and errors side by side. The last test covers the step
 * before a request, where one map of values is split into several sets.
 */
#include "WidgetDataWeb/requests/request_builder.h"

#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>

namespace request_builder_test {

namespace {

using web::APIError;
using web::HTTPRequest;
using web::RequestBuilder;
using web::Service;

// The text must be valid JSON, since the result is taken without a check.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

// Anything but an object gives an empty map.
QMap<QString, JSONValue> values(const char* text) { return json(text).objectValue().value_or(JSONValue::Object{}); }

// Faults are recorded without ending the test: unreadable JSON is passed on as null, which fails
// to decode, and the caller then gets an empty service.
Service fixture(const QString& name) {
    QFile file(QStringLiteral(WEB_FIXTURES "/") + name + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const Result<JSONValue> read = JSONValue::fromData(file.readAll());
    const auto service = Service::fromJson(read ? read->toJson() : QJsonValue());
    EXPECT_TRUE(service) << name.toStdString() << ": " << (service ? "" : service.error().keyPath.toStdString());
    return service.value_or(Service{});
}

// 2026-03-07 10:00 UTC, read in UTC.
const Instant noon = Instant::fromSecondsSince1970(1772877600);
// Only the time zone is replaced, so that "today" falls on 7 March 2026 whatever zone the machine
// is in.
WidgetCalendar utc() { return WidgetCalendar::current().withTimeZone(QTimeZone::utc()); }

// The endpoint must exist in the service, as it is taken without a check. No key means that none
// is connected, while an empty one is still sent as a key; the two give different results.
std::expected<HTTPRequest, APIError> build(const Service& service, const QString& endpoint, const char* given,
                                           std::optional<QString> key = std::nullopt) {
    return RequestBuilder().request(service, *service.endpoint(endpoint), values(given), noon, utc(), key);
}

// The fully encoded form keeps escapes such as %2F visible, so a value that slipped out of its
// path segment would show up in the comparison.
std::string outcome(const std::expected<HTTPRequest, APIError>& built) {
    if (!built) return built.error().description().toStdString();
    return built->address.toString(QUrl::FullyEncoded).toStdString();
}

struct AddressCase {
    const char* service;
    const char* endpoint;
    const char* values;
    const char* expected;  // the address, or the error's sentence
};

}  // namespace

TEST(RequestBuilderTest, AddressesAndValueErrors) {
    // In the history rows the base USD appears nowhere in the address, yet it removes the constant
    // base=eur, which returns when no base is given. A null value counts as missing, and text is
    // trimmed before use. The two-digit format pads without cutting: 3.0 gives 03, 123 stays as it
    // is and -3 gives -03, with the sign outside the padding, while 2.5 is refused as no whole
    // number.
    const AddressCase cases[] = {
        // Base with a trailing "/" and a path with a leading one; lower-cased values, a comma list.
        {"rates-service", "rates", R"({"base":"USD","quotes":["EUR","GBP"]})",
         "https://rates.example.com/v2/rates?base=usd&quotes=eur%2Cgbp"},
        {"rates-service", "rates", R"({"base":"  usd ","quotes":"chf"})", "https://rates.example.com/v2/rates?base=usd&quotes=chf"},
        {"rates-service", "rates", R"({"quotes":["EUR"]})", "Pick base first"},
        {"rates-service", "rates", R"({"base":null})", "Pick base first"},
        {"rates-service", "rates", R"({"base":"USD","quotes":["a","b","c","d","e","f"]})", "Currencies must be at most 5"},
        // Constants sorted, one dropped for a resolved value of any location; repeated arrays.
        {"rates-service", "history", R"({"base":"USD","symbols":["a b","c&d","e"]})",
         "https://rates.example.com/v2/history?amount=1&format=json&symbols=a%20b&symbols=c%26d&symbols=e"},
        {"rates-service", "history", R"({"base":"USD","days":0})", "Days must be a number from 1 to 30"},
        {"rates-service", "history", R"({"symbols":"x"})",
         "https://rates.example.com/v2/history?amount=1&base=eur&format=json&symbols=x"},
        // A base address with a placeholder; a day format whose slashes stay separators.
        {"feed-service", "day", R"({"lang":"de","day":"2026-03-07T10:00:00Z"})",
         "https://de.feed.example/api/days/2026/03/07/de.json"},
        {"feed-service", "day", R"({"lang":"de","day":"today"})", "https://de.feed.example/api/days/2026/03/07/de.json"},
        {"feed-service", "day", R"({"lang":"de","day":"whenever"})", "Pick day first"},
        {"feed-service", "day", R"({"day":"2026-03-07"})", "Pick language first"},
        // Zero formats, the query written in the template kept when no items are made.
        {"feed-service", "round", R"({"lang":"en","round":3.0})", "https://en.feed.example/api/rounds/03?view=full"},
        {"feed-service", "round", R"({"lang":"en","round":"12"})", "https://en.feed.example/api/rounds/12?view=full"},
        {"feed-service", "round", R"({"lang":"en","round":123})", "https://en.feed.example/api/rounds/123?view=full"},
        {"feed-service", "round", R"({"lang":"en","round":-3})", "https://en.feed.example/api/rounds/-03?view=full"},
        {"feed-service", "round", R"({"lang":"en","round":2.5})", "Round must be a whole number"},
        {"feed-service", "round", R"({"lang":"en"})", "Pick round first"},
        // One path segment per value, whatever it holds.
        {"key-header-service", "startup", R"({"slug":"a/b c&d"})",
         "https://startups.example.com/api/v1/startups/a%2Fb%20c%26d"},
        {"key-header-service", "startup", R"({"slug":"ünï"})", "https://startups.example.com/api/v1/startups/%C3%BCn%C3%AF"},
        {"key-header-service", "startup", R"({"slug":"..."})", "https://startups.example.com/api/v1/startups/..."},
        {"key-query-service", "search", R"({"q":"a+b=c"})", "https://news.example.com/v1/search?language=en&q=a%2Bb%3Dc&api_key=k%20y"},
    };
    for (const AddressCase& test : cases) {
        const Service service = fixture(QString::fromUtf8(test.service));
        // Every row gets the same key, with a space in it. It shows only in the address of the
        // service that sends its key in the query, where it comes last and is escaped as k%20y.
        const auto built = build(service, QString::fromUtf8(test.endpoint), test.values, QStringLiteral("k y"));
        EXPECT_EQ(outcome(built), test.expected) << test.service << " " << test.endpoint << " " << test.values;
    }
}

TEST(RequestBuilderTest, PlaceholderRules) {
    Service service = fixture(QStringLiteral("feed-service"));
    // A reference into the service's own list, so setting the path below changes what build sees.
    // It holds only as long as that list is not resized.
    web::Endpoint& day = service.endpoints[0];
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"https://x.example//", "/a", "https://x.example//a"},
        {"https://x.example", "a/{lang", "invalid"},  // a "{" left as written is no address
        {"https://x.example", "a}/{lang}", "invalid"},  // so is a "}" outside a placeholder
        {"https://x.example", "{nothing}", "This request can't be sent"},
        {"https://x.example", "{day}", "https://x.example/2026-03-07"},
        {"https://x.example", "{day:}", "Day must be a whole number"},
        {"https://x.example", "{day:dd.MM.yy}", "https://x.example/07.03.26"},
        {"https://x.example", "{day:d MMM y}", "https://x.example/7%20Mar%202026"},
        {"https://x.example", "{day:MMMM 'of' yyyy}", "https://x.example/March%20of%202026"},
        {"https://x.example", "{day:yyyy-MM-dd'T'}", "https://x.example/2026-03-07T"},
        {"https://x.example", "{day:EEE}", "Day must be a date"},
        {"https://x.example", "{day:HH}", "Day must be a date"},
        {"ftp://x.example", "{lang}", "This request can't be sent"},
        {"file:///etc", "{lang}", "This request can't be sent"},
        {"data:text/plain,{lang}", "", "This request can't be sent"},
        {"https:///x", "{lang}", "This request can't be sent"},
    };
    for (const Case& test : cases) {
        service.baseURL = QString::fromUtf8(test.base);
        day.path = QString::fromUtf8(test.path);
        const auto built = build(service, QStringLiteral("day"), R"({"lang":"de","day":"2026-03-07"})");
        const std::string expected = test.expected;
        // The word "invalid" only marks the rows with stray braces in the table; the builder gives
        // the same general sentence for them.
        if (expected == "invalid")
            EXPECT_EQ(outcome(built), "This request can't be sent") << test.path;
        else
            EXPECT_EQ(outcome(built), expected) << test.base << " " << test.path;
    }
    // A day value that is no day fails as "a date" once it reaches a formatted placeholder.
    day.parameters[1].type = web::ParameterType::string();
    day.path = QStringLiteral("{day:yyyy}");
    // The parameter is plain text by now, so month 13 passes the check of values and is caught
    // only when the placeholder formats it. As a day parameter it would have ended earlier with
    // "Pick day first".
    EXPECT_EQ(outcome(build(service, QStringLiteral("day"), R"({"lang":"de","day":"2026-13-01"})")), "Day must be a date");
}

TEST(RequestBuilderTest, HeadersAndKeys) {
    // The application version is shared by the whole process and default headers can take it in
    // through {appVersion}, so it is set before each build that depends on it and cleared again
    // afterwards.
    QCoreApplication::setApplicationVersion(QString());
    const Service service = fixture(QStringLiteral("key-header-service"));
    // The value for X-Region belongs to a parameter that is sent as a header, so it travels beside
    // the slug but does not enter the address.
    const auto built = build(service, QStringLiteral("startup"), R"({"slug":"acme","X-Region":"eu"})", QStringLiteral("s3cret"));
    ASSERT_TRUE(built);
    // The list is compared in order: the service's own headers come first, then the one from a
    // parameter, and the key last.
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("Accept"), QStringLiteral("application/json")},
        {QStringLiteral("User-Agent"), QStringLiteral("Widgets/1.0")},
        {QStringLiteral("X-Client"), QStringLiteral("widgets")},
        {QStringLiteral("X-Region"), QStringLiteral("eu")},
        {QStringLiteral("Authorization"), QStringLiteral("Bearer s3cret")},
    };
    EXPECT_EQ(built->headers, expected);
    EXPECT_EQ(built->method, QStringLiteral("GET"));
    EXPECT_EQ(built->timeoutSeconds, 60);
    EXPECT_TRUE(built->carriesKey);

    QCoreApplication::setApplicationVersion(QStringLiteral("2.4"));
    Service replaced = service;
    // Replaces all the default headers of the fixture, which is why the User-Agent is missing from
    // the second list. The lower-case names show that a header is matched without regard to case.
    replaced.defaultHeaders = {{QStringLiteral("accept"), QStringLiteral("text/plain")},
                               {QStringLiteral("UA"), QStringLiteral("{appVersion}/{appVersion}")},
                               {QStringLiteral("authorization"), QStringLiteral("none")}};
    // An empty key is given here, not a missing one, so the request is built.
    const auto later = build(replaced, QStringLiteral("startup"), R"({"slug":"acme"})", QString());
    ASSERT_TRUE(later);
    // A later step wins where the earlier header stood; an empty key sends the prefix alone.
    EXPECT_EQ(later->headers, (QList<std::pair<QString, QString>>{{QStringLiteral("accept"), QStringLiteral("text/plain")},
                                                                   {QStringLiteral("UA"), QStringLiteral("2.4/2.4")},
                                                                   {QStringLiteral("Authorization"), QStringLiteral("Bearer ")}}));
    QCoreApplication::setApplicationVersion(QString());

    Service none = service;
    none.auth = web::ServiceAuth::none();
    // A service without authentication ignores a key it is handed, and the request is not marked
    // as carrying one.
    const auto keyless = build(none, QStringLiteral("startup"), R"({"slug":"acme"})", QStringLiteral("s3cret"));
    ASSERT_TRUE(keyless);
    EXPECT_FALSE(keyless->header(QStringLiteral("authorization")));
    EXPECT_FALSE(keyless->carriesKey);

    const Service query = fixture(QStringLiteral("key-query-service"));
    // The same rule holds in the query: an empty key leaves "api_key=" with nothing after it,
    // while no key at all is an error that names the service.
    EXPECT_EQ(outcome(build(query, QStringLiteral("search"), R"({"q":"x"})", QString())),
              "https://news.example.com/v1/search?language=en&q=x&api_key=");
    EXPECT_EQ(outcome(build(query, QStringLiteral("search"), R"({"q":"x"})")),
              "News Wire needs an API key. Connect it in Web API settings");
    EXPECT_TRUE(build(query, QStringLiteral("search"), R"({"q":"x"})", QStringLiteral("k"))->carriesKey);
}

// Each fault names what the user can mend, in the order of the build: values, placeholders,
// the address, the query key, headers, the header key.
TEST(RequestBuilderTest, OrderOfErrorsAndRefusals) {
    Service service = fixture(QStringLiteral("key-header-service"));
    const char* line = "a single line";
    struct Case {
        const char* values;
        std::optional<QString> key;
        std::string expected;
    };
    const std::string dots = "Startup must be a name, not “.” or “..”";
    // A value of "." or ".." would be read as a step in the path, so it is refused even before a
    // missing key is noticed. "%2E%2E" passes, because its percent signs are escaped again and it
    // stays a plain name. Line breaks and the null character would end or split a header, so they
    // are refused in values and keys alike; the key "k\n" is not trimmed here. The last row has
    // two faults and reports the missing slug, since values come before headers.
    const Case cases[] = {
        {R"({"slug":".."})", QStringLiteral("k"), dots},
        {R"({"slug":"."})", QStringLiteral("k"), dots},
        {R"({"slug":".."})", std::nullopt, dots},
        {R"({"slug":"%2E%2E"})", QStringLiteral("k"), "https://startups.example.com/api/v1/startups/%252E%252E"},
        {R"({"slug":"acme","X-Region":"eu\r\nEvil: 1"})", QStringLiteral("k"), std::string("Region must be ") + line},
        {R"({"slug":"acme","X-Region":"eu\u0000"})", QStringLiteral("k"), std::string("Region must be ") + line},
        {R"({"slug":"acme"})", QStringLiteral("k\r\nEvil: 1"), std::string("API key must be ") + line},
        {R"({"slug":"acme"})", QStringLiteral("k\n"), std::string("API key must be ") + line},
        {R"({"slug":"acme"})", std::nullopt, "Startup Index needs an API key. Connect it in Web API settings"},
        {R"({"X-Region":"a\nb"})", std::nullopt, "Pick startup first"},
    };
    for (const Case& test : cases) {
        const auto built = build(service, QStringLiteral("startup"), test.values, test.key);
        EXPECT_EQ(outcome(built), test.expected) << test.values;
    }

    // Header names must be tokens; a default header is named by its own name.
    service.defaultHeaders = {{QStringLiteral("X-Bad Name"), QStringLiteral("v")}};
    // No key is given here or in the next check, yet the header is reported, because default
    // headers are checked before the key is asked for.
    EXPECT_EQ(outcome(build(service, QStringLiteral("startup"), R"({"slug":"acme"})")), std::string("X-Bad Name must be ") + line);
    service.defaultHeaders = {{QStringLiteral("X-Trace"), QStringLiteral("a\rb")}};
    EXPECT_EQ(outcome(build(service, QStringLiteral("startup"), R"({"slug":"acme"})")), std::string("X-Trace must be ") + line);
    service.defaultHeaders = {};
    service.auth = web::ServiceAuth::apiKeyHeader(QStringLiteral("Api Key"));
    // The space makes "Api Key" an illegal header name. The key itself is fine, but the error
    // still speaks of the API key, as that is what the header carries.
    EXPECT_EQ(outcome(build(service, QStringLiteral("startup"), R"({"slug":"acme"})", QStringLiteral("k"))),
              std::string("API key must be ") + line);
    service.endpoints[0].parameters[1].key = QStringLiteral("X:Region");
    // The name of the key's header is still illegal from the step above, but the colon in the
    // parameter's header name is met first. The error uses the parameter's label, Region, and not
    // the header name.
    EXPECT_EQ(outcome(build(service, QStringLiteral("startup"), R"({"slug":"acme","X:Region":"eu"})", QStringLiteral("k"))),
              std::string("Region must be ") + line);

    // The dot refusal holds wherever a placeholder stands, the base address included.
    const Service feed = fixture(QStringLiteral("feed-service"));
    EXPECT_EQ(outcome(build(feed, QStringLiteral("round"), R"({"lang":"..","round":1})")), "Language must be a name, not “.” or “..”");
    // A value error comes before a placeholder error.
    const Service rates = fixture(QStringLiteral("rates-service"));
    Service pathed = rates;
    pathed.endpoints[2].path = QStringLiteral("/{nothing}");
    // Both builds have the unknown placeholder {nothing}. With 99 days the value is out of range
    // and reported first; with 9 the values pass and the placeholder fails.
    EXPECT_EQ(outcome(build(pathed, QStringLiteral("history"), R"({"days":99})")), "Days must be a number from 1 to 30");
    EXPECT_EQ(outcome(build(pathed, QStringLiteral("history"), R"({"days":9})")), "This request can't be sent");
}

// An endpoint that takes a list of pairs gets one set of values per item, and each set is then
// built into a request of its own.
TEST(RequestBuilderTest, ValueSets) {
    const Service service = fixture(QStringLiteral("rates-service"));
    const web::Endpoint pair = *service.endpoint(QStringLiteral("pair"));
    const RequestBuilder builder;
    struct Case {
        const char* values;
        QList<QMap<QString, JSONValue>> expected;
    };
    // Each item is merged with the values outside the list, so "shared" turns up in every set of
    // the first row. An item that is no object, such as "odd", gives a set with the shared values
    // alone, and the fourth item gives none. A list that is missing or is no list gives no sets.
    // The outer "pairs" is taken out before the merge, so a key of that name inside an item stays.
    const Case cases[] = {
        {R"({"pairs":[{"from":"EUR","to":"USD"},{"from":"GBP","to":"JPY","extra":1},"odd",{"from":"A"}],"shared":true})",
         {values(R"({"from":"EUR","to":"USD","shared":true})"), values(R"({"from":"GBP","to":"JPY","extra":1,"shared":true})"),
          values(R"({"shared":true})")}},
        {R"({"pairs":{"from":"EUR"}})", {}},
        {R"({"shared":1})", {}},
        {R"({"pairs":[{"pairs":2}]})", {values(R"({"pairs":2})")}},
    };
    for (const Case& test : cases) EXPECT_EQ(builder.valueSets(pair, values(test.values)), test.expected) << test.values;
    // An endpoint that doesn't split its values returns them unchanged as a single set, even when
    // they hold a key named "pairs".
    EXPECT_EQ(builder.valueSets(*service.endpoint(QStringLiteral("rates")), values(R"({"pairs":[1]})")),
              (QList<QMap<QString, JSONValue>>{values(R"({"pairs":[1]})")}));

    // The second item lacks "to" but still gets its set. The fault appears only when its request
    // is built, so it does not keep the first pair from being fetched.
    const auto sets = builder.valueSets(pair, values(R"({"pairs":[{"from":"EUR","to":"USD"},{"from":"x"}]})"));
    EXPECT_EQ(outcome(builder.request(service, pair, sets[0], noon, utc())), "https://rates.example.com/v2/pair/EUR/USD");
    EXPECT_EQ(outcome(builder.request(service, pair, sets[1], noon, utc())), "Pick to first");
}

}  // namespace request_builder_test
