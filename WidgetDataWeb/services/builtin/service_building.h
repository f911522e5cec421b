// Small makers the built-in services assemble their constant parts with.
#pragma once

#include "WidgetDataWeb/answers/answer_field.h"
#include "WidgetDataWeb/model/parameter.h"
#include "WidgetDataWeb/model/starting_style.h"
#include "widget/document/model/json_value.h"

#include <QList>
#include <QMap>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace web {
struct Endpoint;
}

namespace web::builtin {

// A parameter with no lookup, maximum count, limits or match, not lower-cased.
Parameter parameter(QString key, QString name, ParameterLocation location, ParameterType type, bool required,
                    std::optional<JSONValue> fallback, QList<ParameterPreset> presets, QString documentation);
// An offered GET endpoint answering by the standard mapping; the other members are set on the result.
Endpoint getEndpoint(QString id, QString name, QString summary, QString symbol, QString path);
QList<ParameterPreset> presets(std::initializer_list<std::pair<JSONValue, const char*>> entries);
// A field with only these members set.
AnswerField field(QString key, QString name, AnswerFieldKind kind, std::optional<QString> unit = {},
                  std::optional<QString> prefix = {}, std::optional<qint64> decimals = {},
                  std::optional<bool> ago = {});
// A style with its six required members; the optional ones are set on the result.
StartingStyle style(QString id, QString title, QString summary, StartingStyle::Kind kind, QString endpoint,
                    QMap<QString, JSONValue> values = {});

}  // namespace web::builtin
