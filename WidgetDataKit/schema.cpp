/*
 * Describes the shape of JSON values and uses that one description in three ways: to check values,
 * to print TypeScript declarations and to compare schemas. A schema is a variant of kinds, built
 * by the factory functions; arrays, dictionaries and objects hold further schemas, so each use is
 * a recursive visit of that tree. Checking collects a sentence for each problem with its path from
 * "$", and goes on after a problem rather than stopping. The printed types rely on names that
 * typeScriptPreamble declares, so the two have to stay in step.
 */
#include "WidgetDataKit/schema.h"

#include "platform/foundation/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Joins several lambdas into one callable for std::visit. A visit without a case for some kind
// does not compile, so a new kind must be handled wherever the cases are listed one by one.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
// clang 16 does not deduce aggregate template arguments by itself.
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

QString foundKind(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: return QStringLiteral("undefined");
    }
    return QStringLiteral("unknown");
}

// Code point order, so that sentences about the same object come in the same order on each run.
QStringList sortedKeys(const QJsonObject& object) {
    QStringList keys = object.keys();
    std::sort(keys.begin(), keys.end(), codePointLess);
    return keys;
}

// Only the shape is tested, not the calendar: "2024-02-31" passes, "2024-2-3" does not. The
// anchored pattern must match the whole text, so a time after the day fails.
bool isDayText(const QString& text) {
    // Decimal digits of any script.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

// Exactly six hex digits in either case: "#1a2B3c" passes, while "#FFF" and a form with two more
// digits for opacity fail.
bool isColorText(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
    return pattern.match(text).hasMatch();
}

// The scheme is asked for separately because a relative reference such as "images/a.png" is a
// valid QUrl too.
bool isAbsoluteURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty();
}

QString oneOfList(const QStringList& values) {
    QStringList quoted;
    for (const QString& value : values) quoted.append(QLatin1Char('"') + value + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// One run of the check, gathering problems as it descends. It keeps a reference to the caller's
// set of extra keys, so it must not outlive that set.
struct Walk {
    const QSet<QString>& allowedExtraKeys;
    QStringList problems;

    void wrongKind(const QString& path, const QString& what, const QJsonValue& value) {
        problems.append(path + QStringLiteral(": expected ") + what + QStringLiteral(", got ") +
                        foundKind(value));
    }

    // Tests one value against one schema and calls itself for what the value contains, with the
    // path extended at each step: the "id" of the third element of "items" is tested at
    // "$.items[2].id".
    void test(const Schema& schema, const QJsonValue& value, const QString& path) {
        std::visit(
            Overloaded{
                [&](const Schema::OneOf& oneOf) {
                    if (!value.isString() || !oneOf.values.contains(value.toString()))
                        wrongKind(path, QStringLiteral("one of ") + oneOfList(oneOf.values), value);
                },
                [&](const Schema::Array& array) {
                    // A container of the wrong type gives one sentence and ends this branch, since
                    // there are no elements to test; the branches beside it still run.
                    if (!value.isArray()) return wrongKind(path, QStringLiteral("array"), value);
                    const QJsonArray elements = value.toArray();
                    for (qsizetype i = 0; i < elements.size(); ++i)
                        test(*array.element, elements.at(i),
                             path + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
                },
                [&](const Schema::Dictionary& dictionary) {
                    if (!value.isObject()) return wrongKind(path, QStringLiteral("object"), value);
                    const QJsonObject object = value.toObject();
                    // Any key is allowed in a dictionary; only the values are tested.
                    for (const QString& key : sortedKeys(object))
                        test(*dictionary.value, object.value(key), path + QLatin1Char('.') + key);
                },
                [&](const Schema::Object& shape) {
                    if (!value.isObject())
                        return wrongKind(path, QStringLiteral("object ") + shape.name, value);
                    testObject(shape, value.toObject(), path);
                },
                [&](const Schema::String&) {
                    if (!value.isString()) wrongKind(path, QStringLiteral("string"), value);
                },
                [&](const Schema::Number&) {
                    if (!value.isDouble()) wrongKind(path, QStringLiteral("number"), value);
                },
                [&](const Schema::Integer&) {
                    // JSON has a single number type, so being whole is a matter of value: 3.0
                    // passes and 3.5 fails. The finite test is needed because truncating infinity
                    // gives infinity again, which would pass as whole.
                    const bool whole = value.isDouble() && std::isfinite(value.toDouble()) &&
                                       std::trunc(value.toDouble()) == value.toDouble();
                    if (!whole) wrongKind(path, QStringLiteral("integer"), value);
                },
                [&](const Schema::Boolean&) {
                    if (!value.isBool()) wrongKind(path, QStringLiteral("boolean"), value);
                },
                [&](const Schema::Timestamp&) {
                    // Any number will do, fractions and negative ones included.
                    if (!value.isDouble()) wrongKind(path, QStringLiteral("Timestamp"), value);
                },
                [&](const Schema::Day&) {
                    if (!value.isString() || !isDayText(value.toString()))
                        wrongKind(path, QStringLiteral("day \"yyyy-MM-dd\""), value);
                },
                [&](const Schema::Color&) {
                    if (!value.isString() || !isColorText(value.toString()))
                        wrongKind(path, QStringLiteral("color \"#RRGGBB\""), value);
                },
                [&](const Schema::Url&) {
                    if (!value.isString() || !isAbsoluteURL(value.toString()))
                        wrongKind(path, QStringLiteral("absolute URL"), value);
                },
                [&](const Schema::Any&) {},
            },
            schema.kind);
    }

    // Every field first (nested problems included), then the stray keys in key order.
    void testObject(const Schema::Object& shape, const QJsonObject& object, const QString& path) {
        QSet<QString> allowed;
        for (const Schema::Field& field : shape.fields) {
            allowed.insert(field.name);
            const QString fieldPath = path + QLatin1Char('.') + field.name;
            // Optional means that the key may be missing. A key that is present is tested even
            // when it holds null, so null in an optional text field is reported as "expected
            // string, got null".
            if (object.contains(field.name))
                test(field.schema, object.value(field.name), fieldPath);
            else if (!field.isOptional)
                problems.append(fieldPath + QStringLiteral(": missing (required)"));
        }
        // The extra keys are excused in the root object only; a nested object has a longer path,
        // such as "$.items", and there the same key is reported.
        if (path == QLatin1String("$")) allowed.unite(allowedExtraKeys);
        for (const QString& key : sortedKeys(object)) {
            if (!allowed.contains(key))
                problems.append(path + QLatin1Char('.') + key +
                                QStringLiteral(": not in the schema of ") + shape.name);
        }
    }
};

// Collects one interface block for each object schema reached from a root. The set of names keeps
// a shape that is used in several places from being declared twice.
struct Declarations {
    QSet<QString> declared;
    QStringList blocks;

    void walk(const Schema& schema, const std::optional<QString>& summary) {
        // Arrays and dictionaries have no declaration of their own, so the walk passes through to
        // what they hold. The summary is dropped on the way, as it describes the root and not its
        // elements.
        if (const auto* array = std::get_if<Schema::Array>(&schema.kind))
            return walk(*array->element, std::nullopt);
        if (const auto* dictionary = std::get_if<Schema::Dictionary>(&schema.kind))
            return walk(*dictionary->value, std::nullopt);
        const auto* object = std::get_if<Schema::Object>(&schema.kind);
        // Objects are told apart by name alone: of two different shapes with one name, only the
        // first met is printed, so names must be unique within a tree.
        if (!object || declared.contains(object->name)) return;
        declared.insert(object->name);

        QStringList lines;
        if (summary) lines.append(QStringLiteral("/** ") + *summary + QStringLiteral(" */"));
        lines.append(QStringLiteral("interface ") + object->name + QStringLiteral(" {"));
        for (const Schema::Field& field : object->fields) {
            // TypeScript has only "number", so the doc comment is the one place where a page
            // author learns that the value is whole.
            const bool isInteger = std::holds_alternative<Schema::Integer>(field.schema.kind);
            lines.append(QStringLiteral("  /** ") + field.summary +
                         (isInteger ? QStringLiteral(" Integer.") : QString()) +
                         QStringLiteral(" */"));
            lines.append(QStringLiteral("  ") + field.name +
                         (field.isOptional ? QStringLiteral("?") : QString()) +
                         QStringLiteral(": ") + field.schema.typeName() + QLatin1Char(';'));
        }
        lines.append(QStringLiteral("}"));
        blocks.append(lines.join(QLatin1Char('\n')));

        // Walked after the block is added, so an interface comes before those its fields refer to,
        // and these follow in field order, depth first.
        for (const Schema::Field& field : object->fields) walk(field.schema, std::nullopt);
    }
};

// A schema cannot contain another by value, so the inner one is held by pointer. It is const
// because copies of the outer schema share it.
std::shared_ptr<const Schema> boxed(Schema schema) {
    return std::make_shared<const Schema>(std::move(schema));
}

}  // namespace

Schema Schema::string() { return Schema{String{}}; }
Schema Schema::number() { return Schema{Number{}}; }
Schema Schema::integer() { return Schema{Integer{}}; }
Schema Schema::boolean() { return Schema{Boolean{}}; }
Schema Schema::timestamp() { return Schema{Timestamp{}}; }
Schema Schema::day() { return Schema{Day{}}; }
Schema Schema::color() { return Schema{Color{}}; }
Schema Schema::url() { return Schema{Url{}}; }
Schema Schema::any() { return Schema{Any{}}; }

// The order of the words is kept: it shows in messages and in the printed type, and it counts when
// schemas are compared.
Schema Schema::oneOf(QStringList values) { return Schema{OneOf{std::move(values)}}; }
Schema Schema::array(Schema element) { return Schema{Array{boxed(std::move(element))}}; }
Schema Schema::dictionary(Schema value) { return Schema{Dictionary{boxed(std::move(value))}}; }
Schema Schema::object(QString name, QList<Field> fields) {
    return Schema{Object{std::move(name), std::move(fields)}};
}

Schema::Field Schema::Field::required(QString name, Schema schema, QString summary) {
    return Field{std::move(name), std::move(schema), std::move(summary), false};
}

Schema::Field Schema::Field::optional(QString name, Schema schema, QString summary) {
    return Field{std::move(name), std::move(schema), std::move(summary), true};
}

// An empty list means that the value fits. The root path must stay "$", since testObject
// recognises the root by it.
QStringList Schema::validate(const QJsonValue& value, const QSet<QString>& allowedExtraKeys) const {
    Walk walk{allowedExtraKeys, {}};
    walk.test(*this, value, QStringLiteral("$"));
    return walk.problems;
}

// Writes the value to bytes and parses them back before checking, so the check sees what a reader
// of the written JSON would get. A failure on the way becomes a single sentence in the same form
// as the schema's own problems.
QStringList Schema::validateEncoded(const QJsonValue& encoded) const {
    const auto couldNotEncode = [](const QString& reason) {
        return QStringList{QStringLiteral("$: could not encode: ") + reason};
    };
    const Result<QByteArray> bytes = JsonWriter::compact(encoded);
    if (!bytes) return couldNotEncode(bytes.error().description());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) return couldNotEncode(parseError.errorString());
    // A QJsonDocument holds an object or an array, so a lone text or number as the root ends in a
    // "could not encode" sentence, even where the schema would accept it.
    if (document.isObject()) return validate(document.object());
    if (document.isArray()) return validate(document.array());
    return couldNotEncode(QStringLiteral("the value is not an object or an array"));
}

// The type as it is written after a field's colon. An object gives just its name, which
// typeScriptDeclarations declares, while Timestamp, Day, Color and URLString are aliases from
// typeScriptPreamble.
QString Schema::typeName() const {
    return std::visit(
        Overloaded{
            [](const OneOf& oneOf) {
                QStringList quoted;
                for (const QString& value : oneOf.values)
                    quoted.append(QLatin1Char('"') + value + QLatin1Char('"'));
                return quoted.join(QStringLiteral(" | "));
            },
            [](const Array& array) {
                const QString element = array.element->typeName();
                // In TypeScript "[]" binds tighter than "|": without the parentheses, "a" | "b"[]
                // would mean the text "a" or an array of "b", instead of ("a" | "b")[].
                if (std::holds_alternative<OneOf>(array.element->kind))
                    return QLatin1Char('(') + element + QStringLiteral(")[]");
                return element + QStringLiteral("[]");
            },
            [](const Dictionary& dictionary) {
                return QStringLiteral("{ [name: string]: ") + dictionary.value->typeName() +
                       QStringLiteral(" }");
            },
            [](const Object& object) { return object.name; },
            [](const String&) { return QStringLiteral("string"); },
            [](const Number&) { return QStringLiteral("number"); },
            [](const Integer&) { return QStringLiteral("number"); },
            [](const Boolean&) { return QStringLiteral("boolean"); },
            [](const Timestamp&) { return QStringLiteral("Timestamp"); },
            [](const Day&) { return QStringLiteral("Day"); },
            [](const Color&) { return QStringLiteral("Color"); },
            [](const Url&) { return QStringLiteral("URLString"); },
            [](const Any&) { return QStringLiteral("unknown"); },
        },
        kind);
}

// The blocks come without the preamble's aliases. A schema that contains no object gives an empty
// text.
QString Schema::typeScriptDeclarations(const std::optional<QString>& summary) const {
    Declarations declarations;
    declarations.walk(*this, summary);
    return declarations.blocks.join(QStringLiteral("\n\n"));
}

// Declares the alias names that typeName returns; renaming one there without changing it here
// would leave the declarations pointing at an unknown type.
QString Schema::typeScriptPreamble() {
    return QStringLiteral(
        "/** Milliseconds since 1970-01-01 UTC, like `Date.getTime()`. `new Date(t)` gives a Date. */\n"
        "type Timestamp = number;\n"
        "/** A calendar day in the user's time zone, \"yyyy-MM-dd\". */\n"
        "type Day = string;\n"
        "/** A CSS colour, \"#RRGGBB\". */\n"
        "type Color = string;\n"
        "/** An absolute URL. */\n"
        "type URLString = string;");
}

bool operator==(const Schema& a, const Schema& b) {
    // Must come first: the cases below take the same alternative out of b, and std::get throws
    // when b holds another one.
    if (a.kind.index() != b.kind.index()) return false;
    return std::visit(
        Overloaded{
            [&](const Schema::OneOf& x) { return x.values == std::get<Schema::OneOf>(b.kind).values; },
            [&](const Schema::Array& x) {
                // Compares the schemas pointed to, not the pointers, so two trees built separately
                // from the same parts are equal.
                return *x.element == *std::get<Schema::Array>(b.kind).element;
            },
            [&](const Schema::Dictionary& x) {
                return *x.value == *std::get<Schema::Dictionary>(b.kind).value;
            },
            [&](const Schema::Object& x) {
                const auto& y = std::get<Schema::Object>(b.kind);
                // The field lists are compared in order, so the same fields in another order make
                // a different schema. Each pair goes through the Field comparison below, which
                // comes back here for nested schemas.
                return x.name == y.name && x.fields == y.fields;
            },
            [](const auto&) { return true; },
        },
        a.kind);
}

// The summary counts as well: two fields that accept the same values but are described differently
// are not equal.
bool operator==(const Schema::Field& a, const Schema::Field& b) {
    return a.name == b.name && a.schema == b.schema && a.summary == b.summary &&
           a.isOptional == b.isOptional;
}
