// The catalog's categories and its search.
#include "platform/symbols/visual_symbols.h"

#include <QSet>

#include <gtest/gtest.h>

namespace visual_symbols_test {

TEST(VisualSymbols, CategoriesAndAll) {
    const auto& categories = VisualSymbols::categories();
    const std::tuple<const char*, const char*, qsizetype> expected[] = {
        {"Health & Fitness", "heart.fill", 50},   {"Weather", "cloud.sun.fill", 34},
        {"Time & Calendar", "calendar", 25},      {"Devices & Battery", "battery.100percent", 36},
        {"Communication", "message.fill", 23},    {"Arrows", "arrow.right", 26},
        {"Shapes", "square.on.circle", 27},       {"Objects", "bag.fill", 46},
        {"Nature", "leaf.fill", 20},              {"Transport", "car.fill", 18},
    };
    // The loop below reads expected[i], which has ten rows, so a longer catalog must stop the test
    // before it reads past the end.
    ASSERT_EQ(categories.size(), 10);
    qsizetype entries = 0;
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const auto& [title, symbol, count] = expected[i];
        EXPECT_EQ(categories[i].title, QString::fromUtf8(title));
        EXPECT_EQ(categories[i].symbol, QString::fromUtf8(symbol));
        EXPECT_EQ(categories[i].names.size(), count) << title;
        entries += categories[i].names.size();
    }
    // The categories hold 305 entries but the full list has 304 names: one entry repeats a name,
    // and the full list keeps that name once.
    EXPECT_EQ(entries, 305);

    const QStringList& all = VisualSymbols::all();
    EXPECT_EQ(all.size(), 304);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 304);
    EXPECT_EQ(all.first(), "heart");
    EXPECT_EQ(all.last(), "signpost.right.fill");
    // Index 107 shows that the full list is the categories laid end to end in catalog order.
    EXPECT_EQ(all.indexOf("gift.fill"), 50 + 34 + 23);  // its place in "Time & Calendar"
    // The same address on a second call means that one lasting list is handed out, not a fresh
    // copy.
    EXPECT_EQ(&VisualSymbols::all(), &all);
}

TEST(VisualSymbols, Search) {
    const QStringList& all = VisualSymbols::all();
    const QStringList weather = VisualSymbols::categories()[1].names;
    // "time" matches the title "Time & Calendar", which brings in that whole category, and also
    // the name "timer", which comes ahead of it in the results.
    const QStringList time = QStringList{"timer"} + VisualSymbols::categories()[2].names;
    const QStringList heartFill = {"heart.fill", "heart.circle.fill", "heart.text.square.fill", "bolt.heart.fill",
                                   "suit.heart.fill"};
    // A query is split at spaces and dots, and each word must match the name or its category's
    // title, in whatever order and letter case. "Calendar Gift" finds "gift.fill" through title
    // and name, while "Objects gift" finds nothing. A query with no words left returns the full
    // list.
    const std::pair<const char*, QStringList> cases[] = {
        {"", all},
        {" . .. ", all},
        {"Weather", weather},
        {"heart", QStringList{"heart"} + heartFill},
        {"heart fill", heartFill},
        {"fill.heart", heartFill},
        {"gift", {"gift.fill"}},
        {"Calendar Gift", {"gift.fill"}},
        {"Objects gift", {}},
        {"time", time},
        {"no such words", {}},
        {"heart\tfill", {}},  // a tab stays inside the word
        {"ARROW.UP.CIRCLE", {"arrow.up.circle.fill"}},
    };
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(VisualSymbols::search(QString::fromUtf8(query)), expected) << query;
    }
}

}  // namespace visual_symbols_test
