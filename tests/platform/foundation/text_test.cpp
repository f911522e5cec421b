/*
 * Checks text functions that work on characters as readers see them instead of on UTF-16 units:
 * normal forms, canonical equality and hashing, code-point order, folding for search, grapheme
 * counts and prefixes, and a plain ASCII test. Most tests walk a table of texts and expected
 * results. Many also check a law that ties functions together, such as equal texts having equal
 * hashes, or a prefix of the full count being the whole text.
 */
#include "platform/foundation/text.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace text_test {

namespace {

QString u(const char16_t* text) {
    return QString::fromUtf16(text);
}

TEST(Text, NormalFormsComposeAndDecompose) {
    EXPECT_EQ(nfc(u(u"e\u0301")), u(u"\u00E9"));
    EXPECT_EQ(nfd(u(u"\u00E9")), u(u"e\u0301"));
    EXPECT_EQ(nfc(u(u"\u212B")), u(u"\u00C5"));  // ANGSTROM SIGN is a singleton
    EXPECT_EQ(nfc(u(u"\u1112\u1161\u11AB")), u(u"\uD55C"));
    EXPECT_EQ(nfd(u(u"\uD55C")), u(u"\u1112\u1161\u11AB"));
    EXPECT_EQ(nfc(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(Text, NfcOfNormalizedTextSharesItsData) {
    const QString ascii = QStringLiteral("already normal");
    const QString composed = u(u"caf\u00E9");
    // Equal data pointers mean that the QString was shared, not copied: text that is already
    // composed must come back without a new allocation.
    EXPECT_EQ(nfc(ascii).constData(), ascii.constData());
    EXPECT_EQ(nfc(composed).constData(), composed.constData());
}

struct EqualityCase {
    const char16_t* a;
    const char16_t* b;
    bool equal;
};

const EqualityCase equalityCases[] = {
    {u"", u"", true},
    {u"abc", u"abc", true},
    {u"abc", u"abd", false},
    {u"Abc", u"abc", false},
    {u"\u00E9", u"e\u0301", true},
    {u"\u00C5", u"A\u030A", true},
    {u"\u212B", u"\u00C5", true},
    {u"\u1E69", u"s\u0323\u0307", true},    // ṩ: marks in canonical order
    {u"\u1E69", u"s\u0307\u0323", true},    // and reordered
    {u"\u00E9", u"e", false},
    {u"\uFB01", u"fi", false},              // compatibility forms stay apart
    {u"\uD55C", u"\u1112\u1161\u11AB", true},
};

TEST(Text, TextEqualsComparesCanonicalForms) {
    for (const EqualityCase& c : equalityCases) {
        const QString a = u(c.a);
        const QString b = u(c.b);
        SCOPED_TRACE(a + " / " + b);
        EXPECT_EQ(textEquals(a, b), c.equal);
        EXPECT_EQ(textEquals(b, a), c.equal);
        if (c.equal) {
            // Hash containers rely on equal keys having equal hashes, under any seed. Unequal
            // texts aren't compared, since a collision is allowed.
            EXPECT_EQ(textHash(a), textHash(b));
            EXPECT_EQ(textHash(a, 17), textHash(b, 17));
        }
    }
}

struct OrderCase {
    const char16_t* a;
    const char16_t* b;
    int sign;
};

const OrderCase orderCases[] = {
    {u"", u"", 0},
    {u"", u"a", -1},
    {u"a", u"b", -1},
    {u"ab", u"a", 1},
    {u"B", u"a", -1},
    {u"\u00E9", u"e\u0301", 0},
    // é composes to U+00E9, above "f"; its decomposed units would sort below.
    {u"e\u0301", u"f", 1},
    // U+FF61 and U+E000 are below U+1F600 and U+10000, though their UTF-16 units are above.
    {u"\uFF61", u"\U0001F600", -1},
    {u"\uE000", u"\U00010000", -1},
    {u"\uFFFF", u"\U00010000", -1},
    {u"\uD7FF", u"\U00010000", -1},
    {u"\U0001F600", u"\U0001F601", -1},
    {u"a\uFFFD", u"a\U0001F600", -1},
    {u"\U0001F600x", u"\U0001F600", 1},
};

// A comparison promises just the sign of its result, so its size is reduced to -1, 0 or 1 before
// it is checked.
int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(Text, CodePointCompareOrdersByScalarValues) {
    for (const OrderCase& c : orderCases) {
        const QString a = u(c.a);
        const QString b = u(c.b);
        SCOPED_TRACE(a + " / " + b);
        EXPECT_EQ(sign(codePointCompare(a, b)), c.sign);
        // Swapping the arguments must flip the sign; std::sort needs such a consistent order.
        EXPECT_EQ(sign(codePointCompare(b, a)), -c.sign);
        EXPECT_EQ(codePointLess(a, b), c.sign < 0);
    }
}

TEST(Text, CodePointOrderSortsWhereUtf16OrderDiffers) {
    // U+1F600 is stored as D83D DE00. By units it would come before U+E000 and U+FF61, by code
    // point it comes last.
    QStringList texts{u(u"\U0001F600"), u(u"\uFF61"), u(u"z"), u(u"\uE000"), u(u"A")};
    std::sort(texts.begin(), texts.end(), codePointLess);
    EXPECT_EQ(texts, (QStringList{u(u"A"), u(u"z"), u(u"\uE000"), u(u"\uFF61"), u(u"\U0001F600")}));
    // The plain QString order puts the surrogate pair before U+E000.
    EXPECT_LT(u(u"\U0001F600"), u(u"\uE000"));
}

struct FoldCase {
    const char16_t* text;
    const char16_t* folded;
};

// "  Café  " loses its outer blanks, then its accent and its capital, and ends as "cafe". Case
// folding is one to one: the capital sharp s becomes the small one, not "ss", and both sigmas
// become the same letter. Space is cut at the ends only, so U+00A0 between words stays.
const FoldCase foldCases[] = {
    {u"", u""},
    {u"   ", u""},
    {u"  Caf\u00E9  ", u"cafe"},
    {u"Cafe\u0301", u"cafe"},
    {u"\u00C9COLE", u"ecole"},
    {u"\tZ\u00FCrich\n", u"zurich"},
    {u"\u00C5ngstr\u00F6m", u"angstrom"},
    {u"\u212Bngstr\u00F6m", u"angstrom"},
    {u"Stra\u00DFe", u"stra\u00DFe"},
    {u"STRASSE", u"strasse"},
    {u"\u1E9E", u"\u00DF"},
    {u"\u0130stanbul", u"istanbul"},
    {u"\u0386\u03A3\u039F\u03A3", u"\u03B1\u03C3\u03BF\u03C3"},
    {u"\u00C7a\u0327", u"ca"},
    {u"a\U0001D167b", u"ab"},                   // a non-spacing mark outside the BMP
    {u"\uD55C\uAD6D", u"\uD55C\uAD6D"},         // Hangul stays composed
    {u"\u0915\u093F", u"\u0915\u093F"},         // a spacing vowel sign stays
    {u"1\uFE0F\u20E3", u"1\u20E3"},             // variation selector dropped, keycap kept
    {u"\U0001F44D\U0001F3FD", u"\U0001F44D\U0001F3FD"},
    {u"Line\u00A0One\u2028", u"line\u00A0one"},
    {u"\uFF34rip", u"trip"},                    // full-width Latin
    {u" TR\u00CDP ", u"trip"},
    {u"\uFF34\uFF32\uFF29\uFF30\u3000", u"trip"},  // the ideographic space is wide too
    {u"\uFF76\uFF9E", u"\u30AB"},              // half-width katakana, its voiced mark dropped
    {u"\uFFE1", u"\u00A3"},                    // full-width pound sign
    {u"\uFB01", u"\uFB01"},                    // a ligature is no width form: kept
};

TEST(Text, FoldTextDropsMarksFoldsCaseAndTrims) {
    for (const FoldCase& c : foldCases) {
        const QString text = u(c.text);
        SCOPED_TRACE(text);
        const QString folded = foldText(text);
        EXPECT_EQ(folded, u(c.folded));
        // Folding twice must change nothing, so folded text can be compared with text that was
        // folded again.
        EXPECT_EQ(foldText(folded), folded);
    }
}

struct GraphemeCase {
    const char16_t* text;
    qsizetype count;
};

// Joined emoji, a letter with its marks and CR LF each count as one. Regional indicators pair up
// from the left: four make two flags, and three make one flag and a single leftover, also 2.
const GraphemeCase graphemeCases[] = {
    {u"", 0},
    {u"abc", 3},
    {u"e\u0301", 1},
    {u"a\u0308\u0301b", 2},
    {u"\r\n", 1},
    {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1},
    {u"\U0001F3F3\uFE0F\u200D\U0001F308", 1},
    {u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 2},
    {u"\U0001F1E9\U0001F1EA\U0001F1EB", 2},
    {u"\U0001F44D\U0001F3FD", 1},
    {u"1\uFE0F\u20E3", 1},
    {u"\u1112\u1161\u11AB", 1},
    {u"a\U0001F468\u200D\U0001F469\u200D\U0001F467b", 3},
};

TEST(Text, GraphemeCountCountsUserPerceivedCharacters) {
    for (const GraphemeCase& c : graphemeCases) {
        const QString text = u(c.text);
        SCOPED_TRACE(text);
        EXPECT_EQ(graphemeCount(text), c.count);
        // Count and prefix must agree on the boundaries: asking for exactly the counted number, or
        // one more, returns the whole text.
        EXPECT_EQ(graphemePrefix(text, c.count), text);
        EXPECT_EQ(graphemePrefix(text, c.count + 1), text);
    }
}

struct PrefixCase {
    const char16_t* text;
    qsizetype count;
    const char16_t* prefix;
};

// Zero and negative counts give an empty text, and a count past the end gives all of it. For a
// prefix of 2, "he" keeps its accent and comes out as three units.
const PrefixCase prefixCases[] = {
    {u"abc", 0, u""},
    {u"abc", -1, u""},
    {u"abc", 2, u"ab"},
    {u"abc", 9, u"abc"},
    {u"", 3, u""},
    {u"he\u0301llo", 2, u"he\u0301"},
    {u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", 1, u"\U0001F1E9\U0001F1EA"},
    {u"a\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466b", 2,
     u"a\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"},
    {u"\r\nx", 1, u"\r\n"},
};

TEST(Text, GraphemePrefixNeverSplitsACluster) {
    for (const PrefixCase& c : prefixCases) {
        const QString text = u(c.text);
        SCOPED_TRACE(text);
        EXPECT_EQ(graphemePrefix(text, c.count), u(c.prefix));
    }
}

struct AlphanumericCase {
    const char16_t* text;
    bool expected;
};

// An empty text passes because it has no character that breaks the rule. The last six rows lie
// directly beside the ranges, "/" before "0" and ":" after "9" for instance, and catch a bound
// that is off by one.
const AlphanumericCase alphanumericCases[] = {
    {u"", true},
    {u"abcXYZ0189", true},
    {u"a b", false},
    {u"a_b", false},
    {u"a-b", false},
    {u"caf\u00E9", false},
    {u"\uFF41", false},    // full-width a
    {u"\u0663", false},    // Arabic-Indic three
    {u"abc\n", false},
    // neighbours of the ASCII ranges
    {u"/", false},
    {u":", false},
    {u"@", false},
    {u"[", false},
    {u"`", false},
    {u"{", false},
};

TEST(Text, IsAsciiAlphanumericTakesOnlyAsciiLettersAndDigits) {
    for (const AlphanumericCase& c : alphanumericCases) {
        const QString text = u(c.text);
        SCOPED_TRACE(text);
        EXPECT_EQ(isAsciiAlphanumeric(text), c.expected);
    }
}

}  // namespace

}  // namespace text_test
