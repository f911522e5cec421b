// An endpoint's parameters, its answer value and the picking of rows by rows parameters; the
// coding of endpoints, fan-outs and response fields.
#include "WidgetDataWeb/answers/endpoint.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/answers/answer_conventions.h"
#include "WidgetDataWeb/values/value_path.h"
#include "WidgetDataWeb/values/web_coding.h"

#include <algorithm>

namespace web {

namespace {

// Spaces and tabs only: a line break inside a chosen value is part of it.
QString trimmedSpacesAndTabs(const QString& text) {
    // Both tests stop where start meets end, so a text of blanks alone slices to length zero. For
    // " a\t" start becomes 1 and end 2, which leaves "a".
    const auto blank = [](QChar character) { return character == u' ' || character == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text.at(start))) ++start;
    while (end > start && blank(text.at(end - 1))) --end;
    return text.sliced(start, end - start);
}

// The compared text of a boolean, number or text, trimmed and lower-cased; none for others.
std::optional<QString> pickText(const JSONValue& value) {
    // Only these four kinds are sure to have a scalar text, so the dereference must stay inside
    // them. Row values and chosen values both pass through here, which makes the comparison ignore
    // letter case and lets a number equal a text that spells it the same way.
    switch (value.kind()) {
    case JSONValue::Case::bool_:
    case JSONValue::Case::integer:
    case JSONValue::Case::double_:
    case JSONValue::Case::string:
        return trimmedSpacesAndTabs(*value.scalarText()).toLower();
    default:
        return std::nullopt;
    }
}

// A value that is not a list counts as a list of one. Null, nested and blank elements are dropped,
// so [" USD", "", null] gives just "usd", and an empty result tells pickRows that nothing was
// chosen.
QStringList chosenTexts(const JSONValue& value) {
    QStringList texts;
    if (value.isNull()) return texts;
    const JSONValue::Array elements = value.arrayValue().value_or(JSONValue::Array{value});
    for (const JSONValue& element : elements)
        if (std::optional<QString> text = pickText(element); text && !text->isEmpty()) texts.append(std::move(*text));
    return texts;
}

}  // namespace

// The result is a new list in which a key used by both sides appears twice.
QList<Parameter> Endpoint::allParameters() const {
    if (!fanOut) return parameters;
    return parameters + fanOut->parameters;
}

// The caller gets a copy, so changing it leaves the endpoint as it was.
std::optional<Parameter> Endpoint::parameter(const QString& key) const {
    for (const Parameter& parameter : parameters)
        if (parameter.key == key) return parameter;
    return std::nullopt;
}

JSONValue Endpoint::answerValue(const JSONValue& answerJSON, const ServiceHooks& hooks,
                                const QMap<QString, JSONValue>& values) const {
    // The limit is applied before the picking, so a chosen row beyond the limit cannot be found.
    // Ordering comes last because it starts from the rows in the order of the choice, and a single
    // shape then takes whichever row ended up first.
    QList<JSONValue> rows = answer.finishRows(answer.extractRows(answerJSON, hooks));
    rows = answer.orderRows(pickRows(std::move(rows), values), values);
    if (answer.single) return rows.isEmpty() ? JSONValue() : rows.first();
    return JSONValue(std::move(rows));
}

// The parameters work one after another, each on what the former left, so a row must satisfy all
// that apply. The last one decides the final order, and rows that tie there keep the order they
// had before.
QList<JSONValue> Endpoint::pickRows(QList<JSONValue> rows, const QMap<QString, JSONValue>& values) const {
    for (const Parameter& parameter : parameters) {
        if (parameter.location != ParameterLocation::rows || !parameter.match) continue;
        const auto value = values.constFind(parameter.key);
        if (value == values.cend()) continue;
        const QStringList chosen = chosenTexts(*value);
        // A missing or blank choice lets every row through, whereas a match path that does not
        // parse, just below, yields no rows at all.
        if (chosen.isEmpty()) continue;
        const std::optional<ValuePath> path = ValuePath::parse(*parameter.match);
        if (!path) return {};
        QList<std::pair<qsizetype, JSONValue>> kept;
        for (JSONValue& row : rows) {
            const std::optional<JSONValue> found = path->resolve(row);
            const std::optional<QString> text = found ? pickText(*found) : std::nullopt;
            // The position in the choice serves as the sort key. With "gbp, eur" chosen, the rows
            // EUR, USD, GBP get 1, -1 and 0, so USD is dropped and GBP comes before EUR. A text
            // chosen twice counts at its first place, so no row is kept twice.
            const qsizetype position = text ? chosen.indexOf(*text) : -1;
            // The row is moved out, so the old list holds spent values until it is cleared and
            // filled again below.
            if (position >= 0) kept.append({position, std::move(row)});
        }
        // Several rows can share one chosen text, and the stable sort keeps those in their
        // incoming order.
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        rows.clear();
        for (auto& [position, row] : kept) rows.append(std::move(row));
    }
    return rows;
}

JSONValue ResponseField::sampleObject(const QList<ResponseField>& fields) {
    JSONValue::Object members;
    for (const ResponseField& field : fields) {
        // Testing before the value is built makes the first field win and spares the recursion for
        // a repeated key.
        if (members.contains(field.key)) continue;
        JSONValue value;
        switch (field.kind) {
        case Kind::string: value = JSONValue(AnswerConventions::displayName(field.key)); break;
        case Kind::integer: value = JSONValue(qint64(0)); break;
        case Kind::number: value = JSONValue(0.0); break;
        case Kind::boolean: value = JSONValue(true); break;
        case Kind::object: value = sampleObject(field.children); break;
        case Kind::array:
            value = field.children.isEmpty() ? JSONValue(JSONValue::Array{})
                                             : JSONValue(JSONValue::Array{sampleObject(field.children)});
            break;
        // The value stays as constructed, which is JSON null.
        case Kind::null: break;
        }
        members.insert(field.key, std::move(value));
    }
    return JSONValue(std::move(members));
}

// Children are compared in order through this same operator, level by level. Passing both end
// iterators makes lists of different length unequal instead of reading past the shorter one.
bool operator==(const ResponseField& a, const ResponseField& b) {
    return a.key == b.key && a.kind == b.kind && a.documentation == b.documentation &&
           std::equal(a.children.cbegin(), a.children.cend(), b.children.cbegin(), b.children.cend());
}

QJsonObject FanOut::toJson() const { return payloadJson(*this); }

Result<FanOut> FanOut::fromJson(const QJsonValue& value) {
    Result<FanOut> read = readPayloadRecord<FanOut>(value);
    // A failed read has no limit to look at, so it is tested first and its own error is returned
    // unchanged.
    if (read && read->limit < 0)
        return failure(Error::decoding(QStringLiteral("The limit must be zero or more."), QStringLiteral("limit")));
    return read;
}

const Schema& FanOut::schema() {
    static const Schema shared = payloadSchema<FanOut>();
    return shared;
}

QJsonObject ResponseField::toJson() const { return payloadJson(*this); }

Result<ResponseField> ResponseField::fromJson(const QJsonValue& value) { return readPayloadRecord<ResponseField>(value); }

// The field nests itself, so its schema is open.
const Schema& ResponseField::schema() {
    static const Schema shared = Schema::any();
    return shared;
}

PAYLOAD_RECORD_CODING(Endpoint)

}  // namespace web
