// The rewrite passes, template filling and number reading, and the rewrite's coding.
#include "WidgetDataWeb/answers/answer_rewrite.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/answers/answer_conventions.h"
#include "WidgetDataWeb/answers/unicode_properties.h"
#include "WidgetDataWeb/model/service_parts.h"
#include "WidgetDataWeb/values/json_value_edits.h"
#include "WidgetDataWeb/values/text_spans.h"
#include "WidgetDataWeb/values/value_path.h"
#include "WidgetDataWeb/values/web_coding.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"

#include <algorithm>
#include <cmath>

namespace web {

namespace {

// Applies a list of rewrites to a web answer in three passes, each walking the whole list and
// skipping the kinds that belong to another pass. rewriteAnswer takes the whole answer, rewriteRow
// one object row, and numberRows the list of rows. Within a pass each rewrite works on what the
// one before it left, so list order matters there; between kinds of different passes it has no
// effect. The helpers share no state: they take a value and return the changed one.
const QString partSeparator = QStringLiteral(" \u00B7 ");

// The map's keys in code-point order, each a row of the key and its value; the value is written
// last, so it wins when both fields have the same name.
JSONValue::Array mapRows(const JSONValue& map, const QString& keyField, const QString& valueField) {
    JSONValue::Array rows;
    const std::optional<JSONValue::Object> members = map.objectValue();
    // Anything but an object gives an empty list, which the caller then puts in the value's place.
    if (!members) return rows;
    QStringList keys = members->keys();
    std::stable_sort(keys.begin(), keys.end(), codePointLess);
    for (const QString& key : std::as_const(keys)) {
        JSONValue::Object row;
        row.insert(keyField, JSONValue(key));
        row.insert(valueField, members->value(key));
        rows.append(JSONValue(std::move(row)));
    }
    return rows;
}

// Without a path the whole answer turns into the rows. With one, the rows replace the map where it
// sat and the rest stays: for path "rates", {"base": "EUR", "rates": {"USD": 1.1}} becomes
// {"base": "EUR", "rates": [{"key": "USD", "value": 1.1}]}.
JSONValue rowsFromMapPass(const AnswerRewrite& rewrite, const JSONValue& answer) {
    const QString keyField = rewrite.key.value_or(QStringLiteral("key"));
    const QString valueField = rewrite.value.value_or(QStringLiteral("value"));
    if (!rewrite.path) return JSONValue(mapRows(answer, keyField, valueField));
    const std::optional<ValuePath> path = ValuePath::parse(*rewrite.path);
    if (!path) return answer;
    const JSONValue map = path->resolve(answer).value_or(answer);
    return setting(answer, JSONValue(mapRows(map, keyField, valueField)), *path);
}

// Each path that parses, in order.
QList<ValuePath> parsedPaths(const std::optional<QStringList>& texts) {
    QList<ValuePath> paths;
    if (!texts) return paths;
    for (const QString& text : *texts)
        if (std::optional<ValuePath> path = ValuePath::parse(text)) paths.append(std::move(*path));
    return paths;
}

JSONValue plainTextPass(const AnswerRewrite& rewrite, JSONValue row) {
    for (const ValuePath& path : parsedPaths(rewrite.fields)) {
        const std::optional<JSONValue> value = path.resolve(row);
        const std::optional<QString> text = value ? value->scalarText() : std::nullopt;
        // The result is stored as a string whatever kind the value had; a value with no scalar
        // text is left alone.
        if (text) row = setting(row, JSONValue(AnswerConventions::plainText(*text)), path);
    }
    return row;
}

JSONValue numberPass(const AnswerRewrite& rewrite, JSONValue row) {
    for (const ValuePath& path : parsedPaths(rewrite.fields)) {
        const std::optional<JSONValue> value = path.resolve(row);
        // Values that are already numbers keep their form, and the unchecked dereference of
        // scalarText below relies on this test. Text that does not read as a number stays as text.
        if (!value || value->kind() != JSONValue::Case::string) continue;
        if (const std::optional<double> number = AnswerRewrite::parseNumber(*value->scalarText()))
            row = setting(row, JSONValue::fromFloating(*number), path);
    }
    return row;
}

JSONValue copyPass(const AnswerRewrite& rewrite, JSONValue row) {
    if (!rewrite.map) return row;
    QStringList targets = rewrite.map->keys();
    // Sorting fixes the order of the copies, which matters because each lookup reads the row as
    // changed so far. With targets b from a and c from b, the row {a: 1, b: 2} gets b = 1 first
    // and then c = 1, not 2.
    std::stable_sort(targets.begin(), targets.end(), codePointLess);
    for (const QString& target : std::as_const(targets)) {
        const std::optional<ValuePath> to = ValuePath::parse(target);
        const std::optional<JSONValue> value = ValuePath::lookup(rewrite.map->value(target), row);
        // A missing or null source writes nothing, so a value already at the target survives.
        if (to && value && !value->isNull()) row = setting(row, *value, *to);
    }
    return row;
}

JSONValue templatePass(const AnswerRewrite& rewrite, JSONValue row) {
    if (!rewrite.key || !rewrite.template_) return row;
    const std::optional<ValuePath> path = ValuePath::parse(*rewrite.key);
    if (!path) return row;
    // When the template gives no text, whatever the row already holds at the path stays.
    if (const std::optional<QString> text = AnswerRewrite::fillTemplate(*rewrite.template_, row))
        row = setting(row, JSONValue(*text), *path);
    return row;
}

JSONValue dropPass(const AnswerRewrite& rewrite, JSONValue row) {
    // Later rewrites in the list no longer see these fields, so a copy or template that reads one
    // has to come before the drop.
    for (const ValuePath& path : parsedPaths(rewrite.fields)) row = removing(row, path);
    return row;
}

// One part of a template after filling. The text is absent when the part had placeholders and all
// came out empty; a part of plain words has text with both flags false.
struct FilledPart {
    std::optional<QString> text;
    bool heldPlaceholder = false;
    bool gaveValue = false;
};

FilledPart fillPart(QStringView part, const JSONValue& row) {
    FilledPart filled;
    // The callback records the flags while the spans are replaced, so they are valid only after
    // this call. One value is enough to keep a part: "{a} {b}" with a = "Rome" and no b gives
    // "Rome", the blank left at the end being trimmed.
    const QString out = replacingSpans(part, u"{", u"}", [&](QStringView inside) {
        const std::optional<JSONValue> value = ValuePath::lookup(inside, row);
        const QString text = (value ? value->scalarText() : std::nullopt).value_or(QString()).trimmed();
        filled.heldPlaceholder = true;
        filled.gaveValue = filled.gaveValue || !text.isEmpty();
        return text;
    });
    if (!filled.heldPlaceholder || filled.gaveValue) filled.text = trimmedOfBlanks(out);
    return filled;
}

}  // namespace

AnswerRewrite AnswerRewrite::init(Kind kind, std::optional<QStringList> fields, std::optional<QString> path,
                                  std::optional<QString> key, std::optional<QString> value,
                                  std::optional<QMap<QString, QString>> map, std::optional<QString> template_,
                                  std::optional<QString> name) {
    // Filled by position, so this order must match the member declarations. Most neighbours are
    // optional strings, and a swap between two of them would still compile.
    return {kind, std::move(fields), std::move(path), std::move(key), std::move(value), std::move(map), std::move(template_),
            std::move(name)};
}

AnswerRewrite AnswerRewrite::plainText(QStringList fields) {
    return init(Kind::plainText, std::move(fields), {}, {}, {}, {}, {}, {});
}

AnswerRewrite AnswerRewrite::rowsFromMap(std::optional<QString> path, std::optional<QString> key,
                                         std::optional<QString> value) {
    return init(Kind::rowsFromMap, {}, std::move(path), std::move(key), std::move(value), {}, {}, {});
}

AnswerRewrite AnswerRewrite::number(QStringList fields) {
    return init(Kind::number, std::move(fields), {}, {}, {}, {}, {}, {});
}

// Without a key, numberRows writes to "position".
AnswerRewrite AnswerRewrite::position(std::optional<QString> key) {
    return init(Kind::position, {}, {}, std::move(key), {}, {}, {}, {});
}

AnswerRewrite AnswerRewrite::copy(QMap<QString, QString> map) {
    return init(Kind::copy, {}, {}, {}, {}, std::move(map), {}, {});
}

AnswerRewrite AnswerRewrite::templated(QString key, QString template_) {
    return init(Kind::template_, {}, {}, std::move(key), {}, {}, std::move(template_), {});
}

AnswerRewrite AnswerRewrite::drop(QStringList fields) {
    return init(Kind::drop, std::move(fields), {}, {}, {}, {}, {}, {});
}

AnswerRewrite AnswerRewrite::custom(QString name) {
    return init(Kind::custom, {}, {}, {}, {}, {}, {}, std::move(name));
}

JSONValue AnswerRewrite::rewriteAnswer(const QList<AnswerRewrite>& rewrites, JSONValue answer, const ServiceHooks& hooks) {
    for (const AnswerRewrite& rewrite : rewrites) {
        if (rewrite.kind == Kind::rowsFromMap) {
            answer = rowsFromMapPass(rewrite, answer);
        } else if (rewrite.kind == Kind::custom && rewrite.name) {
            const auto transform = hooks.transforms.constFind(*rewrite.name);
            // A name the hooks do not hold, or one with an empty function, leaves the answer as it
            // is. A transform listed after rowsFromMap receives the rows, not the map.
            if (transform != hooks.transforms.cend() && *transform) answer = (*transform)(answer);
        }
    }
    return answer;
}

JSONValue AnswerRewrite::rewriteRow(const QList<AnswerRewrite>& rewrites, JSONValue row) {
    // Elements of a list that are plain values, such as strings, pass through untouched.
    if (row.kind() != JSONValue::Case::object) return row;
    for (const AnswerRewrite& rewrite : rewrites) {
        switch (rewrite.kind) {
        case Kind::plainText:
            row = plainTextPass(rewrite, std::move(row));
            break;
        case Kind::number:
            row = numberPass(rewrite, std::move(row));
            break;
        case Kind::copy:
            row = copyPass(rewrite, std::move(row));
            break;
        case Kind::template_:
            row = templatePass(rewrite, std::move(row));
            break;
        case Kind::drop:
            row = dropPass(rewrite, std::move(row));
            break;
        // Handled by the other two passes. Naming them instead of using a default lets a compiler
        // that checks enum switches report a newly added kind.
        case Kind::rowsFromMap:
        case Kind::position:
        case Kind::custom:
            break;
        }
    }
    return row;
}

QList<JSONValue> AnswerRewrite::numberRows(const QList<AnswerRewrite>& rewrites, QList<JSONValue> rows) {
    for (const AnswerRewrite& rewrite : rewrites) {
        if (rewrite.kind != Kind::position) continue;
        const std::optional<ValuePath> path = ValuePath::parse(rewrite.key.value_or(QStringLiteral("position")));
        if (!path) continue;
        // The number comes from the place in the list, so rows that are not objects leave gaps:
        // object, string, object gives 1 and 3.
        for (qsizetype index = 0; index < rows.size(); ++index)
            if (rows.at(index).kind() == JSONValue::Case::object) rows[index] = setting(rows.at(index), JSONValue(index + 1), *path);
    }
    return rows;
}

std::optional<QString> AnswerRewrite::fillTemplate(const QString& template_, const JSONValue& row) {
    bool heldPlaceholder = false;
    bool gaveValue = false;
    QStringList texts;
    // Only a dot with a space on both sides separates parts; a bare one stays inside its part.
    for (QStringView part : QStringView(template_).split(partSeparator)) {
        FilledPart filled = fillPart(part, row);
        heldPlaceholder = heldPlaceholder || filled.heldPlaceholder;
        gaveValue = gaveValue || filled.gaveValue;
        if (filled.text && !filled.text->isEmpty()) texts.append(std::move(*filled.text));
    }
    // Plain words alone do not save a template whose placeholders all came out empty: "{city} ·
    // Live" without a city gives none, though "Live" remains. A template with no placeholders
    // gives its own text.
    if ((heldPlaceholder && !gaveValue) || texts.isEmpty()) return std::nullopt;
    return texts.join(partSeparator);
}

// Dropping the other characters removes grouping and units: "−1,234.5 km" is kept as "-1234.5" and
// gives -1234.5. Letters e in a unit are kept too, so "3 metres" becomes "3ee" and gives none, as
// does "2024-05-01", which is not one number.
std::optional<double> AnswerRewrite::parseNumber(const QString& text) {
    QString kept;
    const QStringView view(text);
    // Steps by code point, not by QChar, since a numeric character can take two UTF-16 units;
    // c.width moves past both.
    for (qsizetype at = 0; at < view.size();) {
        const CodePoint c = codePointAt(view, at);
        if (c.value == 0x2212)
            kept += u'-';
        else if (hasNumericValue(c.value) || c.value == u'.' || c.value == u'-' || c.value == u'e' || c.value == u'E')
            kept += view.sliced(at, c.width);
        at += c.width;
    }
    const std::optional<double> number = readCNumber(kept);
    // An exponent beyond the double range reads as infinity, which no JSON can hold.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

PAYLOAD_RECORD_CODING(AnswerRewrite)

}  // namespace web
