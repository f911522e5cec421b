// Every host a built-in service names, fixed when the application is built. Tests put a local
// server's address in their place.
#pragma once

#include <QString>
#include <QStringList>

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
    // The product's backend: scheme and host, no path; empty when this build names none. The
    // Formula 1 feed lives under it, and so does the AI client's service.
    QString backend;
    // The public source repository of the F1DB database.
    QString f1dbRepository;
    // The domain of Formula 1's official website, as "name", "credit" and "terms" show it.
    QString formula1Site;
    // Who made the drivers' helmet pictures; empty leaves them out of the terms.
    QString helmetMaker;
    // The startup-revenue API's base: its host followed by "/api/v1".
    QString trustmrrAPI;
    // The startup-revenue site's host name alone ("www." accepted before it): startup page links
    // and pasted links are on it.
    QString trustmrrWebHost;
    // The startup-revenue API's documentation page.
    QString trustmrrDocumentation;
    // The acceptable-use section of its terms page: "/terms#api-acceptable-use" on the site.
    QString trustmrrTerms;

    // The values this build was configured with.
    static BuiltInAddresses build();
    // Ids of the built-in services these addresses cannot reach: "f1" without a backend.
    QStringList unreachableServices() const;

    friend bool operator==(const BuiltInAddresses&, const BuiltInAddresses&) = default;
};

}  // namespace web
