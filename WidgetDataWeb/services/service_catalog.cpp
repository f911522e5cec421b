#include "WidgetDataWeb/services/service_catalog.h"

#include "WidgetDataWeb/services/service.h"

namespace web {

namespace {

ServiceCatalog::BuiltIn& registered() {
    static ServiceCatalog::BuiltIn list;
    return list;
}

}  // namespace

QList<Service> ServiceCatalog::builtIn() { return registered() ? registered()() : QList<Service>{}; }

void ServiceCatalog::setBuiltIn(BuiltIn list) { registered() = std::move(list); }

}  // namespace web
