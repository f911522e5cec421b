// Reading the options of a page's named queries: one entry's schema check and the typed optional
// members every query reader shares (calendar, reminders, health).
#pragma once

#include "platform/foundation/raw_text.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

struct Schema;

// The schema check's sentences of one entry (no keys beyond the schema's), a leading "$." cut.
QStringList entrySchemaProblems(const QJsonValue& value, const Schema& schema);

// What a member holding `null` means to a reader: a value of the wrong type, or no value.
enum class JsonNull { refused, absent };

// Decoding one option of an entry: true when the key is absent (nothing stored) or holds a
// value of the type (stored); false when it holds anything else. Whole numbers must fit 64 bits.
bool readOptionalInteger(const QJsonObject& object, const QString& key, std::optional<qint64>& into,
                         JsonNull null = JsonNull::refused);
bool readOptionalBool(const QJsonObject& object, const QString& key, std::optional<bool>& into,
                      JsonNull null = JsonNull::refused);
bool readOptionalText(const QJsonObject& object, const QString& key, std::optional<QString>& into,
                      JsonNull null = JsonNull::refused);
bool readOptionalTexts(const QJsonObject& object, const QString& key, std::optional<QStringList>& into,
                       JsonNull null = JsonNull::refused);

// True when the member is missing, or `null` read as absent.
bool isAbsentMember(const QJsonValue& member, JsonNull null);

// A case name of `Enum` (its raw text); any other text fails.
template <typename Enum>
bool readOptionalRaw(const QJsonObject& object, const QString& key, std::optional<Enum>& into,
                     JsonNull null = JsonNull::refused) {
    const QJsonValue member = object.value(key);
    if (isAbsentMember(member, null)) return true;
    if (!member.isString()) return false;
    into = fromRawValue<Enum>(member.toString());
    return into.has_value();
}
