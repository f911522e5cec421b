#include "platform/healthstore/model/batch.h"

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

Error problemAt(const QString& path, const QString& problem) {
    return Error::decoding(path + QStringLiteral(": ") + problem, path);
}

Result<void> onlyKeys(const QJsonObject& object, const QStringList& keys, const QString& path) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!keys.contains(it.key()))
            return failure(problemAt(path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key(), QStringLiteral("unknown key")));
    for (const QString& key : keys)
        if (!object.contains(key)) return failure(problemAt(path + QLatin1Char('.') + key, QStringLiteral("missing")));
    return {};
}

Result<Instant> readTime(const QJsonValue& value, const QString& path) {
    static const QRegularExpression withOffset(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d(:\d\d(\.\d+)?)?(Z|[+-]\d\d:\d\d)$)"));
    const QString text = value.toString();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isString() || !withOffset.match(text).hasMatch() || !time.isValid())
        return failure(problemAt(path, QStringLiteral("not an ISO 8601 time with an offset")));
    return Instant::fromDateTime(time);
}

Result<QString> readType(const QJsonValue& value, ObjectKind kind, const QString& path) {
    const std::optional<ObjectType> type = ObjectType::named(value.toString());
    if (!value.isString() || !type || type->kind != kind) return failure(problemAt(path, QStringLiteral("unknown type")));
    return type->identifier;
}

Result<QString> readSource(const QJsonValue& value, const QString& path) {
    if (!value.isString()) return failure(problemAt(path, QStringLiteral("not a text")));
    return value.toString();
}

// A unit the type's canonical unit converts to.
Result<Unit> readUnit(const QJsonValue& value, const QString& type, const QString& path) {
    const std::optional<Unit> unit = Unit::fromString(value.toString());
    if (!value.isString() || !unit) return failure(problemAt(path, QStringLiteral("unknown unit")));
    const std::optional<Unit> canonical = Unit::fromString(quantityTypeInfo(type)->canonicalUnit);
    if (!unit->converts(*canonical)) return failure(problemAt(path, unitMismatchSentence(unit->unitString(), type)));
    return *unit;
}

Result<QJsonArray> readArray(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) return QJsonArray();
    if (!value.isArray()) return failure(problemAt(key, QStringLiteral("not an array")));
    return value.toArray();
}

// What every sample has: its keys checked, type, start, end and source read.
struct SampleFrame {
    QJsonObject object;
    QString type;
    Instant start;
    Instant end;
    QString source;
};

Result<SampleFrame> readSampleFrame(const QJsonValue& value, ObjectKind kind, QStringList keys, const QString& path) {
    if (!value.isObject()) return failure(problemAt(path, QStringLiteral("not an object")));
    SampleFrame frame{value.toObject(), {}, {}, {}, {}};
    keys = QStringList{QStringLiteral("type"), QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("value")} + keys +
           QStringList{QStringLiteral("source")};
    if (auto checked = onlyKeys(frame.object, keys, path); !checked) return failure(checked.error());
    const Result<QString> type = readType(frame.object.value(QStringLiteral("type")), kind, path + QStringLiteral(".type"));
    if (!type) return failure(type.error());
    const Result<Instant> start = readTime(frame.object.value(QStringLiteral("start")), path + QStringLiteral(".start"));
    if (!start) return failure(start.error());
    const Result<Instant> end = readTime(frame.object.value(QStringLiteral("end")), path + QStringLiteral(".end"));
    if (!end) return failure(end.error());
    if (*end < *start) return failure(problemAt(path + QStringLiteral(".end"), QStringLiteral("before the start")));
    const Result<QString> source = readSource(frame.object.value(QStringLiteral("source")), path + QStringLiteral(".source"));
    if (!source) return failure(source.error());
    frame.type = *type;
    frame.start = *start;
    frame.end = *end;
    frame.source = *source;
    return frame;
}

Result<QuantitySample> readQuantitySample(const QJsonValue& value, const QString& path) {
    const Result<SampleFrame> frame = readSampleFrame(value, ObjectKind::quantity, {QStringLiteral("unit")}, path);
    if (!frame) return failure(frame.error());
    const QJsonValue number = frame->object.value(QStringLiteral("value"));
    if (!number.isDouble() || !std::isfinite(number.toDouble()))
        return failure(problemAt(path + QStringLiteral(".value"), QStringLiteral("not a finite number")));
    const Result<Unit> unit = readUnit(frame->object.value(QStringLiteral("unit")), frame->type, path + QStringLiteral(".unit"));
    if (!unit) return failure(unit.error());
    const double canonical = *unit->convert(number.toDouble(), *Unit::fromString(quantityTypeInfo(frame->type)->canonicalUnit));
    return QuantitySample{frame->type, frame->start, frame->end, canonical, frame->source};
}

Result<CategorySample> readCategorySample(const QJsonValue& value, const QString& path) {
    const Result<SampleFrame> frame = readSampleFrame(value, ObjectKind::category, {}, path);
    if (!frame) return failure(frame.error());
    const QJsonValue number = frame->object.value(QStringLiteral("value"));
    const double integer = number.toDouble();
    if (!number.isDouble() || !std::isfinite(integer) || integer != std::trunc(integer) || std::fabs(integer) > 9007199254740992.0)
        return failure(problemAt(path + QStringLiteral(".value"), QStringLiteral("not a whole number")));
    return CategorySample{frame->type, frame->start, frame->end, qint64(integer), frame->source};
}

}  // namespace

QString unitMismatchSentence(const QString& unit, const QString& type) {
    return QStringLiteral("The unit “%1” doesn't fit %2.").arg(unit, type);
}

Result<Batch> Batch::fromJson(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure(Error::decoding(QStringLiteral("not a JSON object"), QString()));
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != QLatin1String("quantitySamples") && it.key() != QLatin1String("categorySamples") &&
            it.key() != QLatin1String("preferredUnits"))
            return failure(problemAt(it.key(), QStringLiteral("unknown key")));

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
    if (!units.isUndefined() && !units.isObject())
        return failure(problemAt(QStringLiteral("preferredUnits"), QStringLiteral("not an object")));
    const QJsonObject unitObject = units.toObject();
    for (auto it = unitObject.begin(); it != unitObject.end(); ++it) {
        const QString path = QStringLiteral("preferredUnits.") + it.key();
        const std::optional<ObjectType> type = ObjectType::named(it.key());
        if (!type || type->kind != ObjectKind::quantity) return failure(problemAt(path, QStringLiteral("unknown type")));
        const Result<Unit> unit = readUnit(it.value(), type->identifier, path);
        if (!unit) return failure(unit.error());
        batch.preferredUnits.insert(type->identifier, unit->unitString());
    }
    return batch;
}

}  // namespace healthstore
