// Compares what JSONValue::fromData read with what QJsonDocument read from the same bytes: the
// same structure, texts and keys unit for unit, and numbers of the same amount, whichever of
// integer and double each reader chose for them.
#pragma once

#include "platform/foundation/json_writer.h"
#include "widget/document/model/json_value.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

// Qt's reading of the bytes as the one element of an array; none when Qt refuses them or they
// are not exactly one value.
inline std::optional<QJsonValue> qtReadingOf(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) return std::nullopt;
    return document.array().at(0);
}

inline bool sameApartFromIntegerRule(const JSONValue& ours, const QJsonValue& qt) {
    switch (qt.type()) {
    case QJsonValue::Null:
        return ours.isNull();
    case QJsonValue::Bool:
        return ours.boolValue() == qt.toBool();
    case QJsonValue::Double:
        if (ours.kind() == JSONValue::Case::integer && jsonValueIsInteger(qt)) return ours.intValue() == qt.toInteger();
        return ours.doubleValue() == qt.toDouble();
    case QJsonValue::String: {
        const std::optional<QString> text = ours.kind() == JSONValue::Case::string ? ours.scalarText() : std::nullopt;
        return text && text->size() == qt.toString().size() && *text == qt.toString();
    }
    case QJsonValue::Array: {
        const std::optional<JSONValue::Array> elements = ours.arrayValue();
        const QJsonArray array = qt.toArray();
        if (!elements || elements->size() != array.size()) return false;
        for (qsizetype at = 0; at < array.size(); ++at)
            if (!sameApartFromIntegerRule(elements->at(at), array.at(at))) return false;
        return true;
    }
    case QJsonValue::Object: {
        const std::optional<JSONValue::Object> members = ours.objectValue();
        const QJsonObject object = qt.toObject();
        if (!members || members->size() != object.size()) return false;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const auto member = members->constFind(it.key());
            if (member == members->cend() || !sameApartFromIntegerRule(*member, it.value())) return false;
        }
        return true;
    }
    case QJsonValue::Undefined:
        break;
    }
    return false;
}
