/*
 * Writes C++ values as text for a script, with "null" for an absent string and "{}" for JSON that
 * cannot be written.
 */
#include "widget/catalog/script_quoting.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/numbers.h"

#include <charconv>
#include <cmath>

namespace catalog {

QString jsString(const std::optional<QString>& text) {
    if (!text)
        return QStringLiteral("null");
    return QString::fromUtf8(JsonWriter::quoted(*text, JsonWriter::Options{})).replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
}

QString jsNumber(double number) {
    // The bound keeps the cast to qint64 in range; 5.0 gives "5" and -0.0 gives "0".
    if (std::isfinite(number) && number == roundHalfAway(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars writes no ending zero, so the length comes from its end pointer.
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

QString scriptJSON(const QJsonValue& value) {
    if (!value.isObject() && !value.isArray())
        return QStringLiteral("{}");
    return QString::fromUtf8(JsonWriter::scriptJSON(value).value_or(QByteArrayLiteral("{}")));
}

}  // namespace catalog
