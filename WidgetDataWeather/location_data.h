// The location entry of the page data: one fix with its measurements, the user's accuracy
// permission and a reverse-geocoded place, with their JSON form and schemas for page authors.
#pragma once

#include "WidgetDataKit/widget_data_cache.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

struct Schema;

// A reverse-geocoded place; every field may be absent.
struct LocationPlace {
    std::optional<QString> name;
    std::optional<QString> city;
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

    QJsonObject toJson() const;
    static Result<LocationPlace> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const LocationPlace&, const LocationPlace&) = default;
};

struct LocationData {
    // Milliseconds since 1970 of the fix's timestamp.
    double asOf = 0;
    double latitude = 0;
    double longitude = 0;
    std::optional<double> horizontalAccuracy;
    std::optional<double> altitude;
    std::optional<double> ellipsoidalAltitude;
    std::optional<double> verticalAccuracy;
    std::optional<double> speed;
    std::optional<double> speedAccuracy;
    std::optional<double> course;
    std::optional<double> courseAccuracy;
    std::optional<qint64> floor;
    std::optional<bool> simulated;
    std::optional<bool> accessory;
    std::optional<QString> accuracyAuthorization;
    std::optional<LocationPlace> place;

    QJsonObject toJson() const;
    static Result<LocationData> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const LocationData&, const LocationData&) = default;
};

template <>
struct CacheValueCoding<LocationPlace> {
    static std::optional<QJsonValue> encode(const LocationPlace& place) { return place.toJson(); }
    static std::optional<LocationPlace> decode(const QJsonValue& value) {
        auto place = LocationPlace::fromJson(value);
        if (!place) return std::nullopt;
        return std::move(*place);
    }
};
