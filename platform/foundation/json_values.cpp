#include "platform/foundation/json_values.h"

#include <QVariant>
#include <cmath>

std::optional<qint64> jsonInteger(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    // The parser keeps every whole number that fits 64 bits as an integer; what it keeps as a
    // double has a fraction or is out of range.
    if (value.toVariant().typeId() == QMetaType::LongLong) return value.toInteger();
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number)) return std::nullopt;
    if (number < -9223372036854775808.0 || number >= 9223372036854775808.0) return std::nullopt;
    return qint64(number);
}
