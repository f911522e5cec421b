/*
 * Reads optional members of a query's options into typed outputs, and shortens the schema check's
 * sentences for one entry. Each reader looks the key up, lets isAbsentMember settle missing and
 * null members, then checks the JSON type before it stores. The output is written only when a
 * value fits, so after a refusal or an absent member it still holds what the caller had put there.
 */
#include "WidgetDataKit/query_json.h"

#include "WidgetDataKit/schema.h"
#include "platform/foundation/json_values.h"

#include <QJsonArray>

QStringList entrySchemaProblems(const QJsonValue& value, const Schema& schema) {
    QStringList problems = schema.validate(value);
    for (QString& sentence : problems) {
        // "$.limit: missing (required)" becomes "limit: missing (required)", while a sentence
        // about the entry itself, such as "$: expected object", keeps its "$".
        if (sentence.startsWith(QLatin1String("$."))) sentence.remove(0, 2);
    }
    return problems;
}

bool isAbsentMember(const QJsonValue& member, JsonNull null) {
    return member.isUndefined() || (null == JsonNull::absent && member.isNull());
}

bool readOptionalInteger(const QJsonObject& object, const QString& key, std::optional<qint64>& into, JsonNull null) {
    const QJsonValue member = object.value(key);
    if (isAbsentMember(member, null)) return true;
    const std::optional<qint64> whole = jsonInteger(member);
    if (!whole) return false;
    into = *whole;
    return true;
}

bool readOptionalBool(const QJsonObject& object, const QString& key, std::optional<bool>& into, JsonNull null) {
    const QJsonValue member = object.value(key);
    if (isAbsentMember(member, null)) return true;
    if (!member.isBool()) return false;
    into = member.toBool();
    return true;
}

bool readOptionalText(const QJsonObject& object, const QString& key, std::optional<QString>& into, JsonNull null) {
    const QJsonValue member = object.value(key);
    if (isAbsentMember(member, null)) return true;
    if (!member.isString()) return false;
    into = member.toString();
    return true;
}

bool readOptionalTexts(const QJsonObject& object, const QString& key, std::optional<QStringList>& into,
                       JsonNull null) {
    const QJsonValue member = object.value(key);
    if (isAbsentMember(member, null)) return true;
    if (!member.isArray()) return false;
    // Gathered aside, so that a wrong element, as in ["a", 1], leaves the output untouched rather
    // than half filled.
    QStringList texts;
    for (const QJsonValue& element : member.toArray()) {
        if (!element.isString()) return false;
        texts.append(element.toString());
    }
    into = std::move(texts);
    return true;
}
