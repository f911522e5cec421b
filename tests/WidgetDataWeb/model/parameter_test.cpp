/*
 * Checks the JSON form, equality and labels of Parameter and ParameterType. Fixture parameters are
 * read, written and read again, then single members are replaced with bad values to see which key
 * path the error names. The remaining tests pin down which members may be missing or null, what
 * counts as equal, and how a type is worded for people. Reading returns either a value or an error
 * with a message and a dotted key path, so the tests look at whichever side they expect.
 */
#include "WidgetDataWeb/model/parameter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace parameter_test {

namespace {

using namespace web;

// The brackets let a bare value such as 2.5 or null be parsed, since a JSON document is read as an
// array or object. Malformed text yields an undefined value rather than a failure here.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

QJsonArray fixture(const char* name) {
    QFile file(QStringLiteral(WEB_FIXTURES "/") + QString::fromUtf8(name));
    // ASSERT_TRUE can't be used in a function that returns a value. After a failed open the array
    // is empty, and the caller's size check stops the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).array();
}

// The members are given by position, so a member added to or moved within Parameter has to be
// followed here. Several neighbours share a type, and a wrong order could still compile.
Parameter plain() {
    return Parameter{QStringLiteral("k"), QStringLiteral("Name"), ParameterLocation::query, ParameterType::string(),
                     false, QString(), std::nullopt, std::nullopt, {}, std::nullopt, false, std::nullopt,
                     std::nullopt, std::nullopt};
}

// Comparing with the original JSON shows that nothing is lost, added or renamed on the way. The
// second comparison shows that the written form can be read again.
TEST(Parameter, FixtureReadsAndWritesBackEqual) {
    const QJsonArray parameters = fixture("parameters.json");
    ASSERT_EQ(parameters.size(), 7);
    for (const QJsonValue& written : parameters) {
        const auto read = Parameter::fromJson(written);
        ASSERT_TRUE(read) << read.error().message.toStdString() << " at " << read.error().keyPath.toStdString();
        EXPECT_EQ(QJsonValue(read->toJson()), written) << read->key.toStdString();
        EXPECT_EQ(Parameter::fromJson(read->toJson()), read);
    }
    // The outer and inner lists have different styles, so swapping them while decoding would show.
    const auto lists = Parameter::fromJson(parameters.at(6));
    EXPECT_EQ(lists->type, ParameterType::array(ParameterType::array(ParameterType::enumeration({"x", "y"}),
                                                                     ArrayStyle::comma),
                                                ArrayStyle::repeated));
    const auto first = Parameter::fromJson(parameters.at(0));
    // A preset's value may be JSON null and is kept as a value, unlike a null defaultValue, which
    // reads as unset.
    EXPECT_EQ(first->presets.at(0).value, JSONValue::null());
    // The dot is part of the map key here; it does not split the key into nested objects.
    EXPECT_EQ(first->lookup->onlyWhere->value(QStringLiteral("state.active")), QStringList{"true"});
}

// Only known case names are counted. An extra "note" is ignored, but {"text": {}} has no known
// case and fails just like {}. A wrong count is reported at the object itself, so the path is
// empty at the top and "array.of" for an element type.
TEST(Parameter, TypeObjectsNeedExactlyOneCase) {
    const struct {
        const char* text;
        std::optional<ParameterType> type;
        const char* error;
        const char* keyPath;
    } cases[] = {
        {R"({"string": {}})", ParameterType::string(), "", ""},
        {R"({"string": {}, "note": 1})", ParameterType::string(), "", ""},
        {R"({"enumeration": {"cases": []}})", ParameterType::enumeration({}), "", ""},
        {R"({"array": {"of": {"date": {"x": 1}}, "style": "comma"}})",
         ParameterType::array(ParameterType::date(), ArrayStyle::comma), "", ""},
        {R"({})", std::nullopt, "Invalid number of keys found, expected one.", ""},
        {R"({"text": {}})", std::nullopt, "Invalid number of keys found, expected one.", ""},
        {R"({"string": {}, "integer": {}})", std::nullopt, "Invalid number of keys found, expected one.", ""},
        {R"({"array": {"of": {"string": {}}}})", std::nullopt, "A required value is missing.", "array.style"},
        {R"({"array": {"of": {}, "style": "comma"}})", std::nullopt, "Invalid number of keys found, expected one.",
         "array.of"},
        {R"({"array": {"of": {"string": {}}, "style": "Comma"}})", std::nullopt,
         "Cannot initialize from invalid String value Comma", "array.style"},
        {R"({"string": 1})", std::nullopt, "The value has the wrong type.", "string"},
        {R"("string")", std::nullopt, "The value has the wrong type.", ""},
    };
    for (const auto& c : cases) {
        const auto read = ParameterType::fromJson(json(c.text));
        // A case without a type expects a failure, and then message and path must both match.
        if (c.type) {
            ASSERT_TRUE(read) << c.text;
            EXPECT_EQ(*read, *c.type) << c.text;
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error().message, QString::fromUtf8(c.error)) << c.text;
            EXPECT_EQ(read.error().keyPath, QString::fromUtf8(c.keyPath)) << c.text;
        }
    }
}

// Each case overwrites one member of a parameter that otherwise reads well, so the reported path
// can only come from that member. List elements appear by index, as in presets.0.value. isRequired
// may not be null, and maximumCount refuses the fraction 2.5.
TEST(Parameter, DecodingFailuresNameTheirPlace) {
    QJsonArray parameters = fixture("parameters.json");
    const struct {
        const char* key;
        const char* value;
        const char* keyPath;
    } cases[] = {
        {"type", R"({"number": {}, "date": {}})", "type"},
        {"location", R"("Query")", "location"},
        {"presets", R"([{"title": "x"}])", "presets.0.value"},
        {"lookup", R"({"endpointID": "e", "value": "v", "title": [], "subtitle": [], "noun": "n",
                      "suggested": [], "live": true})", "lookup.ordered"},
        {"lookup", R"({"endpointID": "e", "value": "v", "title": [1], "subtitle": [], "noun": "n",
                      "suggested": [], "live": true, "ordered": false})", "lookup.title.0"},
        {"maximumCount", R"(2.5)", "maximumCount"},
        {"isRequired", R"(null)", "isRequired"},
    };
    for (const auto& c : cases) {
        QJsonObject object = parameters.at(0).toObject();
        object.insert(QString::fromUtf8(c.key), json(c.value));
        const auto read = Parameter::fromJson(object);
        ASSERT_FALSE(read) << c.key;
        EXPECT_EQ(read.error().keyPath, QString::fromUtf8(c.keyPath)) << c.key;
    }
    // Each level adds its case name and "of" to the path, so an error two lists deep still names
    // its exact place. The payload [] fails because a case needs an object.
    QJsonObject lists = parameters.at(6).toObject();
    lists.insert(QStringLiteral("type"), json(R"({"array": {"of": {"array": {"of": {"integer": []}, "style": "comma"}},
                                                          "style": "comma"}})"));
    EXPECT_EQ(Parameter::fromJson(lists).error().keyPath, QStringLiteral("type.array.of.array.of.integer"));
    // The other required members are missing too, yet the wrong type of key is reported, so key is
    // read before them.
    EXPECT_EQ(Parameter::fromJson(QJsonObject{{QStringLiteral("key"), 1}}).error().keyPath, QStringLiteral("key"));
}

// Empty text, false and an empty preset list are written out, while unset optionals are omitted.
// Reading treats null in those optionals as unset, which gives back an equal parameter.
TEST(Parameter, OptionalMembersAndNulls) {
    QJsonObject object = plain().toJson();
    EXPECT_EQ(object.keys(), (QStringList{"documentation", "isRequired", "key", "location", "lowercased", "name",
                                          "presets", "type"}));
    EXPECT_EQ(object.value(QStringLiteral("presets")), QJsonArray());
    object.insert(QStringLiteral("defaultValue"), QJsonValue::Null);
    object.insert(QStringLiteral("minimum"), QJsonValue::Null);
    object.insert(QStringLiteral("lookup"), QJsonValue::Null);
    EXPECT_EQ(Parameter::fromJson(object), plain());
}

TEST(Parameter, EqualityAndRawTexts) {
    Parameter other = plain();
    other.documentation = QStringLiteral("More");
    EXPECT_NE(plain(), other);
    Parameter nan = plain();
    // NaN is unequal to itself, and the parameter's equality passes that on, so such a parameter
    // does not even equal its own copy.
    nan.minimum = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(nan, nan);
    Parameter defaults = plain();
    defaults.defaultValue = JSONValue(1);
    Parameter doubled = plain();
    doubled.defaultValue = JSONValue(1.0);
    // JSON integers and doubles are kept apart, so a default of 1 is not a default of 1.0.
    EXPECT_NE(defaults, doubled);

    // Raw texts are matched with their exact case: "query" is a location and "Query" is not, while
    // the HTTP method must be in capitals.
    EXPECT_EQ(fromRawValue<ParameterLocation>(u"Query"), std::nullopt);
    EXPECT_EQ(fromRawValue<ParameterLocation>(u"query"), ParameterLocation::query);
    EXPECT_EQ(fromRawValue<HTTPMethod>(u"get"), std::nullopt);
    EXPECT_EQ(fromRawValue<HTTPMethod>(u"GET"), HTTPMethod::get);
    // The hash is that of the raw text under the same seed, so changing a raw text changes the
    // hash too.
    EXPECT_EQ(qHash(ArrayStyle::comma, 7), qHash(QStringLiteral("comma"), 7));
}

// An enumeration's label joins its cases with commas, so no cases give an empty label. A list puts
// "List of" before the element's label in lower case, and nesting repeats this: "Yes or no"
// becomes "List of yes or no", then "List of list of yes or no".
TEST(ParameterType, Labels) {
    const struct {
        ParameterType type;
        const char* label;
    } cases[] = {
        {ParameterType::string(), "Text"},
        {ParameterType::integer(), "Whole number"},
        {ParameterType::number(), "Number"},
        {ParameterType::boolean(), "Yes or no"},
        {ParameterType::date(), "Date"},
        {ParameterType::enumeration({"Day", "Week"}), "Day, Week"},
        {ParameterType::enumeration({}), ""},
        {ParameterType::array(ParameterType::integer(), ArrayStyle::comma), "List of whole number"},
        {ParameterType::array(ParameterType::array(ParameterType::boolean(), ArrayStyle::comma), ArrayStyle::comma),
         "List of list of yes or no"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type.label(), QString::fromUtf8(c.label));
        EXPECT_EQ(c.type.isArray(), c.type.kind() == ParameterType::Case::array);
    }
    // The style does not show in the label, but it is part of equality, as is the element type.
    EXPECT_NE(ParameterType::array(ParameterType::integer(), ArrayStyle::comma),
              ParameterType::array(ParameterType::integer(), ArrayStyle::repeated));
    EXPECT_NE(ParameterType::array(ParameterType::integer(), ArrayStyle::comma),
              ParameterType::array(ParameterType::number(), ArrayStyle::comma));
}

}  // namespace

}  // namespace parameter_test
