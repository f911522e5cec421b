// What web records need of the payload record coding beyond texts, numbers and records:
// JSON values (read as document fields, written bare), raw-text enumerations, sets of integers
// (written ascending) and enumerations with values, written as an object of one case member.
#pragma once

#include "WidgetDataKit/payload_json.h"
#include "WidgetDataKit/schema.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <utility>

namespace web {

Error wrongTypeError();
// A text that names no case of an enumeration.
Error unknownRawTextError(const QString& text);

// The case of an enumeration written as {"case": {...}}: the index of the one member among
// `names` and that member's value. Members with other names are ignored; none or several of
// the names fail with "Invalid number of keys found, expected one.".
struct CaseMember {
    qsizetype index = 0;
    QJsonValue value;
};
Result<CaseMember> readCaseMember(const QJsonValue& json, std::initializer_list<QStringView> names);
// The same, with the member's value required to be an object (its key path is the case name).
struct CaseObject {
    qsizetype index = 0;
    QJsonObject object;
};
Result<CaseObject> readCaseObject(const QJsonValue& json, std::initializer_list<QStringView> names);
// {"name": members}
QJsonObject caseJson(const QString& name, QJsonObject members = {});

}  // namespace web

template <>
struct PayloadValueCoding<JSONValue> {
    static QJsonValue write(const JSONValue& value) { return value.toJson(); }
    static Result<JSONValue> read(const QJsonValue& json) { return JSONValue::decode(json); }
    static Schema schema() { return Schema::any(); }
};

template <RawTextEnum E>
struct PayloadValueCoding<E> {
    static QJsonValue write(E value) { return rawValue(value); }
    static Result<E> read(const QJsonValue& json) {
        if (!json.isString()) return failure(web::wrongTypeError());
        if (auto value = fromRawValue<E>(json.toString())) return *value;
        return failure(web::unknownRawTextError(json.toString()));
    }
    static Schema schema() {
        QStringList texts;
        for (E value : allCases<E>()) texts.append(rawValue(value));
        return Schema::oneOf(std::move(texts));
    }
};

template <>
struct PayloadValueCoding<QSet<qint64>> {
    static QJsonValue write(const QSet<qint64>& values);
    static Result<QSet<qint64>> read(const QJsonValue& json);
    static Schema schema() { return Schema::array(Schema::integer()); }
};
