// Every host a built-in service names, fixed when the application is built. Tests put a local
// server's address in their place.
#pragma once

#include <QString>

namespace web {

struct BuiltInAddresses {
    // The exchange-rate API's base: its host followed by "/v2".
    QString frankfurterAPI;
    // The exchange-rate service's documentation site.
    QString frankfurterDocumentation;
    // The earthquake feed host, with no path.
    QString usgsFeeds;
    // The page that documents the earthquake feeds.
    QString usgsDocumentation;
    // The encyclopaedia's API base: a host beginning "{lang}." and the path "/api/rest_v1". Kept
    // as text: the placeholder is no valid host until a request fills it.
    QString wikipediaAPI;
    // The encyclopaedia's main site, with no path.
    QString wikipediaSite;
    // The domain every host of the encyclopaedia's media servers ends with.
    QString wikimediaMediaDomain;
    // The product's web site and contact e-mail address, named in user agents.
    QString productSite;
    QString contactEmail;

    // The values this build was configured with.
    static BuiltInAddresses build();

    friend bool operator==(const BuiltInAddresses&, const BuiltInAddresses&) = default;
};

}  // namespace web
