/*
 * Converts single JSON values for the reader's typed getters: a converter returns the value, or
 * records a mismatch under the key path it is given and returns nothing. Once a failure is
 * recorded, getters return defaults without looking further, so a caller can read all fields in a
 * row and check once, in finish.
 */
#include "WidgetDataKit/payload_json.h"

#include "platform/foundation/json_values.h"

PayloadJsonReader::PayloadJsonReader(const QJsonValue& value, bool nullIsAbsent) : nullIsAbsent_(nullIsAbsent) {
    if (value.isObject())
        object_ = value.toObject();
    else
        fail(Error::decoding(QStringLiteral("The value has the wrong type."), QString()));
}

QStringList PayloadJsonReader::texts(const QString& key) { return required(key, &PayloadJsonReader::textsValue); }

std::optional<QString> PayloadJsonReader::textValue(const QJsonValue& value, const QString& key) {
    if (!value.isString()) return mismatch<QString>(key);
    return value.toString();
}

std::optional<qint64> PayloadJsonReader::integerValue(const QJsonValue& value, const QString& key) {
    const auto integer = jsonInteger(value);
    if (!integer) return mismatch<qint64>(key);
    return integer;
}

std::optional<double> PayloadJsonReader::realValue(const QJsonValue& value, const QString& key) {
    if (!value.isDouble()) return mismatch<double>(key);
    return value.toDouble();
}

std::optional<bool> PayloadJsonReader::flagValue(const QJsonValue& value, const QString& key) {
    if (!value.isBool()) return mismatch<bool>(key);
    return value.toBool();
}

std::optional<QStringList> PayloadJsonReader::textsValue(const QJsonValue& value, const QString& key) {
    if (!value.isArray()) return mismatch<QStringList>(key);
    QStringList list;
    const QJsonArray array = value.toArray();
    for (qsizetype index = 0; index < array.size(); ++index) {
        // The path names the element: a number at index 2 of "tags" is reported at "tags.2", and
        // the texts gathered before it are dropped.
        if (!array.at(index).isString())
            return mismatch<QStringList>(key + QLatin1Char('.') + QString::number(index));
        list.append(array.at(index).toString());
    }
    return list;
}
