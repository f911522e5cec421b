// Swatches and the swatch strip: the three forms and the diameters by count alone, the spread
// cells, the first scroll only from index 3 after its delay, later scrolls, and the swatch's
// accessibility.
#include "tests/support/event_wait.h"
#include "widget/traykit/controls/swatch.h"
#include "widget/traykit/controls/swatch_strip.h"

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace swatch_strip_test {

using traykit::Swatch;
using traykit::SwatchStrip;

// Makes `count` swatches titled by position, without brush, hint or tap handler. The default `on`
// of -1 matches no index, so none is selected.
QList<QWidget*> swatches(int count, int on = -1) {
    QList<QWidget*> list;
    for (int i = 0; i < count; ++i)
        list << new Swatch(QStringLiteral("Choice %1").arg(i), i == on, QStringLiteral("choice.%1").arg(i), std::nullopt,
                           std::nullopt, nullptr, nullptr, traykit::EditorTheme{false});
    return list;
}

// Without the start flag five swatches spread at 58 and six shrink to 48 to fit; with the flag
// three or six pack at 58; seven scroll at 58 either way.
TEST(SwatchStrip, FormAndDiameterFollowCountAlone) {
    const struct {
        int count;
        bool start;
        int given;
        SwatchStrip::Form form;
        double diameter;
    } cases[] = {
        {6, false, 6, SwatchStrip::Form::spread, 48},   {5, false, 5, SwatchStrip::Form::spread, 58},
        {6, true, 6, SwatchStrip::Form::packed, 58},    {3, true, 3, SwatchStrip::Form::packed, 58},
        {7, false, 7, SwatchStrip::Form::scrolling, 58}, {7, true, 7, SwatchStrip::Form::scrolling, 58},
        // The count decides even when the content holds another number of swatches.
        {6, false, 8, SwatchStrip::Form::spread, 48},   {7, false, 2, SwatchStrip::Form::scrolling, 58},
    };
    for (const auto& c : cases) {
        SwatchStrip strip(c.count, c.start, std::nullopt, swatches(c.given));
        EXPECT_EQ(strip.form(), c.form) << c.count << c.start;
        // The cast holds because the widgets given to the strip came from swatches(), which makes
        // only Swatch objects.
        for (QWidget* swatch : strip.swatches()) EXPECT_EQ(static_cast<Swatch*>(swatch)->diameter(), c.diameter);
    }
}

TEST(SwatchStrip, SpreadCellsAreEqualAndPackedSwatchesSitAtTheStart) {
    // 420 over six cells is 70 each, so the centres fall at 35, 105 and so on up to 385. The
    // tolerance of 1.5 takes up the whole-pixel rounding of QRect::center().
    SwatchStrip spread(6, false, std::nullopt, swatches(6));
    spread.resize(420, spread.sizeHint().height());
    spread.show();
    const auto swatchList = spread.swatches();
    for (int i = 0; i < 6; ++i) {
        // Each swatch is centred in a cell of a sixth of the width; its tile is 48 + 8 across.
        EXPECT_NEAR(swatchList[i]->geometry().center().x(), 35 + 70 * i, 1.5) << i;
        EXPECT_EQ(swatchList[i]->width(), 56);
    }
    SwatchStrip packed(3, true, std::nullopt, swatches(3));
    packed.resize(420, packed.sizeHint().height());
    packed.show();
    EXPECT_EQ(packed.swatches()[0]->x(), 2);
    // QRect::right() is the last pixel inside, so the gap needs a further 1 off: a tile 66 wide at
    // 2 ends at 67, the next starts at 82, and 82 - 67 - 1 = 14.
    EXPECT_EQ(packed.swatches()[1]->x() - packed.swatches()[0]->geometry().right() - 1, 14);
    EXPECT_LT(packed.swatches()[2]->geometry().right(), 250);
}

// Centre of a swatch as seen in the viewport: its place in the scrolled content less the bar's
// value. It needs a strip that has a scroll area, as the strip of 12 below does.
int visibleCentre(const SwatchStrip& strip, int index) {
    return strip.swatches()[index]->geometry().center().x() - strip.scrollArea()->horizontalScrollBar()->value();
}

TEST(SwatchStrip, FirstScrollOnlyFromIndexThreeAfterItsDelay) {
    SwatchStrip early(12, false, 2, swatches(12));
    early.resize(300, early.sizeHint().height());
    // The spy is connected before show() so that a scroll started by showing cannot be missed.
    QSignalSpy earlyScrolls(&early, &SwatchStrip::scrolledTo);
    early.show();
    // Index 2 is below 3, so showing starts no timer and the bar stays at its start.
    EXPECT_TRUE(early.findChildren<QTimer*>().isEmpty());
    EXPECT_EQ(early.scrollArea()->horizontalScrollBar()->value(), 0);

    SwatchStrip later(12, false, 5, swatches(12));
    later.resize(300, later.sizeHint().height());
    QSignalSpy scrolls(&later, &SwatchStrip::scrolledTo);
    later.show();
    EXPECT_EQ(later.scrollArea()->horizontalScrollBar()->value(), 0);
    // The timer is found as a child object of the strip; the size check guards first() below
    // against an empty list.
    ASSERT_EQ(later.findChildren<QTimer*>().size(), 1);
    EXPECT_EQ(later.findChildren<QTimer*>().first()->interval(), 250);
    ASSERT_TRUE(scrolls.wait(kEventWaitMs));
    EXPECT_EQ(scrolls.first().first().toInt(), 5);
    EXPECT_NEAR(visibleCentre(later, 5), later.scrollArea()->viewport()->width() / 2, 1);

    // Later changes scroll for any index; a change to none does nothing.
    later.setScrollTo(1);
    // No wait here: setScrollTo emits before it returns, and does so even when the bar cannot
    // bring the swatch to the centre.
    EXPECT_EQ(scrolls.last().first().toInt(), 1);
    EXPECT_EQ(later.scrollArea()->horizontalScrollBar()->value(), 0);  // clamped at the start
    later.setScrollTo(8);
    EXPECT_NEAR(visibleCentre(later, 8), later.scrollArea()->viewport()->width() / 2, 1);
    const int before = later.scrollArea()->horizontalScrollBar()->value();
    later.setScrollTo(std::nullopt);
    EXPECT_EQ(later.scrollArea()->horizontalScrollBar()->value(), before);
    EXPECT_EQ(scrolls.size(), 3);
    // Checked last because the wait above also gave the early strip's events time to run.
    EXPECT_TRUE(earlyScrolls.isEmpty());
}

TEST(Swatch, ReadsItsTitleHintAndSelection) {
    int taps = 0;
    Swatch on(QStringLiteral("Bold"), true, QStringLiteral("weight.bold"), QBrush(Qt::red), QStringLiteral("Thicker"),
              [&] { ++taps; }, nullptr, traykit::EditorTheme{true});
    Swatch off(QStringLiteral("Thin"), false, QStringLiteral("weight.thin"), std::nullopt, std::nullopt, nullptr, nullptr,
               traykit::EditorTheme{true});
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&on);
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(&off);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Bold"));
    EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("Thicker"));
    EXPECT_TRUE(a->state().selected);
    EXPECT_EQ(b->text(QAccessible::Description), QString());
    EXPECT_FALSE(b->state().selected);
    on.resize(on.sizeHint());
    on.show();
    // The resize comes first because the point is worked out from the tile's size; the hit shows
    // that the caption takes taps too.
    QTest::mouseClick(&on, Qt::LeftButton, {}, QPoint(on.width() / 2, on.height() - 2));  // on the caption
    EXPECT_EQ(taps, 1);
    // A long title wraps to two lines and never widens the tile.
    Swatch wordy(QStringLiteral("A title far too long for one tile of a strip"), false, QStringLiteral("w"),
                 std::nullopt, std::nullopt, nullptr, nullptr, traykit::EditorTheme{false});
    // 66 is a diameter of 58 plus the same 8 that the spread tile adds to 48.
    EXPECT_EQ(wordy.sizeHint().width(), 66);
}

}  // namespace swatch_strip_test
