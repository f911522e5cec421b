// Filling a starting style's heading, and the style's coding.
#include "WidgetDataWeb/model/starting_style.h"

#include "WidgetDataKit/payload_coding.h"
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

// White space other than line breaks.
bool isBlank(QChar c) {
    static const QString breaks = QStringLiteral("\n\r\u000B\u000C\u0085\u2028\u2029");
    return c.isSpace() && !breaks.contains(c);
}

}  // namespace

std::optional<QString> StartingStyle::filledHeading(const QMap<QString, JSONValue>& parameterValues) const {
    if (!heading) return std::nullopt;
    QString text = *heading;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        if (open < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) break;
        const QString name = text.mid(open + 1, close - open - 1);
        const auto found = parameterValues.constFind(name);
        const QString replacement = found == parameterValues.constEnd() ? QString() : headingText(*found);
        text.replace(open, close - open + 1, replacement);
        from = open + replacement.size();
    }
    // One left-to-right pass: "   " becomes "  ".
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start))) ++start;
    while (end > start && isBlank(text.at(end - 1))) --end;
    return text.mid(start, end - start);
}

PAYLOAD_RECORD_CODING(StartingStyle)

}  // namespace web
