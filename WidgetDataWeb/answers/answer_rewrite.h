// One rewrite of a web answer and the three passes that apply a list of them: the answer pass
// (maps into rows, the service's own transforms), the row pass (plain text, numbers, copies,
// templates, removals) and the list pass (positions). Applying never fails; a step whose input
// does not fit does nothing.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

class QJsonValue;
struct Schema;

namespace web {

using ::qHash;

struct ServiceHooks;

struct AnswerRewrite {
    enum class Kind { plainText, rowsFromMap, number, position, copy, template_, drop, custom };

    Kind kind = Kind::plainText;
    std::optional<QStringList> fields;
    std::optional<QString> path;
    std::optional<QString> key;
    std::optional<QString> value;
    std::optional<QMap<QString, QString>> map;
    std::optional<QString> template_;
    std::optional<QString> name;

    static AnswerRewrite init(Kind kind, std::optional<QStringList> fields, std::optional<QString> path,
                              std::optional<QString> key, std::optional<QString> value,
                              std::optional<QMap<QString, QString>> map, std::optional<QString> template_,
                              std::optional<QString> name);
    static AnswerRewrite plainText(QStringList fields);
    static AnswerRewrite rowsFromMap(std::optional<QString> path = std::nullopt, std::optional<QString> key = std::nullopt,
                                     std::optional<QString> value = std::nullopt);
    static AnswerRewrite number(QStringList fields);
    static AnswerRewrite position(std::optional<QString> key = std::nullopt);
    static AnswerRewrite copy(QMap<QString, QString> map);
    // The `template` constructor.
    static AnswerRewrite templated(QString key, QString template_);
    static AnswerRewrite drop(QStringList fields);
    static AnswerRewrite custom(QString name);

    // The answer pass: rowsFromMap and custom, in order. Of the service it reads only the
    // transforms of its hooks.
    static JSONValue rewriteAnswer(const QList<AnswerRewrite>& rewrites, JSONValue answer, const ServiceHooks& hooks);
    // The row pass: plainText, number, copy, template and drop, in order, on an object row.
    static JSONValue rewriteRow(const QList<AnswerRewrite>& rewrites, JSONValue row);
    // The list pass: each position rewrite numbers the object rows from 1, counting every row.
    static QList<JSONValue> numberRows(const QList<AnswerRewrite>& rewrites, QList<JSONValue> rows);
    // The template with each "{path}" filled from the row, parts split at " · " and the empty
    // ones left out; none when no placeholder gave a value.
    static std::optional<QString> fillTemplate(const QString& template_, const JSONValue& row);
    // A finite double from display text: U+2212 read as "-", then only numeric characters,
    // ".", "-", "e" and "E" kept and read in C syntax, the whole of it.
    static std::optional<double> parseNumber(const QString& text);

    friend bool operator==(const AnswerRewrite&, const AnswerRewrite&) = default;

    QJsonObject toJson() const;
    static Result<AnswerRewrite> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("AnswerRewrite", payloadField("kind", &AnswerRewrite::kind, "Which rewrite this is."),
                             payloadField("fields", &AnswerRewrite::fields, "Value paths to act on."),
                             payloadField("path", &AnswerRewrite::path, "Value path of the map and of its rows."),
                             payloadField("key", &AnswerRewrite::key, "Field of the map key, or value path to write."),
                             payloadField("value", &AnswerRewrite::value, "Field of the map value."),
                             payloadField("map", &AnswerRewrite::map, "Target value path to source value path."),
                             payloadField("template", &AnswerRewrite::template_, "The template text."),
                             payloadField("name", &AnswerRewrite::name, "Name of the service transform."));
    }
};

constexpr auto rawTable(AnswerRewrite::Kind) {
    return std::to_array<std::string_view>(
        {"plainText", "rowsFromMap", "number", "position", "copy", "template", "drop", "custom"});
}

}  // namespace web
