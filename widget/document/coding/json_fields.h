// Writing optional fields: a key is written only when its field is present, never as null.
#pragma once

#include "widget/document/model/raw_text.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QJsonArray>
#include <optional>

namespace document::coding {

inline void putText(QJsonObject& object, const QString& key, const std::optional<QString>& text) {
    if (text) object.insert(key, *text);
}

inline void putNumber(QJsonObject& object, const QString& key, const std::optional<double>& number) {
    if (number) object.insert(key, *number);
}

inline void putInteger(QJsonObject& object, const QString& key, const std::optional<qint64>& number) {
    if (number) object.insert(key, *number);
}

inline void putBool(QJsonObject& object, const QString& key, const std::optional<bool>& flag) {
    if (flag) object.insert(key, *flag);
}

// Written as true only when true.
inline void putTrue(QJsonObject& object, const QString& key, bool flag) {
    if (flag) object.insert(key, true);
}

template <RawTextEnum E>
void putRaw(QJsonObject& object, const QString& key, const std::optional<E>& value) {
    if (value) object.insert(key, rawValue(*value));
}

inline void putTexts(QJsonObject& object, const QString& key, const std::optional<QStringList>& texts) {
    if (texts) object.insert(key, QJsonArray::fromStringList(*texts));
}

// An enumeration reader for the lenient and strict helpers.
template <RawTextEnum E>
auto rawParser() {
    return [](const QString& text) { return fromRawValue<E>(text); };
}

}  // namespace document::coding
