/*
 * Splits an action text into source, name and argument, and joins them again. Absent and empty
 * arguments are kept apart throughout, in the text form as in the hash; only requireArgument
 * treats them alike.
 */
#include "WidgetDataKit/widget_action.h"

#include "WidgetDataKit/widget_data_error.h"

#include <QHashFunctions>

// For "a.b.c:d.e:f" the first colon gives the argument "d.e:f", then the first dot of "a.b.c"
// gives the source "a" and the name "b.c".
std::optional<WidgetAction> WidgetAction::parse(const QString& text) {
    // The colon is looked for first, so dots and colons after it belong to the argument.
    WidgetAction action;
    QString head = text;
    if (const qsizetype colon = text.indexOf(QLatin1Char(':')); colon >= 0) {
        action.argument = text.mid(colon + 1);
        head = text.left(colon);
    }
    if (const qsizetype dot = head.indexOf(QLatin1Char('.')); dot >= 0) {
        const QString source = head.left(dot);
        if (source.isEmpty()) return std::nullopt;
        action.source = source;
        action.name = head.mid(dot + 1);
    } else {
        action.name = head;
    }
    if (action.name.isEmpty()) return std::nullopt;
    return action;
}

QString WidgetAction::rawValue() const {
    QString text;
    if (source) text = *source + QLatin1Char('.');
    text += name;
    // An empty argument still writes its colon, so "a.b:" does not turn into "a.b".
    if (argument) text += QLatin1Char(':') + *argument;
    return text;
}

Result<QString> WidgetAction::requireArgument() const {
    if (argument && !argument->isEmpty()) return *argument;
    return failure(WidgetDataError::invalidArgument(rawValue()).error());
}

size_t qHash(const WidgetAction& action, size_t seed) {
    // An absent part hashes apart from an empty one.
    return qHashMulti(seed, action.source.has_value(), action.source.value_or(QString()),
                      action.name, action.argument.has_value(),
                      action.argument.value_or(QString()));
}
