/*
 * Checks how a starting style fills its heading, passes through JSON and compares with another.
 * The heading test runs a table of templates against one shared map of values. The JSON tests
 * start from the style.json fixture, read afresh on each call, so a row may change its copy
 * without touching the next. The last test covers equality and the text, order and hash of the
 * kinds.
 */
#include "WidgetDataWeb/model/starting_style.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace starting_style_test {

namespace {

using namespace web;

// A failed open is recorded but does not stop the test: the empty bytes parse to an empty object,
// which then fails to decode as well.
QJsonObject fixture() {
    QFile file(QStringLiteral(WEB_FIXTURES "/style.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

StartingStyle headed(const char* heading) {
    StartingStyle style;
    style.heading = QString::fromUtf8(heading);
    return style;
}

TEST(StartingStyle, FilledHeading) {
    const QMap<QString, JSONValue> values{
        {"from", "EUR"},
        {"to", "USD"},
        {"base", "EUR"},
        {"quotes", JSONValue::array({"USD", "GBP"})},
        {"int", 4},
        {"double", 4.0},
        {"small", 1e-5},
        {"big", 1e16},
        {"flag", false},
        {"empty", JSONValue::array({})},
        {"deep", JSONValue::array({JSONValue::array({"x"})})},
        {"object", JSONValue::object({{"a", 1}})},
        {"null", JSONValue::null()},
        {"self", "{self}"},
        {"loop", "x{loop}"},
        {"other", "{from}"},
        {" pad ", "P"},
    };
    // A placeholder runs from "{" to the first "}", and its key is looked up exactly, spaces
    // included: "{{from}}" asks for "{from", finds nothing and leaves the last "}". Filled text is
    // not scanned again, so "{loop}!" stops at "x{loop}!". A list gives its first item, while an
    // empty or nested list, an object and null give nothing. Double spaces are halved in one pass,
    // so three become two, and a newline at the end is not trimmed.
    const struct {
        const char* heading;
        const char* filled;
    } cases[] = {
        {"1 {from} in {to}", "1 EUR in USD"},
        {"{base} \u2192 {quotes} \u00b7 30 days", "EUR \u2192 USD \u00b7 30 days"},
        {"  Biggest  today ", "Biggest today"},
        {"Biggest {x} today", "Biggest today"},
        {"{x}", ""},
        {"Rate {from", "Rate {from"},
        {"a } b {c}", "a } b"},
        {"{int} {double} {small} {big} {flag}", "4 4.0 1e-05 1e+16 false"},
        {"[{empty}][{deep}][{object}][{null}]", "[][][][]"},
        {"a   b", "a  b"},
        {"\t x \n", "x \n"},
        {"{ pad }{pad}", "P"},
        {"{self}", "{self}"},
        {"{loop}!", "x{loop}!"},
        {"{other} {from}", "{from} EUR"},
        {"{{from}}", "}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headed(c.heading).filledHeading(values), QString::fromUtf8(c.filled)) << c.heading;
    // No heading gives no text at all, unlike the heading "{x}" above, which gives an empty one.
    EXPECT_EQ(StartingStyle().filledHeading(values), std::nullopt);
    // The heading "{from}" whose value is "{from}" ends at once.
    EXPECT_EQ(headed("{from}").filledHeading({{"from", "{from}"}}), QStringLiteral("{from}"));
}

TEST(StartingStyle, FixtureReadsAndWritesBackEqual) {
    const QJsonObject written = fixture();
    const auto read = StartingStyle::fromJson(written);
    ASSERT_TRUE(read) << read.error().message.toStdString() << " at " << read.error().keyPath.toStdString();
    EXPECT_EQ(read->toJson(), written);
    EXPECT_EQ(read->kind, StartingStyle::Kind::chart);
    EXPECT_EQ(read->moment, MomentStyle::dayTime);
    // The whole number and the fraction keep their own number kinds after decoding, which the
    // comparison with the written object relies on.
    EXPECT_EQ(read->values.value("limit"), JSONValue(1));
    EXPECT_EQ(read->values.value("ratio"), JSONValue(0.5));
    EXPECT_EQ(StartingStyle::fromJson(read->toJson()), read);
}

TEST(StartingStyle, Decoding) {
    const struct {
        const char* key;
        QJsonValue value;  // undefined removes the key
        const char* keyPath;  // nullptr when it decodes
    } cases[] = {
        {"values", QJsonValue::Undefined, "values"},
        {"values", QJsonObject(), nullptr},
        {"kind", QStringLiteral("table"), "kind"},
        {"kind", QJsonValue::Null, "kind"},
        {"moment", QStringLiteral("week"), "moment"},
        {"rows", QJsonValue::Null, nullptr},
        {"rows", 2.5, "rows"},
        {"symbol", QStringLiteral("yes"), "symbol"},
        {"id", QJsonValue::Undefined, "id"},
        {"note", 1, nullptr},
    };
    for (const auto& c : cases) {
        QJsonObject object = fixture();
        // An undefined value stands for a missing key, which is a different case from null: rows
        // may be null, but kind may not.
        if (c.value.isUndefined())
            object.remove(QString::fromUtf8(c.key));
        else
            object.insert(QString::fromUtf8(c.key), c.value);
        const auto read = StartingStyle::fromJson(object);
        // When a row that should fail decodes after all, the empty path makes the comparison fail,
        // and error() is not called on a result that holds a value.
        if (!c.keyPath)
            EXPECT_TRUE(read) << c.key;
        else
            EXPECT_EQ(read ? QString() : read.error().keyPath, QString::fromUtf8(c.keyPath)) << c.key;
    }
    StartingStyle minimal = *StartingStyle::fromJson(fixture());
    minimal.rows.reset();
    minimal.moment.reset();
    // Unset optional fields are left out of the object, not written as null.
    const QJsonObject written = minimal.toJson();
    EXPECT_FALSE(written.contains(QStringLiteral("rows")));
    EXPECT_FALSE(written.contains(QStringLiteral("moment")));
}

TEST(StartingStyle, EqualityAndKinds) {
    StartingStyle one;
    one.values = {{"limit", 1}};
    StartingStyle other;
    other.values = {{"limit", 1.0}};
    // The integer 1 and the double 1.0 are different values, so the two styles differ.
    EXPECT_NE(one, other);
    other.values = {{"limit", 1}};
    EXPECT_EQ(one, other);
    other.symbol = false;
    EXPECT_NE(one, other);

    QStringList texts;
    for (StartingStyle::Kind kind : allCases<StartingStyle::Kind>()) texts.append(rawValue(kind));
    EXPECT_EQ(texts, (QStringList{"list", "value", "picture", "article", "fact", "chart"}));
    // Raw values are matched with their case, so "List" is no kind.
    EXPECT_EQ(fromRawValue<StartingStyle::Kind>(u"List"), std::nullopt);
    // A kind hashes as its raw text does under the same seed, here 3.
    EXPECT_EQ(qHash(StartingStyle::Kind::fact, 3), qHash(QStringLiteral("fact"), 3));
}

}  // namespace

}  // namespace starting_style_test
