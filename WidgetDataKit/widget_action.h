// An action that a tapped element of a page names, as one line of text:
// source key, ".", action name, ":", argument ("reminders.toggle:<id>").
#pragma once

#include "platform/foundation/result.h"

#include <QHash>
#include <QString>
#include <optional>

struct WidgetAction {
    // Key of the data source that carries the action out; never empty when present.
    std::optional<QString> source;
    // The action within that source; never empty, may hold dots.
    QString name;
    // What the action applies to; present (possibly empty) exactly when the text had a colon.
    std::optional<QString> argument;

    // Parses an action text; none for ".toggle", "reminders.", ":x", "." and "".
    // Nothing is trimmed, folded or checked beyond that.
    static std::optional<WidgetAction> parse(const QString& text);

    // The text form; parsing it gives this action again.
    QString rawValue() const;
    QString description() const { return rawValue(); }

    // The argument when present and not empty; otherwise WidgetDataError.invalidArgument
    // carrying rawValue().
    Result<QString> requireArgument() const;

    friend bool operator==(const WidgetAction&, const WidgetAction&) = default;
};

size_t qHash(const WidgetAction& action, size_t seed = 0);
