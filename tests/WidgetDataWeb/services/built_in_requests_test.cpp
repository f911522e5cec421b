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

}  // namespace

}  // namespace built_in_requests_test
