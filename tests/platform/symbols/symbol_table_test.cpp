// Names outside the table fall back to shorter names; weights map onto the icon set's styles.
#include "platform/symbols/symbol_table.h"

#include <gtest/gtest.h>

namespace symbol_table_test {

using namespace symbols;

TEST(SymbolTable, FallsBackByDroppingPartsFromTheEnd) {
    struct Case {
        const char* name;
        const char* resolved;  // empty: nothing found
    };
    const Case cases[] = {
        {"heart.fill", "heart.fill"},
        {"cloud.sun.xyz.fill", "cloud.sun.fill"},  // ".fill" kept while shortening
        {"cloud.xyz.xyz.fill", "cloud.fill"},
        {"wind.fill", "wind"},  // no fill form: the name without ".fill"
        {"heart.xyz", "heart"},
        {"heart.xyz.abc", "heart"},
        {"no.such.symbol", ""},
        {"", ""},
        {"2", ""},
        {".fill", ""},
    };
    for (const Case& c : cases) {
        const auto symbol = resolve(QString::fromUtf8(c.name));
        // An empty expected name means that resolve must return nothing at all, not a symbol with
        // an empty name.
        if (*c.resolved == 0)
            EXPECT_FALSE(symbol) << c.name;
        else
            EXPECT_EQ(symbol ? symbol->name : QString(), QString::fromUtf8(c.resolved)) << c.name;
    }
}

// Unlike resolve, this lookup takes no shorter name: "heart.xyz" resolves to "heart", yet has
// answers false for it.
TEST(SymbolTable, HasAnswersForTheTablesOwnNamesOnly) {
    EXPECT_TRUE(has(u"heart"));
    EXPECT_TRUE(has(u"cloud.sun.fill"));
    EXPECT_FALSE(has(u"cloud.sun.xyz.fill"));
    EXPECT_FALSE(has(u"heart.xyz"));
    EXPECT_FALSE(has(u""));
}

TEST(SymbolTable, WeightsMapOntoStyles) {
    // Matching is case-sensitive and anything unknown becomes bold. "ultralight" shows it best:
    // with a small l it misses the thin style that "ultraLight" gets.
    const std::pair<const char16_t*, Style> cases[] = {
        {u"ultraLight", Style::thin}, {u"thin", Style::thin},         {u"light", Style::light},
        {u"regular", Style::regular}, {u"medium", Style::regular},    {u"semibold", Style::bold},
        {u"bold", Style::bold},       {u"heavy", Style::bold},        {u"black", Style::bold},
        {u"Bold", Style::bold},       {u"", Style::bold},             {u"ultralight", Style::bold},
    };
    for (const auto& [weight, style] : cases)
        EXPECT_EQ(styleForWeight(weight), style) << QString::fromUtf16(weight);
}

TEST(SymbolTable, FillNamesDrawTheFillFormWithAnOutlineFirstLayer) {
    const auto fill = resolve(u"heart.fill");
    ASSERT_TRUE(fill);
    // The fill form has a single drawing, so the thin style asked for here makes no difference to
    // layer 0.
    EXPECT_EQ(layerPath(*fill, Style::thin, 0), ":/symbols/fill/heart.svg");
    // Layer 1 of a fill name is the regular outline even when bold is asked for.
    EXPECT_EQ(layerPath(*fill, Style::bold, 1), ":/symbols/regular/heart.svg");
    EXPECT_EQ(layerPath(*fill, Style::bold, 2), ":/symbols/back/heart.svg");
    // There is no third drawing. The empty path stands for a layer with nothing in it.
    EXPECT_EQ(layerPath(*fill, Style::bold, 3), "");
    const auto outline = resolve(u"heart");
    // The optional is dereferenced on the next lines, so the test must stop here if nothing was
    // found.
    ASSERT_TRUE(outline);
    EXPECT_EQ(layerPath(*outline, Style::thin, 0), ":/symbols/thin/heart.svg");
    // Without ".fill" in the name, layer 1 keeps the style asked for, here light, where a fill
    // name would switch to regular.
    EXPECT_EQ(layerPath(*outline, Style::light, 1), ":/symbols/light/heart.svg");
}

}  // namespace symbol_table_test
