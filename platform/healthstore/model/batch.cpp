/*
 * Reads a JSON text into a Batch and stops at the first problem, reported as a path into the
 * document with a short reason. Batch::fromJson takes the top-level sections in a fixed order and
 * hands each entry to its reader with the path of that entry; the readers extend the path as they
 * go deeper and pass failures up. Both sample readers start from readSampleFrame, and quantity
 * samples and workout statistics leave in the canonical unit of their type. The batch is built
 * locally, so a failure hands out no part of it.
 */
#include "platform/healthstore/model/batch.h"

#include "platform/foundation/uuid.h"
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/unit.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

namespace healthstore {
namespace {

// The path is given twice, inside the message and on its own: a workout that ends too early yields
// "workouts[0].end: before the start" with "workouts[0].end" beside it.
Error problemAt(const QString& path, const QString& problem) {
    return Error::decoding(path + QStringLiteral(": ") + problem, path);
}

// Keys of an object: every required one present, nothing beyond the optional ones.
Result<void> keysOf(const QJsonObject& object, const QStringList& required, const QStringList& optional, const QString& path) {
    // Unknown keys are looked for first, so a misspelt required key is reported under the name the
    // file uses: with "strat" for "start" the error is "unknown key" at strat, not "missing" at
    // start. Only presence counts here; a required key that holds null passes and is refused later
    // by the reader of its value.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!required.contains(it.key()) && !optional.contains(it.key()))
            return failure(problemAt(path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key(), QStringLiteral("unknown key")));
    for (const QString& key : required)
        if (!object.contains(key)) return failure(problemAt(path + QLatin1Char('.') + key, QStringLiteral("missing")));
    return {};
}

Result<Instant> readTime(const QJsonValue& value, const QString& path) {
    // Makes the offset mandatory. Without this test Qt would take "2024-05-01T10:00:00" as local
    // time, and one file would mean different moments on different machines. Seconds and their
    // fraction may be left out. The pattern sees only the shape, so "2024-02-30T10:00:00Z" matches
    // it and is refused by isValid() instead.
    static const QRegularExpression withOffset(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d(:\d\d(\.\d+)?)?(Z|[+-]\d\d:\d\d)$)"));
    const QString text = value.toString();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isString() || !withOffset.match(text).hasMatch() || !time.isValid())
        return failure(problemAt(path, QStringLiteral("not an ISO 8601 time with an offset")));
    return Instant::fromDateTime(time);
}

Result<QString> readType(const QJsonValue& value, ObjectKind kind, const QString& path) {
    // toString() gives a null text for a value that is no string, which is why isString() is
    // tested as well. The kind has to fit too: the name of a category type inside quantitySamples
    // is an unknown type there.
    const std::optional<ObjectType> type = ObjectType::named(value.toString());
    if (!value.isString() || !type || type->kind != kind) return failure(problemAt(path, QStringLiteral("unknown type")));
    return type->identifier;
}

Result<QString> readSource(const QJsonValue& value, const QString& path) {
    // An empty text is accepted; only a value of another JSON type, null included, fails.
    if (!value.isString()) return failure(problemAt(path, QStringLiteral("not a text")));
    return value.toString();
}

// A unit the type's canonical unit converts to.
Result<Unit> readUnit(const QJsonValue& value, const QString& type, const QString& path) {
    // `type` must already be known as a quantity type, because its table entry and canonical unit
    // are dereferenced without a test; callers establish that through readType or by comparing the
    // kind. The unit returned is the one the file gave, so a caller that holds a number still has
    // to convert it.
    const std::optional<Unit> unit = Unit::fromString(value.toString());
    if (!value.isString() || !unit) return failure(problemAt(path, QStringLiteral("unknown unit")));
    const std::optional<Unit> canonical = Unit::fromString(quantityTypeInfo(type)->canonicalUnit);
    if (!unit->converts(*canonical)) return failure(problemAt(path, unitMismatchSentence(unit->unitString(), type)));
    return *unit;
}

Result<QJsonArray> readArray(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    // A missing section counts as an empty one, and the loops in fromJson then run zero times. An
    // explicit null is not undefined and fails below. The key alone serves as the path, which fits
    // only keys of the root object.
    if (value.isUndefined()) return QJsonArray();
    if (!value.isArray()) return failure(problemAt(key, QStringLiteral("not an array")));
    return value.toArray();
}

// What every sample has: its keys checked, type, start, end and source read.
struct SampleFrame {
    // Kept so that the caller can read "value", and "unit" where the kind has one, once the shared
    // part is done.
    QJsonObject object;
    QString type;
    Instant start;
    Instant end;
    QString source;
};

Result<SampleFrame> readSampleFrame(const QJsonValue& value, ObjectKind kind, QStringList keys, const QString& path) {
    if (!value.isObject()) return failure(problemAt(path, QStringLiteral("not an object")));
    SampleFrame frame{value.toObject(), {}, {}, {}, {}};
    // The order of this list decides which of several missing keys is named. "value" is demanded
    // here but read by the caller, since its form depends on the kind. No key is optional, and a
    // "unit" on a category sample is therefore an unknown key.
    keys = QStringList{QStringLiteral("type"), QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("value")} + keys +
           QStringList{QStringLiteral("source")};
    if (auto checked = keysOf(frame.object, keys, {}, path); !checked) return failure(checked.error());
    const Result<QString> type = readType(frame.object.value(QStringLiteral("type")), kind, path + QStringLiteral(".type"));
    if (!type) return failure(type.error());
    const Result<Instant> start = readTime(frame.object.value(QStringLiteral("start")), path + QStringLiteral(".start"));
    if (!start) return failure(start.error());
    const Result<Instant> end = readTime(frame.object.value(QStringLiteral("end")), path + QStringLiteral(".end"));
    if (!end) return failure(end.error());
    // Equal times pass, so a sample taken at a single moment is written with the same start and
    // end.
    if (*end < *start) return failure(problemAt(path + QStringLiteral(".end"), QStringLiteral("before the start")));
    const Result<QString> source = readSource(frame.object.value(QStringLiteral("source")), path + QStringLiteral(".source"));
    if (!source) return failure(source.error());
    frame.type = *type;
    frame.start = *start;
    frame.end = *end;
    frame.source = *source;
    return frame;
}

// The sample keeps the number in the canonical unit of its type and forgets the unit of the file:
// for a type whose canonical unit is m, 5 with "km" is kept as 5000.
Result<QuantitySample> readQuantitySample(const QJsonValue& value, const QString& path) {
    const Result<SampleFrame> frame = readSampleFrame(value, ObjectKind::quantity, {QStringLiteral("unit")}, path);
    if (!frame) return failure(frame.error());
    const QJsonValue number = frame->object.value(QStringLiteral("value"));
    if (!number.isDouble() || !std::isfinite(number.toDouble()))
        return failure(problemAt(path + QStringLiteral(".value"), QStringLiteral("not a finite number")));
    const Result<Unit> unit = readUnit(frame->object.value(QStringLiteral("unit")), frame->type, path + QStringLiteral(".unit"));
    if (!unit) return failure(unit.error());
    // Both dereferences rest on readUnit having succeeded just before: it has parsed this
    // canonical unit and checked that the file's unit converts to it. Moving the conversion above
    // that check would break this.
    const double canonical = *unit->convert(number.toDouble(), *Unit::fromString(quantityTypeInfo(frame->type)->canonicalUnit));
    return QuantitySample{frame->type, frame->start, frame->end, canonical, frame->source};
}

Result<CategorySample> readCategorySample(const QJsonValue& value, const QString& path) {
    const Result<SampleFrame> frame = readSampleFrame(value, ObjectKind::category, {}, path);
    if (!frame) return failure(frame.error());
    const QJsonValue number = frame->object.value(QStringLiteral("value"));
    const double integer = number.toDouble();
    // The limit is 2^53, up to which a double holds every whole number exactly; above it
    // neighbouring integers merge and a code could change unnoticed. 3 and 3.0 pass, 3.5 fails the
    // trunc() comparison, and 2^53 itself still passes.
    if (!number.isDouble() || !std::isfinite(integer) || integer != std::trunc(integer) || std::fabs(integer) > 9007199254740992.0)
        return failure(problemAt(path + QStringLiteral(".value"), QStringLiteral("not a whole number")));
    return CategorySample{frame->type, frame->start, frame->end, qint64(integer), frame->source};
}


Result<QJsonObject> readObject(const QJsonValue& value, const QString& path) {
    if (!value.isObject()) return failure(problemAt(path, QStringLiteral("not an object")));
    return value.toObject();
}

Result<double> readNumber(const QJsonValue& value, const QString& path) {
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return failure(problemAt(path, QStringLiteral("not a finite number")));
    return value.toDouble();
}

Result<qint64> readInteger(const QJsonValue& value, const QString& path) {
    const double integer = value.toDouble();
    // These tests must precede the cast, because converting a double that is out of range for
    // qint64 is undefined behaviour in C++.
    if (!value.isDouble() || !std::isfinite(integer) || integer != std::trunc(integer) || std::fabs(integer) > 9007199254740992.0)
        return failure(problemAt(path, QStringLiteral("not a whole number")));
    return qint64(integer);
}

// An optional number: absent when the key is missing.
Result<std::optional<double>> readOptionalNumber(const QJsonObject& object, const QString& key, const QString& path) {
    // Only a missing key means "no value". A key that is present with null goes on to readNumber
    // and fails, so a file has to leave out what it doesn't know.
    if (!object.contains(key)) return std::optional<double>();
    const Result<double> number = readNumber(object.value(key), path + QLatin1Char('.') + key);
    if (!number) return failure(number.error());
    return std::optional<double>(*number);
}

// The given UUID in upper case, or a fresh one when the key is missing.
Result<QString> readUUID(const QJsonObject& object, const QString& path) {
    const QJsonValue value = object.value(QStringLiteral("uuid"));
    // Each read makes a new UUID here, so reading the same text twice gives the same workout two
    // identities unless the file carries its own. A null is not undefined and is refused.
    if (value.isUndefined()) return freshUUIDString();
    if (!value.isString() || !isUUIDString(value.toString()))
        return failure(problemAt(path + QStringLiteral(".uuid"), QStringLiteral("not a UUID")));
    // One case for all, so that the same UUID written in lower and in upper case compares equal as
    // text.
    return value.toString().toUpper();
}

Result<DayComponents> readDay(const QJsonValue& value, const QString& path) {
    const std::optional<DayComponents> day = DayComponents::fromText(value.toString());
    if (!value.isString() || !day) return failure(problemAt(path, QStringLiteral("not a day \"yyyy-MM-dd\"")));
    return *day;
}

Result<MetadataValue> readMetadataValue(const QJsonValue& value, const QString& path) {
    const Result<QJsonObject> object = readObject(value, path);
    if (!object) return failure(object.error());
    // The key that is present picks the form: "number", then "text", and otherwise a quantity with
    // its unit. Each form allows no other keys, so {"number": 1, "text": "a"} is taken as a number
    // and fails on "text" as unknown instead of silently losing it.
    if (object->contains(QStringLiteral("number"))) {
        if (auto keys = keysOf(*object, {QStringLiteral("number")}, {}, path); !keys) return failure(keys.error());
        const Result<double> number = readNumber(object->value(QStringLiteral("number")), path + QStringLiteral(".number"));
        if (!number) return failure(number.error());
        return MetadataValue(*number);
    }
    if (object->contains(QStringLiteral("text"))) {
        if (auto keys = keysOf(*object, {QStringLiteral("text")}, {}, path); !keys) return failure(keys.error());
        const QJsonValue text = object->value(QStringLiteral("text"));
        if (!text.isString()) return failure(problemAt(path + QStringLiteral(".text"), QStringLiteral("not a text")));
        return MetadataValue(text.toString());
    }
    // This is also where an object of no known form ends up: {} is reported as missing "quantity".
    if (auto keys = keysOf(*object, {QStringLiteral("quantity"), QStringLiteral("unit")}, {}, path); !keys)
        return failure(keys.error());
    const Result<double> quantity = readNumber(object->value(QStringLiteral("quantity")), path + QStringLiteral(".quantity"));
    if (!quantity) return failure(quantity.error());
    const QJsonValue unit = object->value(QStringLiteral("unit"));
    if (!unit.isString() || !Unit::fromString(unit.toString()))
        return failure(problemAt(path + QStringLiteral(".unit"), QStringLiteral("unknown unit")));
    // Kept in the unit the file gave, as a metadata key has no quantity type here and therefore no
    // canonical unit to convert to.
    return MetadataValue(MetadataQuantity{*quantity, unit.toString()});
}

Result<WorkoutStatistics> readWorkoutStatistics(const QJsonValue& value, const QString& type, const QString& path) {
    const Result<QJsonObject> object = readObject(value, path);
    if (!object) return failure(object.error());
    // The unit is required even when neither number is present. {"unit": "km"} under a type it
    // fits is accepted and gives statistics with both fields left as they were constructed.
    if (auto keys = keysOf(*object, {QStringLiteral("unit")}, {QStringLiteral("sum"), QStringLiteral("average")}, path); !keys)
        return failure(keys.error());
    const Result<Unit> unit = readUnit(object->value(QStringLiteral("unit")), type, path + QStringLiteral(".unit"));
    if (!unit) return failure(unit.error());
    const Unit canonical = *Unit::fromString(quantityTypeInfo(type)->canonicalUnit);
    WorkoutStatistics statistics;
    // Pairs each key with the field it fills, so both go through the same check and conversion.
    // The pointers refer to the local `statistics`, which outlives the loop. A missing key leaves
    // its field untouched.
    for (auto [key, field] : {std::pair{QStringLiteral("sum"), &statistics.sum}, std::pair{QStringLiteral("average"), &statistics.average}}) {
        const Result<std::optional<double>> number = readOptionalNumber(*object, key, path);
        if (!number) return failure(number.error());
        if (*number) *field = unit->convert(**number, canonical);
    }
    return statistics;
}

Result<RouteLocation> readLocation(const QJsonValue& value, const QString& path) {
    const Result<QJsonObject> object = readObject(value, path);
    if (!object) return failure(object.error());
    if (auto keys = keysOf(*object, {QStringLiteral("latitude"), QStringLiteral("longitude")},
                           {QStringLiteral("altitude"), QStringLiteral("time")}, path);
        !keys)
        return failure(keys.error());
    RouteLocation location;
    const Result<double> latitude = readNumber(object->value(QStringLiteral("latitude")), path + QStringLiteral(".latitude"));
    if (!latitude) return failure(latitude.error());
    const Result<double> longitude = readNumber(object->value(QStringLiteral("longitude")), path + QStringLiteral(".longitude"));
    if (!longitude) return failure(longitude.error());
    const Result<std::optional<double>> altitude = readOptionalNumber(*object, QStringLiteral("altitude"), path);
    if (!altitude) return failure(altitude.error());
    location = RouteLocation{*latitude, *longitude, *altitude, std::nullopt};
    // The time is set before checkLocation runs, so that check gets the complete location.
    if (object->contains(QStringLiteral("time"))) {
        const Result<Instant> time = readTime(object->value(QStringLiteral("time")), path + QStringLiteral(".time"));
        if (!time) return failure(time.error());
        location.time = *time;
    }
    // checkLocation is handed no path, so its message is wrapped again with the path of this
    // location, such as "workouts[0].routes[1].locations[3]".
    if (auto checked = checkLocation(location); !checked) return failure(problemAt(path, checked.error().message));
    return location;
}

// Reads one route and ties it to its workout by `workoutUUID`, which comes from the caller. The
// JSON has no key for that link; a route belongs to the workout it is nested in.
Result<WorkoutRoute> readRoute(const QJsonValue& value, const QString& workoutUUID, const QString& path) {
    const Result<QJsonObject> object = readObject(value, path);
    if (!object) return failure(object.error());
    if (auto keys = keysOf(*object, {QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("locations")},
                           {QStringLiteral("uuid")}, path);
        !keys)
        return failure(keys.error());
    const Result<QString> uuid = readUUID(*object, path);
    if (!uuid) return failure(uuid.error());
    const Result<Instant> start = readTime(object->value(QStringLiteral("start")), path + QStringLiteral(".start"));
    if (!start) return failure(start.error());
    const Result<Instant> end = readTime(object->value(QStringLiteral("end")), path + QStringLiteral(".end"));
    if (!end) return failure(end.error());
    if (*end < *start) return failure(problemAt(path + QStringLiteral(".end"), QStringLiteral("before the start")));
    WorkoutRoute route{RouteSample{*uuid, workoutUUID, *start, *end}, {}};
    const QJsonValue locations = object->value(QStringLiteral("locations"));
    if (!locations.isArray()) return failure(problemAt(path + QStringLiteral(".locations"), QStringLiteral("not an array")));
    const QJsonArray array = locations.toArray();
    // The order of the array is the order of the route's points. An empty array is accepted and
    // gives a route without points, while one bad point fails the whole route, and with it the
    // batch.
    for (qsizetype index = 0; index < array.size(); ++index) {
        const Result<RouteLocation> location = readLocation(array.at(index), path + QStringLiteral(".locations[%1]").arg(index));
        if (!location) return failure(location.error());
        route.locations.append(*location);
    }
    return route;
}

// A workout and, appended to `routes`, its routes.
Result<Workout> readWorkout(const QJsonValue& value, QList<WorkoutRoute>& routes, const QString& path) {
    const Result<QJsonObject> object = readObject(value, path);
    if (!object) return failure(object.error());
    if (auto keys = keysOf(*object,
                           {QStringLiteral("activityType"), QStringLiteral("start"), QStringLiteral("end"),
                            QStringLiteral("duration"), QStringLiteral("source")},
                           {QStringLiteral("uuid"), QStringLiteral("metadata"), QStringLiteral("statistics"), QStringLiteral("routes")},
                           path);
        !keys)
        return failure(keys.error());
    Workout workout;
    const Result<QString> uuid = readUUID(*object, path);
    if (!uuid) return failure(uuid.error());
    // The UUID has to be settled before the routes are read further down, because each route
    // stores it. This matters most when the file gives none: the fresh one must be made once and
    // shared.
    workout.uuid = *uuid;
    const Result<qint64> activity = readInteger(object->value(QStringLiteral("activityType")), path + QStringLiteral(".activityType"));
    if (!activity) return failure(activity.error());
    workout.activityType = *activity;
    const Result<Instant> start = readTime(object->value(QStringLiteral("start")), path + QStringLiteral(".start"));
    if (!start) return failure(start.error());
    const Result<Instant> end = readTime(object->value(QStringLiteral("end")), path + QStringLiteral(".end"));
    if (!end) return failure(end.error());
    if (*end < *start) return failure(problemAt(path + QStringLiteral(".end"), QStringLiteral("before the start")));
    workout.start = *start;
    workout.end = *end;
    const Result<double> duration = readNumber(object->value(QStringLiteral("duration")), path + QStringLiteral(".duration"));
    if (!duration) return failure(duration.error());
    // The duration is taken from the file as its own value and isn't derived from start and end,
    // so it may differ from the time between them. 0 is accepted.
    if (*duration < 0) return failure(problemAt(path + QStringLiteral(".duration"), QStringLiteral("below 0")));
    workout.duration = *duration;
    const Result<QString> source = readSource(object->value(QStringLiteral("source")), path + QStringLiteral(".source"));
    if (!source) return failure(source.error());
    workout.sourceName = *source;

    if (object->contains(QStringLiteral("metadata"))) {
        const Result<QJsonObject> metadata = readObject(object->value(QStringLiteral("metadata")), path + QStringLiteral(".metadata"));
        if (!metadata) return failure(metadata.error());
        // Metadata keys are free: any name is taken as it stands, and only the form of its value
        // is checked.
        for (auto it = metadata->begin(); it != metadata->end(); ++it) {
            const Result<MetadataValue> entry = readMetadataValue(it.value(), path + QStringLiteral(".metadata.") + it.key());
            if (!entry) return failure(entry.error());
            workout.metadata.insert(it.key(), *entry);
        }
    }
    if (object->contains(QStringLiteral("statistics"))) {
        const QString statisticsPath = path + QStringLiteral(".statistics");
        const Result<QJsonObject> statistics = readObject(object->value(QStringLiteral("statistics")), statisticsPath);
        if (!statistics) return failure(statistics.error());
        for (auto it = statistics->begin(); it != statistics->end(); ++it) {
            const QString typePath = statisticsPath + QLatin1Char('.') + it.key();
            // Here the keys are type names. The kind is tested before readWorkoutStatistics is
            // called, since readUnit inside it relies on a quantity type, and the entry is stored
            // under the identifier that the lookup returned, not under the key as written.
            const std::optional<ObjectType> type = ObjectType::named(it.key());
            if (!type || type->kind != ObjectKind::quantity) return failure(problemAt(typePath, QStringLiteral("unknown type")));
            const Result<WorkoutStatistics> read = readWorkoutStatistics(it.value(), type->identifier, typePath);
            if (!read) return failure(read.error());
            workout.statistics.insert(type->identifier, *read);
        }
    }
    if (object->contains(QStringLiteral("routes"))) {
        const QJsonValue list = object->value(QStringLiteral("routes"));
        if (!list.isArray()) return failure(problemAt(path + QStringLiteral(".routes"), QStringLiteral("not an array")));
        const QJsonArray array = list.toArray();
        for (qsizetype index = 0; index < array.size(); ++index) {
            // Passes on workout.uuid rather than the "uuid" of the JSON, which may be absent or in
            // another letter case.
            const Result<WorkoutRoute> route = readRoute(array.at(index), workout.uuid, path + QStringLiteral(".routes[%1]").arg(index));
            if (!route) return failure(route.error());
            routes.append(*route);
        }
    }
    return workout;
}

Result<ActivitySummary> readSummary(const QJsonValue& value, const QString& path) {
    // These names do two jobs: they are the optional keys of a summary and, by position, the
    // sources for `fields` below. Both lists must keep the same order and length; index 3, for
    // instance, is activeEnergyGoal in each. Swapping two entries in one of them would store
    // values in the wrong field without any error.
    static const QStringList quantities = {QStringLiteral("moveTime"),         QStringLiteral("moveTimeGoal"),
                                           QStringLiteral("activeEnergy"),     QStringLiteral("activeEnergyGoal"),
                                           QStringLiteral("exerciseTime"),     QStringLiteral("exerciseTimeGoal"),
                                           QStringLiteral("standHours"),       QStringLiteral("standHoursGoal")};
    const Result<QJsonObject> object = readObject(value, path);
    if (!object) return failure(object.error());
    if (auto keys = keysOf(*object, {QStringLiteral("day"), QStringLiteral("moveMode")}, quantities, path); !keys)
        return failure(keys.error());
    ActivitySummary summary;
    const Result<DayComponents> day = readDay(object->value(QStringLiteral("day")), path + QStringLiteral(".day"));
    if (!day) return failure(day.error());
    summary.day = *day;
    const Result<qint64> mode = readInteger(object->value(QStringLiteral("moveMode")), path + QStringLiteral(".moveMode"));
    if (!mode) return failure(mode.error());
    summary.moveMode = *mode;
    // Pointers into the local `summary`, in the order of `quantities`. The numbers are stored as
    // given, because a summary carries no unit keys; they must already be in the units
    // ActivitySummary states, such as minutes for moveTime.
    std::optional<double>* fields[] = {&summary.moveTime,     &summary.moveTimeGoal,     &summary.activeEnergy,
                                       &summary.activeEnergyGoal, &summary.exerciseTime, &summary.exerciseTimeGoal,
                                       &summary.standHours,   &summary.standHoursGoal};
    for (qsizetype index = 0; index < quantities.size(); ++index) {
        const Result<std::optional<double>> number = readOptionalNumber(*object, quantities.at(index), path);
        if (!number) return failure(number.error());
        *fields[index] = *number;
    }
    return summary;
}

Result<Characteristics> readCharacteristics(const QJsonValue& value) {
    const QString path = QStringLiteral("characteristics");
    // Maps the JSON key to the identifier under which the code is stored. The entries are the same
    // five that characteristic::isCoded() accepts, so a new coded characteristic has to be added
    // in both places.
    const std::pair<const char*, const char*> coded[] = {
        {"biologicalSex", characteristic::biologicalSex},   {"bloodType", characteristic::bloodType},
        {"fitzpatrickSkinType", characteristic::fitzpatrickSkinType}, {"wheelchairUse", characteristic::wheelchairUse},
        {"activityMoveMode", characteristic::activityMoveMode},
    };
    const Result<QJsonObject> object = readObject(value, path);
    if (!object) return failure(object.error());
    // The allowed keys are built from the table, so an entry added there is accepted here as well.
    // All are passed as optional, and an empty object gives characteristics with nothing filled
    // in.
    QStringList keys{QStringLiteral("dateOfBirth")};
    for (const auto& [key, identifier] : coded) keys.append(QLatin1String(key));
    if (auto checked = keysOf(*object, {}, keys, path); !checked) return failure(checked.error());
    Characteristics characteristics;
    if (object->contains(QStringLiteral("dateOfBirth"))) {
        const Result<DayComponents> day = readDay(object->value(QStringLiteral("dateOfBirth")), path + QStringLiteral(".dateOfBirth"));
        if (!day) return failure(day.error());
        characteristics.dateOfBirth = *day;
    }
    for (const auto& [key, identifier] : coded) {
        const QString name = QLatin1String(key);
        // A missing characteristic gets no entry in `codes`, which keeps it apart from one that
        // the file gives as 0.
        if (!object->contains(name)) continue;
        const Result<qint64> code = readInteger(object->value(name), path + QLatin1Char('.') + name);
        if (!code) return failure(code.error());
        characteristics.codes.insert(QLatin1String(identifier), *code);
    }
    return characteristics;
}

}  // namespace

QString unitMismatchSentence(const QString& unit, const QString& type) {
    // The two texts go in through a single arg() call, which replaces both places in one pass.
    // Chained calls would search the inserted unit too, and a unit text containing "%2" would
    // spoil the sentence.
    return QStringLiteral("The unit “%1” doesn't fit %2.").arg(unit, type);
}

Result<Batch> Batch::fromJson(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Broken JSON, empty input and a valid document whose root is an array all give this one
    // error. Its path is empty, as there is no place inside the document to point to.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure(Error::decoding(QStringLiteral("not a JSON object"), QString()));
    const QJsonObject root = document.object();
    // Every section is optional, so only unknown names are refused: {} gives an empty batch, while
    // "workout" for "workouts" fails instead of importing nothing. A new section must be added to
    // this list before it can be read below.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!QStringList{QStringLiteral("quantitySamples"), QStringLiteral("categorySamples"), QStringLiteral("preferredUnits"),
                         QStringLiteral("workouts"), QStringLiteral("activitySummaries"), QStringLiteral("characteristics")}
                 .contains(it.key()))
            return failure(problemAt(it.key(), QStringLiteral("unknown key")));

    // The sections are read in this order whatever their order in the text. With a bad quantity
    // sample and a bad workout in one file, the sample is the one reported.
    Batch batch;
    const Result<QJsonArray> quantities = readArray(root, QStringLiteral("quantitySamples"));
    if (!quantities) return failure(quantities.error());
    for (qsizetype index = 0; index < quantities->size(); ++index) {
        const Result<QuantitySample> sample =
            readQuantitySample(quantities->at(index), QStringLiteral("quantitySamples[%1]").arg(index));
        if (!sample) return failure(sample.error());
        batch.quantitySamples.append(*sample);
    }
    const Result<QJsonArray> categories = readArray(root, QStringLiteral("categorySamples"));
    if (!categories) return failure(categories.error());
    for (qsizetype index = 0; index < categories->size(); ++index) {
        const Result<CategorySample> sample =
            readCategorySample(categories->at(index), QStringLiteral("categorySamples[%1]").arg(index));
        if (!sample) return failure(sample.error());
        batch.categorySamples.append(*sample);
    }
    const QJsonValue units = root.value(QStringLiteral("preferredUnits"));
    // Undefined is let through because toObject() then gives an empty object and the loop below
    // doesn't run. A null is present, not undefined, and fails.
    if (!units.isUndefined() && !units.isObject())
        return failure(problemAt(QStringLiteral("preferredUnits"), QStringLiteral("not an object")));
    const QJsonObject unitObject = units.toObject();
    for (auto it = unitObject.begin(); it != unitObject.end(); ++it) {
        const QString path = QStringLiteral("preferredUnits.") + it.key();
        const std::optional<ObjectType> type = ObjectType::named(it.key());
        // Must come before readUnit, which dereferences the quantity information of the type.
        if (!type || type->kind != ObjectKind::quantity) return failure(problemAt(path, QStringLiteral("unknown type")));
        const Result<Unit> unit = readUnit(it.value(), type->identifier, path);
        if (!unit) return failure(unit.error());
        // Stores the parsed unit's own text instead of the text in the file.
        batch.preferredUnits.insert(type->identifier, unit->unitString());
    }
    const Result<QJsonArray> workouts = readArray(root, QStringLiteral("workouts"));
    if (!workouts) return failure(workouts.error());
    for (qsizetype index = 0; index < workouts->size(); ++index) {
        // Hands over the batch's own route list, so the routes of all workouts end up in one list,
        // in the order of the workouts, and are told apart by the workout UUID each one carries.
        const Result<Workout> workout = readWorkout(workouts->at(index), batch.routes, QStringLiteral("workouts[%1]").arg(index));
        if (!workout) return failure(workout.error());
        batch.workouts.append(*workout);
    }
    const Result<QJsonArray> summaries = readArray(root, QStringLiteral("activitySummaries"));
    if (!summaries) return failure(summaries.error());
    for (qsizetype index = 0; index < summaries->size(); ++index) {
        const Result<ActivitySummary> summary = readSummary(summaries->at(index), QStringLiteral("activitySummaries[%1]").arg(index));
        if (!summary) return failure(summary.error());
        batch.activitySummaries.append(*summary);
    }
    // Without the key the batch keeps the characteristics it was constructed with. An explicit
    // null enters the branch and fails as "not an object".
    if (root.contains(QStringLiteral("characteristics"))) {
        const Result<Characteristics> characteristics = readCharacteristics(root.value(QStringLiteral("characteristics")));
        if (!characteristics) return failure(characteristics.error());
        batch.characteristics = *characteristics;
    }
    return batch;
}

}  // namespace healthstore
