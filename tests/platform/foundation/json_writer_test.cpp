// The JSON writer: sorted keys in code-point order, number texts, escaping, pretty form and
// refusal of numbers JSON cannot hold.
#include "platform/foundation/json_writer.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace json_writer_test {

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_ = std::numeric_limits<double>::infinity();

// A refused value records a failure here and gives empty bytes, so the caller's comparison still
// runs instead of reading bytes that aren't there.
QByteArray written(const QJsonValue& value, const JsonWriter::Options& options = {}) {
    const Result<QByteArray> bytes = JsonWriter::write(value, options);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

// Turns an array or object text into a value. A bare text such as "5" doesn't fit, because
// whatever isn't an array is returned as an object; after a parse error that object is empty.
QJsonValue parsed(const char* json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Starts from the default options and sets one flag, as the next two helpers do, so a difference
// in the output comes from that flag alone.
JsonWriter::Options pretty() {
    JsonWriter::Options options;
    options.pretty = true;
    return options;
}

JsonWriter::Options slashes() {
    JsonWriter::Options options;
    options.escapeSlash = true;
    return options;
}

JsonWriter::Options scriptSafe() {
    JsonWriter::Options options;
    options.scriptSafe = true;
    return options;
}

} // namespace

TEST(JsonWriter, BareValuesAndNumbers) {
    // The number rows mark where the notation switches: 1e15 is written out in full and 1e21 gets
    // an exponent; 0.000001 stays decimal and 1e-7 doesn't. Negative zero loses its sign, and 0.1
    // + 0.2 needs all 17 digits to read back as the same double.
    const struct {
        QJsonValue value;
        const char* json;
    } cases[] = {
        {QJsonValue(QJsonValue::Null), "null"},
        {QJsonValue(true), "true"},
        {QJsonValue(false), "false"},
        {QJsonValue(QStringLiteral("text")), "\"text\""},
        {QJsonValue(QString()), "\"\""},
        {QJsonValue(0), "0"},
        {QJsonValue(-0.0), "0"},
        {QJsonValue(3.0), "3"},
        {QJsonValue(-7), "-7"},
        {QJsonValue(1.5), "1.5"},
        {QJsonValue(0.1 + 0.2), "0.30000000000000004"},
        {QJsonValue(1e15), "1000000000000000"},
        {QJsonValue(1e21), "1e+21"},
        {QJsonValue(1e-7), "1e-7"},
        {QJsonValue(0.000001), "0.000001"},
        {QJsonValue(-1.5e-300), "-1.5e-300"},
        {QJsonValue(9007199254740992.0), "9007199254740992"},
        // A double prints as JavaScript prints it; an integer prints all its digits.
        {QJsonValue(1152921504606846976.0), "1152921504606847000"},
        {QJsonValue(Q_INT64_C(1) << 60), "1152921504606846976"},
        {QJsonValue(Q_INT64_C(1152921504606846977)), "1152921504606846977"},
        {QJsonValue(std::numeric_limits<qint64>::min()), "-9223372036854775808"},
        {QJsonValue(std::numeric_limits<qint64>::max()), "9223372036854775807"},
        {QJsonValue(QJsonArray()), "[]"},
        {QJsonValue(QJsonObject()), "{}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(c.value), QByteArray(c.json)) << c.json;
        // Bare values and empty containers have nothing to break over lines, so the pretty form
        // must equal the compact one.
        EXPECT_EQ(written(c.value, pretty()), QByteArray(c.json)) << c.json;
    }
}

TEST(JsonWriter, ParsedNumbersKeepTheirDigits) {
    // The source spelling isn't kept, only the value: 5.0 becomes 5, 1e2 becomes 100 and 1E-7 gets
    // a small e. 9007199254740993 has no exact double, so it survives only through integer
    // storage.
    const QJsonValue value = parsed("[5, 5.0, 1e2, -0, 9007199254740993, 0.1, 1E-7, -4.25e21]");
    EXPECT_EQ(written(value), QByteArray("[5,5,100,0,9007199254740993,0.1,1e-7,-4.25e+21]"));
}

TEST(JsonWriter, IntegerStorage) {
    // Qt keeps whole doubles up to 2^53 as integers; their digits are the same either way.
    EXPECT_TRUE(jsonValueIsInteger(QJsonValue(5)));
    // The same number, 2^60, counts as an integer when made from a qint64 but not when made from a
    // double, as checked two lines below. The writer's digits differ in the same way.
    EXPECT_TRUE(jsonValueIsInteger(QJsonValue(Q_INT64_C(1) << 60)));
    EXPECT_TRUE(jsonValueIsInteger(QJsonValue(5.0)));
    EXPECT_FALSE(jsonValueIsInteger(QJsonValue(1152921504606846976.0)));
    EXPECT_FALSE(jsonValueIsInteger(QJsonValue(0.5)));
    // The stored type decides, not the look of the content: a text of digits and a boolean are no
    // integers.
    EXPECT_FALSE(jsonValueIsInteger(QJsonValue(QStringLiteral("5"))));
    EXPECT_FALSE(jsonValueIsInteger(QJsonValue(true)));
    const QJsonArray numbers = parsed("[12, 12.5, 1152921504606846977, 1e300]").toArray();
    EXPECT_TRUE(jsonValueIsInteger(numbers.at(0)));
    EXPECT_FALSE(jsonValueIsInteger(numbers.at(1)));
    // This is 2^60 + 1, which a double can't hold, so the parser has to have stored it as a 64-bit
    // integer.
    EXPECT_TRUE(jsonValueIsInteger(numbers.at(2)));
    EXPECT_FALSE(jsonValueIsInteger(numbers.at(3)));
}

TEST(JsonWriter, Escaping) {
    const struct {
        QString text;
        JsonWriter::Options options;
        QByteArray json;
    } cases[] = {
        {QStringLiteral("plain"), {}, "\"plain\""},
        {QStringLiteral("a\"b"), {}, "\"a\\\"b\""},
        {QStringLiteral("a\\b"), {}, "\"a\\\\b\""},
        {QStringLiteral("a/b"), {}, "\"a/b\""},
        {QStringLiteral("a/b"), slashes(), "\"a\\/b\""},
        {QStringLiteral("\b\f\n\r\t"), {}, "\"\\b\\f\\n\\r\\t\""},
        {QString(QChar(0)) + QChar(1) + QChar(0x1F), {}, "\"\\u0000\\u0001\\u001f\""},
        {QStringLiteral("\x7F"), {}, "\"\x7F\""},
        {QStringLiteral("</script>"), {}, "\"</script>\""},
        {QStringLiteral("</script>&"), scriptSafe(), "\"\\u003c/script>&\""},
        {QString(QChar(0x2028)) + QChar(0x2029), {}, "\"\xE2\x80\xA8\xE2\x80\xA9\""},
        {QString(QChar(0x2028)) + QChar(0x2029), scriptSafe(), "\"\\u2028\\u2029\""},
        {QString::fromUtf8("é€"), {}, "\"\xC3\xA9\xE2\x82\xAC\""},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), {}, "\"\xF0\x9F\x98\x80\""},
        {QString(QChar(0xD800)) + QLatin1Char('x'), {}, "\"\\ud800x\""},
        {QString(QChar(0xDC00)), {}, "\"\\udc00\""},
        {QString(QChar(0xFFFF)), {}, "\"\xEF\xBF\xBF\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonWriter::quoted(c.text, c.options), c.json) << c.json.constData();
        // Quoting a text directly and writing it as a value must agree byte for byte under the
        // same options.
        EXPECT_EQ(written(QJsonValue(c.text), c.options), c.json) << c.json.constData();
    }
}

TEST(JsonWriter, EscapedTextsReadBack) {
    // Joins the short escapes, a numeric one, the characters touched by the two flags and a
    // surrogate pair, so one wrong escape breaks the comparison with the original.
    const QString text = QStringLiteral("a/\"\\\b\f\n\r\t<\u2028") + QChar(1) + QString::fromUtf8("é\xF0\x9F\x98\x80");
    JsonWriter::Options everything;
    everything.escapeSlash = true;
    everything.scriptSafe = true;
    // The brackets make the quoted text an array, because QJsonDocument holds an array or an
    // object at the top.
    const QByteArray json = "[" + JsonWriter::quoted(text, everything) + "]";
    EXPECT_EQ(QJsonDocument::fromJson(json).array().at(0).toString(), text);
}

TEST(JsonWriter, KeysInCodePointOrder) {
    // UTF-16 order would put the surrogate pair of U+1F600 before U+E000 and U+FFFD.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    QJsonObject object;
    // Each value is the position its key must take, and the keys go in backwards, so a correct
    // result reads 0 to 6 from left to right.
    object.insert(grin, 6);
    object.insert(QString(QChar(0xFFFD)), 5);
    object.insert(QString(QChar(0xE000)), 4);
    object.insert(QString::fromUtf8("é"), 3);
    object.insert(QStringLiteral("b"), 2);
    object.insert(QStringLiteral("a"), 1);
    object.insert(QStringLiteral("B"), 0);
    EXPECT_EQ(written(object), QByteArray("{\"B\":0,\"a\":1,\"b\":2,\"\xC3\xA9\":3,\"\xEE\x80\x80\":4,"
                                          "\"\xEF\xBF\xBD\":5,\"\xF0\x9F\x98\x80\":6}"));
}

TEST(JsonWriter, CanonicallyEquivalentKeys) {
    // A decomposed "é" sorts where the composed one would, after "f".
    QJsonObject object;
    object.insert(QStringLiteral("f"), 1);
    // Compared unit by unit, "e" plus U+0301 would come before "f". Composed it is U+00E9, which
    // lies above "f". Only the comparison composes: the output keeps the key's own bytes, e CC 81.
    object.insert(QStringLiteral("e\u0301"), 2);
    object.insert(QStringLiteral("ea"), 3);
    EXPECT_EQ(written(object), QByteArray("{\"ea\":3,\"f\":1,\"e\xCC\x81\":2}"));

    // Both spellings present: both written, always in the same order.
    object.insert(QStringLiteral("\u00E9"), 4);
    // Composed, the two keys are equal, so the order needs a tie-break: the decomposed spelling
    // comes first. Neither key may replace the other or be rewritten.
    EXPECT_EQ(written(object), QByteArray("{\"ea\":3,\"f\":1,\"e\xCC\x81\":2,\"\xC3\xA9\":4}"));
}

TEST(JsonWriter, NestedObjectsSortedAtEveryLevel) {
    // The innermost object sits in an array inside an object, so sorting has to pass through
    // arrays. Array elements themselves keep their order.
    const QJsonValue value = parsed(R"({"z":{"y":1,"x":[{"b":2,"a":1}]},"a":"/"})");
    EXPECT_EQ(written(value), QByteArray(R"({"a":"/","z":{"x":[{"a":1,"b":2}],"y":1}})"));
    EXPECT_EQ(written(value, slashes()), QByteArray(R"({"a":"\/","z":{"x":[{"a":1,"b":2}],"y":1}})"));
}

TEST(JsonWriter, PrettyForm) {
    // Each level indents by two spaces, the colon has a blank on both sides, empty containers stay
    // on one line and no line break follows the last brace. Keys are sorted here too: d, b, a come
    // out as a, b, d.
    const QJsonValue value = parsed(R"({"d":{},"b":[1,{"c":null},[],"x"],"a":1.5})");
    EXPECT_EQ(written(value, pretty()), QByteArray("{\n"
                                                   "  \"a\" : 1.5,\n"
                                                   "  \"b\" : [\n"
                                                   "    1,\n"
                                                   "    {\n"
                                                   "      \"c\" : null\n"
                                                   "    },\n"
                                                   "    [],\n"
                                                   "    \"x\"\n"
                                                   "  ],\n"
                                                   "  \"d\" : {}\n"
                                                   "}"));
    EXPECT_EQ(written(parsed("[true]"), pretty()), QByteArray("[\n  true\n]"));
}

TEST(JsonWriter, RefusesNumbersThatAreNotFinite) {
    QJsonObject deep;
    deep.insert(QStringLiteral("b"), QJsonArray{1, nan_});
    // The NaN lies under a, in a list within a list, then under b in another list, so the refusal
    // has to travel up through objects and arrays.
    const QJsonObject outer{{QStringLiteral("a"), QJsonArray{1, QJsonArray{2, deep}}}};
    const QJsonValue cases[] = {QJsonValue(nan_), QJsonValue(inf_), QJsonValue(-inf_), QJsonValue(outer),
                                QJsonValue(QJsonArray{QStringLiteral("x"), inf_})};
    for (const QJsonValue& value : cases) {
        for (const JsonWriter::Options& options : {JsonWriter::Options{}, pretty()}) {
            const Result<QByteArray> bytes = JsonWriter::write(value, options);
            // The assertion ends the test here, before error() is read from a result that holds
            // bytes.
            ASSERT_FALSE(bytes.has_value());
            EXPECT_EQ(bytes.error().message,
                      QStringLiteral("The value can't be written as JSON because it holds a number that isn't finite."));
        }
        // This form has no error to return, so a refused value gives an empty text. QString treats
        // null and empty as equal, so the check doesn't tell them apart.
        EXPECT_EQ(jsonText(value), QString());
    }
    // An undefined value is refused as well; its message isn't pinned.
    EXPECT_FALSE(JsonWriter::write(QJsonValue(QJsonValue::Undefined)).has_value());
}

TEST(JsonWriter, JsonText) {
    QJsonObject object;
    // The slashes are in a key as well as in a value, since both must be escaped: jsonText writes
    // "/" as "\/", unlike the writer's default options.
    object.insert(QStringLiteral("https://fonts.example/css2?family=A"), QStringLiteral("x/y"));
    object.insert(QStringLiteral("a"), 1);
    EXPECT_EQ(jsonText(object), QStringLiteral(R"({"a":1,"https:\/\/fonts.example\/css2?family=A":"x\/y"})"));
    EXPECT_EQ(jsonText(QStringLiteral("a/b")), QStringLiteral(R"("a\/b")"));
    EXPECT_EQ(jsonText(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(jsonText(QJsonArray{QString::fromUtf8("€"), 1e21}), QString::fromUtf8("[\"€\",1e+21]"));
}

TEST(JsonWriter, NamedModes) {
    // One text holds "<", "/" and U+2028, so the three modes must all differ: compact leaves them
    // raw, the second escapes just the slash, and the script form escapes "<" and U+2028 but not
    // the slash.
    const QJsonObject object{{QStringLiteral("k"), QStringLiteral("</b>\u2028")}, {QStringLiteral("a"), 1}};
    EXPECT_EQ(JsonWriter::compact(object).value(), QByteArray("{\"a\":1,\"k\":\"</b>\xE2\x80\xA8\"}"));
    EXPECT_EQ(JsonWriter::compactEscapingSlashes(object).value(),
              QByteArray("{\"a\":1,\"k\":\"<\\/b>\xE2\x80\xA8\"}"));
    EXPECT_EQ(JsonWriter::scriptJSON(object).value(), QByteArray("{\"a\":1,\"k\":\"\\u003c/b>\\u2028\"}"));
}

TEST(JsonWriter, OutputReadsBackAsTheSameValue) {
    const QJsonValue value = parsed(R"({"list":[1,2.5,-0.001,"t\u00e9xt",null,true,{"n":{"m":[]}}],)"
                                    R"("big":1152921504606846977,"key/with/slash":"\u2028<"})");
    for (const JsonWriter::Options& options : {JsonWriter::Options{}, pretty(), slashes(), scriptSafe()}) {
        const QByteArray json = written(value, options);
        // Objects compare by content, so the sorted keys don't matter. The integer
        // 1152921504606846977 would come back changed if any option set sent it through a double.
        EXPECT_EQ(QJsonDocument::fromJson(json).object(), value.toObject()) << json.constData();
    }
}

}  // namespace json_writer_test
