// The library screen's rules: search by case folding without trimming, columns by width, key
// moves without wrapping, the header count, the delete texts and the size names.
#include "widget/app/library/library_rules.h"

#include <gtest/gtest.h>

namespace library_rules_test {

// The name doubles as the id, so two pages in one list need different names to stay distinct.
LibraryWidget page(const QString& name) {
    return LibraryWidget{LibraryWidget::Page{WidgetPage{name, name, {}, {}}, std::nullopt}};
}

LibraryWidget chat(const QString& title) {
    Chat made;
    made.id = title;
    made.title = title;
    return LibraryWidget{made};
}

// Keeps the list order, so one comparison covers both which widgets are shown and how they are
// ordered.
QStringList titles(const QList<LibraryWidget>& widgets) {
    QStringList all;
    for (const LibraryWidget& widget : widgets) all.append(library::title(widget));
    return all;
}

TEST(LibraryRulesTest, SearchFoldsCaseOnlyAndKeepsOrderAndSpaces) {
    // A lone space finds the two titles that contain one, and "o" finds Morning Run and Clock in
    // their list order with New widget skipped between them.
    const QList<LibraryWidget> all{page(QStringLiteral("Morning Run")), chat(QStringLiteral("New widget")),
                                   page(QStringLiteral("ÉTÉ")), page(QStringLiteral("Café")),
                                   page(QStringLiteral("Clock"))};
    const struct {
        QString search;
        QStringList shown;
    } cases[] = {
        {QString(), titles(all)},
        {QStringLiteral(" "), {QStringLiteral("Morning Run"), QStringLiteral("New widget")}},
        {QStringLiteral("new WIDGET"), {QStringLiteral("New widget")}},
        {QStringLiteral("été"), {QStringLiteral("ÉTÉ")}},
        {QStringLiteral("cafe"), {}},  // marks are not dropped
        {QStringLiteral(" clock"), {}},  // never trimmed
        {QStringLiteral("o"), {QStringLiteral("Morning Run"), QStringLiteral("Clock")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(library::shownWidgets(all, c.search)), c.shown) << c.search.toStdString();
}

TEST(LibraryRulesTest, ColumnsFollowTheWidth) {
    // The steps at 522, 794 and 1066 lie 272 apart, which fits columns of at least 250 with gaps
    // of 22: (794 + 22) / 272 is 3, while (793 + 22) / 272 stays just under it. Widths 0 and 249
    // give less than one column and are held at 1.
    const struct {
        double width;
        int columns;
    } cases[] = {{0, 1}, {249, 1}, {521, 1}, {522, 2}, {793, 2}, {794, 3}, {1066, 4}};
    for (const auto& c : cases) EXPECT_EQ(library::columns(c.width), c.columns) << c.width;
}

TEST(LibraryRulesTest, MovesClampWithoutWrapping) {
    using library::Move;
    // With three columns the five entries stand as 0 1 2 / 3 4. Down adds 3 and up takes 3 away,
    // then the result is held between 0 and 4: 3 would go down to 6 and lands on 4, 1 would go up
    // to -2 and lands on 0.
    const struct {
        std::optional<qsizetype> selected;
        qsizetype count;
        Move move;
        std::optional<qsizetype> landed;
    } cases[] = {
        {std::nullopt, 0, Move::right, std::nullopt},
        {std::nullopt, 5, Move::down, 0},
        {7, 5, Move::left, 0},  // a selection that is not shown
        {0, 5, Move::left, 0},
        {0, 5, Move::right, 1},
        {1, 5, Move::up, 0},
        {1, 5, Move::down, 4},
        {3, 5, Move::down, 4},
        {4, 5, Move::right, 4},
        {4, 5, Move::up, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(library::moved(c.selected, c.count, c.move, 3), c.landed)
            << c.selected.value_or(-1) << " " << int(c.move);
}

TEST(LibraryRulesTest, HeaderAndDeleteTexts) {
    EXPECT_EQ(library::countText(0), QString());
    EXPECT_EQ(library::countText(1), QStringLiteral("1 widget"));
    EXPECT_EQ(library::countText(12), QStringLiteral("12 widgets"));
    EXPECT_EQ(library::deleteTitle(QStringLiteral("Run")), QStringLiteral("Delete \u201CRun\u201D?"));
    EXPECT_EQ(library::deleteMessage(0), QStringLiteral("This can't be undone."));
    // The count picks the verb as well as the noun, and a count of zero falls back to the plain
    // warning.
    EXPECT_EQ(library::deleteMessage(1), QStringLiteral("1 desktop widget shows it; they'll ask you to pick another."));
    EXPECT_EQ(library::deleteMessage(2), QStringLiteral("2 desktop widgets show it; they'll ask you to pick another."));
    EXPECT_EQ(library::sizeName(HTMLWidgetSize::small), QStringLiteral("Small"));
    EXPECT_EQ(library::sizeName(HTMLWidgetSize::extraLarge), QStringLiteral("Extra Large"));
    EXPECT_EQ(library::sizeName(HTMLWidgetSize::extraLargePortrait), QStringLiteral("Extra Large"));
}

}  // namespace library_rules_test
