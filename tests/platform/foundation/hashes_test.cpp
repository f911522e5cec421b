/*
 * Pins hash outputs to fixed literals: SHA-256 in hex, its 16-digit short form, 64-bit FNV-1a,
 * base-36 numerals and JSON keys. The byte inputs are settled first; the text and JSON tests then
 * lead back to them, since a text is hashed as UTF-8 and a JSON value as its compact text. A
 * change in encoding, hashing or number form therefore shows up as a changed literal.
 */
#include "platform/foundation/hashes.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <limits>

namespace hashes_test {

namespace {

struct Sha256Case {
    QByteArray bytes;
    const char* hex;
};

TEST(Hashes, Sha256KnownVectors) {
    const Sha256Case cases[] = {
        {QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {QByteArray("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {QByteArray("\xC3\xA9"), "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
    };
    for (const Sha256Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(sha256Hex(c.bytes), QString::fromLatin1(c.hex));
        // The short form is the first 16 of the 64 hex digits, so it carries 64 bits of the
        // digest.
        EXPECT_EQ(shortHash(c.bytes), QString::fromLatin1(c.hex).left(16));
    }
}

TEST(Hashes, TextsHashTheirUtf8) {
    // The single UTF-16 unit U+00E9 becomes the two bytes C3 A9. A Latin-1 conversion would hash
    // the one byte E9 and miss these results.
    const QString text = QString::fromUtf16(u"\u00E9");
    EXPECT_EQ(sha256Hex(text), sha256Hex(QByteArray("\xC3\xA9")));
    EXPECT_EQ(shortHash(text), QStringLiteral("4a99557e4033c353"));
    EXPECT_EQ(fnv1aBase36(text), fnv1aBase36(QByteArray("\xC3\xA9")));
    EXPECT_EQ(fnv1aBase36(text), QStringLiteral("5w103ard8t1d"));
}

struct FnvCase {
    QByteArray bytes;
    quint64 hash;
};

TEST(Hashes, Fnv1a64KnownVectors) {
    const FnvCase cases[] = {
        {QByteArray(), 0xcbf29ce484222325ull},
        {QByteArray("a"), 0xaf63dc4c8601ec8cull},
        {QByteArray("foobar"), 0x85944171f73967e8ull},
        {QByteArray("\xC3\xA9"), 0x0ac21707b7181e01ull},   // bytes above 0x7F are unsigned
    };
    for (const FnvCase& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(fnv1a64(c.bytes), c.hash);
    }
}

struct Base36Case {
    quint64 value;
    const char* text;
};

TEST(Hashes, Base36) {
    // The values sit where the digit count changes: 1295 is 35 * 36 + 35, "zz", and 1296 is 36 *
    // 36, "100". The largest 64-bit value takes 13 digits.
    const Base36Case cases[] = {
        {0, "0"},
        {1, "1"},
        {35, "z"},
        {36, "10"},
        {1295, "zz"},
        {1296, "100"},
        {0xcbf29ce484222325ull, "33niihzj4ux45"},
        {std::numeric_limits<quint64>::max(), "3w5e11264sgsf"},
    };
    for (const Base36Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base36(c.value), QString::fromLatin1(c.text));
    }
    // With no bytes to mix in, FNV-1a returns its starting value, the 0xcbf29ce484222325 of the
    // table above.
    EXPECT_EQ(fnv1aBase36(QByteArray()), QStringLiteral("33niihzj4ux45"));
}

TEST(Hashes, StableJSONKeyHashesCompactSortedJSON) {
    QJsonObject object;
    object.insert(QStringLiteral("b"), 1);
    object.insert(QStringLiteral("a"), QStringLiteral("x/y"));
    // {"a":"x/y","b":1}: sorted keys, no blanks, "/" as it is.
    EXPECT_EQ(stableJSONKey(object), QStringLiteral("14hxujakhvyjp"));
    EXPECT_EQ(stableJSONKey(object), fnv1aBase36(QByteArray(R"({"a":"x/y","b":1})")));

    const QJsonArray list{1, QStringLiteral("two"), QJsonValue::Null};
    EXPECT_EQ(stableJSONKey(list), fnv1aBase36(QByteArray(R"([1,"two",null])")));
    EXPECT_EQ(stableJSONKey(QJsonValue(QStringLiteral("a/b"))), fnv1aBase36(QByteArray(R"("a/b")")));
}

TEST(Hashes, StableJSONKeyOfUnwritableValueHashesNoBytes) {
    // NaN and infinity have no JSON form, so no bytes reach the hash. Both values here end up with
    // the same key, that of empty input.
    const QJsonArray withNaN{1, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(stableJSONKey(withNaN), fnv1aBase36(QByteArray()));
    EXPECT_EQ(stableJSONKey(QJsonValue(std::numeric_limits<double>::infinity())),
              QStringLiteral("33niihzj4ux45"));
}

}  // namespace

}  // namespace hashes_test
