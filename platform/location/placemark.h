// One reverse-geocoded address in the structured form the place services are read into: the
// parts a postal address is made of, each absent when the service gave none.
#pragma once

#include <QString>

#include <optional>

struct Placemark {
    std::optional<QString> name;
    std::optional<QString> locality;               // the city, town or village
    std::optional<QString> subLocality;            // the part of the city
    std::optional<QString> administrativeArea;     // state or province
    std::optional<QString> subAdministrativeArea;  // county
    std::optional<QString> thoroughfare;           // street
    std::optional<QString> subThoroughfare;        // street number
    std::optional<QString> postalCode;
    std::optional<QString> country;
    std::optional<QString> isoCountryCode;         // two upper-case letters
    std::optional<QString> timeZone;               // IANA identifier

    friend bool operator==(const Placemark&, const Placemark&) = default;
};
