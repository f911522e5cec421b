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
    const web::Service service = *catalog.service(serviceID);
    const web::Endpoint endpoint = *catalog.endpoint(serviceID, endpointID);
    const QMap<QString, JSONValue> values = web::WebDefaults::resolveLookupTokens(endpoint, &service, locale);
    const Instant now = Instant::fromDateTime(QDateTime::fromString("2026-10-16T12:00:00Z", Qt::ISODate));
    const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArrayLiteral("UTC")), 2);
    web::RequestBuilder builder;
    QStringList built;
    for (const QMap<QString, JSONValue>& set : builder.valueSets(endpoint, values)) {
        const auto request = builder.request(service, endpoint, set, now, calendar);
        built.append(request ? request->address.toString(QUrl::FullyEncoded)
                             : QStringLiteral("error: ") + request.error().description());
    }
    return built;
}

TEST(BuiltInRequests, ResolvedDefaultsAskTheBuildsHosts) {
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
    JSONValue::Array made;
    for (const char* code : {"AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM",
                             "BBD", "BDT", "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BRL", "BSD", "BTN",
                             "BWP", "BYN", "BZD", "CAD", "CDF", "CHF", "CLP", "CNY", "COP", "CRC"})
        if (made.size() < count) made.append(code);
    return JSONValue(made);
}

TEST(BuiltInRequests, ExchangeRateValuesAreHeldToTheirLimits) {
    const ServiceCatalog catalog = ServiceCatalog::makeBuiltIn(
        {.frankfurterAPI = "https://rates.test/v2", .frankfurterDocumentation = "https://rates.test",
         .usgsFeeds = "https://quakes.test", .usgsDocumentation = "https://quakes.test", .backend = "",
         .f1dbRepository = "https://f1db.test", .formula1Site = "racing.test", .helmetMaker = ""});
    const web::Service service = *catalog.service("frankfurter");
    const Instant now = Instant::fromDateTime(QDateTime::fromString("2026-10-16T12:00:00Z", Qt::ISODate));
    const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArrayLiteral("UTC")), 2);
    const auto pairs = [](qsizetype count) {
        JSONValue::Array made;
        for (qsizetype i = 0; i < count; ++i) made.append(JSONValue::object({{"from", "USD"}, {"to", "EUR"}}));
        return JSONValue(made);
    };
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

}  // namespace

}  // namespace built_in_requests_test
