// The scrolling aids: the place rules as a table, the tracker's published region (nested areas
// intersect), part ends from a real column, and hiders inside a real scroll area read through the
// tray kit's accessibility function, with the focus reveal.
#include "tests/support/event_wait.h"
#include "widget/traykit/controls/swatch.h"
#include "widget/traykit/controls/swatch_strip.h"
#include "widget/traykit/scrolling/environment.h"
#include "widget/traykit/scrolling/scroll_tracking.h"
#include "widget/traykit/style/accessibility.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace scrolling_test {

using traykit::ScrolledPlace;

// Checks scroll visibility first as pure functions on rectangles and then on live widgets. A
// tracker on a scroll area publishes the region that shows; a hider on each part compares the part
// with that region, stores a place, and from the place sets whether the part is read by
// accessibility and whether it takes clicks. The widget tests move a scroll bar and read the
// places straight afterwards, so they also rely on places being updated within the scroll call.
// Before any of that, the window must be shown and queued work must have run.
TEST(ScrolledPlace, FollowsTheRules) {
    const QRectF tall(0, 0, 300, 600);
    // Inside needs the part clear of a band at both ends: for 600 the band is 44, so a part 100
    // high fits from y = 44 to 456, where it ends at 556. A glimpse shows less than half, with
    // half a point of slack: 49 of 100 is one, 49.5 is not. For a part larger than the viewport
    // the half is taken of the viewport: 290 showing is under 300.
    const struct {
        const char* what;
        QRectF viewport;
        QRectF part;
        ScrolledPlace place;
    } cases[] = {
        {"49 of 100 showing is a glimpse", tall, QRectF(0, 551, 300, 100), ScrolledPlace::glimpse},
        {"49.5 of 100 is at the limit", tall, QRectF(0, 550.5, 300, 100), ScrolledPlace::nearEdge},
        {"50 of 100 is no glimpse", tall, QRectF(0, 550, 300, 100), ScrolledPlace::nearEdge},
        {"bottom on the top edge is away", tall, QRectF(0, -100, 300, 100), ScrolledPlace::away},
        {"far below is away", tall, QRectF(0, 900, 300, 100), ScrolledPlace::away},
        {"within the 44 band is inside", tall, QRectF(0, 44, 300, 100), ScrolledPlace::inside},
        {"touching the band's bottom is inside", tall, QRectF(0, 456, 300, 100), ScrolledPlace::inside},
        {"one point into the top band is near the edge", tall, QRectF(0, 43, 300, 100), ScrolledPlace::nearEdge},
        {"a part taller than the viewport is never inside", tall, QRectF(0, -10, 300, 700), ScrolledPlace::nearEdge},
        {"taller part showing less than half the viewport", tall, QRectF(0, 310, 300, 700), ScrolledPlace::glimpse},
        {"a 100 viewport has a 25 band", QRectF(0, 0, 300, 100), QRectF(0, 25, 300, 50), ScrolledPlace::inside},
        {"a 100 viewport, 24 from the top", QRectF(0, 0, 300, 100), QRectF(0, 24, 300, 50), ScrolledPlace::nearEdge},
        {"a swatch less than half wide showing", QRectF(0, 0, 300, 80), QRectF(272, 4, 66, 66), ScrolledPlace::glimpse},
        {"a swatch half wide showing", QRectF(0, 0, 300, 80), QRectF(267, 4, 66, 66), ScrolledPlace::nearEdge},
        {"the null viewport meets nothing", QRectF(), QRectF(0, 0, 10, 10), ScrolledPlace::away},
    };
    for (const auto& c : cases) EXPECT_EQ(traykit::scrolledPlace(c.viewport, c.part), c.place) << c.what;
}

TEST(ScrolledPlace, EdgeBandAndTrackedViewport) {
    // The band is a quarter of the height but at most 44: 600 / 4 = 150 is cut to 44, while 100 /
    // 4 = 25 stands.
    EXPECT_EQ(traykit::viewportEdgeBand(QRectF(0, 0, 10, 600)), 44);
    EXPECT_EQ(traykit::viewportEdgeBand(QRectF(0, 0, 10, 100)), 25);
    // Before the first measurement: the null rectangle, whatever is around.
    EXPECT_TRUE(traykit::trackedViewport(std::nullopt, QRectF(0, 0, 50, 50)).isNull());
    // Without an enclosing region the area's own frame is used. With one, the two are intersected:
    // 0 to 50 and 25 to 125 leave 25 to 50. Areas that do not meet give the null rectangle, the
    // same as before measuring.
    EXPECT_EQ(traykit::trackedViewport(QRectF(0, 0, 50, 50), std::nullopt), QRectF(0, 0, 50, 50));
    EXPECT_EQ(traykit::trackedViewport(QRectF(0, 0, 50, 50), QRectF(0, 25, 50, 100)), QRectF(0, 25, 50, 25));
    EXPECT_TRUE(traykit::trackedViewport(QRectF(0, 0, 50, 50), QRectF(0, 60, 50, 10)).isNull());
}

TEST(ScrolledPlace, PresenceByPlace) {
    using traykit::ScrolledPresence;
    // The presence pair is hidden from accessibility, then takes clicks. While no viewport is
    // known a part stays fully usable, so parts outside a tracked area are not lost. Once one is
    // known, a part without a measurement counts as away. A glimpse is the mixed case: not read
    // out, yet clickable.
    const struct {
        bool viewportKnown;
        std::optional<ScrolledPlace> measured;
        ScrolledPresence presence;
    } cases[] = {
        {false, std::nullopt, {false, true}},
        {false, ScrolledPlace::away, {false, true}},
        {true, ScrolledPlace::inside, {false, true}},
        {true, ScrolledPlace::nearEdge, {false, true}},
        {true, ScrolledPlace::glimpse, {true, true}},
        {true, ScrolledPlace::away, {true, false}},
        {true, std::nullopt, {true, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(traykit::scrolledPresence(c.viewportKnown, c.measured), c.presence)
            << c.viewportKnown << " " << (c.measured ? int(*c.measured) : -1);
}

TEST(Environment, NearestAncestorWinsAndChangesAreAnnounced) {
    QWidget top;
    auto* middle = new QWidget(&top);
    auto* leaf = new QWidget(middle);
    // With no value on the widget or its ancestors the lookup gives an empty optional.
    EXPECT_FALSE(traykit::environmentValue<double>(leaf, "room"));
    // The notices come from one shared object, so the spy must exist before the first value is
    // set.
    QSignalSpy notices(&traykit::EnvironmentNotices::shared(), &traykit::EnvironmentNotices::changed);
    traykit::setEnvironmentValue(&top, "room", 300.0);
    traykit::setEnvironmentValue(middle, "room", 200.0);
    EXPECT_EQ(traykit::environmentValue<double>(leaf, "room"), 200.0);
    EXPECT_EQ(traykit::environmentValue<double>(&top, "room"), 300.0);
    // Clearing the nearer value uncovers the one on top; it does not leave the leaf without any.
    traykit::clearEnvironmentValue(middle, "room");
    EXPECT_EQ(traykit::environmentValue<double>(leaf, "room"), 300.0);
    // Two sets and one clear make three notices. Index 1 is the set on middle, and the size is
    // asserted first because that entry is read next.
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[1][0].value<QWidget*>(), middle);
    // A change reaches downwards: a value on middle concerns leaf, but not the other way round.
    EXPECT_TRUE(traykit::EnvironmentNotices::reaches(middle, leaf));
    EXPECT_FALSE(traykit::EnvironmentNotices::reaches(leaf, middle));
}

TEST(VisualScrolledParts, EndsFollowTheColumn) {
    // The parts are found in both modes; their ends are published only when asked for.
    for (const bool reportsEnds : {true, false}) {
        QWidget column;
        auto* stack = new QVBoxLayout(&column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(12);
        for (int height : {40, 60, 30}) {
            auto* part = new QWidget;
            part->setFixedHeight(height);
            stack->addWidget(part);
        }
        // Takes up the spare height of the 300-point column, so the fixed parts stay packed at the
        // top. It is a layout item without a widget and is not counted as a part.
        stack->addStretch(1);
        traykit::VisualScrolledParts parts(&column, reportsEnds);
        column.resize(200, 300);
        column.show();
        // Runs the layout now instead of on a later event, so the ends can be read directly.
        stack->activate();
        EXPECT_EQ(parts.parts().size(), 3);
        // An end is the bottom edge of a part, with the spacing before it included: 40, then 40 +
        // 12 + 60 = 112, then 112 + 12 + 30 = 154.
        EXPECT_EQ(parts.partEnds(), reportsEnds ? QList<double>({40, 112, 154}) : QList<double>()) << reportsEnds;
    }
}

// A 200-point area of ten 50-point parts, 0 spacing.
struct ScrolledColumn {
    QWidget window;
    // A child of window, which deletes it. Initialisers run in declaration order, so window must
    // stay declared above this member.
    QScrollArea* area = new QScrollArea(&window);
    QList<QWidget*> parts;

    explicit ScrolledColumn(int count = 10) {
        window.resize(300, 200);
        area->setGeometry(0, 0, 300, 200);
        // Without a frame and with both scroll bars off, the viewport is exactly 300 by 200, which
        // the expected rectangles and places rest on.
        area->setFrameShape(QFrame::NoFrame);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* column = new QWidget;
        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        for (int i = 0; i < count; ++i) {
            // A line edit rather than a plain widget, because the focus test needs parts that
            // accept keyboard focus.
            auto* part = new QLineEdit;
            part->setFixedHeight(50);
            parts << part;
            stack->addWidget(part);
        }
        area->setWidget(column);
        area->setWidgetResizable(true);
        new traykit::ScrollViewportTracker(area);
        // This attaches a hider to every part; the tests fetch those hiders through hider() below
        // and create none for these parts themselves.
        new traykit::VisualScrolledParts(column, false);
    }
    // Gives null when the part has no hider, and the callers use the result unchecked.
    traykit::ScrolledAwayHider* hider(int i) const { return parts[i]->findChild<traykit::ScrolledAwayHider*>(); }
};

TEST(ScrolledAwayHider, BeforeTheFirstMeasurementEveryPartIsAway) {
    ScrolledColumn scrolled;
    // Not shown: the tracker has no frame and publishes the null rectangle.
    EXPECT_EQ(traykit::visualScrollViewport(scrolled.parts[0]), QRectF());
    // The null rectangle is a known viewport that meets nothing, so the parts are hidden and pass
    // clicks through. That differs from having no viewport at all, which would leave them usable.
    for (QWidget* part : scrolled.parts) {
        EXPECT_TRUE(traykit::isHiddenFromAccessibility(part));
        EXPECT_TRUE(part->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST(ScrolledAwayHider, PlacesPartsInsideARealScrollArea) {
    ScrolledColumn scrolled;
    scrolled.window.show();
    // Events still queued after show() must run before a place is read; the checks below mean
    // nothing if this wait fails.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(traykit::visualScrollViewport(scrolled.parts[0]), QRectF(0, 0, 300, 200));
    // Band 44: parts 0 and 3 touch the edges, 1 and 2 are inside, the rest below are away.
    const struct {
        int scroll;
        // Parts counted from the top. A list may be shorter than the column, and the parts beyond
        // it are not checked.
        std::vector<std::optional<ScrolledPlace>> places;
    } cases[] = {
        {0,
         {ScrolledPlace::nearEdge, ScrolledPlace::inside, ScrolledPlace::inside, ScrolledPlace::nearEdge,
          ScrolledPlace::away}},
        // 30 down: part 0 shows 20 of 50 (a glimpse), part 4 shows 30 of 50.
        {30,
         {ScrolledPlace::glimpse, ScrolledPlace::nearEdge, ScrolledPlace::inside, ScrolledPlace::nearEdge,
          ScrolledPlace::nearEdge, ScrolledPlace::away}},
    };
    for (const auto& c : cases) {
        // At 30, part 1 sits at 20 to 70 and breaks the top band, part 2 at 70 to 120 is inside,
        // and part 3 ends at 170, past the bottom band's edge at 156. Part 5 starts at 220, below
        // the viewport.
        scrolled.area->verticalScrollBar()->setValue(c.scroll);
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(scrolled.hider(int(i))->measured(), c.places[i]) << c.scroll << " part " << i;
            // The rule itself is tested above; here it supplies the expectation, so this checks
            // that the widget's attributes follow the measured place.
            const auto presence = traykit::scrolledPresence(true, c.places[i]);
            EXPECT_EQ(traykit::isHiddenFromAccessibility(scrolled.parts[int(i)]), presence.hiddenFromAccessibility)
                << c.scroll << " part " << i;
            EXPECT_EQ(scrolled.parts[int(i)]->testAttribute(Qt::WA_TransparentForMouseEvents), !presence.takesClicks)
                << c.scroll << " part " << i;
        }
    }
}

TEST(ScrolledAwayHider, WritesThePlaceOnlyOnAChange) {
    ScrolledColumn scrolled;
    scrolled.window.show();
    ASSERT_TRUE(waitForQueuedWork());
    QSignalSpy changes(scrolled.hider(2), &traykit::ScrolledAwayHider::placeChanged);
    // Part 2 moves from 100 to 95, still inside, so five scrolls give no signal. At 60 it sits at
    // 40, over the band's edge at 44, and changes once to near the edge.
    for (int scroll : {1, 2, 3, 4, 5}) scrolled.area->verticalScrollBar()->setValue(scroll);
    EXPECT_EQ(changes.size(), 0);
    scrolled.area->verticalScrollBar()->setValue(60);
    EXPECT_EQ(changes.size(), 1);
}

TEST(ScrolledAwayHider, FocusNearAnEdgeCentresThePart) {
    ScrolledColumn scrolled;
    scrolled.window.show();
    // A widget receives focus only in an active window.
    scrolled.window.activateWindow();
    ASSERT_TRUE(waitForQueuedWork());
    // Part 2 is inside: focus scrolls nothing.
    scrolled.parts[2]->setFocus();
    // Focus can arrive later than the call, so it is awaited before checking that nothing
    // scrolled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrolled.parts[2]->hasFocus(); }, kEventWaitMs));
    EXPECT_EQ(scrolled.area->verticalScrollBar()->value(), 0);
    // Part 3 is near the bottom edge: its centre (175) comes to the middle (100).
    ASSERT_EQ(scrolled.hider(3)->measured(), ScrolledPlace::nearEdge);
    // Focus by itself must cause the scroll, which may come later and is therefore awaited.
    scrolled.parts[3]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrolled.area->verticalScrollBar()->value() != 0; }, kEventWaitMs));
    // These two checks pin the layout that the 75 comes from: the centre 150 + 25 = 175, less half
    // the viewport, 100. The column is 500 high, so the scroll range of 300 does not cut the
    // result.
    ASSERT_EQ(scrolled.area->viewport()->height(), 200);
    ASSERT_EQ(scrolled.parts[3]->geometry(), QRect(0, 150, 300, 50));
    EXPECT_EQ(scrolled.area->verticalScrollBar()->value(), 75);
    // After the scroll the part lies at 75 to 125, well clear of both bands.
    EXPECT_EQ(scrolled.hider(3)->measured(), ScrolledPlace::inside);
}

TEST(ScrollViewportTracker, NestedAreasIntersectAndRevealComparesByIdentity) {
    // Six parts and the inserted area make 7 * 50 = 350 points, a scroll range of 150, so the
    // offsets 75 and 100 used below are reachable.
    ScrolledColumn outer(6);
    // An inner horizontal area as part 1 (50..100 in the outer column), half under the outer top.
    auto* inner = new QScrollArea;
    inner->setFixedHeight(50);
    inner->setFrameShape(QFrame::NoFrame);
    inner->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* row = new QWidget;
    row->setFixedSize(600, 50);
    auto* left = new QWidget(row);
    left->setGeometry(0, 0, 100, 50);
    inner->setWidget(row);
    auto* column = outer.area->widget();
    static_cast<QVBoxLayout*>(column->layout())->insertWidget(1, inner);
    auto* tracker = new traykit::ScrollViewportTracker(inner);
    // left sits in the inner row, which has no VisualScrolledParts, so it is given a hider by
    // hand.
    new traykit::ScrolledAwayHider(left);
    outer.window.show();
    ASSERT_TRUE(waitForQueuedWork());
    // The region is expressed where the outer viewport starts, not in the inner area's own
    // coordinates: the inner area begins 50 down.
    EXPECT_EQ(traykit::visualScrollViewport(left), QRectF(0, 50, 300, 50));
    outer.area->verticalScrollBar()->setValue(75);
    // Only the inner area's lower half shows.
    EXPECT_EQ(traykit::visualScrollViewport(left), QRectF(0, 0, 300, 25));
    // The inner area now lies at -50 to 0. Touching the outer top edge shows nothing, so the
    // region is null and the part inside is away, although it has not moved within its own area.
    outer.area->verticalScrollBar()->setValue(100);
    EXPECT_TRUE(traykit::visualScrollViewport(left)->isNull());
    EXPECT_EQ(left->findChild<traykit::ScrolledAwayHider*>()->measured(), ScrolledPlace::away);

    const auto reveal = traykit::visualScrollReveal(left);
    ASSERT_TRUE(reveal);
    // The reveal belongs to the nearest tracked area, the inner one, not to the outer.
    EXPECT_EQ(reveal->scrollView, tracker->id());
    // Equality looks at the id alone: a null second field still matches, and the right area under
    // another id does not.
    EXPECT_TRUE((*reveal == traykit::VisualScrollReveal{tracker->id(), nullptr}));
    EXPECT_FALSE((*reveal == traykit::VisualScrollReveal{QUuid::createUuid(), inner}));
}

TEST(SwatchStrip, ScrollingFormHidesSwatchesOutOfSight) {
    QList<QWidget*> swatches;
    for (int i = 0; i < 9; ++i)
        swatches << new traykit::Swatch(QStringLiteral("Choice %1").arg(i), false, QStringLiteral("choice.%1").arg(i),
                                        std::nullopt, std::nullopt, nullptr, nullptr, traykit::EditorTheme{false});
    // Nine tiles need 9 * 66 + 8 * 10 = 674 points, so at a width of 300 the strip has to scroll.
    traykit::SwatchStrip strip(9, false, std::nullopt, swatches);
    strip.resize(300, strip.sizeHint().height());
    strip.show();
    ASSERT_TRUE(waitForQueuedWork());
    // Tiles 66 wide, 10 apart: the fifth starts at 304, past the 300-point strip.
    for (int i = 0; i < 9; ++i) {
        // The identity of a swatch is its index in the list handed to the strip.
        EXPECT_EQ(traykit::scrollIdentity(swatches[i]), QVariant(i));
        // The fourth swatch ends at 3 * 76 + 66 = 294. It is close to the edge but whole, so it is
        // still read and clickable; hiding starts at index 4.
        EXPECT_EQ(traykit::isHiddenFromAccessibility(swatches[i]), i >= 4) << i;
        EXPECT_EQ(swatches[i]->testAttribute(Qt::WA_TransparentForMouseEvents), i >= 4) << i;
    }
    // Scrolled 40 along, the first swatch shows 26 of 66: a glimpse, hidden yet clickable.
    strip.scrollArea()->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(swatches[0]->findChild<traykit::ScrolledAwayHider*>()->measured(), ScrolledPlace::glimpse);
    EXPECT_TRUE(traykit::isHiddenFromAccessibility(swatches[0]));
    EXPECT_FALSE(swatches[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace scrolling_test
