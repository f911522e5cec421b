// How a data source describes itself: to the data reference, to the hub's list of access
// states and to page authors.
#pragma once

#include "WidgetDataKit/schema.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct WidgetActionDescriptor {
    // The action name used in WidgetAction.
    QString name;
    // What the argument must be; none when the action takes no argument.
    std::optional<QString> argument;
    QString summary;

    WidgetActionDescriptor() = default;
    WidgetActionDescriptor(QString name_, std::optional<QString> argument_, QString summary_)
        : name(std::move(name_)), argument(std::move(argument_)), summary(std::move(summary_)) {}
    WidgetActionDescriptor(QString name_, QString summary_)
        : name(std::move(name_)), summary(std::move(summary_)) {}

    friend bool operator==(const WidgetActionDescriptor&, const WidgetActionDescriptor&) = default;
};

// Field names the data core adds to every entry of the page data, so no payload may use them.
const QSet<QString>& reservedPayloadFieldNames();

struct WidgetDataDescriptor {
    QString title;
    QString summary;
    // Always an object schema without a "status" or "error" field.
    Schema schema;
    std::optional<Schema> options;
    QList<WidgetActionDescriptor> actions;
    QStringList requirements;
    QStringList notes;
    std::optional<QString> details;

    // Descriptors are fixed values written in each source: a schema that is not an object, or
    // that names a reserved field (optional or required), stops the program.
    WidgetDataDescriptor(QString title, QString summary, Schema schema,
                         std::optional<Schema> options, QList<WidgetActionDescriptor> actions,
                         QStringList requirements, QStringList notes,
                         std::optional<QString> details = std::nullopt);
    WidgetDataDescriptor(QString title, QString summary, Schema schema,
                         QList<WidgetActionDescriptor> actions, QStringList requirements,
                         QStringList notes, std::optional<QString> details = std::nullopt);

    // The reason a payload schema is refused, or none when it is acceptable.
    static std::optional<QString> refusal(const Schema& schema);

    friend bool operator==(const WidgetDataDescriptor&, const WidgetDataDescriptor&) = default;
};
