#include "WidgetDataWeather/location_data.h"

#include "WidgetDataKit/payload_json.h"
#include "WidgetDataKit/schema.h"

namespace {

using Field = Schema::Field;

Field locationField(const char* name, Schema schema, const char* summary) {
    return Field::optional(QString::fromLatin1(name), std::move(schema), QString::fromUtf8(summary));
}

}  // namespace

QJsonObject LocationPlace::toJson() const {
    QJsonObject object;
    putOptional(object, QStringLiteral("name"), name);
    putOptional(object, QStringLiteral("city"), city);
    putOptional(object, QStringLiteral("cityWithContext"), cityWithContext);
    putOptional(object, QStringLiteral("country"), country);
    putOptional(object, QStringLiteral("countryCode"), countryCode);
    putOptional(object, QStringLiteral("address"), address);
    putOptional(object, QStringLiteral("timeZone"), timeZone);
    putOptional(object, QStringLiteral("region"), region);
    putOptional(object, QStringLiteral("subregion"), subregion);
    putOptional(object, QStringLiteral("district"), district);
    putOptional(object, QStringLiteral("street"), street);
    putOptional(object, QStringLiteral("streetNumber"), streetNumber);
    putOptional(object, QStringLiteral("postalCode"), postalCode);
    return object;
}

Result<LocationPlace> LocationPlace::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return failure(Error::decoding(QStringLiteral("The value has the wrong type."), QString()));
    PayloadJsonReader reader(value);
    LocationPlace place;
    place.name = reader.optionalText(QStringLiteral("name"));
    place.city = reader.optionalText(QStringLiteral("city"));
    place.cityWithContext = reader.optionalText(QStringLiteral("cityWithContext"));
    place.country = reader.optionalText(QStringLiteral("country"));
    place.countryCode = reader.optionalText(QStringLiteral("countryCode"));
    place.address = reader.optionalText(QStringLiteral("address"));
    place.timeZone = reader.optionalText(QStringLiteral("timeZone"));
    place.region = reader.optionalText(QStringLiteral("region"));
    place.subregion = reader.optionalText(QStringLiteral("subregion"));
    place.district = reader.optionalText(QStringLiteral("district"));
    place.street = reader.optionalText(QStringLiteral("street"));
    place.streetNumber = reader.optionalText(QStringLiteral("streetNumber"));
    place.postalCode = reader.optionalText(QStringLiteral("postalCode"));
    return reader.finish(std::move(place));
}

QJsonObject LocationData::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("asOf"), asOf);
    object.insert(QStringLiteral("latitude"), latitude);
    object.insert(QStringLiteral("longitude"), longitude);
    putOptional(object, QStringLiteral("horizontalAccuracy"), horizontalAccuracy);
    putOptional(object, QStringLiteral("altitude"), altitude);
    putOptional(object, QStringLiteral("ellipsoidalAltitude"), ellipsoidalAltitude);
    putOptional(object, QStringLiteral("verticalAccuracy"), verticalAccuracy);
    putOptional(object, QStringLiteral("speed"), speed);
    putOptional(object, QStringLiteral("speedAccuracy"), speedAccuracy);
    putOptional(object, QStringLiteral("course"), course);
    putOptional(object, QStringLiteral("courseAccuracy"), courseAccuracy);
    putOptional(object, QStringLiteral("floor"), floor);
    putOptional(object, QStringLiteral("simulated"), simulated);
    putOptional(object, QStringLiteral("accessory"), accessory);
    putOptional(object, QStringLiteral("accuracyAuthorization"), accuracyAuthorization);
    putOptional(object, QStringLiteral("place"), place);
    return object;
}

Result<LocationData> LocationData::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    LocationData data;
    data.asOf = reader.real(QStringLiteral("asOf"));
    data.latitude = reader.real(QStringLiteral("latitude"));
    data.longitude = reader.real(QStringLiteral("longitude"));
    data.horizontalAccuracy = reader.optionalReal(QStringLiteral("horizontalAccuracy"));
    data.altitude = reader.optionalReal(QStringLiteral("altitude"));
    data.ellipsoidalAltitude = reader.optionalReal(QStringLiteral("ellipsoidalAltitude"));
    data.verticalAccuracy = reader.optionalReal(QStringLiteral("verticalAccuracy"));
    data.speed = reader.optionalReal(QStringLiteral("speed"));
    data.speedAccuracy = reader.optionalReal(QStringLiteral("speedAccuracy"));
    data.course = reader.optionalReal(QStringLiteral("course"));
    data.courseAccuracy = reader.optionalReal(QStringLiteral("courseAccuracy"));
    data.floor = reader.optionalInteger(QStringLiteral("floor"));
    data.simulated = reader.optionalFlag(QStringLiteral("simulated"));
    data.accessory = reader.optionalFlag(QStringLiteral("accessory"));
    data.accuracyAuthorization = reader.optionalText(QStringLiteral("accuracyAuthorization"));
    data.place = reader.optionalRecord<LocationPlace>(QStringLiteral("place"));
    return reader.finish(std::move(data));
}

const Schema& LocationPlace::schema() {
    static const Schema schema = Schema::object(
        QStringLiteral("LocationPlace"),
        {locationField("name", Schema::string(), "OpenStreetMap's name for the place."),
         locationField("city", Schema::string(), "City or locality."),
         locationField("cityWithContext", Schema::string(), "City with surrounding region and country context."),
         locationField("country", Schema::string(), "Country name."),
         locationField("countryCode", Schema::string(), "Country code."),
         locationField("address", Schema::string(), "Formatted address, in a single line."),
         locationField("timeZone", Schema::string(), "Time zone identifier for the place."),
         locationField("region", Schema::string(), "Administrative region, when supplied as a separate component."),
         locationField("subregion", Schema::string(), "Sub-administrative region, when supplied separately."),
         locationField("district", Schema::string(), "District, when supplied separately."),
         locationField("street", Schema::string(), "Street, when supplied separately."),
         locationField("streetNumber", Schema::string(), "Street number, when supplied separately."),
         locationField("postalCode", Schema::string(), "Postal code, when supplied separately.")});
    return schema;
}

const Schema& LocationData::schema() {
    static const Schema schema = Schema::object(
        QStringLiteral("LocationData"),
        {Field::required(QStringLiteral("asOf"), Schema::timestamp(),
                         QStringLiteral("Time of the location fix, which may predate the widget refresh.")),
         Field::required(QStringLiteral("latitude"), Schema::number(), QStringLiteral("Latitude, degrees.")),
         Field::required(QStringLiteral("longitude"), Schema::number(), QStringLiteral("Longitude, degrees.")),
         locationField("horizontalAccuracy", Schema::number(), "Horizontal uncertainty radius, meters."),
         locationField("altitude", Schema::number(),
                       "Altitude above sea level, meters; absent without valid vertical accuracy."),
         locationField("ellipsoidalAltitude", Schema::number(), "Altitude above the WGS84 ellipsoid, meters."),
         locationField("verticalAccuracy", Schema::number(), "Vertical uncertainty, meters."),
         locationField("speed", Schema::number(), "Speed, m/s; absent when the position source has no valid reading."),
         locationField("speedAccuracy", Schema::number(), "Speed uncertainty, m/s."),
         locationField("course", Schema::number(),
                       "Direction of travel, degrees clockwise from north (not compass heading)."),
         locationField("courseAccuracy", Schema::number(), "Direction of travel uncertainty, degrees."),
         locationField("floor", Schema::integer(), "Building floor, when reported by the position source."),
         locationField("simulated", Schema::boolean(), "The system identifies the fix as simulated."),
         locationField("accessory", Schema::boolean(), "The fix was produced by an external accessory."),
         locationField("accuracyAuthorization", Schema::oneOf({QStringLiteral("full"), QStringLiteral("reduced")}),
                       "The user's location accuracy permission."),
         locationField("place", LocationPlace::schema(),
                       "OpenStreetMap reverse-geocoded place; absent when geocoding is unavailable. Coordinates "
                       "remain usable.")});
    return schema;
}
