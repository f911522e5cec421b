// Validates arbitrary JSON against a payload schema that holds every kind of value, at the top
// and nested in lists, dictionaries and optional fields.
#include "WidgetDataKit/schema.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

Schema everyKind() {
    using F = Schema::Field;
    const Schema inner = Schema::object(
        QStringLiteral("Inner"),
        {F::required(QStringLiteral("day"), Schema::day(), QStringLiteral("A day.")),
         F::optional(QStringLiteral("color"), Schema::color(), QStringLiteral("A colour.")),
         F::optional(QStringLiteral("any"), Schema::any(), QStringLiteral("Anything."))});
    return Schema::object(
        QStringLiteral("Payload"),
        {F::required(QStringLiteral("text"), Schema::string(), QStringLiteral("A text.")),
         F::required(QStringLiteral("number"), Schema::number(), QStringLiteral("A number.")),
         F::optional(QStringLiteral("integer"), Schema::integer(), QStringLiteral("A whole number.")),
         F::optional(QStringLiteral("flag"), Schema::boolean(), QStringLiteral("A flag.")),
         F::optional(QStringLiteral("at"), Schema::timestamp(), QStringLiteral("A moment.")),
         F::optional(QStringLiteral("url"), Schema::url(), QStringLiteral("An address.")),
         F::optional(QStringLiteral("kind"), Schema::oneOf({QStringLiteral("a"), QStringLiteral("b")}),
                     QStringLiteral("A kind.")),
         F::optional(QStringLiteral("list"), Schema::array(inner), QStringLiteral("Some inners.")),
         F::optional(QStringLiteral("named"), Schema::dictionary(Schema::array(Schema::integer())),
                     QStringLiteral("Named whole numbers.")),
         F::optional(QStringLiteral("inner"), inner, QStringLiteral("One inner."))});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Schema schema = everyKind();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) return 0;
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    const QStringList problems = schema.validate(value, {QStringLiteral("extra")});
    for (const QString& problem : problems)
        if (!problem.startsWith(QLatin1Char('$'))) std::abort();  // every problem names its path
    return 0;
}
