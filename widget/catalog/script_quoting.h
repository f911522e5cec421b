// How values go into a page script: texts as JSON string literals, numbers as JavaScript number
// literals and JSON as script-safe text, none of which can end the script element.
#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace catalog {

// "null" for no text; else the JSON string literal (the slash unescaped) with every "<" written
// as \u003c.
QString jsString(const std::optional<QString>& text);

// A whole number (by half-away rounding) below 1e15 in size as its integer digits; any other
// number as the shortest text that reads back as the same double ("4.6", "-0.5", "1e+15").
QString jsNumber(double number);

// An object or list as compact JSON with sorted keys, "/" unescaped and "<" as \u003c; "{}" for
// a value that cannot be written (a bare value, NaN or an infinity inside).
QString scriptJSON(const QJsonValue& value);

}  // namespace catalog
