// Payload schema: validation problems in walk order, and the TypeScript printing.
#include "WidgetDataKit/schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>

namespace schema_test {

namespace {

using Field = Schema::Field;

// Turns a table text into a JSON value by parsing it as the only element of an array and taking
// that element out again: 2.5 is parsed as [2.5] and comes back as the number 2.5. QJsonDocument
// takes only an array or an object at the top, so a bare number, string or null would not parse
// without the brackets.
QJsonValue json(const char* text) {
    // Wrapped so that bare values can be written in the table.
    const QByteArray wrapped = QByteArray("[") + text + "]";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    // This reports a mistyped text but does not stop the helper. The document is then empty and
    // at(0) gives an undefined value, so a failure here explains any odd mismatch that follows in
    // the same row.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array().at(0);
}

// The shared sample schema: one required field, one optional field and an optional nested object.
// A value with only "a" therefore fits, while the nested object still has its own stray keys
// checked when it is present.
Schema thing() {
    return Schema::object(QStringLiteral("Thing"),
                          {Field::required(QStringLiteral("a"), Schema::string(), QStringLiteral("A.")),
                           Field::optional(QStringLiteral("n"), Schema::integer(), QStringLiteral("N.")),
                           Field::optional(QStringLiteral("inner"),
                                           Schema::object(QStringLiteral("Inner"),
                                                          {Field::optional(QStringLiteral("x"), Schema::number(), {})}),
                                           {})});
}

// One row of the validation table. The problems are compared as an ordered list, so their sequence
// matters as much as their wording. The allowed extra keys come last and have a default, which
// lets most rows leave them out.
struct ValidationCase {
    const char* label;
    Schema schema;
    const char* value;
    QStringList problems;
    QSet<QString> allowedExtraKeys = {};
};

TEST(Schema, ValidationProblems) {
    // Two required fields and no optional ones, so an empty object must yield two problems and
    // show that they come in the order of the fields.
    const Schema ab = Schema::object(QStringLiteral("AB"),
                                     {Field::required(QStringLiteral("a"), Schema::string(), {}),
                                      Field::required(QStringLiteral("b"), Schema::string(), {})});
    // Paths start at $ and grow by .name for a member and [i] for an element counted from 0. In
    // the nested case, "lists" holds "next", whose second element has n = 0.5, which gives
    // $.lists.next[1].n. Stray keys and dictionary entries follow key order, where upper case
    // sorts before lower case: B, a2, b. Days are checked for shape only, so month 13 passes, and
    // digits of another script count as digits.
    const ValidationCase cases[] = {
        {"fits", thing(), R"({"a":"x","n":3,"inner":{"x":1.5}})", {}},
        {"any accepts null", Schema::any(), "null", {}},
        {"missing in field order", ab, "{}", {"$.a: missing (required)", "$.b: missing (required)"}},
        {"fields before stray keys", thing(), R"({"z":1,"a":2})",
         {"$.a: expected string, got number", "$.z: not in the schema of Thing"}},
        {"allowed extra key", thing(), R"({"z":1,"a":2})", {"$.a: expected string, got number"},
         {QStringLiteral("z")}},
        {"extra keys only at the top", thing(), R"({"a":"x","inner":{"z":1}})",
         {"$.inner.z: not in the schema of Inner"}, {QStringLiteral("z")}},
        {"stray keys in key order", thing(), R"({"a":"x","b":1,"a2":1,"B":1})",
         {"$.B: not in the schema of Thing", "$.a2: not in the schema of Thing",
          "$.b: not in the schema of Thing"}},
        {"null field", thing(), R"({"a":null})", {"$.a: expected string, got null"}},
        {"wrong object kind", thing(), "[]", {"$: expected object Thing, got array"}},
        {"integer refuses fraction", Schema::integer(), "2.5", {"$: expected integer, got number"}},
        {"integer takes 3.0", Schema::integer(), "3.0", {}},
        {"number refuses true", Schema::number(), "true", {"$: expected number, got boolean"}},
        {"boolean refuses 1", Schema::boolean(), "1", {"$: expected boolean, got number"}},
        {"timestamp", Schema::timestamp(), "\"1\"", {"$: expected Timestamp, got string"}},
        {"string refuses object", Schema::string(), "{}", {"$: expected string, got object"}},
        {"day without range test", Schema::day(), "\"2026-13-45\"", {}},
        {"day of another script", Schema::day(), "\"٢٠٢٦-١٠-٢٩\"", {}},
        {"short day", Schema::day(), "\"2026-1-5\"", {"$: expected day \"yyyy-MM-dd\", got string"}},
        {"day with time", Schema::day(), "\"2026-10-29T00\"", {"$: expected day \"yyyy-MM-dd\", got string"}},
        {"colour", Schema::color(), "\"#abcdef\"", {}},
        {"colour upper case", Schema::color(), "\"#A0B1C2\"", {}},
        {"colour with alpha", Schema::color(), "\"#ABCDEF00\"", {"$: expected color \"#RRGGBB\", got string"}},
        {"colour of three digits", Schema::color(), "\"#abc\"", {"$: expected color \"#RRGGBB\", got string"}},
        {"absolute url", Schema::url(), "\"https://example.com/a?b=c\"", {}},
        {"relative url", Schema::url(), "\"images/a.png\"", {"$: expected absolute URL, got string"}},
        {"url not text", Schema::url(), "3", {"$: expected absolute URL, got number"}},
        {"one of", Schema::oneOf({QStringLiteral("ok"), QStringLiteral("failed")}), "\"OK\"",
         {"$: expected one of [\"ok\", \"failed\"], got string"}},
        {"one of fits", Schema::oneOf({QStringLiteral("ok"), QStringLiteral("failed")}), "\"failed\"", {}},
        {"array elements", Schema::array(Schema::number()), R"(["a","b","c"])",
         {"$[0]: expected number, got string", "$[1]: expected number, got string",
          "$[2]: expected number, got string"}},
        {"dictionary in key order", Schema::dictionary(Schema::integer()), R"({"b":1.5,"a":true,"c":2})",
         {"$.a: expected integer, got boolean", "$.b: expected integer, got number"}},
        {"nested paths", Schema::object(QStringLiteral("Top"),
                                        {Field::required(QStringLiteral("lists"),
                                                         Schema::dictionary(Schema::array(thing())), {})}),
         R"({"lists":{"next":[{"a":"x"},{"a":"y","n":0.5}]}})",
         {"$.lists.next[1].n: expected integer, got number"}},
        {"nothing below a refused value", Schema::array(thing()), R"({"0":{}})",
         {"$: expected array, got object"}},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Comparing the whole list also catches a surplus problem, such as one reported below a
        // value that was already refused for its kind.
        EXPECT_EQ(c.schema.validate(json(c.value), c.allowedExtraKeys), c.problems);
    }
}

// A minimal type with a toJson method, which lets validate be called with the object itself
// instead of a ready JSON value.
struct Reading {
    double value = 0;
    QJsonObject toJson() const { return {{QStringLiteral("value"), value}}; }
};

// Encodes to an array whose single object holds a string where the schema wants a number, so the
// encoding works and only the validation can complain.
struct Readings {
    QJsonArray toJson() const { return {QJsonObject{{QStringLiteral("value"), QStringLiteral("x")}}}; }
};

// Covers both steps of validating an encodable object: first it is turned into JSON, then the JSON
// is checked against the schema. A failure of the first step comes back as a problem in the same
// list, so callers have one result to look at.
TEST(Schema, ValidationWithEncoding) {
    const Schema reading = Schema::object(
        QStringLiteral("Reading"), {Field::required(QStringLiteral("value"), Schema::number(), {})});
    EXPECT_TRUE(reading.validate(Reading{2.5}).isEmpty());

    // JSON has no notation for NaN, so this value must end as an encoding problem at the root and
    // not as a type mismatch at $.value.
    const QStringList unencodable = reading.validate(Reading{std::numeric_limits<double>::quiet_NaN()});
    // Stops the test when the list has another size, because first() on an empty list is not
    // allowed.
    ASSERT_EQ(unencodable.size(), 1);
    EXPECT_TRUE(unencodable.first().startsWith(QStringLiteral("$: could not encode: "))) << unencodable.first().toStdString();
    // Only the prefix is fixed. The text after it may vary, but it must not be empty, so the
    // message always carries a reason.
    EXPECT_GT(unencodable.first().size(), QStringLiteral("$: could not encode: ").size());

    // The path starts with an index because the encoded value is an array at the top; the problem
    // sits in element 0, member "value".
    EXPECT_EQ(Schema::array(reading).validate(Readings{}),
              QStringList{QStringLiteral("$[0].value: expected number, got string")});
}

// Pins how each kind of schema is written where TypeScript expects a type. An object appears by
// its name alone, since its members belong in a separate declaration. A choice inside an array
// needs parentheses, because [] binds tighter than | in TypeScript and would otherwise apply to
// the last text only. Integers print as number, as TypeScript has no separate integer type.
TEST(Schema, TypeNames) {
    const struct {
        Schema schema;
        const char* name;
    } cases[] = {
        {Schema::dictionary(Schema::number()), "{ [name: string]: number }"},
        {Schema::array(Schema::object(QStringLiteral("Hour"), {})), "Hour[]"},
        {Schema::array(Schema::oneOf({QStringLiteral("a"), QStringLiteral("b")})), "(\"a\" | \"b\")[]"},
        {Schema::oneOf({}), ""},
        {Schema::oneOf({QStringLiteral("x\"y")}), "\"x\"y\""},
        {Schema::integer(), "number"},
        {Schema::timestamp(), "Timestamp"},
        {Schema::day(), "Day"},
        {Schema::color(), "Color"},
        {Schema::url(), "URLString"},
        {Schema::any(), "unknown"},
        {Schema::array(Schema::array(Schema::string())), "string[][]"},
        {Schema::dictionary(Schema::array(Schema::boolean())), "{ [name: string]: boolean[] }"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.schema.typeName(), QString::fromUtf8(c.name));
}

TEST(Schema, TypeScriptDeclarations) {
    // This object is used twice below, once in an array and once in a dictionary, yet the expected
    // text declares Hour a single time.
    const Schema hour = Schema::object(
        QStringLiteral("Hour"), {Field::required(QStringLiteral("start"), Schema::timestamp(), QStringLiteral("When the hour starts.")),
                                 Field::optional(QStringLiteral("symbol"), Schema::string(), {})});
    const Schema weather = Schema::object(
        QStringLiteral("Weather"),
        {Field::required(QStringLiteral("hours"), Schema::array(hour), QStringLiteral("The next hours.")),
         Field::optional(QStringLiteral("count"), Schema::integer(), QStringLiteral("How many.")),
         Field::required(QStringLiteral("byPlace"), Schema::dictionary(hour), QStringLiteral("Per place.")),
         Field::required(QStringLiteral("kind"), Schema::oneOf({QStringLiteral("sun"), QStringLiteral("rain")}), QStringLiteral("Kind."))});
    // The outer interface comes first and the one it refers to follows after a blank line. The
    // summary goes above the outer interface only. An optional field gets a question mark after
    // its name, and an integer field has "Integer." added to its description, since the type
    // number no longer says so.
    EXPECT_EQ(weather.typeScriptDeclarations(QStringLiteral("The forecast.")),
              QStringLiteral("/** The forecast. */\n"
                             "interface Weather {\n"
                             "  /** The next hours. */\n"
                             "  hours: Hour[];\n"
                             "  /** How many. Integer. */\n"
                             "  count?: number;\n"
                             "  /** Per place. */\n"
                             "  byPlace: { [name: string]: Hour };\n"
                             "  /** Kind. */\n"
                             "  kind: \"sun\" | \"rain\";\n"
                             "}\n"
                             "\n"
                             "interface Hour {\n"
                             "  /** When the hour starts. */\n"
                             "  start: Timestamp;\n"
                             "  /**  */\n"
                             "  symbol?: string;\n"
                             "}"));
    // An array at the top passes no summary on.
    EXPECT_TRUE(Schema::array(hour).typeScriptDeclarations(QStringLiteral("Ignored.")).startsWith(QStringLiteral("interface Hour {")));
    // With no object anywhere in the schema there is no interface to declare, so the result is
    // empty even though a summary was given.
    EXPECT_EQ(Schema::array(Schema::string()).typeScriptDeclarations(QStringLiteral("x")), QString());
}

TEST(Schema, TypeScriptPreamble) {
    // The split keeps empty parts, so a blank line or a trailing line break in the preamble would
    // change this count as well.
    EXPECT_EQ(Schema::typeScriptPreamble().split(QLatin1Char('\n')).size(), 8);
    // The description and the type are matched as one text, which also fixes that the comment
    // stands directly above its declaration.
    EXPECT_TRUE(Schema::typeScriptPreamble().contains(QStringLiteral("/** A calendar day in the user's time zone, \"yyyy-MM-dd\". */\ntype Day = string;")));
}

}  // namespace

}  // namespace schema_test
