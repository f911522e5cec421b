// The errors of the data core and of the sources' actions, each with its fixed sentence.
// They travel as the foundation's Error (code + sentence) through Result<T>.
#pragma once

#include "platform/foundation/result.h"

#include <QString>
#include <optional>

struct WidgetDataError {
    enum class Kind { unsupportedAction, invalidArgument, notFound, timedOut };

    Kind kind = Kind::notFound;
    // The carried text of unsupportedAction, invalidArgument and notFound.
    QString text;
    // The carried seconds of timedOut.
    double seconds = 0;

    static WidgetDataError unsupportedAction(QString text);
    static WidgetDataError invalidArgument(QString text);
    static WidgetDataError notFound(QString text);
    static WidgetDataError timedOut(double seconds);

    // "Unsupported action 'x'", "Missing or invalid argument in 'x'", "Not found: x",
    // "Timed out after 8 s" (seconds in the current locale's default number format).
    QString errorDescription() const;

    // The same failure as a foundation error: the case name as its code, the sentence as its
    // message.
    Error error() const;
    operator Error() const { return error(); }

    // Same case with an equal text, or an equal number of seconds.
    friend bool operator==(const WidgetDataError& a, const WidgetDataError& b);
};

// The error codes, for callers that tell the cases apart on a foundation Error.
QString widgetDataErrorCode(WidgetDataError::Kind kind);
std::optional<WidgetDataError::Kind> widgetDataErrorKind(const Error& error);
