// Typed reads of JSON values that every reader shares.
#pragma once

#include <QJsonValue>
#include <optional>

// A whole number that fits 64 bits: integers the parser kept as such, and doubles without a
// fraction inside the range. None for text, fractions, NaN, infinities and larger values.
std::optional<qint64> jsonInteger(const QJsonValue& value);
