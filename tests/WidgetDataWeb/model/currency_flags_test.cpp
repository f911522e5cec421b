/*
 * Checks the static CurrencyFlags functions through tables of inputs. A three-letter code becomes
 * a pair of regional indicator characters or nothing, text is shifted to indicators character by
 * character, and a locale tag gives its currency code.
 */
#include "WidgetDataWeb/model/currency_flags.h"

#include <gtest/gtest.h>

namespace currency_flags_test {

namespace {

using namespace web;

// ANG and XCG both give C and W, so a flag is not always the first two letters. CMD gives none
// although CM is a region, and wrong lengths, digits and accented letters give none as well.
TEST(CurrencyFlags, Flag) {
    const struct {
        const char16_t* code;
        const char16_t* flag;  // nullptr for none
    } cases[] = {
        {u"EUR", u"\U0001F1EA\U0001F1FA"}, {u"eur", u"\U0001F1EA\U0001F1FA"}, {u"usd", u"\U0001F1FA\U0001F1F8"},
        {u"CNH", u"\U0001F1E8\U0001F1F3"}, {u"ANG", u"\U0001F1E8\U0001F1FC"}, {u"XCG", u"\U0001F1E8\U0001F1FC"},
        {u"XAU", nullptr},  {u"XDR", nullptr},  {u"CMD", nullptr},  {u"XYZ", nullptr},  {u"xaf", nullptr},
        {u"US", nullptr},   {u"USDT", nullptr}, {u"U1D", nullptr},  {u"\u00c9UR", nullptr}, {u"", nullptr},
    };
    for (const auto& c : cases) {
        const auto flag = CurrencyFlags::flag(QString::fromUtf16(c.code));
        if (c.flag)
            EXPECT_EQ(flag, QString::fromUtf16(c.flag)) << QString::fromUtf16(c.code).toStdString();
        else
            EXPECT_EQ(flag, std::nullopt) << QString::fromUtf16(c.code).toStdString();
    }
}

// A is 65, and 65 + 127397 = 0x1F1E6.
TEST(CurrencyFlags, RegionalIndicators) {
    EXPECT_EQ(CurrencyFlags::regionalIndicators(QStringLiteral("A")), QList<char32_t>{0x1F1E6});
    // U+10FFFF - 127397 is the last scalar that moves within range.
    EXPECT_EQ(CurrencyFlags::regionalIndicators(QString::fromUcs4(U"\U000EFFFF\U000F0E5A\U000F0E5B")),
              (QList<char32_t>{0x10F1A4, 0x10FFFF}));
}

TEST(CurrencyFlags, LocalCurrencyCode) {
    const struct {
        const char* tag;
        const char* code;
    } cases[] = {{"en-US", "USD"}, {"de-DE", "EUR"}, {"ja-JP", "JPY"}, {"en-GB", "GBP"}, {"C", "USD"}};
    for (const auto& c : cases) EXPECT_EQ(CurrencyFlags::localCurrencyCode(QString::fromUtf8(c.tag)), QString::fromUtf8(c.code)) << c.tag;
}

}  // namespace

}  // namespace currency_flags_test
