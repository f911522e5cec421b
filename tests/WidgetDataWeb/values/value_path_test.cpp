/*
 * Covers the path notation from text to value: dotted keys, bracketed indexes, [*] for each
 * element and [+] for the joined text of a list. A text parses into a list of components, and
 * description prints them in one settled form. Lookup parses a path and resolves it over a JSON
 * value in one step. Further tests cover equality, hashing and the JSON coding, and the last one
 * sends random component lists through printing and parsing.
 */
#include "WidgetDataWeb/values/value_path.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <random>

namespace value_path_test {

namespace {

using web::ValuePath;
using C = web::ValuePathComponent;

QString key(const char16_t* text) { return QString::fromUtf16(text); }

JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }

struct ParseCase {
    const char16_t* text;
    // Empty when the text must be refused.
    std::optional<QList<C>> components;
    const char16_t* printed;  // when it differs from the text
};

TEST(ValuePath, ParsesAndPrints) {
    // Empty parts between dots are dropped, so "a..b" has two components, while "..." has none and
    // is refused like the empty text. Quoted keys may hold dots, and a backslash there stands for
    // the character after it. Printing quotes the empty key and keys with a dot or a star, but
    // leaves " a " bare. [+2] is the index 2, unlike [+]. Indexes span the signed 64-bit range,
    // and one past its end is refused. "a.0" names a key, not an index.
    const ParseCase cases[] = {
        {u"items[*].title", QList<C>{C::key(key(u"items")), C::each(), C::key(key(u"title"))}, nullptr},
        {u"a.b[0]", QList<C>{C::key(key(u"a")), C::key(key(u"b")), C::index(0)}, nullptr},
        {u"a.b.[0]", QList<C>{C::key(key(u"a")), C::key(key(u"b")), C::index(0)}, u"a.b[0]"},
        {u"[0]", QList<C>{C::index(0)}, nullptr},
        {u"data[+]", QList<C>{C::key(key(u"data")), C::joined()}, nullptr},
        {u"[\"a.b\"]", QList<C>{C::key(key(u"a.b"))}, nullptr},
        {u"[\"a.b\"].c", QList<C>{C::key(key(u"a.b")), C::key(key(u"c"))}, nullptr},
        {u"x[\"q\\\"b\\\\s\"]", QList<C>{C::key(key(u"x")), C::key(key(u"q\"b\\s"))}, nullptr},
        {u"[\"\"]", QList<C>{C::key(QString())}, nullptr},
        {u"[\"\\x\"]", QList<C>{C::key(key(u"x"))}, u"x"},
        {u"[-1]", QList<C>{C::index(-1)}, nullptr},
        {u"[+2]", QList<C>{C::index(2)}, u"[2]"},
        {u"a..b", QList<C>{C::key(key(u"a")), C::key(key(u"b"))}, u"a.b"},
        {u".a", QList<C>{C::key(key(u"a"))}, u"a"},
        {u"a.", QList<C>{C::key(key(u"a"))}, u"a"},
        {u"items[0]name", QList<C>{C::key(key(u"items")), C::index(0), C::key(key(u"name"))}, u"items[0].name"},
        {u"a.0", QList<C>{C::key(key(u"a")), C::key(key(u"0"))}, nullptr},
        {u" a ", QList<C>{C::key(key(u" a "))}, nullptr},
        {u"a*\"\\", QList<C>{C::key(key(u"a*\"\\"))}, u"[\"a*\\\"\\\\\"]"},
        {u"caf\u00e9.\u00df.\U0001F600", QList<C>{C::key(key(u"caf\u00e9")), C::key(key(u"\u00df")), C::key(key(u"\U0001F600"))}, nullptr},
        {u"[9223372036854775807]", QList<C>{C::index(std::numeric_limits<qint64>::max())}, nullptr},
        {u"[-9223372036854775808]", QList<C>{C::index(std::numeric_limits<qint64>::min())}, nullptr},
        {u"[9223372036854775808]", std::nullopt, nullptr},
        {u"[ 1]", std::nullopt, nullptr},
        {u"[]", std::nullopt, nullptr},
        {u"[x]", std::nullopt, nullptr},
        {u"[1.5]", std::nullopt, nullptr},
        {u"[", std::nullopt, nullptr},
        {u"[+]x]", std::nullopt, nullptr},
        {u"a]b", std::nullopt, nullptr},
        {u"", std::nullopt, nullptr},
        {u"...", std::nullopt, nullptr},
        {u"[\"abc", std::nullopt, nullptr},
        {u"[\"abc\"", std::nullopt, nullptr},
        {u"[\"abc\"x]", std::nullopt, nullptr},
        {u"[\"a\\", std::nullopt, nullptr},
        {u"[\u0661]", std::nullopt, nullptr},
    };
    for (const ParseCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const std::optional<ValuePath> path = ValuePath::parse(text);
        // Stops the test on a mismatch, because the lines below dereference both optionals once
        // the path is known to exist.
        ASSERT_EQ(path.has_value(), c.components.has_value()) << text.toStdString();
        if (!path) continue;
        EXPECT_EQ(path->components, *c.components) << text.toStdString();
        const QString printed = c.printed ? QString::fromUtf16(c.printed) : text;
        EXPECT_EQ(path->description(), printed) << text.toStdString();
        // One print must settle the form: "a.b.[0]" prints as "a.b[0]", which parses to the same
        // components.
        EXPECT_EQ(ValuePath::parse(path->description()), path) << text.toStdString();
    }
}

struct ResolveCase {
    // UTF-8 rather than UTF-16 here, so an accent can be spelled as separate bytes.
    const char* path;
    const char* value;
    std::optional<JSONValue> expected;
};

TEST(ValuePath, Resolves) {
    // The middle item has no name. Joining skips it and gives "xy", while [*] names no single
    // value and gives nothing.
    const char* names = R"({"items":[{"name":"x"},{},{"name":"y"}]})";
    // A joined list is always a text: 1, 2.0 and true give "12true", and an empty list gives "",
    // but an object gives nothing. Indexes do not count from the end, so [-1] finds nothing. A key
    // finds a canonically equivalent member, yet when both spellings are present the exact one
    // wins, which is why the last row expects 2.
    const ResolveCase cases[] = {
        {"name", R"({"title":"t"})", std::nullopt},
        {"name", "{}", std::nullopt},
        {"name", "[1]", std::nullopt},
        {"[2]", "[1,2]", std::nullopt},
        {"[-1]", "[1,2]", std::nullopt},
        {"[1]", "[1,2]", JSONValue(2)},
        {"items[*].name", names, std::nullopt},
        {"items[+].name", names, JSONValue("xy")},
        {"items[+]", R"({"items":[1,2.0,true]})", JSONValue("12true")},
        {"data[+]", R"({"data":{}})", std::nullopt},
        {"data[+]", R"({"data":[]})", JSONValue("")},
        {"data[+].name", R"({"data":[{},{"n":1}]})", JSONValue("")},
        {"[+][+]", "[[1,2],[3]]", JSONValue("123")},
        {"a.b[0]", R"({"a":{"b":[3.5]}})", JSONValue(3.5)},
        {"[\"a.b\"]", R"({"a.b":1,"a":{"b":2}})", JSONValue(1)},
        {"[\"\"]", R"({"":true})", JSONValue(true)},
        {"caf\u00e9", "{\"cafe\xcc\x81\":1}", JSONValue(1)},
        {"cafe\xcc\x81", "{\"caf\u00e9\":1,\"cafe\xcc\x81\":2}", JSONValue(2)},
    };
    for (const ResolveCase& c : cases) {
        const std::optional<JSONValue> found = ValuePath::lookup(QString::fromUtf8(c.path), json(c.value));
        EXPECT_EQ(found, c.expected) << c.path << " over " << c.value;
    }
    // Null adds nothing, and a nested list adds its pretty-printed JSON. The expectation calls
    // prettyText itself, so the layout of that text is not fixed here.
    EXPECT_EQ(ValuePath::lookup(u"[+]", json(R"([1.5,null,"s",[1]])")),
              JSONValue(QStringLiteral("1.5s") + JSONValue::array({1}).prettyText()));
    // A path without components stands for the whole value.
    EXPECT_EQ(ValuePath{}.resolve(json("[1]")), json("[1]"));
    // A path that does not parse gives nothing, just like one that finds nothing.
    EXPECT_FALSE(ValuePath::lookup(u"a]", json(R"({"a":1})")).has_value());
    // Whole doubles beyond 64 bits keep their number text in a joined text.
    EXPECT_EQ(ValuePath::lookup(u"[+]", json("[1e300]")), JSONValue("1e+300"));
}

TEST(ValuePath, FirstTextTakesTheFirstNonEmptyScalarText) {
    JSONValue::Object members = json(R"({"title":"","name":"z","list":[1],"none":null})").objectValue().value();
    // Added as a double in code rather than parsed from JSON text; the third row expects it as
    // "3.0".
    members.insert(QStringLiteral("n"), JSONValue(3.0));
    const JSONValue value(members);
    // Paths are tried in order. The title is empty, so the name is taken. Paths that do not parse
    // are passed over without an error, and so are a list, a null and a missing member, until n
    // gives a text.
    const struct {
        QStringList paths;
        std::optional<QString> expected;
    } cases[] = {
        {{QStringLiteral("title"), QStringLiteral("name")}, QStringLiteral("z")},
        {{QStringLiteral("]"), QStringLiteral("")}, std::nullopt},
        {{QStringLiteral("list"), QStringLiteral("none"), QStringLiteral("missing"), QStringLiteral("n")}, QStringLiteral("3.0")},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ValuePath::firstText(c.paths, value), c.expected) << c.paths.join(u',').toStdString();
}

TEST(ValuePath, EachAppendingAndFirstElement) {
    const ValuePath path = *ValuePath::parse(u"rows[*].cells[*]");
    EXPECT_TRUE(path.hasEach());
    // [+] does not count as each, since it yields one text instead of many values.
    EXPECT_FALSE(ValuePath::parse(u"rows[0][+]")->hasEach());
    // Every [*] becomes [0], which gives a path to one concrete element.
    EXPECT_EQ(path.firstElementPath().description(), QStringLiteral("rows[0].cells[0]"));
    // The key is appended as one component, so its dot does not split it and it prints in quotes.
    EXPECT_EQ(path.appending(C::key(QStringLiteral("a.b"))).description(), QStringLiteral("rows[*].cells[*][\"a.b\"]"));
    // The path still has its four components, so the calls above returned new paths and left it
    // alone.
    EXPECT_EQ(path.components.size(), 4);
}

TEST(ValuePath, EqualityAndHashTakeKeysAsTexts) {
    const ValuePath composed = *ValuePath::parse(u"caf\u00e9[1]");
    const ValuePath decomposed = *ValuePath::parse(u"cafe\u0301[1]");
    EXPECT_EQ(composed, decomposed);
    // Equal paths must hash alike, or a hash table would miss a path spelled the other way.
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    const ValuePath pairs[][2] = {
        {*ValuePath::parse(u"a[1]"), *ValuePath::parse(u"a[2]")},
        {*ValuePath::parse(u"a[*]"), *ValuePath::parse(u"a[+]")},
        {*ValuePath::parse(u"a[0]"), *ValuePath::parse(u"a.[\"0\"]")},
        {*ValuePath::parse(u"a"), *ValuePath::parse(u"a.a")},
        {*ValuePath::parse(u"\u00df"), *ValuePath::parse(u"ss")},
        {*ValuePath::parse(u"\u00a0"), *ValuePath::parse(u" ")},
    };
    // Hashes are not compared here, because unequal paths may share one.
    for (const auto& pair : pairs) EXPECT_NE(pair[0], pair[1]) << pair[0].description().toStdString();
}

TEST(ValuePath, CodesItsComponents) {
    const ValuePath path = *ValuePath::parse(u"items[*][-3][+][\"\"]");
    const QJsonObject coded = path.encode();
    // Each component is an object whose one member names its case, with the payload under "_0".
    // Cases without a payload still write an empty object.
    EXPECT_EQ(QJsonDocument(coded).toJson(QJsonDocument::Compact),
              QByteArray(R"({"components":[{"key":{"_0":"items"}},{"each":{}},{"index":{"_0":-3}},{"joined":{}},{"key":{"_0":""}}]})"));
    EXPECT_EQ(ValuePath::decode(coded), path);

    const struct {
        const char* json;
        // Null where the wording is left open; the code and the key path are still checked.
        const char* message;
        // Names the place of the failure, with list positions as numbers. A missing payload is
        // reported at the member that should be there, as in components.0.key._0.
        const char* keyPath;
    } failures[] = {
        {R"({"components":[{"each":{},"key":{"_0":"a"}}]})", "Invalid number of keys found, expected one.", "components.0"},
        {R"({"components":[{"key":{"_0":"a"}},{}]})", "Invalid number of keys found, expected one.", "components.1"},
        {R"({"components":[{"other":1}]})", "Invalid number of keys found, expected one.", "components.0"},
        {R"({"components":[{"key":{"_0":1}}]})", nullptr, "components.0.key._0"},
        {R"({"components":[{"index":{"_0":"1"}}]})", nullptr, "components.0.index._0"},
        {R"({"components":[{"index":{"_0":1.5}}]})", nullptr, "components.0.index._0"},
        {R"({"components":[{"key":{}}]})", nullptr, "components.0.key._0"},
        {R"({"components":[{"each":[]}]})", nullptr, "components.0.each"},
        {R"({"components":{}})", nullptr, "components"},
        {R"({})", nullptr, "components"},
    };
    for (const auto& c : failures) {
        const Result<ValuePath> decoded = ValuePath::decode(QJsonDocument::fromJson(c.json).object());
        ASSERT_FALSE(decoded.has_value()) << c.json;
        EXPECT_EQ(decoded.error().code, QStringLiteral("decoding")) << c.json;
        if (c.message) {
            EXPECT_EQ(decoded.error().message, QString::fromUtf8(c.message)) << c.json;
        }
        EXPECT_EQ(decoded.error().keyPath, QString::fromUtf8(c.keyPath)) << c.json;
    }
    // Other members beside the one case name are ignored.
    const Result<ValuePath> lenient = ValuePath::decode(QJsonDocument::fromJson(R"({"components":[{"each":{},"x":1}]})").object());
    ASSERT_TRUE(lenient.has_value());
    EXPECT_EQ(lenient->components, QList<C>{C::each()});
}

// Generated paths print and parse back to themselves.
TEST(ValuePath, PrintedPathsParseBack) {
    // Mostly characters with a meaning in the notation, so random keys look like syntax and
    // printing has to quote them correctly. The emoji takes two UTF-16 units.
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("."), QStringLiteral("["), QStringLiteral("]"),
                              QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("7"), QStringLiteral(" "),
                              QStringLiteral("*"), QStringLiteral("+"), QString::fromUtf16(u"\U0001F600"),
                              QString::fromUtf16(u"\u00df"), QString::fromUtf16(u"\u00a0")};
    // The fixed seed yields the same paths on each run, so a failure can be repeated.
    std::mt19937_64 random(92);
    for (int round = 0; round < 2000; ++round) {
        ValuePath path;
        // One to six components; none would be wrong here, as parse refuses the empty text.
        const int length = 1 + int(random() % 6);
        for (int step = 0; step < length; ++step) {
            switch (random() % 4) {
            case 0: {
                QString text;
                // Zero parts give the empty key, which prints as [""].
                const int parts = int(random() % 4);
                for (int part = 0; part < parts; ++part) text += pieces[random() % std::size(pieces)];
                path.components.append(C::key(text));
                break;
            }
            case 1:
                // The cast covers the full signed range, so about half of the indexes are
                // negative.
                path.components.append(C::index(qint64(random())));
                break;
            case 2:
                path.components.append(C::each());
                break;
            default:
                path.components.append(C::joined());
            }
        }
        const QString printed = path.description();
        const std::optional<ValuePath> again = ValuePath::parse(printed);
        ASSERT_TRUE(again.has_value()) << printed.toStdString();
        EXPECT_EQ(*again, path) << printed.toStdString();
        // Printing the parsed path again must not change the text.
        EXPECT_EQ(again->description(), printed);
    }
}

}  // namespace

}  // namespace value_path_test
