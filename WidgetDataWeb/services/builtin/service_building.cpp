/*
 * Fills in the plain value types that a built-in service is described with, so that its constant
 * parts can be written as short calls. Each maker starts from a default-made value, moves its
 * arguments in and returns it; nothing is checked and no state is kept. Members without an
 * argument keep their defaults until the caller sets them on the result.
 */
#include "WidgetDataWeb/services/builtin/service_building.h"

#include "WidgetDataWeb/answers/endpoint.h"

namespace web::builtin {

// `fallback` tells no default (`nullopt`) from a default that is itself an empty value.
Parameter parameter(QString key, QString name, ParameterLocation location, ParameterType type, bool required,
                    std::optional<JSONValue> fallback, QList<ParameterPreset> presets, QString documentation) {
    Parameter made;
    made.key = std::move(key);
    made.name = std::move(name);
    made.location = location;
    made.type = std::move(type);
    made.isRequired = required;
    made.documentation = std::move(documentation);
    made.defaultValue = std::move(fallback);
    made.presets = std::move(presets);
    return made;
}

// Keeps the order of the entries. Titles are decoded as UTF-8, so they may hold non-ASCII text.
QList<ParameterPreset> presets(std::initializer_list<std::pair<JSONValue, const char*>> entries) {
    QList<ParameterPreset> made;
    for (const auto& [value, title] : entries) made.append(ParameterPreset{value, QString::fromUtf8(title)});
    return made;
}

AnswerField field(QString key, QString name, AnswerFieldKind kind, std::optional<QString> unit,
                  std::optional<QString> prefix, std::optional<qint64> decimals, std::optional<bool> ago) {
    AnswerField made;
    made.key = std::move(key);
    made.name = std::move(name);
    made.kind = kind;
    made.unit = std::move(unit);
    made.prefix = std::move(prefix);
    made.decimals = decimals;
    made.ago = ago;
    return made;
}

Endpoint getEndpoint(QString id, QString name, QString summary, QString symbol, QString path) {
    Endpoint made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.summary = std::move(summary);
    made.symbol = std::move(symbol);
    made.method = HTTPMethod::get;
    made.path = std::move(path);
    // A starting point only: a service with its own error texts overwrites it afterwards, as the
    // exchange-rate service does.
    made.responseMapping = ResponseMapping::standard();
    made.offered = true;
    return made;
}

StartingStyle style(QString id, QString title, QString summary, StartingStyle::Kind kind, QString endpoint,
                    QMap<QString, JSONValue> values) {
    StartingStyle made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.summary = std::move(summary);
    made.kind = kind;
    made.endpoint = std::move(endpoint);
    made.values = std::move(values);
    return made;
}

}  // namespace web::builtin
