// The fold kit in its no-fold form: splits, equality, readers that never write, the pose
// written once, views that leave their content alone, the grid's columns and lazy cells, and
// two equal pages.
#include "widget/traykit/layouts/fold_layout.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace fold_layout_test {

using namespace traykit;

// Exercises the fold kit from plain geometry up to shown widgets. DuoFold::split and
// foldGridColumns are checked as tables of numbers, while the readers and PoseReader are given
// variables with telling start values, so that a stray write would be noticed. The view, grid and
// page tests use Blocks, which have a fixed ideal size and an opaque colour, and read geometry or
// pictures only after show, once layout has run. The grid tests also record which cells were made,
// since cells are created on demand.
class Block final : public QWidget {
public:
    Block(QSize ideal, QColor color, QWidget* parent = nullptr) : QWidget(parent), ideal_(ideal) {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }
    QSize sizeHint() const override { return ideal_; }

private:
    QSize ideal_;
};

// Compares field by field because QRectF's own equality is fuzzy, and so that a failure names the
// coordinate that differs.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.width(), expected.width());
    EXPECT_EQ(actual.height(), expected.height());
}

// The first rectangle is the part left of or above the fold, the second the part right of or below
// it; the fold's own strip belongs to neither.
struct SplitCase {
    const char* name;
    QRectF fold;
    QRectF area;
    QRectF first;
    QRectF second;
};

class DuoFoldSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DuoFoldSplitTest, SplitsTheArea) {
    const SplitCase& c = GetParam();
    const auto [first, second] = DuoFold{c.fold, true}.split(c.area);
    // The checks fail inside expectRect, so the trace is what ties a failure to its row in the
    // table.
    SCOPED_TRACE(c.name);
    expectRect(first, c.first);
    expectRect(second, c.second);
}

// The fold's shape picks the axis, and a square counts as tall. Only its position along that axis
// matters: a fold 100 high still splits the full 200. For the square, the first part is 100 - 10 =
// 90 wide and the second 310 - 120 = 190. A fold outside the area is not clamped to it: with the
// fold at 400 the first part is 400 wide, beyond the area's 300, and only the negative width of
// the second becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuoFoldSplitTest,
    ::testing::Values(
        SplitCase{"tall fold: side by side", {140, 0, 10, 100}, {0, 0, 300, 200}, {0, 0, 140, 200}, {150, 0, 150, 200}},
        SplitCase{"wide fold: stacked", {0, 95, 100, 10}, {0, 0, 300, 200}, {0, 0, 300, 95}, {0, 105, 300, 95}},
        SplitCase{"square fold: side by side", {100, 50, 20, 20}, {10, 10, 300, 200}, {10, 10, 90, 200},
                  {120, 10, 190, 200}},
        SplitCase{"fold right of the area", {400, 0, 10, 100}, {0, 0, 300, 200}, {0, 0, 400, 200}, {410, 0, 0, 200}},
        SplitCase{"fold left of the area", {-50, 0, 10, 100}, {0, 0, 300, 200}, {0, 0, 0, 200}, {-40, 0, 340, 200}},
        SplitCase{"fold below the area", {0, 300, 100, 10}, {0, 0, 300, 200}, {0, 0, 300, 300}, {0, 310, 300, 0}}),
    [](const auto& tested) { return "case" + std::to_string(tested.index); });

TEST(DuoFold, EqualityIsExactAndCountsActivity) {
    const DuoFold fold{{140, 0, 10, 100}, true};
    EXPECT_EQ(fold, (DuoFold{{140, 0, 10, 100}, true}));
    EXPECT_NE(fold, (DuoFold{{140, 0, 10, 100}, false}));
    // An offset of 1e-12 is still a different double at 140, but a fuzzy rectangle comparison
    // would call the two equal, so this line fails if DuoFold falls back on QRectF's operator.
    EXPECT_NE(fold, (DuoFold{{140 + 1e-12, 0, 10, 100}, true}));
    EXPECT_EQ(derivedPose(std::nullopt, std::nullopt), std::nullopt);
    // A fold alone or an openness alone is not enough for a pose; either one missing gives none.
    EXPECT_EQ(derivedPose(fold, std::nullopt), std::nullopt);
    EXPECT_EQ(derivedPose(std::nullopt, 0.5), std::nullopt);
}

TEST(FoldReaders, HandBackTheContentAndNeverWrite) {
    QWidget content;
    // The start values are all non-default, so a reader that reset or overwrote its argument would
    // be caught by the comparisons below.
    std::optional<DuoFold> fold = DuoFold{{1, 2, 3, 4}, true};
    bool available = true;
    std::optional<double> openness = 0.25;
    EXPECT_EQ(readFold(&content, fold), &content);
    EXPECT_EQ(readVerticalBar(&content, available), &content);
    EXPECT_EQ(observeHinge(&content, openness), &content);
    EXPECT_EQ(fold, (DuoFold{{1, 2, 3, 4}, true}));
    EXPECT_TRUE(available);
    EXPECT_EQ(openness, 0.25);
}

TEST(PoseReader, WritesNoPoseOnceWhenFirstShown) {
    // Starts as a real pose so that the write of no pose can be seen. Both variables are declared
    // before the screen because the callback holds references to them, and they must outlive it.
    std::optional<DuoPose> pose = DuoPose::book;
    int writes = 0;
    QWidget screen;
    new PoseReader(&screen, [&](std::optional<DuoPose> value) {
        pose = value;
        ++writes;
    });
    // Constructing the reader must not call back; the write waits for the first show.
    EXPECT_EQ(pose, DuoPose::book);
    screen.show();
    EXPECT_EQ(pose, std::nullopt);
    EXPECT_EQ(writes, 1);
    // A new value is planted before hiding and showing again, so a second write would be visible
    // in the pose as well as in the count.
    pose = DuoPose::laptop;
    screen.hide();
    screen.show();
    EXPECT_EQ(pose, DuoPose::laptop);
    EXPECT_EQ(writes, 1);
}

TEST(FoldViews, DisplacementAndGlintLeaveTheirContentAsItIs) {
    for (int kind = 0; kind < 2; ++kind) {
        auto* content = new Block({80, 40}, QColor(200, 40, 90));
        std::unique_ptr<QWidget> view;
        if (kind == 0)
            view = std::make_unique<FoldDisplacement>(content);
        else
            view = std::make_unique<HingeGlint>(content, 24, true);
        // The view is larger than the content's ideal 80 by 40, so the geometry check proves that
        // the content is stretched to fill it.
        view->resize(120, 60);
        view->show();
        EXPECT_EQ(content->geometry(), QRect(0, 0, 120, 60)) << kind;
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage alone = content->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The content is opaque and covers the whole view, so equal pictures mean that the wrapper
        // drew nothing over it and did not shift it.
        EXPECT_EQ(image, alone) << kind;
        if (kind == 0) {
            // The cast holds because kind 0 is the branch that built a FoldDisplacement.
            const auto* displacement = static_cast<FoldDisplacement*>(view.get());
            EXPECT_EQ(displacement->leadingInset(), 0);
            EXPECT_EQ(displacement->measuredWidth(), 120);
        }
    }
}

struct ColumnsCase {
    double width;
    int count;
    double columnWidth;
};

class FoldGridColumnsTest : public ::testing::TestWithParam<ColumnsCase> {};

// The count is the largest n for which n * 280 + (n - 1) * 24 fits the width, but never below one,
// and the columns then share what the gaps leave. At 584 two fit exactly at 280 each. At 887, one
// short of the 888 that three need, there are still two, each (887 - 24) / 2 = 431.5 wide. A width
// below 280, even 0, gives one column of that width.
TEST_P(FoldGridColumnsTest, FitsColumnsOfAtLeastTheMinimum) {
    const ColumnsCase& c = GetParam();
    const FoldGridColumns columns = foldGridColumns(c.width, 280, 24);
    EXPECT_EQ(columns.count, c.count) << c.width;
    EXPECT_DOUBLE_EQ(columns.width, c.columnWidth) << c.width;
}

INSTANTIATE_TEST_SUITE_P(Cases, FoldGridColumnsTest,
                         ::testing::Values(ColumnsCase{0, 1, 0}, ColumnsCase{200, 1, 200}, ColumnsCase{280, 1, 280},
                                           ColumnsCase{583, 1, 583}, ColumnsCase{584, 2, 280},
                                           ColumnsCase{3 * 280 + 2 * 24, 3, 280}, ColumnsCase{887, 2, 431.5},
                                           ColumnsCase{1000, 3, (1000 - 48) / 3.0}));

TEST(FoldGrid, EmptyGridIsEmpty) {
    FoldGrid grid({}, 100, 10, 20, [](const QString&) { return new QWidget; });
    grid.resize(400, 300);
    grid.show();
    EXPECT_EQ(grid.heightForWidth(400), 0);
    EXPECT_EQ(grid.madeCells(), 0);
}

// The width of 320 gives three columns of 100 starting at 0, 110 and 220. A cell's widget keeps
// its ideal size and is centred across the column: 40 wide leaves (100 - 40) / 2 = 30 on each
// side, and 60 leaves 20.
TEST(FoldGrid, PutsEachItemAtTheTopCentreOfItsCell) {
    const QStringList ids{"a", "b", "c", "d"};
    FoldGrid grid(ids, 100, 10, 20, [](const QString& id) {
        return new Block(id == QLatin1String("b") ? QSize(60, 50) : QSize(40, 30), Qt::darkCyan);
    });
    grid.resize(3 * 100 + 2 * 10, 400);
    grid.show();
    ASSERT_EQ(grid.madeCells(), 4);
    EXPECT_EQ(grid.columns().count, 3);
    EXPECT_EQ(grid.cellOf("a")->geometry(), QRect(30, 0, 40, 30));
    EXPECT_EQ(grid.cellOf("b")->geometry(), QRect(110 + 20, 0, 60, 50));
    EXPECT_EQ(grid.cellOf("c")->geometry(), QRect(220 + 30, 0, 40, 30));
    // The first row is as high as its tallest item, b with 50, so the next row starts one row gap
    // of 20 below that, not below the item above it.
    EXPECT_EQ(grid.cellOf("d")->geometry(), QRect(30, 50 + 20, 40, 30));
    EXPECT_EQ(grid.heightForWidth(320), 50 + 20 + 30);
    EXPECT_EQ(grid.measuredWidth(), 320);
}

TEST(FoldGrid, MakesCellsAsTheyScrollIntoView) {
    QStringList ids;
    for (int i = 0; i < 60; ++i) ids << QString::number(i);
    QStringList made;
    // Returns Blocks 90 high, which with the row gap of 10 puts a row every 100 points, and notes
    // each id in the order in which cells are asked for.
    auto* grid = new FoldGrid(ids, 100, 10, 10, [&](const QString& id) {
        made << id;
        return new Block({100, 90}, Qt::darkMagenta);
    });
    QScrollArea area;
    area.setWidgetResizable(true);
    // The bar is kept on so that its width is known in advance and can be added to the area's size
    // below. The grid is then left with 240, enough for two columns (210) but not three (320).
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.setWidget(grid);
    area.resize(240 + area.verticalScrollBar()->sizeHint().width() + 2 * area.frameWidth(), 250);
    area.show();
    // Lets the pending layout and paint events run; the cells in view are counted only after that.
    QApplication::processEvents();
    ASSERT_EQ(grid->columns().count, 2);
    // Three rows of 100 reach into a view 250 high.
    EXPECT_EQ(made, (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(grid->cellOf("6"), nullptr);

    // Jumps straight to the end, so the rows in between are passed over and must stay unmade,
    // which is why fewer than 60 cells exist afterwards.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_NE(grid->cellOf("59"), nullptr);
    // QRect's bottom is top + height - 1, hence the 1. The last row ends flush with the grid, with
    // no gap after it.
    EXPECT_EQ(grid->cellOf("59")->geometry().bottom() + 1, grid->height());
    EXPECT_LT(grid->madeCells(), 60);
}

TEST(TwoPages, TheTwoPanesShareTheWidthEqually) {
    // The ideal widths differ widely, 50 against 200, so a layout that shared space by size hint
    // would not give two frames of 300.
    auto* primary = new Block({50, 40}, Qt::red);
    auto* secondary = new Block({200, 30}, Qt::blue);
    primary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    secondary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    TwoPages pages(primary, secondary);
    pages.resize(600, 100);
    pages.show();
    EXPECT_EQ(pages.primaryFrame()->geometry().width(), 300);
    EXPECT_EQ(pages.secondaryFrame()->geometry().x(), 300);
    EXPECT_EQ(pages.secondaryFrame()->geometry().width(), 300);
    EXPECT_EQ(primary->width(), secondary->width());
}

TEST(TwoPages, ContentThatKeepsItsSizeIsCentredInItsHalf) {
    auto* primary = new Block({50, 40}, Qt::red);
    auto* secondary = new Block({200, 30}, Qt::blue);
    for (QWidget* pane : {primary, secondary}) pane->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TwoPages pages(primary, secondary);
    pages.resize(600, 100);
    pages.show();
    // Fixed content is not stretched but centred: (300 - 50) / 2 = 125 in the first half, and 300
    // + (300 - 200) / 2 = 350 in the second. mapTo gives the position within the pages, since
    // geometry would be relative to the widget's own parent.
    EXPECT_EQ(primary->mapTo(&pages, QPoint()).x(), 125);
    EXPECT_EQ(secondary->mapTo(&pages, QPoint()).x(), 300 + 50);
}

}  // namespace fold_layout_test
