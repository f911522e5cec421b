// A list of web services with the lookups every web feature goes through; making one completes
// each endpoint's answer shape from its sample answer. The built-in catalog is made once.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataWeb/services/service.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QJsonValue;
struct Schema;

namespace web {

struct BuiltInAddresses;
struct Endpoint;

struct ServiceCatalog {
    qint64 version = 0;
    QList<Service> services;

    // Keeps the version and services and completes every endpoint's shape from the rows of its
    // sample answer at `now`.
    static ServiceCatalog init(qint64 version, QList<Service> services, Instant now = Instant::now());

    // The built-in catalog, version 1: "trustmrr", "f1", "frankfurter", "wikipedia", "usgs",
    // made on first use from this build's addresses.
    static const ServiceCatalog& builtIn();
    // The built-in catalog over other addresses, for tests and tools.
    static ServiceCatalog makeBuiltIn(const BuiltInAddresses& addresses, Instant now = Instant::now());

    // The first service with exactly this id.
    std::optional<Service> service(const QString& id) const;
    // The endpoint of the service; "web.unknownService" when either is missing.
    Result<Endpoint> endpoint(const QString& serviceID, const QString& endpointID) const;

    // Versions and services; hooks take no part.
    friend bool operator==(const ServiceCatalog&, const ServiceCatalog&) = default;

    QJsonObject toJson() const;
    // Shapes stay as written and the services have no hooks.
    static Result<ServiceCatalog> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("ServiceCatalog",
                             payloadField("version", &ServiceCatalog::version, "Version of the content."),
                             payloadField("services", &ServiceCatalog::services, "The services in display order."));
    }
};

// Compiled-in answers by service and endpoint id, the answer lookups take their choices from
// when they are not live.
namespace WebLookup {

// The `bundled` hook of the catalog's service called with the endpoint id; none without the
// service, its hook or an answer.
std::optional<JSONValue> builtInAnswer(const ServiceCatalog& catalog, const QString& serviceID,
                                       const QString& endpointID);

}  // namespace WebLookup

}  // namespace web
