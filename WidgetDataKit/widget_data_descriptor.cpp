/*
 * Builds source descriptors and checks their payload schema against the names reserved in the page
 * data. Both constructors end in the same check: the shorter one delegates to the full one, which
 * stops the program when refusal gives a reason. Since refusal only returns text, a schema can be
 * tested first without that risk.
 */
#include "WidgetDataKit/widget_data_descriptor.h"

#include <QtGlobal>

const QSet<QString>& reservedPayloadFieldNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QSet<QString> names{QStringLiteral("status"), QStringLiteral("error")};
    return names;
}

std::optional<QString> WidgetDataDescriptor::refusal(const Schema& schema) {
    const auto* object = std::get_if<Schema::Object>(&schema.kind);
    if (!object) return QStringLiteral("A payload schema must be an object schema");
    // Only top-level names are compared, with case: "status" is refused, while "Status" or a
    // "status" inside a nested object passes.
    for (const Schema::Field& field : object->fields) {
        if (reservedPayloadFieldNames().contains(field.name))
            return QStringLiteral("A payload may not have a field named \"%1\"").arg(field.name);
    }
    return std::nullopt;
}

WidgetDataDescriptor::WidgetDataDescriptor(QString title_, QString summary_, Schema schema_,
                                           std::optional<Schema> options_,
                                           QList<WidgetActionDescriptor> actions_,
                                           QStringList requirements_, QStringList notes_,
                                           std::optional<QString> details_)
    : title(std::move(title_)),
      summary(std::move(summary_)),
      schema(std::move(schema_)),
      options(std::move(options_)),
      actions(std::move(actions_)),
      requirements(std::move(requirements_)),
      notes(std::move(notes_)),
      details(std::move(details_)) {
    // Reads the members, because the parameters have already been moved from.
    if (const auto reason = refusal(schema))
        qFatal("Data source descriptor \"%s\": %s", qPrintable(title), qPrintable(*reason));
}

WidgetDataDescriptor::WidgetDataDescriptor(QString title_, QString summary_, Schema schema_,
                                           QList<WidgetActionDescriptor> actions_,
                                           QStringList requirements_, QStringList notes_,
                                           std::optional<QString> details_)
    : WidgetDataDescriptor(std::move(title_), std::move(summary_), std::move(schema_),
                           std::nullopt, std::move(actions_), std::move(requirements_),
                           std::move(notes_), std::move(details_)) {}
