#include "platform/foundation/locale_text.h"

#include <gtest/gtest.h>

namespace locale_text_test {

TEST(LocaleText, TagsCarryTheRegion) {
    EXPECT_EQ(localeTag(QLocale::c()), QStringLiteral("en-US"));
    EXPECT_EQ(localeTag(QLocale(QLocale::German)), QStringLiteral("de-DE"));
    EXPECT_EQ(localeTag(QLocale(QLocale::French, QLocale::Canada)), QStringLiteral("fr-CA"));
}

TEST(LocaleText, NumbersInTheLocalesDefaultFormat) {
    struct Case {
        double value;
        const char* tag;
        const char* expected;
    } cases[] = {
        {8, "en-US", "8"},
        {0.5, "en-US", "0.5"},
        {1234.5, "en-US", "1,234.5"},
        {1234.5, "de-DE", "1.234,5"},
        {0.0000005, "en-US", "0"},        // six fraction digits, half to even
        {0.0000015, "en-US", "0.000002"},
        {-2.25, "en-US", "-2.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localizedNumberText(c.value, QString::fromLatin1(c.tag)), QString::fromUtf8(c.expected))
            << c.value << " " << c.tag;
}

}  // namespace locale_text_test
