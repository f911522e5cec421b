#include "widget/catalog/script_quoting.h"

#include "platform/foundation/json_writer.h"

namespace catalog {

QString jsString(const std::optional<QString>& text) {
    if (!text)
        return QStringLiteral("null");
    return QString::fromUtf8(JsonWriter::quoted(*text, JsonWriter::Options{})).replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
}

}  // namespace catalog
