// How one endpoint's JSON answer becomes rows and fields: where the rows sit, what they are
// called, which fields play the title, number, date and image roles, the rewrites, the limit, the
// order and the joins with another endpoint's compiled-in answer.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataWeb/answers/answer_field.h"
#include "WidgetDataWeb/answers/answer_rewrite.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QJsonValue;
struct Schema;

namespace web {

struct ServiceHooks;

// Adds to each row fields of the matching row of another endpoint's compiled-in answer.
struct AnswerJoin {
    QString key;
    QString endpoint;
    QString match;
    QMap<QString, QString> take;
    std::optional<QString> flag;

    friend bool operator==(const AnswerJoin&, const AnswerJoin&) = default;

    QJsonObject toJson() const;
    static Result<AnswerJoin> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("AnswerJoin", payloadField("key", &AnswerJoin::key, "The row's own field that is matched."),
                             payloadField("endpoint", &AnswerJoin::endpoint, "Endpoint whose compiled-in rows match."),
                             payloadField("match", &AnswerJoin::match, "Value path of the matched value in those rows."),
                             payloadField("take", &AnswerJoin::take, "Field key to value path in the matched row."),
                             payloadField("flag", &AnswerJoin::flag, "Field that receives the key value's flag."));
    }
};

struct AnswerShape {
    std::optional<QString> rows;
    bool single = false;
    QString many;
    QString one;
    std::optional<QString> title;
    std::optional<QString> number;
    std::optional<QString> date;
    std::optional<QString> image;
    std::optional<QString> series;
    bool partsOfWhole = false;
    std::optional<QString> empty;
    std::optional<qint64> limit;
    std::optional<QMap<QString, QString>> orderedBy;
    QList<AnswerRewrite> rewrites;
    QList<AnswerField> fields;
    QList<AnswerJoin> joins;

    // The answer pass, the finding of rows, the row pass and the joins. Of the hooks it reads
    // `transforms`, `bundled` and `flag`.
    QList<JSONValue> extractRows(const JSONValue& answer, const ServiceHooks& hooks) const;
    // The list pass, then the limit.
    QList<JSONValue> finishRows(QList<JSONValue> rows) const;
    // A stable order by the rank of each row's value in the parameter's list; rows not in the
    // list follow. Of several `orderedBy` entries the one whose path comes first in code-point
    // order is used.
    QList<JSONValue> orderRows(QList<JSONValue> rows, const QMap<QString, JSONValue>& values) const;
    // extractRows and finishRows; the first row or null for a single shape, else the list.
    JSONValue shapedAnswer(const JSONValue& answer, const ServiceHooks& hooks) const;
    // A copy with at most 40 fields inferred from the rows added after its own, and the title,
    // number, date and image roles chosen where unset.
    AnswerShape filledIn(const QList<JSONValue>& rows) const;
    // The first field with the key.
    std::optional<AnswerField> field(const QString& key) const;

    // Every member; `orderedBy` and `take` compare as maps, lists in order.
    friend bool operator==(const AnswerShape&, const AnswerShape&) = default;

    QJsonObject toJson() const;
    static Result<AnswerShape> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord(
            "AnswerShape", payloadField("rows", &AnswerShape::rows, "Value path of the rows in the answer."),
            payloadField("single", &AnswerShape::single, "The answer is one row, not a list."),
            payloadField("many", &AnswerShape::many, "What the rows are, a plural word."),
            payloadField("one", &AnswerShape::one, "What one row is."),
            payloadField("title", &AnswerShape::title, "Field that names a row."),
            payloadField("number", &AnswerShape::number, "Field of the row's main number."),
            payloadField("date", &AnswerShape::date, "Field of the row's day or moment."),
            payloadField("image", &AnswerShape::image, "Field of the row's picture."),
            payloadField("series", &AnswerShape::series, "Field telling series apart."),
            payloadField("partsOfWhole", &AnswerShape::partsOfWhole, "The rows are parts of a whole."),
            payloadField("empty", &AnswerShape::empty, "What to say when there are no rows."),
            payloadField("limit", &AnswerShape::limit, "At most this many rows remain."),
            payloadField("orderedBy", &AnswerShape::orderedBy, "Row value path to the parameter giving the order."),
            payloadField("rewrites", &AnswerShape::rewrites, "Rewrites that reshape the answer."),
            payloadField("fields", &AnswerShape::fields, "Every field of a row."),
            payloadField("joins", &AnswerShape::joins, "Joins with another endpoint's answer."));
    }
};

}  // namespace web
