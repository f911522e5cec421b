// The flow layout: rows at the equality edge, children wider than the row, top alignment, and
// the sizes it reports, as numbers and as real widgets.
#include "widget/traykit/layouts/flow_layout.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <type_traits>

namespace flow_layout_test {

using namespace traykit;

// Drives the flow layout at two levels. The number tests pass child sizes, a gap and a width to
// flowRows and flowSize and compare whole results, so a wrong break, height or offset shows up
// without any widget. The widget tests then put Chips, whose sizeHint is fixed, into a
// MacFlowLayout and read their geometry back after setGeometry, and heightForWidth must agree with
// the same row arithmetic. The assertion here pins both layout names to one type, so what is
// checked for MacFlowLayout holds for VisualFlowLayout too.
static_assert(std::is_same_v<VisualFlowLayout, MacFlowLayout>);

// A child with a fixed ideal size.
class Chip final : public QWidget {
public:
    explicit Chip(QSize ideal, QWidget* parent = nullptr) : QWidget(parent), ideal_(ideal) {}
    QSize sizeHint() const override { return ideal_; }

private:
    QSize ideal_;
};

// An expected FlowRow lists, in order, the child indices, the row's width, its height and its top.
// For example {{2}, 60, 20, 28} is child 2 alone, 60 wide and 20 high, starting at 20 + 8.
struct RowsCase {
    const char* name;
    QList<QSizeF> sizes;
    double maxWidth;
    QList<FlowRow> rows;
};

class FlowRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(FlowRowsTest, BreaksAsWordsInAParagraph) {
    const RowsCase& c = GetParam();
    EXPECT_EQ(flowRows(c.sizes, 8, c.maxWidth), c.rows) << c.name;
}

// The gap is 8 throughout. Three children of 60 need 3 * 60 + 2 * 8 = 196, so 196 keeps them
// together and 195 moves the last one down. Each top is the previous top plus that row's height
// plus the gap: 0, then 10 + 8 = 18, then 18 + 30 + 8 = 56.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowRowsTest,
    ::testing::Values(
        RowsCase{"nothing gives one empty row", {}, 100, {FlowRow{}}},
        RowsCase{"ending exactly at the width stays", {{60, 20}, {60, 20}, {60, 20}}, 196, {{{0, 1, 2}, 196, 20, 0}}},
        RowsCase{"one point short breaks", {{60, 20}, {60, 20}, {60, 20}}, 195, {{{0, 1}, 128, 20, 0}, {{2}, 60, 20, 28}}},
        RowsCase{"a wide child stands alone", {{50, 10}, {300, 30}, {50, 10}}, 100,
                 {{{0}, 50, 10, 0}, {{1}, 300, 30, 18}, {{2}, 50, 10, 56}}},
        RowsCase{"a wide first child starts the first row", {{300, 30}}, 100, {{{0}, 300, 30, 0}}},
        RowsCase{"the tallest sets the row", {{40, 10}, {40, 36}, {40, 20}, {40, 5}}, 150,
                 {{{0, 1, 2}, 136, 36, 0}, {{3}, 40, 5, 44}}},
        RowsCase{"narrower than every child", {{50, 10}, {50, 12}}, 30, {{{0}, 50, 10, 0}, {{1}, 50, 12, 18}}}),
    [](const auto& tested) { return "case" + std::to_string(tested.index); });

TEST(FlowSize, TakesTheOfferedWidthOrOneRow) {
    const QList<QSizeF> sizes{{60, 20}, {30, 40}, {60, 20}};
    EXPECT_EQ(flowSize(sizes, 8, std::nullopt), QSizeF(166, 40));
    EXPECT_EQ(flowSize(sizes, 8, 1000), QSizeF(1000, 40));
    // The first two children take 60 + 8 + 30 = 98 and fit, the third does not, so a row of 40 is
    // followed by a row of 20.
    EXPECT_EQ(flowSize(sizes, 8, 100), QSizeF(100, 40 + 8 + 20));
    EXPECT_EQ(flowSize({}, 8, std::nullopt), QSizeF(0, 0));
    EXPECT_EQ(flowSize({}, 8, 120), QSizeF(120, 0));
    // The reported width stays the offered 100 even though the child is 300 wide.
    EXPECT_EQ(flowSize({{300, 30}}, 8, 100), QSizeF(100, 30));
}

TEST(MacFlowLayout, PlacesChildrenAtTheirIdealSizesTopAligned) {
    QWidget host;
    auto* layout = new MacFlowLayout(8, &host);
    auto* a = new Chip({60, 20});
    auto* b = new Chip({60, 32});
    auto* c = new Chip({60, 20});
    for (QWidget* chip : {a, b, c}) layout->addWidget(chip);

    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->sizeHint(), QSize(196, 32));
    EXPECT_EQ(layout->heightForWidth(196), 32);
    EXPECT_EQ(layout->heightForWidth(195), 32 + 8 + 20);

    layout->setGeometry(QRect(0, 0, 196, 32));
    EXPECT_EQ(a->geometry(), QRect(0, 0, 60, 20));
    EXPECT_EQ(b->geometry(), QRect(68, 0, 60, 32));
    EXPECT_EQ(c->geometry(), QRect(136, 0, 60, 20));

    // An origin other than zero shows that positions are offset by the rectangle's corner, and a
    // width of 195 pushes the third chip to a second row below the tallest chip of the first.
    layout->setGeometry(QRect(10, 5, 195, 60));
    EXPECT_EQ(a->geometry(), QRect(10, 5, 60, 20));
    EXPECT_EQ(b->geometry(), QRect(78, 5, 60, 32));
    EXPECT_EQ(c->geometry(), QRect(10, 5 + 32 + 8, 60, 20));
}

TEST(MacFlowLayout, AWideChildOverflowsAloneAndHiddenChildrenTakeNoPlace) {
    QWidget host;
    auto* layout = new MacFlowLayout(6, &host);
    auto* wide = new Chip({300, 24});
    auto* hidden = new Chip({40, 24});
    auto* small = new Chip({40, 24});
    for (QWidget* chip : {wide, hidden, small}) layout->addWidget(chip);
    // A hidden child must cost neither its width nor a gap: the small chip lands at 24 + 6 = 30,
    // directly one gap below the wide one, and the total is 24 + 6 + 24 = 54.
    hidden->hide();
    host.resize(100, 200);
    host.show();
    layout->activate();
    layout->setGeometry(QRect(0, 0, 100, 200));
    EXPECT_EQ(wide->geometry(), QRect(0, 0, 300, 24));
    EXPECT_EQ(small->geometry(), QRect(0, 30, 40, 24));
    EXPECT_EQ(layout->heightForWidth(100), 54);
}

TEST(MacFlowLayout, AWidgetWithTheLayoutGrowsToItsRows) {
    QWidget host;
    auto* layout = new MacFlowLayout(8, &host);
    for (int i = 0; i < 6; ++i) layout->addWidget(new Chip({60, 20}));
    EXPECT_TRUE(host.hasHeightForWidth());
    EXPECT_EQ(host.heightForWidth(196), 20 + 8 + 20);
    // Two chips need 60 + 8 + 60 = 128, so at 127 each of the six stands in its own row.
    EXPECT_EQ(host.heightForWidth(127), 20 * 6 + 8 * 5);
    EXPECT_EQ(layout->spacing(), 8);
    layout->setSpacing(4);
    EXPECT_EQ(layout->flowSpacing(), 4);
    // With the gap at 4 two chips need only 124, so the same width of 127 now holds pairs in three
    // rows. The host's answer has to change too, so an earlier height must not be kept after
    // setSpacing.
    EXPECT_EQ(host.heightForWidth(127), 20 * 3 + 4 * 2);
}

}  // namespace flow_layout_test
