// The location entry of the page data: one fix with its measurements, the user's accuracy
// permission and a reverse-geocoded place, each with its one field declaration (JSON form and
// schema for page authors).
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Declared only, because schema() returns a reference and needs no complete type here.
struct Schema;

// A reverse-geocoded place; every field may be absent.
struct LocationPlace {
    // For a fixed place, LocationSource puts the configured name here and in city, over what the
    // lookup found.
    std::optional<QString> name;
    std::optional<QString> city;
    // Such as "Tbilisi, Georgia" where city is "Tbilisi".
    std::optional<QString> cityWithContext;
    std::optional<QString> country;
    std::optional<QString> countryCode;
    std::optional<QString> address;
    std::optional<QString> timeZone;
    std::optional<QString> region;
    std::optional<QString> subregion;
    std::optional<QString> district;
    std::optional<QString> street;
    std::optional<QString> streetNumber;
    std::optional<QString> postalCode;

    // Pairs each JSON name with its member and the text for page authors. A member added without a
    // line here stays out of this declaration, although the defaulted comparison below would still
    // include it.
    static constexpr auto payload() {
        using R = LocationPlace;
        return payloadRecord(
            "LocationPlace", payloadField("name", &R::name, "OpenStreetMap's name for the place."),
            payloadField("city", &R::city, "City or locality."),
            payloadField("cityWithContext", &R::cityWithContext, "City with surrounding region and country context."),
            payloadField("country", &R::country, "Country name."),
            payloadField("countryCode", &R::countryCode, "Country code."),
            payloadField("address", &R::address, "Formatted address, in a single line."),
            payloadField("timeZone", &R::timeZone, "Time zone identifier for the place."),
            payloadField("region", &R::region, "Administrative region, when supplied as a separate component."),
            payloadField("subregion", &R::subregion, "Sub-administrative region, when supplied separately."),
            payloadField("district", &R::district, "District, when supplied separately."),
            payloadField("street", &R::street, "Street, when supplied separately."),
            payloadField("streetNumber", &R::streetNumber, "Street number, when supplied separately."),
            payloadField("postalCode", &R::postalCode, "Postal code, when supplied separately."));
    }
    // These three are defined in location_data.cpp by the record coding macro, not by hand.
    QJsonObject toJson() const;
    static Result<LocationPlace> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const LocationPlace&, const LocationPlace&) = default;
};

// One fix as pages see it, filled by LocationSource::payload. The coordinates are plain numbers
// because a load without a valid coordinate fails before a record is made; an absent optional
// means there is no usable reading.
struct LocationData {
    // Milliseconds since 1970 of the fix's timestamp.
    double asOf = 0;
    double latitude = 0;
    double longitude = 0;
    // Zero is a real value: a fixed place reports it as an exact position. Negative and non-finite
    // readings are left out.
    std::optional<double> horizontalAccuracy;
    // Set only together with verticalAccuracy. The value itself may be negative, for a place below
    // sea level.
    std::optional<double> altitude;
    // LocationSource gives this the same number as altitude, since its fix carries a single
    // altitude.
    std::optional<double> ellipsoidalAltitude;
    std::optional<double> verticalAccuracy;
    std::optional<double> speed;
    // LocationSource::payload does not set this, so it stays absent in loaded data.
    std::optional<double> speedAccuracy;
    // 0 is north and 90 is east.
    std::optional<double> course;
    std::optional<double> courseAccuracy;
    // LocationSource::payload leaves floor, simulated and accessory absent; only the sample sets
    // the last two, to false.
    std::optional<qint64> floor;
    std::optional<bool> simulated;
    std::optional<bool> accessory;
    // Absent for a fixed place, which involves no permission.
    std::optional<QString> accuracyAuthorization;
    // Absent when the lookup gave nothing, no cached place for the same cell is recent enough and
    // no fixed name applies.
    std::optional<LocationPlace> place;

    static constexpr auto payload() {
        using R = LocationData;
        // The timestamp kind and the word list add what the C++ types double and QString cannot
        // tell a page author.
        return payloadRecord(
            "LocationData",
            payloadField("asOf", &R::asOf, timestampKind,
                         "Time of the location fix, which may predate the widget refresh."),
            payloadField("latitude", &R::latitude, "Latitude, degrees."),
            payloadField("longitude", &R::longitude, "Longitude, degrees."),
            payloadField("horizontalAccuracy", &R::horizontalAccuracy, "Horizontal uncertainty radius, meters."),
            payloadField("altitude", &R::altitude,
                         "Altitude above sea level, meters; absent without valid vertical accuracy."),
            payloadField("ellipsoidalAltitude", &R::ellipsoidalAltitude, "Altitude above the WGS84 ellipsoid, meters."),
            payloadField("verticalAccuracy", &R::verticalAccuracy, "Vertical uncertainty, meters."),
            payloadField("speed", &R::speed, "Speed, m/s; absent when the position source has no valid reading."),
            payloadField("speedAccuracy", &R::speedAccuracy, "Speed uncertainty, m/s."),
            payloadField("course", &R::course,
                         "Direction of travel, degrees clockwise from north (not compass heading)."),
            payloadField("courseAccuracy", &R::courseAccuracy, "Direction of travel uncertainty, degrees."),
            payloadField("floor", &R::floor, "Building floor, when reported by the position source."),
            payloadField("simulated", &R::simulated, "The system identifies the fix as simulated."),
            payloadField("accessory", &R::accessory, "The fix was produced by an external accessory."),
            payloadField("accuracyAuthorization", &R::accuracyAuthorization, oneOfWords("full|reduced"),
                         "The user's location accuracy permission."),
            payloadField("place", &R::place,
                         "OpenStreetMap reverse-geocoded place; absent when geocoding is unavailable. Coordinates "
                         "remain usable."));
    }
    QJsonObject toJson() const;
    static Result<LocationData> fromJson(const QJsonValue& value);
    static const Schema& schema();
    // Exact, asOf included, so two loads at the same spot normally differ;
    // LocationSource::comparable removes the parts that vary.
    friend bool operator==(const LocationData&, const LocationData&) = default;
};

// Lets the data cache hold a LocationPlace as an entry's value; LocationSource caches the place
// alone, not the whole record. The specialization has to be seen before the first use of the cache
// with this type.
template <>
struct CacheValueCoding<LocationPlace> : RecordCacheValueCoding<LocationPlace> {};
