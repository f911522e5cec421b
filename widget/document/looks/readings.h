// What a binding reads at a moment, the two texts that name a reading and a whole condition
// (the page builds the same texts), and the test of a condition against a reading.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/look.h"
#include "widget/document/model/value_compare.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace document {

struct Reading {
    // A number, a time of day in minutes after midnight or a weekday (0 = Sunday).
    std::optional<double> number;
    // The value as text: trimmed, and empty when there is no data.
    QString text;
    // The binding has no data now.
    bool none = false;

    // The reading key of a binding: field | range | "item" or "" | showUnit | showTime |
    // decimals [| web pick JSON] [| photo pick JSON]. Goal and place take no part.
    static QString key(const DataBinding& binding);

    auto fields() const { return std::tie(number, text, none); }
    friend bool operator==(const Reading& a, const Reading& b) { return fieldsEqual(a.fields(), b.fields()); }
};
inline size_t qHash(const Reading& value, size_t seed = 0) { return hashFields(value.fields(), seed); }

// "number" (left out when absent), "text" and "none"; reading needs "text" and "none".
Result<Reading> decodeReading(const QJsonValue& value);
QJsonObject encodeReading(const Reading& reading);

// `Condition.pretendKey`: reading key | test | number | text | days joined with ",". Numbers are
// printed as a page prints them, so the editor's key and the page's key are equal.
QString pretendKey(const Condition& condition);

// `Condition.holds`: no reading never holds, whatever the test.
bool holds(const Condition& condition, const std::optional<Reading>& reading);

}  // namespace document
