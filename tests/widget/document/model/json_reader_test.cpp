/*
 * Checks how JSONValue::fromData turns bytes into values, using Qt's own parser as the yardstick.
 * A folder of sample files is read by both and the outcomes compared; two tables then pin what the
 * corpus comparison leaves loose, namely which number literals become integers and how odd string
 * bytes are decoded. Failures come back as an error with a code and a message, so results are
 * tested before they are dereferenced.
 */
#include "widget/document/model/json_value.h"

#include "tests/support/json_compare.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <limits>

namespace json_reader_test {

namespace {

using Case = JSONValue::Case;

// The reader accepts what Qt accepts as one wrapped element and reads the same values, apart
// from the integer rule. Files named "refused_..." hold bytes Qt refuses.
TEST(JSONReader, AgreesWithQtOverTheCorpus) {
    // The macro has to expand to a string literal, because it is joined to the next literal at
    // compile time.
    const QDir folder(QStringLiteral(WIDGET_DOCUMENT_FIXTURES "/json_reader"));
    const QStringList names = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // Without a minimum count, a missing or empty folder would give no names and the loop would
    // pass without testing anything.
    ASSERT_GE(names.size(), 40);
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        const std::optional<QJsonValue> qt = qtReadingOf(bytes);
        const Result<JSONValue> ours = JSONValue::fromData(bytes);
        // Checks the corpus itself: a sample whose name disagrees with Qt's verdict is reported,
        // whatever our reader does.
        EXPECT_EQ(qt.has_value(), !name.startsWith(QLatin1String("refused_"))) << name.toStdString();
        // This must stop the test on a mismatch, since both results are dereferenced below once
        // ours is known to hold a value.
        ASSERT_EQ(ours.has_value(), qt.has_value()) << name.toStdString();
        if (!ours) {
            EXPECT_EQ(ours.error().code, QStringLiteral("decoding"));
            EXPECT_FALSE(ours.error().message.isEmpty());
            continue;
        }
        EXPECT_TRUE(sameApartFromIntegerRule(*ours, *qt)) << name.toStdString();
    }
}

// A literal of digits alone stays an integer while it fits 64 bits: 9223372036854775807 does, and
// one more becomes a double. With a fraction or exponent, a whole number becomes an integer only
// below 10^15 in magnitude, so 999999999999999.0 is an integer and 1e15 a double. The row
// 9007199254740993 is 2^53 + 1, which a detour through double would round to an even neighbour.
TEST(JSONReader, ReadsNumbersFromTheirLiterals) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    const struct {
        const char* literal;
        JSONValue expected;
    } cases[] = {
        {"1", JSONValue(1)},
        {"-0", JSONValue(0)},
        {"1234567890123456", JSONValue(qint64(1234567890123456))},
        {"9007199254740993", JSONValue(qint64(9007199254740993))},
        {"9223372036854775807", JSONValue(largest)},
        {"-9223372036854775808", JSONValue(smallest)},
        {"9223372036854775808", JSONValue(9223372036854775808.0)},
        {"-9223372036854775809", JSONValue(-9223372036854775808.0)},
        {"123456789012345678901234567890", JSONValue(1.2345678901234568e29)},
        // Fractions and exponents follow the floating rule.
        {"1.0", JSONValue(1)},
        {"1.", JSONValue(1)},
        {"1e3", JSONValue(1000)},
        {"1E+2", JSONValue(100)},
        {"-0.0", JSONValue(0)},
        {"999999999999999.0", JSONValue(qint64(999999999999999))},
        {"1234567890123456.0", JSONValue(1234567890123456.0)},
        {"1e15", JSONValue(1e15)},
        {"-1e15", JSONValue(-1e15)},
        {"2.5", JSONValue(2.5)},
        {".5", JSONValue(0.5)},
        {"1e-7", JSONValue(1e-7)},
        {"4.9e-324", JSONValue(4.9e-324)},
        {"0e400", JSONValue(0)},
    };
    for (const auto& c : cases) {
        const Result<JSONValue> read = JSONValue::fromData(QByteArray(c.literal));
        ASSERT_TRUE(read.has_value()) << c.literal;
        // Comparing the kind separately shows whether a failure lies in the integer or double
        // choice or in the number itself.
        EXPECT_EQ(read->kind(), c.expected.kind()) << c.literal;
        EXPECT_EQ(*read, c.expected) << c.literal;
    }
    // A 16-digit id keeps the text a row pick matches.
    const Result<JSONValue> row = JSONValue::fromData(R"({"id":1234567890123456})");
    EXPECT_EQ(row->objectValue()->value(QStringLiteral("id")).scalarText(), QStringLiteral("1234567890123456"));
}

// An unknown escape loses its backslash, and a lone surrogate survives as one code unit. The row
// with a zero byte passes its length, 6, because the array would otherwise end at that byte. A
// leading byte-order mark is dropped only from a text without escapes: two marks leave one there,
// while a single mark before an escaped newline is kept.
TEST(JSONReader, KeepsQtsLeniencyInTexts) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {R"("\x")", QStringLiteral("x")},
        {"\"\\\xe9\"", QString(QChar(0xE9))},
        {R"("\ud800")", QString(QChar(0xD800))},
        {R"("\ud83d\ude00")", QString::fromUtf16(u"\U0001F600")},
        {QByteArray("\"a\0b\x01\"", 6), QString::fromUtf16(u"a\0b\u0001", 4)},
        {"\"\xc2\xa0\xc3\x9f\"", QString::fromUtf16(u"\u00a0\u00df")},
        // Qt decodes a text without escapes as UTF-8 that may start with a byte-order mark.
        {"\"\xef\xbb\xbf\xef\xbb\xbf" "a\"", QStringLiteral("\ufeffa")},
        {"\"\xef\xbb\xbf\\n\"", QStringLiteral("\ufeff\n")},
    };
    for (const auto& c : cases) {
        const Result<JSONValue> read = JSONValue::fromData(c.bytes);
        ASSERT_TRUE(read.has_value()) << c.bytes.toHex().toStdString();
        EXPECT_EQ(read->kind(), Case::string);
        EXPECT_EQ(read->scalarText()->size(), c.text.size());
        EXPECT_EQ(*read->scalarText(), c.text) << c.bytes.toHex().toStdString();
    }
    // A repeated key is not an error; the last value wins, here 2.
    EXPECT_EQ(*JSONValue::fromData(R"({"a":1,"a":2})"), JSONValue::object({{QStringLiteral("a"), 2}}));
}

}  // namespace

}  // namespace json_reader_test
