/*
 * Checks the requests that the built-in catalog's endpoints lead to, by comparing their addresses,
 * headers or errors. Values come either from the endpoint's defaults resolved for a locale or
 * straight from a test's table, and pass to the request builder together with a fixed moment and
 * calendar, so words such as "today" always give the same date. The first test uses the addresses
 * of the running build; the other two make a catalog with hosts of their own.
 */
#include "WidgetDataWeb/requests/request_builder.h"
#include "WidgetDataWeb/requests/web_defaults.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <variant>

namespace built_in_requests_test {

namespace {

using web::ServiceCatalog;

// The addresses each endpoint's resolved defaults ask, in the locale.
QStringList addresses(const char* serviceID, const char* endpointID, const QLocale& locale) {
    const ServiceCatalog& catalog = ServiceCatalog::builtIn();
    // Both optionals are dereferenced unchecked, so the IDs in the tables must exist in the
    // catalog.
    const web::Service service = *catalog.service(serviceID);
    const web::Endpoint endpoint = *catalog.endpoint(serviceID, endpointID);
    const QMap<QString, JSONValue> values = web::WebDefaults::resolveLookupTokens(endpoint, &service, locale);
    // A fixed moment keeps relative dates stable: 30 days before 2026-10-16 is 2026-09-16, the
    // date expected in the history and biggest rows.
    const Instant now = Instant::fromDateTime(QDateTime::fromString("2026-10-16T12:00:00Z", Qt::ISODate));
    const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArrayLiteral("UTC")), 2);
    web::RequestBuilder builder;
    QStringList built;
    // Each value set becomes one request. Most endpoints give a single set; one that fans out,
    // such as pairs, gives one for each entry of its list.
    for (const QMap<QString, JSONValue>& set : builder.valueSets(endpoint, values)) {
        const auto request = builder.request(service, endpoint, set, now, calendar);
        // An error becomes a list entry, so a failing case shows its reason in the comparison
        // instead of stopping the test.
        built.append(request ? request->address.toString(QUrl::FullyEncoded)
                             : QStringLiteral("error: ") + request.error().description());
    }
    return built;
}

TEST(BuiltInRequests, ResolvedDefaultsAskTheBuildsHosts) {
    // The expected addresses start from the same build values the catalog uses, so the test holds
    // whichever hosts a build is set up with.
    const web::BuiltInAddresses build = web::BuiltInAddresses::build();
    const QString rates = build.frankfurterAPI;
    const QString feeds = build.usgsFeeds;
    const QLocale germany(QStringLiteral("de_DE"));
    const QLocale us(QStringLiteral("en_US"));
    const QLocale c = QLocale::c();
    const struct {
        const char* service;
        const char* endpoint;
        QLocale locale;
        // Currency codes arrive in upper case from the defaults and are lower case in the address,
        // and the comma between quotes is written %2C because the address is compared fully
        // encoded. For Germany the pairs default gives three addresses, eur/usd, eur/gbp and
        // usd/jpy; the other rows give one each.
        QStringList expected;
    } cases[] = {
        {"frankfurter", "rates", germany, {rates + "/rates?base=eur&quotes=usd%2Cgbp%2Cjpy%2Cchf%2Ccad"}},
        {"frankfurter", "rates", us, {rates + "/rates?base=usd&quotes=eur%2Cgbp%2Cjpy%2Cchf%2Ccad"}},
        {"frankfurter", "rates", c, {rates + "/rates?base=usd&quotes=eur%2Cgbp%2Cjpy%2Cchf%2Ccad"}},
        {"frankfurter", "rate", germany, {rates + "/rate/eur/usd"}},
        {"frankfurter", "rate", us, {rates + "/rate/usd/eur"}},
        {"frankfurter", "pairs", germany, {rates + "/rate/eur/usd", rates + "/rate/eur/gbp", rates + "/rate/usd/jpy"}},
        {"frankfurter", "pairs", us, {rates + "/rate/usd/eur", rates + "/rate/usd/gbp", rates + "/rate/eur/jpy"}},
        {"frankfurter", "history", us, {rates + "/rates?base=usd&quotes=eur&from=2026-09-16"}},
        {"frankfurter", "currencies", c, {rates + "/currencies"}},
        {"usgs", "latest", germany, {feeds + "/earthquakes/feed/v1.0/summary/2.5_day.geojson"}},
        {"usgs", "biggest", us,
         {feeds + "/fdsnws/event/1/query?eventtype=earthquake&format=geojson&orderby=magnitude&starttime=2026-09-16"
                  "&minmagnitude=4.5&limit=10"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(addresses(test.service, test.endpoint, test.locale), test.expected)
            << test.service << " " << test.endpoint << " " << test.locale.name().toStdString();
}

// `count` codes from the list, from "AED" on.
JSONValue codes(qsizetype count) {
    // The list holds 32 codes, one more than the largest count asked for below, and a larger count
    // would still give 32. USD is not among them, so it never meets the base currency used in the
    // cases.
    JSONValue::Array made;
    for (const char* code : {"AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM",
                             "BBD", "BDT", "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BRL", "BSD", "BTN",
                             "BWP", "BYN", "BZD", "CAD", "CDF", "CHF", "CLP", "CNY", "COP", "CRC"})
        if (made.size() < count) made.append(code);
    return JSONValue(made);
}

TEST(BuiltInRequests, ExchangeRateValuesAreHeldToTheirLimits) {
    // Hosts made up for this test keep it independent of the build's addresses; the cases look
    // only at counts and errors.
    const ServiceCatalog catalog = ServiceCatalog::makeBuiltIn(
        {.frankfurterAPI = "https://rates.test/v2", .frankfurterDocumentation = "https://rates.test",
         .usgsFeeds = "https://quakes.test", .usgsDocumentation = "https://quakes.test", .backend = "",
         .f1dbRepository = "https://f1db.test", .formula1Site = "racing.test", .helmetMaker = ""});
    const web::Service service = *catalog.service("frankfurter");
    const Instant now = Instant::fromDateTime(QDateTime::fromString("2026-10-16T12:00:00Z", Qt::ISODate));
    const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArrayLiteral("UTC")), 2);
    // All pairs are the same on purpose: ten requests from eleven equal entries show that repeats
    // are not merged and that the list is cut at ten.
    const auto pairs = [](qsizetype count) {
        JSONValue::Array made;
        for (qsizetype i = 0; i < count; ++i) made.append(JSONValue::object({{"from", "USD"}, {"to", "EUR"}}));
        return JSONValue(made);
    };
    // The limits are tried on both sides: 30 and 31 quotes for rates, 6 and 7 for history. Too
    // many quotes are an error, while too many pairs are only cut. An empty text, an empty array
    // and null all count as a missing value, and errors carry the label a user sees, such as "To",
    // not the key "quotes".
    const struct {
        const char* endpoint;
        QMap<QString, JSONValue> values;
        // The number of requests built, or the first build's error.
        std::variant<qsizetype, web::APIError> expected;
    } cases[] = {
        {"rates", {{"base", "USD"}, {"quotes", codes(30)}}, 1},
        {"rates", {{"base", "USD"}, {"quotes", codes(31)}}, web::APIError::invalidValue("To", "at most 30")},
        {"history", {{"base", "USD"}, {"quotes", codes(6)}, {"from", "30 days ago"}}, 1},
        {"history", {{"base", "USD"}, {"quotes", codes(7)}, {"from", "30 days ago"}},
         web::APIError::invalidValue("To", "at most 6")},
        {"pairs", {{"pairs", pairs(11)}}, 10},
        {"rates", {{"base", ""}, {"quotes", codes(2)}}, web::APIError::missingValue("From")},
        {"rates", {{"base", "USD"}, {"quotes", JSONValue::Array{}}}, web::APIError::missingValue("To")},
        {"rate", {{"from", "USD"}, {"to", JSONValue()}}, web::APIError::missingValue("To")},
        {"history", {{"base", "USD"}, {"quotes", codes(1)}, {"from", ""}}, web::APIError::missingValue("Period")},
    };
    const web::RequestBuilder builder;
    for (const auto& c : cases) {
        const web::Endpoint endpoint = *catalog.endpoint("frankfurter", c.endpoint);
        // Starts as a count. The first error replaces it and ends the loop, so the std::get below
        // always finds a number.
        std::variant<qsizetype, web::APIError> built = qsizetype(0);
        for (const QMap<QString, JSONValue>& set : builder.valueSets(endpoint, c.values)) {
            const auto request = builder.request(service, endpoint, set, now, calendar);
            if (!request) {
                built = request.error();
                break;
            }
            built = std::get<qsizetype>(built) + 1;
        }
        EXPECT_EQ(built, c.expected) << c.endpoint << " " << c.values.value("quotes").displayText().toStdString();
    }
}


TEST(BuiltInRequests, FeedDaysAreTheCalendarsAndTheLanguageNamesTheHost) {
    // Only the addresses these endpoints need are set, and the other fields keep their defaults.
    // The {lang} part of the host is filled from each request's language value.
    const ServiceCatalog catalog = ServiceCatalog::makeBuiltIn({.wikipediaAPI = "https://{lang}.wiki.test/api/rest_v1",
                                                                .wikipediaSite = "https://www.wiki.test",
                                                                .wikimediaMediaDomain = "media.test",
                                                                .productSite = "https://widgets.test",
                                                                .contactEmail = "hello@widgets.test"});
    const web::Service service = *catalog.service("wikipedia");
    // Twenty past midnight in Berlin, still the day before in UTC.
    const Instant now = Instant::fromDateTime(QDateTime::fromString("2026-03-06T23:20:00Z", Qt::ISODate));
    // Berlin is one hour ahead of UTC in early March, so today is the 7th here; with a UTC
    // calendar every "today" row would give the 6th.
    const WidgetCalendar berlin(QCalendar(), QTimeZone(QByteArrayLiteral("Europe/Berlin")), 2);
    const QString feed = "https://fr.wiki.test/api/rest_v1/feed/";
    // Six sections share the featured address with its full date, while births, deaths and
    // holidays carry only month and day. Relative days count from the calendar's today, the 7th:
    // yesterday is 03/06 and tomorrow 03/08, and a written date is used as it is. The language
    // becomes part of the host, so ".." is refused with an error.
    const struct {
        const char* endpoint;
        QMap<QString, JSONValue> values;
        QString expected;  // the address, or the error's description
    } cases[] = {
        {"featuredArticle", {{"lang", "fr"}, {"day", "today"}}, feed + "featured/2026/03/07"},
        {"pictureOfTheDay", {{"lang", "fr"}, {"day", "today"}}, feed + "featured/2026/03/07"},
        {"news", {{"lang", "fr"}, {"day", "today"}}, feed + "featured/2026/03/07"},
        {"onThisDay", {{"lang", "fr"}, {"day", "today"}}, feed + "featured/2026/03/07"},
        {"mostRead", {{"lang", "fr"}, {"day", "yesterday"}}, feed + "featured/2026/03/06"},
        {"didYouKnow", {{"lang", "fr"}, {"day", "2026-12-31"}}, feed + "featured/2026/12/31"},
        {"births", {{"lang", "fr"}, {"day", "today"}}, feed + "onthisday/births/03/07"},
        {"deaths", {{"lang", "fr"}, {"day", "tomorrow"}}, feed + "onthisday/deaths/03/08"},
        {"holidays", {{"lang", "fr"}, {"day", "today"}}, feed + "onthisday/holidays/03/07"},
        {"news", {{"lang", "simple"}, {"day", "today"}}, "https://simple.wiki.test/api/rest_v1/feed/featured/2026/03/07"},
        {"news", {{"lang", ".."}, {"day", "today"}},
         web::APIError::invalidValue("Language", "a name, not “.” or “..”").description()},
        // A day no calendar reads is no day.
        {"births", {{"lang", "fr"}, {"day", "soon"}}, web::APIError::missingValue("Day").description()},
        // Its answer is bundled: the language placeholder has nothing to fill it.
        {"languages", {}, web::APIError::invalidURL().description()},
    };
    const web::RequestBuilder builder;
    for (const auto& c : cases) {
        const web::Endpoint endpoint = *catalog.endpoint("wikipedia", c.endpoint);
        // The table's values go straight to the builder without valueSets, as each row stands for
        // exactly one request.
        const auto request = builder.request(service, endpoint, c.values, now, berlin);
        EXPECT_EQ(request ? request->address.toString(QUrl::FullyEncoded) : request.error().description(), c.expected)
            << c.endpoint;
        // A failed build has no headers to compare.
        if (!request) continue;
        // The text is put together from the application version and the site and contact address
        // given to the catalog above; both headers must carry the same one.
        const QString agent = "WidgetZindle/" + web::applicationVersionText() + " (https://widgets.test; hello@widgets.test)";
        EXPECT_EQ(request->header("User-Agent"), agent);
        EXPECT_EQ(request->header("Api-User-Agent"), agent);
    }

    // The device's language where the section has it, else the section's first.
    const struct {
        const char* endpoint;
        const char* locale;
        const char* host;
    } languages[] = {
        {"featuredArticle", "de_DE", "de"}, {"didYouKnow", "ja_JP", "en"}, {"pictureOfTheDay", "ja_JP", "ja"},
        {"births", "pt_BR", "pt"},          {"holidays", "sv_SE", "en"},   {"mostRead", "sv_SE", "sv"},
    };
    // Sections offer different languages, so one locale can lead to different hosts: ja_JP gets ja
    // for the picture of the day but en for didYouKnow, and sv_SE gets sv for mostRead but en for
    // holidays. Only the language counts, so pt_BR asks pt.
    for (const auto& language : languages) {
        const web::Endpoint endpoint = *catalog.endpoint("wikipedia", language.endpoint);
        const QMap<QString, JSONValue> values =
            web::WebDefaults::resolveLookupTokens(endpoint, &service, QLocale(QString::fromUtf8(language.locale)));
        // The day is not set here, so it has to come from the endpoint's own defaults, or the
        // build would fail for a missing value.
        const auto request = builder.request(service, endpoint, values, now, berlin);
        // Stops on failure because the next line reads the request. The message after it is
        // evaluated only when the check fails, so error() is not called on a good result.
        ASSERT_TRUE(request) << language.endpoint << " " << request.error().description().toStdString();
        EXPECT_EQ(request->address.host(), QString::fromUtf8(language.host) + ".wiki.test")
            << language.endpoint << " " << language.locale;
    }
}

}  // namespace

}  // namespace built_in_requests_test
