// What a binding reads at a moment, and the kinds of value a binding can read. The key builder
// and the condition tests live with the looks (looks/readings.h).
#pragma once

#include "widget/document/model/binding.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/value_compare.h"

#include <QString>

#include <optional>

namespace document {

enum class ReadingKind { number, text, timeOfDay, weekday };
constexpr auto rawTable(ReadingKind) {
    return std::to_array<std::string_view>({"number", "text", "timeOfDay", "weekday"});
}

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

}  // namespace document
