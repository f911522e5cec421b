/*
 * Turns the address constants compiled into the program into one BuiltInAddresses value, and tells
 * from such a value which services have no host to call. Nothing is cached or shared: each build
 * makes a new value, and the reachability check reads just the instance it is called on, so it
 * works equally for a value filled in by hand.
 */
#include "WidgetDataWeb/services/built_in_addresses.h"

#include "WidgetDataWeb/services/built_in_address_values.h"

namespace web {

BuiltInAddresses BuiltInAddresses::build() {
    // Designated initialisers must follow the order in which the struct declares its fields.
    return BuiltInAddresses{
        .frankfurterAPI = QString::fromUtf8(BuiltInAddressValues::frankfurterAPI),
        .frankfurterDocumentation = QString::fromUtf8(BuiltInAddressValues::frankfurterDocumentation),
        .usgsFeeds = QString::fromUtf8(BuiltInAddressValues::usgsFeeds),
        .usgsDocumentation = QString::fromUtf8(BuiltInAddressValues::usgsDocumentation),
        .wikipediaAPI = QString::fromUtf8(BuiltInAddressValues::wikipediaAPI),
        .wikipediaSite = QString::fromUtf8(BuiltInAddressValues::wikipediaSite),
        .wikimediaMediaDomain = QString::fromUtf8(BuiltInAddressValues::wikimediaMediaDomain),
        .productSite = QString::fromUtf8(BuiltInAddressValues::productSite),
        .contactEmail = QString::fromUtf8(BuiltInAddressValues::contactEmail),
        .backend = QString::fromUtf8(BuiltInAddressValues::backend),
        .f1dbRepository = QString::fromUtf8(BuiltInAddressValues::f1dbRepository),
        .formula1Site = QString::fromUtf8(BuiltInAddressValues::formula1Site),
        .helmetMaker = QString::fromUtf8(BuiltInAddressValues::helmetMaker),
        .trustmrrAPI = QString::fromUtf8(BuiltInAddressValues::trustmrrAPI),
        .trustmrrWebHost = QString::fromUtf8(BuiltInAddressValues::trustmrrWebHost),
        .trustmrrDocumentation = QString::fromUtf8(BuiltInAddressValues::trustmrrDocumentation),
        .trustmrrTerms = QString::fromUtf8(BuiltInAddressValues::trustmrrTerms),
    };
}

QStringList BuiltInAddresses::unreachableServices() const {
    QStringList ids;
    // The id has to equal the one formula1::service() sets, whose base URL is put together from
    // this backend.
    if (backend.isEmpty()) ids.append(QStringLiteral("f1"));
    return ids;
}

}  // namespace web
