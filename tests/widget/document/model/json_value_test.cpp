/*
 * Pins the behaviour of JSONValue as a value type: equality and hashing, its texts, its typed
 * accessors, and its conversions from and to Qt's JSON types. The thread through the tests is that
 * integers and doubles are separate cases, even for the same number, and that accessors return
 * nothing when a value does not suit them. Conversions in from Qt or from bytes decide which case
 * a number gets; the texts and accessors then depend on that choice.
 */
#include "widget/document/model/json_value.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace json_value_test {

namespace {

using Case = JSONValue::Case;

// The case takes part in equality, also inside containers. The hash check asks for more than
// hashing requires, since unequal values may share a hash, but here the two forms of 1 must not.
TEST(JSONValue, IntegerAndDoubleStayApart) {
    EXPECT_NE(JSONValue(1), JSONValue(1.0));
    EXPECT_NE(JSONValue::object({{QStringLiteral("a"), 1}}), JSONValue::object({{QStringLiteral("a"), 1.0}}));
    EXPECT_NE(qHash(JSONValue(1)), qHash(JSONValue(1.0)));
}

// Both zeros compare equal, so they must also hash alike for any seed; 5 stands in for a
// non-default one. NaN is unequal even to itself, so a lookup by equality cannot find it again.
TEST(JSONValue, DoublesCompareAsNumbers) {
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_EQ(qHash(JSONValue(0.0), 5), qHash(JSONValue(-0.0), 5));
    const JSONValue nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nan, nan);
}

// A single é and an e followed by a combining accent are different code units but equal values, so
// hashing the raw units would break the rule that equal values share a hash. Key order in an
// object does not count, while element order in an array does.
TEST(JSONValue, StringsCompareCanonicallyAndObjectsWhateverTheOrder) {
    const JSONValue a(QString::fromUtf16(u"\u00E9"));
    const JSONValue b(QString::fromUtf16(u"e\u0301"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    const JSONValue first = JSONValue::object({{QStringLiteral("x"), 1}, {QStringLiteral("y"), true}});
    const JSONValue second = JSONValue::object({{QStringLiteral("y"), true}, {QStringLiteral("x"), 1}});
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));
    EXPECT_NE(JSONValue::array({1, 2}), JSONValue::array({2, 1}));
    EXPECT_EQ(JSONValue(), JSONValue(nullptr));
}

// The scalar text keeps the mark of a double, the display text drops it: 3.0 gives "3.0" and "3".
// Null and containers have no scalar text at all, whereas the display text of null is an empty
// string. Negative zero displays without its sign.
TEST(JSONValue, ScalarAndDisplayTexts) {
    EXPECT_EQ(JSONValue(3.0).scalarText(), QStringLiteral("3.0"));
    EXPECT_EQ(JSONValue(3.0).displayText(), QStringLiteral("3"));
    EXPECT_EQ(JSONValue(2.5).scalarText(), QStringLiteral("2.5"));
    EXPECT_EQ(JSONValue(2.5).displayText(), QStringLiteral("2.5"));
    EXPECT_EQ(JSONValue(-0.0).displayText(), QStringLiteral("0"));
    EXPECT_EQ(JSONValue(-12).scalarText(), QStringLiteral("-12"));
    EXPECT_EQ(JSONValue(true).scalarText(), QStringLiteral("true"));
    EXPECT_FALSE(JSONValue().scalarText().has_value());
    EXPECT_FALSE(JSONValue::array({}).scalarText().has_value());
    EXPECT_EQ(JSONValue().displayText(), QString());
    EXPECT_EQ(JSONValue(std::numeric_limits<double>::quiet_NaN()).scalarText(), QStringLiteral("nan"));
    EXPECT_FALSE(JSONValue(1e300).displayText().isEmpty());
}

// The keys go in as b, a and come out sorted, so equal objects give the same text however they
// were built.
TEST(JSONValue, DisplayTextOfContainersIsSortedJSONWithPlainSlashes) {
    const JSONValue value = JSONValue::object({{QStringLiteral("b"), 1}, {QStringLiteral("a"), "x/y"}});
    const QString text = value.displayText();
    EXPECT_LT(text.indexOf(QStringLiteral("\"a\"")), text.indexOf(QStringLiteral("\"b\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("x/y")));
    EXPECT_EQ(value.compactText(), QStringLiteral("{\"a\":\"x/y\",\"b\":1}"));
    // JSON has no way to write infinity, so the compact text comes back empty instead of holding
    // invalid JSON.
    EXPECT_EQ(JSONValue::array({std::numeric_limits<double>::infinity()}).compactText(), QString());
}

// An empty expected value means that the input must not be read as an integer.
struct IntCase {
    JSONValue value;
    std::optional<qint64> expected;
};

// Strings are read strictly: an optional sign, then digits only, so " 4", "4.0" and a lone sign
// give nothing. The range is that of qint64, where the smallest value is accepted and one past the
// largest is not. Doubles count only when whole and in range, and booleans are not taken for 0 or
// 1.
TEST(JSONValue, IntValue) {
    const IntCase cases[] = {
        {JSONValue("42"), 42},
        {JSONValue("+7"), 7},
        {JSONValue("-0"), 0},
        {JSONValue(" 4"), std::nullopt},
        {JSONValue("4.0"), std::nullopt},
        {JSONValue(""), std::nullopt},
        {JSONValue("+"), std::nullopt},
        {JSONValue("-"), std::nullopt},
        {JSONValue("9223372036854775808"), std::nullopt},
        {JSONValue("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {JSONValue(2.0), 2},
        {JSONValue(2.5), std::nullopt},
        {JSONValue(1e300), std::nullopt},
        {JSONValue(true), std::nullopt},
        {JSONValue(), std::nullopt},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(c.value.intValue(), c.expected) << c.value.displayText().toStdString();
}

// An integer widens to a double, but a numeric string does not, although intValue does read
// strings of digits. Empty containers still count as present: the accessor returns an empty
// object, not nothing.
TEST(JSONValue, AccessorsApplyOnlyToTheirCases) {
    EXPECT_FALSE(JSONValue("1.5").doubleValue().has_value());
    EXPECT_EQ(JSONValue(2).doubleValue(), 2.0);
    EXPECT_FALSE(JSONValue(1).boolValue().has_value());
    EXPECT_EQ(JSONValue(false).boolValue(), false);
    EXPECT_FALSE(JSONValue(1).arrayValue().has_value());
    EXPECT_EQ(JSONValue::array({1}).arrayValue()->size(), 1);
    EXPECT_TRUE(JSONValue::object({}).objectValue()->isEmpty());
}

// Every accessor on every case: none where the case does not apply.
TEST(JSONValue, EveryAccessorOnEveryCase) {
    // The integer and number columns do not imply each other: "12" has an integer but no double,
    // 2.5 a double but no integer, and -3.0 has both. Containers display as their pretty text, so
    // those rows compute the expectation instead of spelling it out.
    const struct {
        JSONValue value;
        std::optional<bool> boolean;
        std::optional<double> number;
        std::optional<qint64> integer;
        std::optional<QString> scalar;
        QString display;
        bool isArray;
        bool isObject;
    } cases[] = {
        {JSONValue(true), true, std::nullopt, std::nullopt, QStringLiteral("true"), QStringLiteral("true"), false, false},
        {JSONValue(-7), std::nullopt, -7.0, -7, QStringLiteral("-7"), QStringLiteral("-7"), false, false},
        {JSONValue(2.5), std::nullopt, 2.5, std::nullopt, QStringLiteral("2.5"), QStringLiteral("2.5"), false, false},
        {JSONValue(-3.0), std::nullopt, -3.0, -3, QStringLiteral("-3.0"), QStringLiteral("-3"), false, false},
        {JSONValue("12"), std::nullopt, std::nullopt, 12, QStringLiteral("12"), QStringLiteral("12"), false, false},
        {JSONValue("x"), std::nullopt, std::nullopt, std::nullopt, QStringLiteral("x"), QStringLiteral("x"), false, false},
        {JSONValue::array({1}), std::nullopt, std::nullopt, std::nullopt, std::nullopt, JSONValue::array({1}).prettyText(), true, false},
        {JSONValue::object({{QStringLiteral("a"), 1}}), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         JSONValue::object({{QStringLiteral("a"), 1}}).prettyText(), false, true},
        {JSONValue(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString(), false, false},
    };
    for (const auto& c : cases) {
        // The compact text serves as label because it is non-empty for every row, null included,
        // as the last check in the loop confirms.
        const std::string label = c.value.compactText().toStdString();
        EXPECT_EQ(c.value.boolValue(), c.boolean) << label;
        EXPECT_EQ(c.value.doubleValue(), c.number) << label;
        EXPECT_EQ(c.value.intValue(), c.integer) << label;
        EXPECT_EQ(c.value.scalarText(), c.scalar) << label;
        EXPECT_EQ(c.value.displayText(), c.display) << label;
        EXPECT_EQ(c.value.arrayValue().has_value(), c.isArray) << label;
        EXPECT_EQ(c.value.objectValue().has_value(), c.isObject) << label;
        EXPECT_FALSE(c.value.compactText().isEmpty()) << label;
    }
}

// Whole doubles beyond 64 bits: their number text, and no integer.
TEST(JSONValue, WholeDoublesBeyondSixtyFourBits) {
    // The 64-bit range is lopsided: -2^63 is a valid qint64 and prints in full, while +2^63 is one
    // too many and falls back to the exponent form. Converting a double outside the range to an
    // integer is undefined in C++, so the range has to be tested before any cast; infinities and
    // NaN belong to the same group.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double number;
        const char* display;
        std::optional<qint64> integer;
    } cases[] = {
        {9223372036854775808.0, "9.223372036854776e+18", std::nullopt},
        {-9223372036854775808.0, "-9223372036854775808", std::numeric_limits<qint64>::min()},
        {-9.3e18, "-9.3e+18", std::nullopt},
        {1e300, "1e+300", std::nullopt},
        {1e15, "1000000000000000", qint64(1000000000000000)},
        {inf, "inf", std::nullopt},
        {-inf, "-inf", std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), "nan", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JSONValue(c.number).displayText(), QString::fromLatin1(c.display)) << c.display;
        EXPECT_EQ(JSONValue(c.number).intValue(), c.integer) << c.display;
    }
}

// The limit of 10^15 is exclusive on both sides: 999999999999999.0 becomes an integer and
// 1000000000000000.0 stays a double. Strings are not converted, so "1" remains a string, and an
// undefined Qt value turns into null.
TEST(JSONValue, FromAnyMakesWholeFloatsIntegersBelowTenToTheFifteen) {
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(3.0)).kind(), Case::integer);
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(999999999999999.0)).kind(), Case::integer);
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(1000000000000000.0)).kind(), Case::double_);
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(2.5)).kind(), Case::double_);
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(-0.0)), JSONValue(0));
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(-999999999999999.0)), JSONValue(qint64(-999999999999999)));
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(-1e15)), JSONValue(-1e15));
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(0.5)), JSONValue(0.5));
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(QStringLiteral("1"))), JSONValue("1"));
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(true)), JSONValue(true));
    EXPECT_EQ(JSONValue::fromAny(QJsonValue(QJsonValue::Undefined)).kind(), Case::null);
    // Parsing real JSON text makes Qt hold this number as an integer. The 10^15 limit applies to
    // floating values only, so it arrives exact although it is larger; as a double it would have
    // lost its last digit.
    const QJsonValue big = QJsonDocument::fromJson("[9007199254740993]").array().at(0);
    EXPECT_EQ(JSONValue::fromAny(big), JSONValue(qint64(9007199254740993)));
}

// A document need not be an object or array, and surrounding spaces are allowed. The input "1, 2"
// would be a valid array once put in brackets, so a reader that wraps its input must also insist
// on exactly one element.
TEST(JSONValue, FromDataReadsBareScalarsAndRefusesBrokenJSON) {
    EXPECT_EQ(*JSONValue::fromData("1.5"), JSONValue(1.5));
    EXPECT_EQ(*JSONValue::fromData("\"x\""), JSONValue("x"));
    EXPECT_EQ(*JSONValue::fromData(" {\"a\": [1, null]} "),
              JSONValue::object({{QStringLiteral("a"), JSONValue::array({1, nullptr})}}));
    EXPECT_FALSE(JSONValue::fromData("{").has_value());
    EXPECT_FALSE(JSONValue::fromData("1, 2").has_value());
    EXPECT_FALSE(JSONValue::fromData("").has_value());
}

// Each JSON type must land in its own case, with 1 and 1.5 going to different ones. Unlike
// fromAny, which turns an undefined value into null, decode reports it as a failure.
TEST(JSONValue, DecodeKeepsIntegersAndDoublesApart) {
    const QJsonDocument parsed =
        QJsonDocument::fromJson(R"({"t":true,"i":1,"d":1.5,"s":"x","a":[],"o":{},"n":null})");
    const QJsonObject object = parsed.object();
    const struct {
        const char* key;
        Case kind;
    } cases[] = {{"t", Case::bool_},  {"i", Case::integer}, {"d", Case::double_}, {"s", Case::string},
                 {"a", Case::array},  {"o", Case::object},  {"n", Case::null}};
    for (const auto& c : cases)
        EXPECT_EQ(JSONValue::decode(object.value(QLatin1String(c.key)))->kind(), c.kind) << c.key;
    EXPECT_FALSE(JSONValue::decode(QJsonValue(QJsonValue::Undefined)).has_value());
}

// The round trip mixes 7 with 1.5 inside nested containers, so it fails if writing or decoding
// changes an integer into a double or drops a null.
TEST(JSONValue, WritesTheBareValueBack) {
    const JSONValue value = JSONValue::object({{QStringLiteral("n"), 7}, {QStringLiteral("l"), JSONValue::array({1.5, "s", nullptr})}});
    EXPECT_EQ(*JSONValue::decode(value.toJson()), value);
}

}  // namespace

}  // namespace json_value_test
