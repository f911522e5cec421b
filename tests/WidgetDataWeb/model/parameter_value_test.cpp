/*
 * Checks the way of a ParameterValue from loose JSON to the text sent in a request. from()
 * converts JSON to the declared type or gives nothing, validate() holds the value against the
 * limits of a Parameter, and parameterText() and percentEncoded() write it out. The clock and
 * calendar are fixed, so relative dates give the same result on any day. The tables lean on edges:
 * whitespace, number formats, the ends of the 64-bit range, infinities and NaN.
 */
#include "WidgetDataWeb/model/parameter.h"

#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

#include <QCalendar>
#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace parameter_value_test {

namespace {

using namespace web;
using V = ParameterValue;

const WidgetCalendar calendar(QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2);
// This is 11:00 on 1 March in Berlin, so "Tomorrow" must come out as 2026-03-02.
const Instant now = Instant::fromSecondsSince1970(
    double(QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate).toSecsSinceEpoch()));

std::optional<V> from(const JSONValue& json, const ParameterType& type) { return V::from(json, type, now, calendar); }

// Text is trimmed at both ends, no-break spaces included, and nothing is left of blank text.
// Numbers in text are not trimmed, so " 42" fails. Integers refuse 42.0 and 9223372036854775808,
// one above the largest 64-bit value. Enumerations accept text outside their cases, such as "zz".
TEST(ParameterValue, FromByType) {
    const double inf = std::numeric_limits<double>::infinity();
    // For a list type a single value is wrapped, so 5 becomes [5]. Elements that don't convert are
    // dropped, so [1, "x", 3] becomes [1, 3], and if none remain there is no value at all. Nested
    // lists apply this per level: [[" a "], "b"] becomes [["a"], ["b"]].
    const auto integers = ParameterType::array(ParameterType::integer(), ArrayStyle::comma);
    const struct {
        JSONValue json;
        ParameterType type;
        std::optional<V> value;
    } cases[] = {
        {"  Paris\n", ParameterType::string(), V::string("Paris")},
        {"\u00a0\tZ\u00fcrich \u00b7 Gen\u00e8ve\r\n", ParameterType::string(), V::string("Z\u00fcrich \u00b7 Gen\u00e8ve")},
        {12, ParameterType::string(), V::string("12")},
        {3.0, ParameterType::enumeration({"a"}), V::string("3.0")},
        {true, ParameterType::string(), V::string("true")},
        {"zz", ParameterType::enumeration({"a"}), V::string("zz")},
        {"  \n ", ParameterType::string(), std::nullopt},
        {JSONValue::null(), ParameterType::string(), std::nullopt},
        {JSONValue::array({"a"}), ParameterType::string(), std::nullopt},
        {"42", ParameterType::integer(), V::integer(42)},
        {"+7", ParameterType::integer(), V::integer(7)},
        {-3, ParameterType::integer(), V::integer(-3)},
        {"4.0", ParameterType::integer(), std::nullopt},
        {" 42", ParameterType::integer(), std::nullopt},
        {"42\n", ParameterType::integer(), std::nullopt},
        {42.0, ParameterType::integer(), std::nullopt},
        {true, ParameterType::integer(), std::nullopt},
        {"9223372036854775808", ParameterType::integer(), std::nullopt},
        {"\u0664\u0662", ParameterType::integer(), std::nullopt},
        {"1e3", ParameterType::number(), V::number(1000.0)},
        {"0x10", ParameterType::number(), V::number(16.0)},
        {"inf", ParameterType::number(), V::number(inf)},
        {"-infinity", ParameterType::number(), V::number(-inf)},
        {7, ParameterType::number(), V::number(7.0)},
        {2.5, ParameterType::number(), V::number(2.5)},
        {"abc", ParameterType::number(), std::nullopt},
        {" 1", ParameterType::number(), std::nullopt},
        {"", ParameterType::number(), std::nullopt},
        {false, ParameterType::number(), std::nullopt},
        {true, ParameterType::boolean(), V::boolean(true)},
        {"true", ParameterType::boolean(), std::nullopt},
        {1, ParameterType::boolean(), std::nullopt},
        {"2026-02-08", ParameterType::date(), V::string("2026-02-08")},
        {"  Tomorrow\n", ParameterType::date(), V::string("2026-03-02")},
        {"whenever", ParameterType::date(), std::nullopt},
        {JSONValue::array({"today"}), ParameterType::date(), std::nullopt},
        {5, integers, V::array({V::integer(5)})},
        {JSONValue::array({1, "x", 3}), integers, V::array({V::integer(1), V::integer(3)})},
        {JSONValue::array({"x"}), integers, std::nullopt},
        {JSONValue::array({}), integers, std::nullopt},
        {JSONValue::null(), integers, std::nullopt},
        {JSONValue::array({JSONValue::array({" a "}), "b"}),
         ParameterType::array(ParameterType::array(ParameterType::string(), ArrayStyle::comma), ArrayStyle::comma),
         V::array({V::array({V::string("a")}), V::array({V::string("b")})})},
    };
    for (const auto& c : cases) EXPECT_EQ(from(c.json, c.type), c.value) << c.json.compactText().toStdString();
    // "nan" does convert, but NaN never equals itself, so this case can't stand in the table,
    // which compares with EXPECT_EQ.
    EXPECT_NE(*from("nan", ParameterType::number()), *from("nan", ParameterType::number()));
}

// Both bounds are inclusive, and infinities and NaN fail even without bounds. The message drops a
// bound's fraction toward zero: 3 breaks a maximum of 2.9 and reads "a number to 2", and -2.9 is
// written as -2.
TEST(ParameterValue, Validate) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Builds a list of equal elements, since only the length matters to the count limit.
    const auto list = [](int count) { return V::array(QList<V>(count, V::integer(1))); };
    const struct {
        std::optional<qint64> maximumCount;
        std::optional<double> minimum;
        std::optional<double> maximum;
        V value;
        const char* expected;  // nullptr when it passes
    } cases[] = {
        {std::nullopt, 1, 20, V::integer(0), "a number from 1 to 20"},
        {std::nullopt, 1, 20, V::integer(1), nullptr},
        {std::nullopt, 1, 20, V::number(20), nullptr},
        {std::nullopt, 1, 20, V::integer(21), "a number from 1 to 20"},
        {std::nullopt, std::nullopt, 2.9, V::integer(3), "a number to 2"},
        {std::nullopt, -2.9, std::nullopt, V::number(-3), "a number from -2"},
        {std::nullopt, std::nullopt, std::nullopt, V::number(inf), "a number"},
        {std::nullopt, std::nullopt, std::nullopt, V::number(nan), "a number"},
        {std::nullopt, 0, std::nullopt, V::number(-inf), "a number from 0"},
        {std::nullopt, std::nullopt, std::nullopt, V::number(1e300), nullptr},
        // Bounds that no 64-bit integer holds are written as the platform prints them.
        {std::nullopt, -inf, 1e20, V::number(nan), "a number from -inf to 1e+20"},
        {std::nullopt, nan, std::nullopt, V::number(inf), "a number from nan"},
        {std::nullopt, 9223372036854775808.0, std::nullopt, V::integer(0), "a number from 9.223372036854776e+18"},
        {std::nullopt, -9223372036854775808.0, std::nullopt, V::number(-1e19), "a number from -9223372036854775808"},
        {6, std::nullopt, std::nullopt, list(7), "at most 6"},
        {6, std::nullopt, std::nullopt, list(6), nullptr},
        {std::nullopt, std::nullopt, std::nullopt, list(700), nullptr},
        {1, 5, std::nullopt, V::string("x"), nullptr},
        {1, 5, std::nullopt, V::boolean(false), nullptr},
    };
    for (const auto& c : cases) {
        // The type stays number even for lists, text and booleans, because the checks go by the
        // kind of the value. The count limit applies to lists and the bounds to numbers, so the
        // text "x" passes with a minimum of 5.
        Parameter parameter{QStringLiteral("count"), QStringLiteral("Count"), ParameterLocation::query,
                            ParameterType::number(), false, QString(), std::nullopt, std::nullopt, {},
                            c.maximumCount, false, c.minimum, c.maximum, std::nullopt};
        const auto checked = parameter.validate(c.value);
        if (!c.expected) {
            EXPECT_TRUE(checked) << c.value.parameterText().toStdString();
        } else {
            // Stops the test if the value passed, because error() may only be read from a failed
            // result.
            ASSERT_FALSE(checked) << c.expected;
            EXPECT_EQ(checked.error(), APIError::invalidValue(QStringLiteral("Count"), QString::fromUtf8(c.expected)));
        }
    }
    // Key and name differ here, which shows that the message for people uses the name.
    Parameter count{QStringLiteral("n"), QStringLiteral("Count"), ParameterLocation::query, ParameterType::number(),
                    false, QString(), std::nullopt, std::nullopt, {}, 5, false, std::nullopt, std::nullopt,
                    std::nullopt};
    EXPECT_EQ(count.validate(list(6)).error().description(), QStringLiteral("Count must be at most 5"));
}

// A whole number that fits in 64 bits is written without fraction or exponent, so 3.0 gives "3"
// and -0.0 loses its sign. The range includes -9223372036854775808 but not 9223372036854775808,
// which falls back to the exponent form, as 1e20 does. Lists are joined with commas, and an empty
// list gives empty text.
TEST(ParameterValue, ParameterText) {
    const struct {
        V value;
        const char* text;
    } cases[] = {
        {V::string(" as is "), " as is "},
        {V::integer(-42), "-42"},
        {V::number(3.0), "3"},
        {V::number(-0.0), "0"},
        {V::number(100.0), "100"},
        {V::number(2.5), "2.5"},
        {V::number(1e20), "1e+20"},
        {V::number(-9223372036854775808.0), "-9223372036854775808"},
        {V::number(9223372036854775808.0), "9.223372036854776e+18"},
        {V::number(std::numeric_limits<double>::infinity()), "inf"},
        {V::boolean(true), "true"},
        {V::array({V::string("a"), V::string("b")}), "a,b"},
        {V::array({}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.parameterText(), QString::fromUtf8(c.text)) << c.text;
}

// Text is encoded by its UTF-8 bytes, each as % and two capital hex digits. U+00E9 is the bytes C3
// A9 and becomes %C3%A9. A space becomes %20, not a plus sign, and a real plus is encoded as well.
TEST(ParameterValue, PercentEncoding) {
    const struct {
        const char16_t* text;
        const char* encoded;
    } cases[] = {
        {u"AZaz09-._~", "AZaz09-._~"},
        {u"a b/c", "a%20b%2Fc"},
        {u"\u00e9", "%C3%A9"},
        {u"\U0001F600?&=+%", "%F0%9F%98%80%3F%26%3D%2B%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentEncoded(QString::fromUtf16(c.text)), QString::fromUtf8(c.encoded));
    int unreserved = 0;
    // 26 capitals, 26 small letters, 10 digits and the four signs - . _ ~ make 66. Going well past
    // ASCII would catch a test that also accepts other scripts' letters or digits.
    for (char16_t c = 0; c < 0x3000; ++c) unreserved += isUnreservedCharacter(c);
    EXPECT_EQ(unreserved, 66);
}

}  // namespace

}  // namespace parameter_value_test
