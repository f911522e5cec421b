/*
 * Builds a catalog by running one sample answer per endpoint through that endpoint's own row
 * extraction and letting the rows complete its answer shape. The built-in catalog takes the same
 * pass, while a catalog read from JSON skips it. Lookups scan the services in list order and stop
 * at the first matching id, and built-in answers are reached through a service's hook after such a
 * lookup.
 */
#include "WidgetDataWeb/services/service_catalog.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/services/builtin/formula1.h"
#include "WidgetDataWeb/services/builtin/frankfurter.h"
#include "WidgetDataWeb/services/builtin/trustmrr.h"
#include "WidgetDataWeb/services/builtin/usgs.h"
#include "WidgetDataWeb/services/builtin/wikipedia.h"
#include "WidgetDataWeb/values/api_error.h"

namespace web {

ServiceCatalog ServiceCatalog::init(qint64 version, QList<Service> services, Instant now) {
    for (Service& service : services) {
        for (Endpoint& endpoint : service.endpoints) {
            const JSONValue sample = service.sampleAnswer(endpoint, {}, now);
            // Rows are extracted first and then finished, so the shape is filled from finished
            // rows and not from the raw sample.
            const QList<JSONValue> rows =
                endpoint.answer.finishRows(endpoint.answer.extractRows(sample, service.hooks));
            endpoint.answer = endpoint.answer.filledIn(rows);
        }
    }
    return ServiceCatalog{version, std::move(services)};
}

const ServiceCatalog& ServiceCatalog::builtIn() {
    // The local static is built on the first call, which also fixes the sample time; later calls
    // return the same object.
    static const ServiceCatalog catalog = makeBuiltIn(BuiltInAddresses::build());
    return catalog;
}

ServiceCatalog ServiceCatalog::makeBuiltIn(const BuiltInAddresses& addresses, Instant now) {
    return init(1, {trustmrr::service(addresses), formula1::service(addresses), frankfurter::service(addresses), wikipedia::service(addresses),
                    usgs::service(addresses)}, now);
}

std::optional<Service> ServiceCatalog::service(const QString& id) const {
    for (const Service& service : services)
        if (service.id == id) return service;
    return std::nullopt;
}

Result<Endpoint> ServiceCatalog::endpoint(const QString& serviceID, const QString& endpointID) const {
    for (const Service& service : services) {
        if (service.id != serviceID) continue;
        if (std::optional<Endpoint> found = service.endpoint(endpointID)) return std::move(*found);
        // The first service with this id settles the lookup: if it lacks the endpoint, a later
        // duplicate is not tried.
        break;
    }
    return failure(APIError::unknownService().toError());
}

QJsonObject ServiceCatalog::toJson() const { return payloadJson(*this); }

Result<ServiceCatalog> ServiceCatalog::fromJson(const QJsonValue& value) {
    return readPayloadRecord<ServiceCatalog>(value);
}

const Schema& ServiceCatalog::schema() {
    static const Schema shared = payloadSchema<ServiceCatalog>();
    return shared;
}

std::optional<JSONValue> WebLookup::builtInAnswer(const ServiceCatalog& catalog, const QString& serviceID,
                                                  const QString& endpointID) {
    const std::optional<Service> service = catalog.service(serviceID);
    // The hook is optional, so it is tested before it is called.
    if (!service || !service->hooks.bundled) return std::nullopt;
    return (*service->hooks.bundled)(endpointID);
}

}  // namespace web
