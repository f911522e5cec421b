// Filling a starting style's heading, and the style's coding.
#include "WidgetDataWeb/model/starting_style.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/text_spans.h"
#include "WidgetDataWeb/values/web_coding.h"

namespace web {

namespace {

// The text a heading shows for a value; an array shows its first element, whose own arrays,
// objects and null show nothing.
QString headingText(const JSONValue& value, bool element = false) {
    if (value.kind() == JSONValue::Case::array) {
        if (element) return {};
        const auto elements = *value.arrayValue();
        return elements.isEmpty() ? QString() : headingText(elements.first(), true);
    }
    return value.scalarText().value_or(QString());
}

}  // namespace

std::optional<QString> StartingStyle::filledHeading(const QMap<QString, JSONValue>& parameterValues) const {
    if (!heading) return std::nullopt;
    QString text = replacingSpans(*heading, u"{", u"}", [&](QStringView name) {
        const auto found = parameterValues.constFind(name.toString());
        return found == parameterValues.constEnd() ? QString() : headingText(*found);
    });
    // One left-to-right pass: "   " becomes "  ".
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return trimmedOfBlanks(text);
}

PAYLOAD_RECORD_CODING(StartingStyle)

}  // namespace web
