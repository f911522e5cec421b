// Applying an answer shape: rows from an answer, joins, limit, order and the completed shape;
// and the coding of shapes and joins.
#include "WidgetDataWeb/answers/answer_shape.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/answers/answer_conventions.h"
#include "WidgetDataWeb/model/service_parts.h"
#include "WidgetDataWeb/values/value_path.h"
#include "WidgetDataWeb/values/web_coding.h"
#include "platform/foundation/text.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace web {

namespace {

// The text that matching and ordering compare: the scalar text upper-cased with the full case
// mapping, so "straße" and "STRASSE" are one text.
std::optional<QString> matchText(const JSONValue& value) {
    // A value without scalar text gives none, which keeps it out of a join index and ranks its row
    // last in orderRows.
    std::optional<QString> text = value.scalarText();
    if (text) *text = text->toUpper();
    return text;
}

// A path that does not parse counts the same as one that finds nothing.
std::optional<JSONValue> valueAt(const QString& pathText, const JSONValue& value) {
    const std::optional<ValuePath> path = ValuePath::parse(pathText);
    return path ? path->resolve(value) : std::nullopt;
}

using JoinIndex = QHash<QString, JSONValue>;

// Maps the match text of each row in the endpoint's compiled-in answer to that row. If the hook,
// the list or the path is missing the index is empty, and the join then takes no fields.
JoinIndex buildIndex(const AnswerJoin& join, const ServiceHooks& hooks) {
    JoinIndex index;
    if (!hooks.bundled) return index;
    const std::optional<JSONValue> answer = (*hooks.bundled)(join.endpoint);
    const std::optional<JSONValue::Array> others = answer ? answer->arrayValue() : std::nullopt;
    const std::optional<ValuePath> path = ValuePath::parse(join.match);
    if (!others || !path) return index;
    for (const JSONValue& other : *others) {
        const std::optional<JSONValue> value = path->resolve(other);
        if (!value) continue;
        // Inserting replaces, so of several rows with the same match text the last one is used.
        if (const std::optional<QString> text = matchText(*value)) index.insert(*text, other);
    }
    return index;
}

// Joins that agree on endpoint and match share an index; their key, take and flag play no part in
// building it.
QString indexKey(const AnswerJoin& join) { return join.endpoint + QLatin1Char('|') + join.match; }

JSONValue joinedRow(const JSONValue& row, const QList<AnswerJoin>& joins, const QHash<QString, JoinIndex>& indexes,
                    const ServiceHooks& hooks) {
    std::optional<JSONValue::Object> members = row.objectValue();
    if (!members) return row;
    for (const AnswerJoin& join : joins) {
        // The key is a plain member name, not a path. Members are updated join by join, so a field
        // taken by one join can be the key of a later one.
        const auto keyValue = members->constFind(join.key);
        if (keyValue == members->cend()) continue;
        // Copied out before the inserts below, which may invalidate the iterator.
        const std::optional<QString> text = keyValue->scalarText();
        if (!text) continue;
        // The const lookup returns a value, which this reference keeps alive to the end of the
        // loop body, so the iterator into it stays valid.
        const JoinIndex& index = indexes[indexKey(join)];
        if (const auto matched = index.constFind(text->toUpper()); matched != index.cend()) {
            for (auto take = join.take.cbegin(); take != join.take.cend(); ++take)
                if (std::optional<JSONValue> value = valueAt(take.value(), *matched))
                    members->insert(take.key(), std::move(*value));
        }
        // Independent of the match: a row with no partner still gets its flag, looked up from the
        // text as written, not upper-cased.
        if (join.flag && hooks.flag)
            if (const std::optional<QString> flag = (*hooks.flag)(*text)) members->insert(*join.flag, JSONValue(*flag));
    }
    return JSONValue(std::move(*members));
}

QList<JSONValue> rowList(const JSONValue& found) {
    // A list gives its elements, an object with members is a single row, and an empty object or a
    // plain value gives no rows.
    if (const std::optional<JSONValue::Array> elements = found.arrayValue()) return *elements;
    if (const std::optional<JSONValue::Object> members = found.objectValue())
        return members->isEmpty() ? QList<JSONValue>{} : QList<JSONValue>{found};
    return {};
}

// The key of the first field of one of the kinds.
template <typename Test>
std::optional<QString> firstKeyOf(const QList<AnswerField>& fields, Test test) {
    for (const AnswerField& field : fields)
        if (test(field.kind)) return field.key;
    return std::nullopt;
}

}  // namespace

QList<JSONValue> AnswerShape::extractRows(const JSONValue& answer, const ServiceHooks& hooks) const {
    const JSONValue rewritten = AnswerRewrite::rewriteAnswer(rewrites, answer, hooks);
    QList<JSONValue> found;
    if (rows) {
        // A set path that finds nothing means no rows; the list finder is not tried as a fallback.
        if (const std::optional<JSONValue> value = valueAt(*rows, rewritten)) found = rowList(*value);
    } else {
        found = rowList(single ? rewritten : AnswerConventions::listFinder(rewritten));
    }
    // Runs before the joins, so join keys see rewritten values, while rewrites cannot read fields
    // that a join adds.
    for (JSONValue& row : found) row = AnswerRewrite::rewriteRow(rewrites, std::move(row));
    if (joins.isEmpty()) return found;

    // One index per endpoint and match, the compiled-in answer asked once for it.
    QHash<QString, JoinIndex> indexes;
    for (const AnswerJoin& join : joins) {
        const QString key = indexKey(join);
        if (!indexes.contains(key)) indexes.insert(key, buildIndex(join, hooks));
    }
    for (JSONValue& row : found) row = joinedRow(row, joins, indexes, hooks);
    return found;
}

QList<JSONValue> AnswerShape::finishRows(QList<JSONValue> rows) const {
    // Numbering comes before the cut and counts from the front, so the rows that remain keep 1, 2,
    // 3.
    rows = AnswerRewrite::numberRows(rewrites, std::move(rows));
    // first() needs a count within the list: a limit of 10 on 4 rows becomes 4, and a negative one
    // becomes 0.
    if (limit) rows = rows.first(std::clamp<qint64>(*limit, 0, rows.size()));
    return rows;
}

QList<JSONValue> AnswerShape::orderRows(QList<JSONValue> rows, const QMap<QString, JSONValue>& values) const {
    if (!orderedBy || orderedBy->isEmpty()) return rows;
    const QList<QString> paths = orderedBy->keys();
    // The dereference relies on the check above that orderedBy is not empty.
    const QString path = *std::min_element(paths.begin(), paths.end(), codePointLess);
    const auto parameter = values.constFind(orderedBy->value(path));
    if (parameter == values.cend()) return rows;
    const std::optional<JSONValue::Array> elements = parameter->arrayValue();
    if (!elements) return rows;
    QStringList order;
    for (const JSONValue& element : *elements)
        if (std::optional<QString> text = matchText(element)) order.append(std::move(*text));
    if (order.isEmpty()) return rows;

    const std::optional<ValuePath> parsed = ValuePath::parse(path);
    QList<qsizetype> ranks;
    ranks.reserve(rows.size());
    for (const JSONValue& row : std::as_const(rows)) {
        const std::optional<JSONValue> value = parsed ? parsed->resolve(row) : std::nullopt;
        const std::optional<QString> text = value ? matchText(*value) : std::nullopt;
        const qsizetype rank = text ? order.indexOf(*text) : -1;
        // Unlisted rows share the rank after the last one. For the list EUR, USD the rows USD,
        // GBP, EUR rank 1, 2, 0 and come out as EUR, USD, GBP. A text listed twice ranks by its
        // first place.
        ranks.append(rank < 0 ? order.size() : rank);
    }
    // Positions are sorted instead of rows because ranks are indexed by original position; moving
    // the rows themselves would break that link.
    QList<qsizetype> positions(rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(),
                     [&](qsizetype a, qsizetype b) { return ranks[a] < ranks[b]; });
    QList<JSONValue> ordered;
    ordered.reserve(rows.size());
    for (qsizetype position : std::as_const(positions)) ordered.append(rows[position]);
    return ordered;
}

JSONValue AnswerShape::shapedAnswer(const JSONValue& answer, const ServiceHooks& hooks) const {
    const QList<JSONValue> found = finishRows(extractRows(answer, hooks));
    // No rows, whether none were found or the limit is 0, gives null here.
    if (single) return found.isEmpty() ? JSONValue() : found.first();
    return JSONValue(found);
}

AnswerShape AnswerShape::filledIn(const QList<JSONValue>& rows) const {
    QSet<QString> known;
    // Tells the inference which keys the shape already describes.
    for (const AnswerField& field : fields) known.insert(field.key);
    AnswerShape filled = *this;
    // Appended before the roles are chosen, so inferred fields can fill them, but the shape's own
    // fields come first in the search for number, date and image.
    filled.fields.append(AnswerConventions::inferFields(rows, known, 40));
    if (!filled.title) filled.title = AnswerConventions::titleKey(filled.fields);
    if (!filled.number)
        filled.number = firstKeyOf(filled.fields, [](AnswerFieldKind kind) {
            // Narrower than isNumeric: year is left out, so a year field is not picked as the
            // row's main number.
            return kind == AnswerFieldKind::number || kind == AnswerFieldKind::rate || kind == AnswerFieldKind::money ||
                   kind == AnswerFieldKind::percent;
        });
    if (!filled.date) filled.date = firstKeyOf(filled.fields, isDateOrTime);
    if (!filled.image)
        filled.image = firstKeyOf(filled.fields, [](AnswerFieldKind kind) { return kind == AnswerFieldKind::image; });
    return filled;
}

std::optional<AnswerField> AnswerShape::field(const QString& key) const {
    for (const AnswerField& field : fields)
        if (field.key == key) return field;
    return std::nullopt;
}

PAYLOAD_RECORD_CODING(AnswerJoin)
PAYLOAD_RECORD_CODING(AnswerShape)

}  // namespace web
