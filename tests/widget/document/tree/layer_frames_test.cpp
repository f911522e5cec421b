/*
 * Checks the conversions between placements, which are percentages of a surrounding frame, and
 * rectangles in points as the widget was drawn. The tests go both ways: from a placement to a
 * frame, and from a drawn rectangle back to a placement, also for a layer that leaves its group. A
 * hand-built drawing supplies the widget size, the family and the frames by layer id. Further
 * cases cover fitting sizes to what was drawn, keeping a bottom margin across widget sizes, and
 * empty or NaN measurements.
 */
#include "widget/document/tree/layer_frames.h"

#include "layer_tree_builders.h"

#include <gtest/gtest.h>

#include <limits>

namespace layer_frames_test {

using namespace tree_builders;
using document::Drawn;
using document::Placement;
using document::Point;

namespace {

// Family and main family start out equal, so a test that needs a drawing at another size has to
// change the family itself.
Drawn drawnWidget(double width, double height, QHash<QString, QRectF> frames = {}) {
    Drawn drawn;
    drawn.widget = QSizeF(width, height);
    drawn.family = QStringLiteral("medium");
    drawn.main = QStringLiteral("medium");
    drawn.frames = std::move(frames);
    return drawn;
}

Layer placed(Layer layer, const Placement& placement) {
    layer.placement = placement;
    return layer;
}

}  // namespace

TEST(LayerFrames, FrameOfATopLevelLayerFromItsPlacement) {
    Layer t = placed(text(QStringLiteral("t")), Placement{10, 20, 50, 25});
    t.offset = Point{4, -2};
    // The drawn frame is deliberately unlike the placement, so the result shows which of the two
    // was used.
    const Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("t"), QRectF(1, 1, 0, 30)}});
    // 10, 20, 50 and 25 percent of 200 by 100 give (20, 20, 100, 25), and the offset of 4, -2
    // moves that to (24, 18).
    EXPECT_EQ(document::frameOfLayer(QStringLiteral("t"), drawn, documentOf({t})), QRectF(24, 18, 100, 25));
    t.width = 30;
    // An explicit width is in points and replaces the 100 from the placement; the position stays.
    EXPECT_EQ(document::frameOfLayer(QStringLiteral("t"), drawn, documentOf({t})), QRectF(24, 18, 30, 25));
    EXPECT_EQ(document::frameOfLayer(QStringLiteral("missing"), drawn, documentOf({t})), std::nullopt);
}

TEST(LayerFrames, FrameInsideAGroupOnlyForDrawingObjectsInOverlap) {
    Layer inner = placed(layer(LayerKind::image, QStringLiteral("i")), Placement{50, 50, 50, 50});
    Layer g = placed(group(QStringLiteral("g"), {inner}), Placement{0, 0, 50, 50});
    const Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("g"), QRectF(20, 10, 100, 60)}});
    // Neither flag nor arrangement is set up yet. The next steps add them one at a time, and only
    // both together give a frame.
    EXPECT_EQ(document::frameOfLayer(QStringLiteral("i"), drawn, documentOf({g})), std::nullopt);

    g.children[0].drawingObject = true;
    EXPECT_EQ(document::frameOfLayer(QStringLiteral("i"), drawn, documentOf({g})), std::nullopt);
    g.arrangement->arrange = document::Arrange::overlap;
    // Half of the group's drawn 100 by 60 is 50 by 30, measured from its corner at (20, 10), hence
    // (70, 40).
    EXPECT_EQ(document::frameOfLayer(QStringLiteral("i"), drawn, documentOf({g})), QRectF(70, 40, 50, 30));
    // The group itself from its placement when it was not drawn.
    EXPECT_EQ(document::frameOfLayer(QStringLiteral("i"), drawnWidget(200, 100), documentOf({g})),
              QRectF(50, 25, 50, 25));
}

TEST(LayerFrames, DrawnRectPrefersContents) {
    Drawn drawn = drawnWidget(100, 100, {{QStringLiteral("a"), QRectF(0, 0, 50, 50)}});
    drawn.contents = {{QStringLiteral("a"), QRectF(5, 5, 10, 10)}};
    EXPECT_EQ(document::drawnRect(QStringLiteral("a"), drawn), QRectF(5, 5, 10, 10));
    drawn.contents.clear();
    EXPECT_EQ(document::drawnRect(QStringLiteral("a"), drawn), QRectF(0, 0, 50, 50));
    EXPECT_EQ(document::drawnRect(QStringLiteral("b"), drawn), std::nullopt);
}

TEST(LayerFrames, PlacementForADrawnRectangle) {
    Layer centred = text(QStringLiteral("t"));
    centred.style.alignment = document::TextAlignment::center;
    // Centred text gets 4 points of extra width, 2 on each side, and 1 point above and below: x 8
    // of 200 is 4 percent, width 54 is 27 percent.
    EXPECT_EQ(document::placementForDrawnRect(centred, QRectF(10, 10, 50, 20), 200, 100), (Placement{4, 9, 27, 22}));
    Layer trailing = centred;
    trailing.style.alignment = document::TextAlignment::trailing;
    // With trailing text all 4 extra points go to the left, so the right edge stays at 60: x 6 is
    // 3 percent.
    EXPECT_EQ(document::placementForDrawnRect(trailing, QRectF(10, 10, 50, 20), 200, 100), (Placement{3, 9, 27, 22}));
    const Layer shape = layer(LayerKind::shape, QStringLiteral("s"));
    // A shape gets no extra room, but a side has a floor of 2 points: width 1 counts as 2 of 200,
    // which is 1 percent.
    EXPECT_EQ(document::placementForDrawnRect(shape, QRectF(10, 10, 1, 10), 200, 100), (Placement{5, 10, 1, 10}));
    // A widget width of 0 gives 0 for x and width instead of a division by zero. The height still
    // counts: 1 of 300 is rounded to 0.33.
    EXPECT_EQ(document::placementForDrawnRect(shape, QRectF(1, 1, 3, 3), 0, 300), (Placement{0, 0.33, 0, 1}));
    // The frame's corner and the offset are both taken off first: 30 - 10 - 10 is 10 of 200, so x
    // is 5 percent.
    EXPECT_EQ(document::placementInFrame(QRectF(30, 20, 50, 25), QRectF(10, 10, 200, 100), Point{10, 0}),
              (Placement{5, 10, 25, 25}));
}

TEST(LayerFrames, CarriesPlacementsWithoutAReference) {
    Layer shape = layer(LayerKind::shape, QStringLiteral("s"));
    shape.placements = {{QStringLiteral("small"), Placement{1, 1, 1, 1}}};
    shape.offset = Point{3, 3};
    shape.width = 40;
    shape.fillWidth = true;
    shape.fitWidth = true;
    Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("s"), QRectF(40, 20, 50, 25)}});
    drawn.family = QStringLiteral("large");
    const Layer carried = document::carryPlacements(shape, drawn, std::nullopt);
    // Without a reference there is nothing to convert the other sizes with, so their entries are
    // dropped and the drawn rectangle becomes the main placement.
    EXPECT_TRUE(carried.placements.isEmpty());
    EXPECT_EQ(carried.placement, (Placement{20, 20, 25, 25}));
    // The drawn rectangle already includes the offset and width, so keeping them would apply them
    // twice. The fill flag goes as well, but the fit flag stays.
    EXPECT_EQ(carried.offset, std::nullopt);
    EXPECT_EQ(carried.width, std::nullopt);
    EXPECT_FALSE(carried.fillWidth);
    EXPECT_TRUE(carried.fitWidth);
}

TEST(LayerFrames, CarriesPlacementsThroughTheGroupLeft) {
    Layer shape = layer(LayerKind::shape, QStringLiteral("s"));
    Layer reference = group(QStringLiteral("g"));
    reference.placement = Placement{20, 10, 50, 50};
    reference.placements = {{QStringLiteral("small"), Placement{10, 10, 40, 40}},
                            {QStringLiteral("medium"), Placement{0, 0, 100, 100}},
                            {QStringLiteral("large"), Placement{5, 5, 60, 60}}};
    Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("s"), QRectF(40, 20, 50, 25)},
                                         {QStringLiteral("g"), QRectF(20, 10, 100, 50)}});
    drawn.family = QStringLiteral("large");

    const Layer carried = document::carryPlacements(shape, drawn, reference);
    // The shape sits at 20 percent of the group and is half its size. In small that gives 10 + 0.2
    // * 40 = 18 and a side of 20. Large is the family drawn, so it takes the drawn rectangle
    // directly.
    const QMap<QString, Placement> expected{{QStringLiteral("small"), Placement{18, 18, 20, 20}},
                                            {QStringLiteral("large"), Placement{20, 20, 25, 25}}};
    EXPECT_EQ(carried.placements, expected);
    // The main placement comes from the group's own one: 20 + 0.2 * 50 is 30. The group's medium
    // entry plays no part, since medium is the main family.
    EXPECT_EQ(carried.placement, (Placement{30, 20, 25, 25}));

    drawn.family = QStringLiteral("medium");
    const Layer atMain = document::carryPlacements(shape, drawn, reference);
    EXPECT_EQ(atMain.placement, (Placement{20, 20, 25, 25}));
    // Now the drawn rectangle sets the main placement, and large is worked out through the group:
    // 5 + 0.2 * 60 is 17, with a side of 30.
    EXPECT_EQ(atMain.placements, (QMap<QString, Placement>{{QStringLiteral("small"), Placement{18, 18, 20, 20}},
                                                           {QStringLiteral("large"), Placement{17, 17, 30, 30}}}));
}

TEST(LayerFrames, CarryingThroughAReferenceOnAnEmptyWidgetStaysFinite) {
    Layer reference = group(QStringLiteral("g"));
    reference.placements = {{QStringLiteral("small"), Placement{10, 10, 40, 40}}};
    const Drawn drawn = drawnWidget(0, 0, {{QStringLiteral("s"), QRectF(40, 20, 50, 25)},
                                           {QStringLiteral("g"), QRectF(20, 10, 100, 50)}});
    const Layer carried = document::carryPlacements(layer(LayerKind::shape, QStringLiteral("s")), drawn, reference);
    // The group's frame has a size here, but the widget has none, so the small entry is not
    // carried over.
    EXPECT_TRUE(carried.placements.isEmpty());
    EXPECT_EQ(carried.placement, (Placement{0, 0, 0, 0}));
}

TEST(LayerFrames, FitsToTheDrawnSize) {
    struct Case {
        const char* name;
        Layer layer;
        std::optional<double> styleSize;
        std::optional<double> drawnFont;
        std::optional<double> expectedSize;
        std::optional<double> expectedWidth;
        std::optional<double> expectedHeight;
    };
    Layer both = group(QStringLiteral("x"));
    both.fitWidth = both.fitHeight = true;
    Layer onlyWidth = group(QStringLiteral("x"));
    onlyWidth.fitWidth = true;
    // Sizes are rounded to the nearest half: 12.3 becomes 12.5 and 30.25 becomes 30.5. A text
    // without a size stays that way at 16.8, which rounds to 17, but gets 16.5 at 16.7.
    const Case cases[] = {
        {"a text drawn smaller", text(QStringLiteral("x")), 20, 12.3, 12.5, {}, {}},
        {"a text drawn about its size", text(QStringLiteral("x")), 20, 19.8, 20, {}, {}},
        {"a text without size drawn at 16.8", text(QStringLiteral("x")), std::nullopt, 16.8, std::nullopt, {}, {}},
        {"a text without size drawn at 16.7", text(QStringLiteral("x")), std::nullopt, 16.7, 16.5, {}, {}},
        {"an icon takes its content size", layer(LayerKind::icon, QStringLiteral("x")), {}, {}, {}, 10.5, 8},
        {"a line takes only its width", layer(LayerKind::line, QStringLiteral("x")), {}, {}, {}, 10.5, {}},
        {"a chart takes its frame", layer(LayerKind::chart, QStringLiteral("x")), {}, {}, {}, 40, 30.5},
        {"a group fitting both ways", both, {}, {}, {}, {}, {}},
        {"a group fitting one way", onlyWidth, {}, {}, {}, 40, 30.5},
        {"a container", layer(LayerKind::container, QStringLiteral("x")), {}, {}, {}, {}, {}},
    };
    // Frame and contents differ in size, so each expected width tells which one was read: 40 from
    // the frame, 10.5 from the contents.
    Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("x"), QRectF(0, 0, 40.2, 30.25)}});
    drawn.contents = {{QStringLiteral("x"), QRectF(0, 0, 10.4, 8.2)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer input = c.layer;
        input.style.size = c.styleSize;
        input.offset = Point{1, 1};
        input.fillHeight = true;
        // The drawing is shared by the cases, so a font size left from the row before must go
        // first.
        drawn.fontSizes.clear();
        if (c.drawnFont) drawn.fontSizes.insert(QStringLiteral("x"), *c.drawnFont);
        const Layer fitted = document::fitToDrawn(input, drawn);
        if (c.layer.kind == LayerKind::text) {
            EXPECT_EQ(fitted.style.size, c.expectedSize);
        }
        EXPECT_EQ(fitted.width, c.expectedWidth);
        EXPECT_EQ(fitted.height, c.expectedHeight);
        EXPECT_EQ(fitted.offset, std::nullopt);
        EXPECT_FALSE(fitted.fillHeight || fitted.fitWidth || fitted.fitHeight);
        EXPECT_EQ(fitted.placement, input.placement);
    }
    Layer pinned = layer(LayerKind::icon, QStringLiteral("x"));
    pinned.width = 10;
    pinned.fitWidth = true;
    // With no drawing there is nothing to measure, yet the old width and fit flag are still
    // cleared.
    const Layer cleared = document::fitToDrawn(pinned, std::nullopt);
    EXPECT_EQ(cleared.width, std::nullopt);
    EXPECT_FALSE(cleared.fitWidth);
}

TEST(LayerFrames, BottomAnchoredPlacements) {
    const QMap<QString, QSizeF> sizes{{QStringLiteral("small"), QSizeF(150, 150)},
                                      {QStringLiteral("large"), QSizeF(300, 300)},
                                      {QStringLiteral("flat"), QSizeF(300, 0)},
                                      {QStringLiteral("tiny"), QSizeF(100, 20)}};
    // The bottom edge is at 90 percent, 15 points above the end of a 150 point widget. That is
    // more than the margin of 12, so nothing counts as anchored.
    EXPECT_TRUE(document::bottomAnchoredPlacements(QStringLiteral("small"), sizes, Placement{0, 70, 100, 20}, 12)
                    .isEmpty());
    const auto table =
        document::bottomAnchoredPlacements(QStringLiteral("small"), sizes, Placement{0, 70, 100, 22}, 12);
    // At 92 percent the gap is exactly 12 points. On 300 points that is 4 percent, so the height
    // grows to 96 - 70 = 26. Flat has no height to divide by, and on tiny the bottom would end up
    // above the top, so neither gets an entry.
    EXPECT_EQ(table, (QMap<QString, Placement>{{QStringLiteral("large"), Placement{0, 70, 100, 26}}}));
    EXPECT_TRUE(document::bottomAnchoredPlacements(QStringLiteral("gone"), sizes, Placement{0, 70, 100, 22}, 12)
                    .isEmpty());
    // No change of at least half a percent: no entry.
    const QMap<QString, QSizeF> alike{{QStringLiteral("a"), QSizeF(100, 200)}, {QStringLiteral("b"), QSizeF(100, 201)}};
    // 12 of 201 points instead of 200 changes the height by only about 0.03 percent.
    EXPECT_TRUE(document::bottomAnchoredPlacements(QStringLiteral("a"), alike, Placement{0, 50, 100, 44}, 12).isEmpty());
}

TEST(LayerFrames, DrawnValuesThatAreNotNumbersNeverReachAPlacement) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Layer shape = layer(LayerKind::shape, QStringLiteral("s"));
    // One NaN discards the whole rectangle, including its good height of 10. What remains is the 2
    // point floor: 1 percent of 200 and 2 percent of 100.
    EXPECT_EQ(document::placementForDrawnRect(shape, QRectF(nan, 0, 10, 10), 200, 100), (Placement{0, 0, 1, 2}));
    EXPECT_EQ(document::placementForDrawnRect(shape, QRectF(0, 0, 10, 10), nan, 100), (Placement{0, 0, 0, 10}));

    Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("s"), QRectF(nan, 0, 10, 10)}});
    EXPECT_EQ(document::drawnRect(QStringLiteral("s"), drawn), std::nullopt);
    const Layer fitted = document::fitToDrawn(shape, drawn);
    EXPECT_EQ(fitted.width, std::nullopt);
    const Layer carried = document::carryPlacements(shape, drawn, std::nullopt);
    EXPECT_TRUE(document::isFinitePlacement(carried.placement));

    Layer label = text(QStringLiteral("s"));
    label.style.size = 20;
    drawn.fontSizes = {{QStringLiteral("s"), nan}};
    // A font size that is not a number is ignored, and the size already set stays.
    EXPECT_EQ(document::fitToDrawn(label, drawn).style.size, 20);
}

}  // namespace layer_frames_test
