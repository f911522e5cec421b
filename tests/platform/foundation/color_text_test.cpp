/*
 * Checks the conversions between hex text, RGBAColor and QColor with tables of inputs and expected
 * results. Reading is lenient and falls back to opaque white; writing is strict about its form, in
 * upper case with alpha last and only when it is needed. The tables meet in the round trips, where
 * a text is read and written back in its normal form.
 */
#include "platform/foundation/color_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace color_text_test {

namespace {

// Channels as whole numbers from 0 to 255, so that the tables can show the same hex digits as the
// text.
struct Bytes {
    int red;
    int green;
    int blue;
    int alpha;
};

RGBAColor fromBytes(Bytes b) {
    // Dividing by 255.0 keeps the fraction; whole-number division would turn every channel below
    // 255 into 0.
    return RGBAColor{b.red / 255.0, b.green / 255.0, b.blue / 255.0, b.alpha / 255.0};
}

// Also the answer for unreadable text, so a case expecting it may mean either a real white or a
// failed read.
constexpr Bytes white{255, 255, 255, 255};

struct ReadCase {
    // UTF-16 text lets the table hold combining marks, full-width digits and characters outside
    // the basic plane.
    const char16_t* text;
    Bytes expected;
};

// The length, without "#" but with a sign, picks the form. "#1234567" has seven characters, so its
// low six digits count: 23 45 67. "+1234567" has eight, so the number 01234567 is split into four
// channels with alpha 67. A negative number is unreadable, but "-0" is zero and gives black.
const ReadCase readCases[] = {
    // short form, case, optional "#"
    {u"#FFF", white},
    {u"fff", white},
    {u"#ffffff", white},
    {u"#0F8", {0x00, 0xFF, 0x88, 255}},
    {u"#000", {0, 0, 0, 255}},
    {u"#a1B2c3", {0xA1, 0xB2, 0xC3, 255}},
    {u"ff8a3d", {0xFF, 0x8A, 0x3D, 255}},
    // eight digits: alpha last; the tail after eight characters is ignored
    {u"#12345678", {0x12, 0x34, 0x56, 0x78}},
    {u"#FF000080xyz", {0xFF, 0x00, 0x00, 128}},
    {u"#FF000080\u00E9", {0xFF, 0x00, 0x00, 128}},
    {u"#FFFFFFFFF", white},
    {u"#00000000", {0, 0, 0, 0}},
    // other lengths read as a right-aligned number, alpha 1
    {u"#ABCD", {0x00, 0xAB, 0xCD, 255}},
    {u"#1234567", {0x23, 0x45, 0x67, 255}},
    {u"FF", {0x00, 0x00, 0xFF, 255}},
    {u"7", {0x00, 0x00, 0x07, 255}},
    {u"#12345", {0x01, 0x23, 0x45, 255}},
    // signs
    {u"+00FF00", {0x00, 0xFF, 0x00, 255}},
    {u"+1234567", {0x01, 0x23, 0x45, 0x67}},
    {u"-000000", {0, 0, 0, 255}},
    {u"-0", {0, 0, 0, 255}},
    {u"-000001", white},
    {u"+", white},
    {u"-", white},
    {u"++FFFFFF", white},
    {u"+-000000", white},
    {u"#-00", white},
    // unreadable texts give opaque white
    {u"", white},
    {u"#", white},
    {u" #FFF", white},
    {u"##FFF", white},
    {u"##000", white},
    {u"0xFFFFFF", white},
    {u"0x000000", white},
    {u"#GGGGGG", white},
    {u"#GGGGGGGG", white},
    {u"#000000 ", white},
    {u"#00 000", white},
    {u"#\uFF10\uFF10\uFF10", white},              // full-width digits
    {u"#00\u0301", white},
    {u"#000000\u0301", white},
    {u"#00000000\u0301", white},                  // the mark joins the eighth digit
    {u"#0000000\U0001F600", white},
};

TEST(ColorText, ColorFromHexReadsLeniently) {
    for (const ReadCase& c : readCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(colorFromHex(text), fromBytes(c.expected));
    }
}

struct WriteCase {
    RGBAColor color;
    const char* text;
};

// Not-a-number and the infinities stand in both tables below, since arithmetic on colours can
// produce them.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Alpha is left out from 0.999 upwards, judged before rounding. 0.9989 times 255 is 254.72, which
// rounds to FF but is still written. Not-a-number gives 00 in a colour channel, yet as alpha it
// counts as opaque.
const WriteCase writeCases[] = {
    {{1, 1, 1, 1}, "#FFFFFF"},
    {{0, 0, 0, 0}, "#00000000"},
    {{1, 0.5, 0, 1}, "#FF8000"},            // 127.5 rounds half away
    {{1.5, -0.2, 2, 1}, "#FF00FF"},         // above 1 writes FF, below 0 writes 00
    {{0.001, 0.002, 0.998, 1}, "#0001FE"},
    {{0, 0, 0, 0.999}, "#000000"},
    {{0, 0, 0, 0.9989}, "#000000FF"},       // below 0.999, yet its byte rounds to FF
    {{0, 0, 0, 254 / 255.0}, "#000000FE"},
    {{0, 0, 0, 0.5}, "#00000080"},
    {{0, 0, 0, -1}, "#00000000"},
    {{0, 0, 0, 3}, "#000000"},
    {{nan, inf, -inf, 1}, "#00FF00"},
    {{0.2, 0.4, 0.6, nan}, "#336699"},
};

TEST(ColorText, HexFromColorWritesUpperCaseWithAlphaLast) {
    for (const WriteCase& c : writeCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexFromColor(c.color), QString::fromLatin1(c.text));
    }
}

struct ComponentCase {
    double component;
    int byte;
};

// The byte is the component times 255, rounded and held within 0 to 255: 0.5 gives 127.5 and so
// 128, 0.49 / 255 gives 0. The tiny addition to 0.5 / 255 keeps that case clearly above the half.
const ComponentCase componentCases[] = {
    {-1, 0}, {-0.0, 0}, {0, 0}, {0.5 / 255 + 1e-12, 1}, {0.49 / 255, 0}, {0.5, 128},
    {1, 255}, {2, 255}, {nan, 0}, {inf, 255}, {-inf, 0}, {138 / 255.0, 138},
};

TEST(ColorText, ColorComponentByte) {
    for (const ComponentCase& c : componentCases) {
        SCOPED_TRACE(c.component);
        EXPECT_EQ(colorComponentByte(c.component), c.byte);
    }
}

struct RoundTripCase {
    const char* read;
    const char* written;
};

// The text comes back normalised, not as typed: short forms are widened, digits are in upper case,
// and an alpha of FF disappears while FE stays, as 254 / 255 is about 0.996.
const RoundTripCase roundTripCases[] = {
    {"#ff8a3d", "#FF8A3D"},
    {"#0F8", "#00FF88"},
    {"#112233FF", "#112233"},
    {"#112233FE", "#112233FE"},
    {"#11223300", "#11223300"},
    {"#ABCD", "#00ABCD"},
    {"nonsense", "#FFFFFF"},
};

TEST(ColorText, WritingBackWhatWasRead) {
    for (const RoundTripCase& c : roundTripCases) {
        SCOPED_TRACE(c.read);
        EXPECT_EQ(hexFromColor(colorFromHex(QString::fromLatin1(c.read))), QString::fromLatin1(c.written));
    }
}

TEST(ColorText, QColorConversions) {
    // An invalid QColor becomes transparent black; Qt's own channel values for it would give an
    // opaque one.
    EXPECT_EQ(hexFromColor(QColor()), QStringLiteral("#00000000"));
    EXPECT_EQ(RGBAColor::fromQColor(QColor()), (RGBAColor{0, 0, 0, 0}));
    EXPECT_EQ(hexFromColor(QColor(255, 138, 61)), QStringLiteral("#FF8A3D"));
    EXPECT_EQ(hexFromColor(QColor(0x12, 0x34, 0x56, 0x78)), QStringLiteral("#12345678"));
    EXPECT_EQ(hexFromColor(QColor(Qt::transparent)), QStringLiteral("#00000000"));
    // Colours held as HSV or CMYK must be turned into RGB first. Both of these are pure red.
    EXPECT_EQ(hexFromColor(QColor::fromHsv(0, 255, 255)), QStringLiteral("#FF0000"));
    EXPECT_EQ(hexFromColor(QColor::fromCmyk(0, 255, 255, 0)), QStringLiteral("#FF0000"));
    // 0.25 times 255 is 63.75, which rounds to 64, or 40 in hex.
    EXPECT_EQ(hexFromColor(QColor::fromRgbF(0.5f, 0.25f, 1.0f)), QStringLiteral("#8040FF"));
}

TEST(ColorText, RGBAColorRoundTripsThroughQColor) {
    // Four different channel values, so that a swapped pair or an alpha in the wrong place would
    // show.
    const RGBAColor read = colorFromHex(u"#12345678");
    const QColor color = read.toQColor();
    EXPECT_TRUE(color.isValid());
    EXPECT_EQ(color.red(), 0x12);
    EXPECT_EQ(color.green(), 0x34);
    EXPECT_EQ(color.blue(), 0x56);
    EXPECT_EQ(color.alpha(), 0x78);
    // QColor keeps channels as whole numbers, so the way back must land on the same fractions that
    // reading the text gave.
    EXPECT_EQ(RGBAColor::fromQColor(color), read);
    EXPECT_EQ(RGBAColor::fromQColor(QColor(255, 138, 61)), colorFromHex(u"FF8A3D"));
}

}  // namespace

}  // namespace color_text_test
