/*
 * Builds the data core's errors and converts them to the foundation's Error and back to a kind.
 * The factories fill only the field their kind carries, and the description and the comparison
 * read only that field. One table links kinds and codes for both lookups, so the two directions
 * cannot drift apart.
 */
#include "WidgetDataKit/widget_data_error.h"

#include "platform/foundation/locale_text.h"

#include <array>
#include <utility>

namespace {

// A new kind needs a row here and a larger array size; without a row its code is empty and no
// error maps back to it.
constexpr std::array<std::pair<WidgetDataError::Kind, const char*>, 4> kCodes{{
    {WidgetDataError::Kind::unsupportedAction, "unsupportedAction"},
    {WidgetDataError::Kind::invalidArgument, "invalidArgument"},
    {WidgetDataError::Kind::notFound, "notFound"},
    {WidgetDataError::Kind::timedOut, "timedOut"},
}};

WidgetDataError withText(WidgetDataError::Kind kind, QString text) {
    WidgetDataError error;
    error.kind = kind;
    error.text = std::move(text);
    return error;
}

}  // namespace

WidgetDataError WidgetDataError::unsupportedAction(QString text) {
    return withText(Kind::unsupportedAction, std::move(text));
}

WidgetDataError WidgetDataError::invalidArgument(QString text) {
    return withText(Kind::invalidArgument, std::move(text));
}

WidgetDataError WidgetDataError::notFound(QString text) {
    return withText(Kind::notFound, std::move(text));
}

WidgetDataError WidgetDataError::timedOut(double seconds) {
    WidgetDataError error;
    error.kind = Kind::timedOut;
    error.seconds = seconds;
    return error;
}

QString WidgetDataError::errorDescription() const {
    switch (kind) {
    case Kind::unsupportedAction:
        return QStringLiteral("Unsupported action '") + text + QLatin1Char('\'');
    case Kind::invalidArgument:
        return QStringLiteral("Missing or invalid argument in '") + text + QLatin1Char('\'');
    case Kind::notFound:
        return QStringLiteral("Not found: ") + text;
    case Kind::timedOut:
        return QStringLiteral("Timed out after ") +
               localizedNumberText(seconds, currentLocaleTag()) + QStringLiteral(" s");
    }
    return {};
}

Error WidgetDataError::error() const { return Error(widgetDataErrorCode(kind), errorDescription()); }

bool operator==(const WidgetDataError& a, const WidgetDataError& b) {
    if (a.kind != b.kind) return false;
    // Fields the kind does not use are ignored, so two timeouts of 8 s are equal whatever their
    // texts. Seconds are compared exactly, without tolerance.
    if (a.kind == WidgetDataError::Kind::timedOut) return a.seconds == b.seconds;
    return a.text == b.text;
}

QString widgetDataErrorCode(WidgetDataError::Kind kind) {
    for (const auto& [k, code] : kCodes)
        if (k == kind) return QLatin1String(code);
    return {};
}

// Goes by the code alone: the message is not looked at, and an Error built elsewhere with the code
// "notFound" also gives that kind. The carried text or seconds are not recovered.
std::optional<WidgetDataError::Kind> widgetDataErrorKind(const Error& error) {
    for (const auto& [k, code] : kCodes)
        if (error.code == QLatin1String(code)) return k;
    return std::nullopt;
}
