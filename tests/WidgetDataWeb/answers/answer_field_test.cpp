/*
 * Pins down how the description of an answer's field goes between C++ and JSON: the words for its
 * kind and moment style, what gets written, what is read or refused, and the schema that documents
 * it. The words checked in the first two tests are the ones the JSON and schema tests then rely
 * on. Two small helpers build the input and the expected values, leaving optional members absent
 * unless a test sets them. The tables of kinds, styles and schema fields are compared by index, so
 * their order is part of what is tested. The tests share no state.
 */
#include "WidgetDataWeb/answers/answer_field.h"

#include "WidgetDataKit/schema.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonValue>

#include <variant>
#include <QJsonObject>

namespace answer_field_test {

namespace {

using web::AnswerField;
using web::AnswerFieldKind;

// Text that doesn't parse gives a null document and so an empty object: a typo in a literal shows
// up as a comparison with {}, not as a parse error.
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Sets the three required members and leaves the rest at their defaults, which count as absent:
// toJson() of such a field has just key, name and kind.
AnswerField field(QString key, QString name, AnswerFieldKind kind) {
    AnswerField made;
    made.key = std::move(key);
    made.name = std::move(name);
    made.kind = kind;
    return made;
}

// The three tests overlap: number kinds are textual too, and so are date and time. Image, color
// and list fail all three.
TEST(AnswerFieldKind, WordsAndTests) {
    struct Case {
        AnswerFieldKind kind;
        const char* word;
        bool numeric, textual, dateOrTime;
    };
    // Rows stand in the order of allCases(), as the loop pairs them by index. A new kind needs its
    // row at the same place here and its word in the schema test's list.
    const Case cases[] = {
        {AnswerFieldKind::number, "number", true, true, false},   {AnswerFieldKind::rate, "rate", true, true, false},
        {AnswerFieldKind::money, "money", true, true, false},     {AnswerFieldKind::percent, "percent", true, true, false},
        {AnswerFieldKind::year, "year", true, true, false},       {AnswerFieldKind::date, "date", false, true, true},
        {AnswerFieldKind::time, "time", false, true, true},       {AnswerFieldKind::text, "text", false, true, false},
        {AnswerFieldKind::currency, "currency", false, true, false}, {AnswerFieldKind::flag, "flag", false, true, false},
        {AnswerFieldKind::link, "link", false, true, false},      {AnswerFieldKind::image, "image", false, false, false},
        {AnswerFieldKind::bool_, "bool", false, true, false},     {AnswerFieldKind::color, "color", false, false, false},
        {AnswerFieldKind::list, "list", false, false, false},
    };
    const QList<AnswerFieldKind> all = allCases<AnswerFieldKind>();
    // Must stop the test on a mismatch, or the loop could index past the end of the table.
    ASSERT_EQ(all.size(), std::size(cases));
    for (qsizetype index = 0; index < all.size(); ++index) {
        const Case& c = cases[index];
        EXPECT_EQ(all.at(index), c.kind);
        EXPECT_EQ(rawValue(c.kind), QLatin1String(c.word));
        EXPECT_EQ(fromRawValue<AnswerFieldKind>(QString::fromLatin1(c.word)), c.kind);
        EXPECT_EQ(web::isNumeric(c.kind), c.numeric) << c.word;
        EXPECT_EQ(web::isTextual(c.kind), c.textual) << c.word;
        EXPECT_EQ(web::isDateOrTime(c.kind), c.dateOrTime) << c.word;
    }
    // Words match exactly, case included. The enumerator bool_ has its underscore because bool is
    // a C++ keyword; the underscore is no part of the word.
    EXPECT_EQ(fromRawValue<AnswerFieldKind>(u"Rate"), std::nullopt);
    EXPECT_EQ(fromRawValue<AnswerFieldKind>(u"bool_"), std::nullopt);
}

TEST(MomentStyle, WordsInOrder) {
    const char* words[] = {"time", "day", "dayTime", "weekday", "relative", "countdown"};
    const QList<MomentStyle> all = allCases<MomentStyle>();
    ASSERT_EQ(all.size(), std::size(words));
    for (qsizetype index = 0; index < all.size(); ++index) {
        EXPECT_EQ(rawValue(all.at(index)), QLatin1String(words[index]));
        EXPECT_EQ(fromRawValue<MomentStyle>(QString::fromLatin1(words[index])), all.at(index));
    }
    // The loop goes from style to word and back without naming an enumerator, so these two lines
    // tie the ends of the list to real ones.
    EXPECT_EQ(all.first(), MomentStyle::time);
    EXPECT_EQ(all.last(), MomentStyle::countdown);
    EXPECT_EQ(fromRawValue<MomentStyle>(u"Time"), std::nullopt);
    EXPECT_EQ(fromRawValue<MomentStyle>(u"later"), std::nullopt);
}

// An absent optional is left out of the JSON rather than written as null, while false is a value
// and is written.
TEST(AnswerField, WritesPresentMembersOnly) {
    AnswerField plain = field("rate", "Rate", AnswerFieldKind::rate);
    EXPECT_EQ(plain.toJson(), object(R"({"key":"rate","name":"Rate","kind":"rate"})"));

    AnswerField full = plain;
    full.unit = "EUR";
    full.prefix = "M ";
    full.unitFrom = "quote";
    full.flippedUnitFrom = "base";
    full.symbolFrom = "quoteSymbol";
    full.flippedSymbolFrom = "baseSymbol";
    full.decimals = 4;
    // False on purpose, as for inferred below: a writer that tested the value instead of its
    // presence would lose both.
    full.seconds = false;
    full.ago = true;
    full.moment = MomentStyle::dayTime;
    full.inferred = false;
    EXPECT_EQ(full.toJson(), object(R"({"key":"rate","name":"Rate","kind":"rate","unit":"EUR","prefix":"M ",
        "unitFrom":"quote","flippedUnitFrom":"base","symbolFrom":"quoteSymbol","flippedSymbolFrom":"baseSymbol",
        "decimals":4,"seconds":false,"ago":true,"moment":"dayTime","inferred":false})"));

    // Reading back must restore absent members as absent and false as false, so both the sparse
    // and the full field make the trip.
    for (const AnswerField& written : {plain, full}) EXPECT_EQ(AnswerField::fromJson(written.toJson()), written);
}

TEST(AnswerField, Reads) {
    struct Case {
        const char* json;
        const char* errorPath;  // nullptr: reads
    };
    // For optional members null reads as absent, but a required name that is null fails just like
    // a missing one. Unknown members are ignored. Values aren't converted: "2" is no integer, 1 is
    // no bool and 2.5 isn't rounded. The error's path names the offending member.
    const Case cases[] = {
        {R"({"key":"a","name":"A","kind":"time","seconds":false})", nullptr},
        {R"({"key":"a","name":"A","kind":"number","decimals":null,"unit":null,"moment":null})", nullptr},
        {R"({"key":"a","name":"A","kind":"number","extra":[1,2],"decimals":2})", nullptr},
        {R"({"key":"a","kind":"number"})", "name"},
        {R"({"key":"a","name":null,"kind":"number"})", "name"},
        {R"({"name":"A","kind":"number"})", "key"},
        {R"({"key":"a","name":"A"})", "kind"},
        {R"({"key":"a","name":"A","kind":"Rate"})", "kind"},
        {R"({"key":"a","name":"A","kind":"duration"})", "kind"},
        {R"({"key":"a","name":"A","kind":"time","moment":"soon"})", "moment"},
        {R"({"key":"a","name":"A","kind":"time","moment":"Countdown"})", "moment"},
        {R"({"key":"a","name":"A","kind":"number","decimals":2.5})", "decimals"},
        {R"({"key":"a","name":"A","kind":"number","decimals":"2"})", "decimals"},
        {R"({"key":"a","name":"A","kind":"time","seconds":1})", "seconds"},
        {R"({"key":"a","name":"A","kind":"time","inferred":"true"})", "inferred"},
        {R"({"key":7,"name":"A","kind":"number"})", "key"},
    };
    for (const Case& c : cases) {
        const Result<AnswerField> read = AnswerField::fromJson(object(c.json));
        // Once this holds, a failed read implies that errorPath is set, so the comparison below
        // has a path to check.
        ASSERT_EQ(read.has_value(), c.errorPath == nullptr) << c.json;
        if (!read) {
            EXPECT_EQ(read.error().keyPath, QLatin1String(c.errorPath)) << c.json;
        }
    }
    // Uses the table's first row, and the check after it the second: keep these two rows in place
    // when adding cases.
    const Result<AnswerField> withFalse = AnswerField::fromJson(object(cases[0].json));
    EXPECT_EQ(withFalse->seconds, std::optional<bool>(false));
    const Result<AnswerField> withNulls = AnswerField::fromJson(object(cases[1].json));
    EXPECT_EQ(*withNulls, field("a", "A", AnswerFieldKind::number));
    // A JSON value that isn't an object is refused, even where its text could pass for a key.
    EXPECT_EQ(AnswerField::fromJson(QJsonValue(QStringLiteral("a"))).has_value(), false);
}

// Each copy differs from base in one optional member. An explicit false, or the first moment
// style, must still differ from absent, or a default could pass for a choice.
TEST(AnswerField, EqualityCountsEveryMember) {
    const AnswerField base = field("t", "T", AnswerFieldKind::time);
    AnswerField inferred = base;
    inferred.inferred = true;
    AnswerField moment = base;
    moment.moment = MomentStyle::time;
    AnswerField notSeconds = base;
    notSeconds.seconds = false;
    EXPECT_NE(base, inferred);
    EXPECT_NE(base, moment);
    EXPECT_NE(base, notSeconds);
    EXPECT_EQ(base, field("t", "T", AnswerFieldKind::time));
}

TEST(AnswerField, SchemaCarriesTheReferenceTexts) {
    struct Expected {
        const char* key;
        const char* summary;
    };
    const Expected expected[] = {
        {"key", "The field's key in a row."},
        {"name", "Its name, in people's words: \"Rate\", \"Currency name\"."},
        {"kind", "What it holds: how to format it, what can be tested or charted."},
        {"unit", "A fixed unit after the number."},
        {"prefix", "Words before the number, as the service writes it: \"M \" for a magnitude (\"M 5.7\")."},
        {"unitFrom", "The row field that names its unit (\"quote\": 0.89 EUR)."},
        {"flippedUnitFrom", "The unit's field once flipped (1 \u00f7 rate)."},
        {"symbolFrom", "The row field with the unit's symbol (\u20ac)."},
        {"flippedSymbolFrom", "The symbol's field once flipped."},
        {"decimals", "Decimals by default; absent: the kind's own (rates: 4 significant digits, money: 2)."},
        {"seconds", "A `time` that's seconds since 1970, not milliseconds."},
        {"ago", "A `time` shown as how long ago (\"12 min ago\"): for things that just happened."},
        {"moment", "How a `time` shows by default, where its time alone isn't the point (a race's start as a countdown)."},
        {"inferred", "Not named by the catalog: named from its key and kinded from its values."},
    };
    // std::get throws if the schema isn't an object, which fails the test here.
    const auto& object = std::get<Schema::Object>(AnswerField::schema().kind);
    EXPECT_EQ(object.name, u"WebAnswerField");
    ASSERT_EQ(object.fields.size(), std::size(expected));
    for (qsizetype index = 0; index < object.fields.size(); ++index) {
        const Schema::Field& f = object.fields.at(index);
        EXPECT_EQ(f.name, QLatin1String(expected[index].key));
        // Summaries hold characters such as ÷ and €, so they are decoded as UTF-8; for the plain
        // ASCII keys Latin-1 is enough.
        EXPECT_EQ(f.summary, QString::fromUtf8(expected[index].summary)) << expected[index].key;
        // The first three fields, key, name and kind, are required, matching the reads that fail
        // without them.
        EXPECT_EQ(f.isOptional, index >= 3) << expected[index].key;
    }
    // Index 2 is kind, 12 is moment and 9 is decimals. Inserting a field before one of these
    // shifts the numbers.
    EXPECT_EQ(object.fields.at(2).schema, Schema::oneOf({"number", "rate", "money", "percent", "year", "date", "time", "text",
                                                         "currency", "flag", "link", "image", "bool", "color", "list"}));
    EXPECT_EQ(object.fields.at(12).schema, Schema::oneOf({"time", "day", "dayTime", "weekday", "relative", "countdown"}));
    EXPECT_EQ(object.fields.at(9).schema, Schema::integer());
}

}  // namespace

}  // namespace answer_field_test
