// Pointer input on the canvas: the drag's own start, the grab margin, panning only when zoomed,
// middle snapping and drop ticks, the move's one edit and its settled piece, clicks after a
// drag, long presses, the knob's click, hovering, the pointer and the click catcher.
#include "tests/widget/canvas/canvas_fixtures.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/traykit/style/haptics.h"

#include <gtest/gtest.h>

using namespace canvas_fixtures;
using Selection = VisualEditorModel::Selection;
using canvas::Mode;

namespace {

// The layer is used unchecked, so the id must be in the document. The value is a percentage: 5 is
// point 10 of a widget 200 points wide.
double placementX(const VisualEditorModel& editor, const QString& id) {
    return document::layerWithID(id, editor.document().layers)->placement.x;
}

}  // namespace

// The points and translations passed in are canvas points, while the drag keeps widget points,
// half as many at scale 2.
TEST(CanvasGestures, ADragStartsAtFourCanvasPointsAndKeepsRunning) {
    CanvasScene scene;
    auto& view = *scene.view;
    const QPointF start(60, 40);  // widget point (30, 20), inside A
    view.dragChanged(start, start, {});
    EXPECT_EQ(view.touchDown(), start);
    view.dragChanged(start, start + QPointF(3.9, 0), {3.9, 0});
    EXPECT_FALSE(view.drag());
    view.dragChanged(start, start + QPointF(4, 0), {4, 0});
    ASSERT_TRUE(view.drag());
    EXPECT_EQ(view.drag()->mode, Mode::move);
    EXPECT_EQ(view.drag()->selection, Selection::layer("A"));
    EXPECT_TRUE(view.drag()->selectWhenDone);
    EXPECT_EQ(view.drag()->start, QRectF(10, 10, 40, 20));
    ASSERT_TRUE(view.drag()->piece);
    EXPECT_EQ(view.drag()->piece->size(), QSize(80, 40));  // 2 pixels a point
    // The threshold applies to the start alone. Once the drag runs, a translation of 1 is below 4
    // but still taken, as 1 / 2 = 0.5 widget points.
    view.dragChanged(start, start + QPointF(1, 0), {1, 0});
    ASSERT_TRUE(view.drag());
    EXPECT_EQ(view.drag()->translation, QPointF(0.5, 0));
}

// B is selected in each case. At zoom 1 a press that hits nothing starts no drag, while above 1 it
// pans. Pressing the unselected A pans too at zoom 1.5, though the same press moves A at zoom 1,
// as in the test above.
TEST(CanvasGestures, TheSelectionIsGrabbedWithinTenPoints) {
    struct Case {
        const char* name;
        QPointF press;  // widget points
        double zoom;
        std::optional<Mode> mode;
        std::optional<Selection> moved;
        // Set when the moved layer is not the selected one: C still has to be selected at the end,
        // B already is.
        bool selectWhenDone;
    };
    const Case cases[] = {
        {"10 below the selection", {140, 80}, 1, Mode::move, Selection::layer("B"), false},
        {"10.5 below, nothing there", {140, 80.5}, 1, std::nullopt, std::nullopt, false},
        {"10.5 below, zoomed in", {140, 80.5}, 1.01, Mode::pan, std::nullopt, false},
        {"another layer while zoomed in", {30, 20}, 1.5, Mode::pan, std::nullopt, false},
        {"the layer above the selection", {170, 60}, 1.5, Mode::move, Selection::layer("C"), true},
        {"empty canvas", {100, 95}, 1, std::nullopt, std::nullopt, false},
        {"empty canvas zoomed in", {100, 95}, 1.01, Mode::pan, std::nullopt, false},
    };
    for (const Case& c : cases) {
        CanvasScene scene;
        scene.editor->select(Selection::layer("B"), true);
        scene.editor->setZoom(c.zoom);
        const QPointF start = c.press * scene.scale();
        // 5 canvas points are past the 4 that start a drag, so where none starts it is the pressed
        // place that decides, not the distance.
        scene.view->dragChanged(start, start + QPointF(0, 5), {0, 5});
        if (!c.mode) {
            EXPECT_FALSE(scene.view->drag()) << c.name;
            continue;
        }
        ASSERT_TRUE(scene.view->drag()) << c.name;
        EXPECT_EQ(scene.view->drag()->mode, *c.mode) << c.name;
        EXPECT_EQ(scene.view->drag()->selection, c.moved) << c.name;
        EXPECT_EQ(scene.view->drag()->selectWhenDone, c.selectWhenDone) << c.name;
    }
}

TEST(CanvasGestures, APanMovesThePictureAndWritesNothing) {
    CanvasScene scene;
    scene.editor->setZoom(2);
    const qint64 revision = scene.editor->revision();
    const QPoint before = scene.picture()->pos();
    scene.pressAndMove({100, 95}, {30, -20});
    // At zoom 2 the scale is 4, so (30, -20) canvas points are (7.5, -5) widget points, and the
    // release names the press point plus the whole move.
    scene.release({100 + 15 / 2.0, 95 - 10 / 2.0});
    EXPECT_EQ(scene.view->pan(), QPointF(30, -20));
    EXPECT_EQ(scene.picture()->pos(), before + QPoint(30, -20));
    EXPECT_EQ(scene.editor->revision(), revision);
    EXPECT_FALSE(scene.view->drag());
}

TEST(CanvasGestures, SnappingTicksOnceWhenItEngages) {
    // The counts are shared by the whole process, so haptics from an earlier test would be added
    // to this one's.
    traykit::Haptics::resetCounts();
    CanvasScene scene;
    auto& view = *scene.view;
    const QPointF start(60, 40);
    // A's centre is at x 30; the snap distance at scale 2 is 2.5 widget points.
    const struct {
        double dx;  // widget points
        bool snapped;
        int ticks;
    } steps[] = {{60, false, 0}, {68, true, 1}, {70, true, 1}, {72, true, 1}, {80, false, 1}, {69, true, 2}};
    // A's centre reaches the widget's middle, x 100, at a dx of 70. At 68 it is 2 away, within
    // 2.5, and snaps; at 60 and 80 it is 10 away. Leaving the middle makes no tick, coming back at
    // 69 makes the second.
    for (const auto& step : steps) {
        const QPointF t(step.dx * 2, 0);
        view.dragChanged(start, start + t, t);
        ASSERT_TRUE(view.drag());
        EXPECT_EQ(view.drag()->snapX, step.snapped) << step.dx;
        EXPECT_EQ(view.snapTick(), step.ticks) << step.dx;
        if (step.snapped) {
            EXPECT_DOUBLE_EQ(view.drag()->translation.x(), 70) << step.dx;
        }
    }
    EXPECT_EQ(traykit::Haptics::count(traykit::HapticFeedback::lightImpact), 2);
}

TEST(CanvasGestures, AMoveIsOneKeylessNudgeAndItsPieceStaysUntilTheNextPreview) {
    CanvasScene scene;
    const qsizetype entries = scene.editor->undoStack().size();
    // 40 × 20 canvas points are 20 × 10 widget points, which takes A from (10, 10) to (30, 20).
    scene.pressAndMove({30, 20}, {40, 20});
    scene.release({50, 30});
    EXPECT_EQ(scene.editor->undoStack().size(), entries + 1);
    EXPECT_FALSE(scene.editor->coalesceKey());
    EXPECT_DOUBLE_EQ(placementX(*scene.editor, "A"), 5 + 10);  // 20 points of 200
    EXPECT_EQ(scene.editor->selection(), Selection::layer("A"));
    // The preview still shows the old place when the drag ends. The settled piece bridges that
    // time: it knows the new frame, the one it came from and the revision to wait for, and
    // selectionFrame answers with the new frame.
    ASSERT_TRUE(scene.view->settled());
    EXPECT_EQ(scene.view->settled()->frame, QRectF(30, 20, 40, 20));
    EXPECT_EQ(scene.view->settled()->original, QRectF(10, 10, 40, 20));
    EXPECT_EQ(scene.view->settled()->revision, scene.editor->revision());
    EXPECT_EQ(scene.view->selectionFrame(), QRectF(30, 20, 40, 20));
    // An older preview keeps it; the first one that shows the move clears it.
    scene.editor->setPreviewRevision(scene.editor->revision() - 1);
    EXPECT_TRUE(scene.view->settled());
    scene.editor->setPreviewRevision(scene.editor->revision());
    EXPECT_FALSE(scene.view->settled());
}

TEST(CanvasGestures, ARefusedMoveLeavesNoPieceBehind) {
    // R sits at the right edge of its bound already: a move further right stores nothing.
    document::Layer pinned = placed(document::LayerKind::text, "R", document::Placement{90, 40, 20, 20});
    CanvasScene scene({{pinned, QRectF(180, 40, 40, 20)}});
    const qint64 revision = scene.editor->revision();
    // A settled piece goes when a preview reaches its revision. A refused move makes no new
    // revision, so a piece left here would have no preview of the move to wait for.
    scene.pressAndMove({190, 50}, {20, 0});
    scene.release({200, 50});
    EXPECT_EQ(scene.editor->revision(), revision);
    EXPECT_FALSE(scene.view->settled());
}

TEST(CanvasGestures, ADragBackToItsStartWritesNothingButSelects) {
    CanvasScene scene;
    const qint64 revision = scene.editor->revision();
    scene.pressAndMove({30, 20}, {20, 0});
    // This brings the translation back to zero while the drag runs on. Its end then has nothing to
    // write, but A was not selected before, so selectWhenDone still applies.
    scene.moveTo({30, 20});
    scene.release({30, 20});
    EXPECT_EQ(scene.editor->revision(), revision);
    EXPECT_EQ(scene.editor->selection(), Selection::layer("A"));
    EXPECT_FALSE(scene.view->settled());
}

TEST(CanvasGestures, DropTargetsTickWhenTheyChange) {
    document::Layer group = placed(document::LayerKind::group, "G", document::Placement{50, 0, 50, 100});
    group.children = {layerOf(document::LayerKind::text, "G1")};
    CanvasScene scene({placedText("A", 10, 10, 40, 20), {group, QRectF(100, 0, 100, 100)}});
    scene.draw({frameOf("A", {10, 10, 40, 20}), frameOf("G", {100, 0, 100, 100}), frameOf("G1", {110, 60, 40, 20})});
    auto& view = *scene.view;
    const QPointF start(60, 40);
    view.dragChanged(start, start + QPointF(20, 0), {20, 0});
    ASSERT_TRUE(view.drag());
    EXPECT_FALSE(view.drag()->drop);
    // Counted from here, a tick can come from the target alone: A's centre goes on to x 120 and
    // 130 and y 20 and 35, too far from the middle (100, 50) to snap.
    const int ticks = view.snapTick();
    view.dragChanged(start, start + QPointF(180, 0), {180, 0});  // pointer at widget x 120, inside G
    ASSERT_TRUE(view.drag()->drop);
    EXPECT_EQ(view.drag()->drop->target, QStringLiteral("G"));
    EXPECT_EQ(view.snapTick(), ticks + 1);
    view.dragChanged(start, start + QPointF(200, 30), {200, 30});
    EXPECT_EQ(view.snapTick(), ticks + 1);  // the same target
    view.gestureEnded();
    EXPECT_TRUE(document::layerWithID("A", document::layerWithID("G", scene.editor->document().layers)->children));
    EXPECT_FALSE(view.settled());  // a drop leaves no piece
}

// After a drag ends, a click within 0.3 s is ignored: at 0.29 s nothing is selected, at 0.30 s B
// is. The scene's own clock is moved, so the test does not wait.
TEST(CanvasGestures, AClickRightAfterADragIsItsRelease) {
    CanvasScene scene;
    scene.pressAndMove({30, 20}, {40, 0});
    scene.release({50, 20});
    // The drag selected A. Clearing that makes an ignored click visible as an empty selection.
    scene.editor->select(std::nullopt, true);
    scene.time.advance(0.29);
    QTest::mouseClick(scene.picture(), Qt::LeftButton, {}, scene.at({140, 60}));
    EXPECT_FALSE(scene.editor->selection());
    scene.time.advance(0.01);
    QTest::mouseClick(scene.picture(), Qt::LeftButton, {}, scene.at({140, 60}));
    EXPECT_EQ(scene.editor->selection(), Selection::layer("B"));
}

TEST(CanvasGestures, ALongPressPicksTheLayerPressed) {
    traykit::Haptics::resetCounts();
    CanvasScene scene;
    scene.press({30, 20});
    scene.time.advance(0.44);
    EXPECT_FALSE(scene.view->longPressed());
    scene.time.advance(0.01);
    EXPECT_TRUE(scene.view->longPressed());
    EXPECT_EQ(scene.view->pickTick(), 1);
    EXPECT_EQ(traykit::Haptics::count(traykit::HapticFeedback::mediumImpact), 1);
    EXPECT_EQ(scene.editor->picking(), QStringList{QStringLiteral("A")});
    // While it holds, moving drags nothing; the click of the release is swallowed.
    scene.moveTo({60, 40});
    // The pointer went 60 × 40 canvas points, well past the 4 that would start a drag, so it is
    // the long press that holds it back.
    EXPECT_FALSE(scene.view->drag());
    scene.release({60, 40});
    EXPECT_FALSE(scene.view->longPressed());
    EXPECT_EQ(scene.editor->picking(), QStringList{QStringLiteral("A")});
}

// With no click to clear it, the flag falls by itself 0.3 s after the gesture. In the test above
// the release's click clears it at once.
TEST(CanvasGestures, ALongPressReleaseEndsAfterThreeTenths) {
    CanvasScene scene;
    scene.press({30, 20});
    scene.time.advance(0.45);
    ASSERT_TRUE(scene.view->longPressed());
    scene.view->gestureEnded();  // the release without its click
    scene.time.advance(0.29);
    EXPECT_TRUE(scene.view->longPressed());
    scene.time.advance(0.01);
    EXPECT_FALSE(scene.view->longPressed());
}

TEST(CanvasGestures, NoLongPressAfterADragStartedOrInTryMode) {
    {
        CanvasScene scene;
        // 5 canvas points start a drag but stay under the 10 that rule out a long press by
        // distance, so here the running drag is what prevents it.
        scene.pressAndMove({30, 20}, {5, 0});
        ASSERT_TRUE(scene.view->drag());
        scene.time.advance(0.45);
        EXPECT_FALSE(scene.view->longPressed());
        EXPECT_TRUE(scene.editor->picking().isEmpty());
    }
    {
        CanvasScene scene;
        scene.pressAndMove({30, 20}, {12, 0});  // more than 10 points: no long press at all
        scene.time.advance(0.45);
        EXPECT_EQ(scene.view->pickTick(), 0);
    }
    {
        CanvasScene scene;
        scene.editor->setTrying(true);
        scene.press({30, 20});
        scene.time.advance(0.45);
        EXPECT_FALSE(scene.view->longPressed());
        scene.release({30, 20});
        scene.editor->setTrying(false);
        scene.time.advance(1);
        scene.pressAndMove({30, 20}, {10, 0});
        EXPECT_TRUE(scene.view->drag());  // the long press did not block it
    }
}

TEST(CanvasGestures, AClickOnTheKnobReachesTheCanvasUnderIt) {
    CanvasScene scene({placedText("A", 10, 10, 40, 20), placedText("K", 50, 30, 20, 20)});
    scene.editor->select(Selection::layer("A"), true);
    QWidget* knob = scene.mark("canvas.resize");
    ASSERT_TRUE(knob->isVisible());
    // This point of the knob lies on the outline's corner: A ends at (100, 60) on the picture and
    // the outline runs 3 outside it. K covers that spot and A does not, so K being selected shows
    // that the canvas took the click.
    QTest::mouseClick(knob, Qt::LeftButton, {}, QPoint(22, 22));
    ASSERT_TRUE(scene.editor->lastTap());
    // The outline's corner (103, 63) over the scale.
    EXPECT_EQ(scene.editor->lastTap()->point, QPointF(51.5, 31.5));
    EXPECT_EQ(scene.editor->selection(), Selection::layer("K"));
}

TEST(CanvasGestures, HoverFollowsThePointerAndSetsItsShape) {
    CanvasScene scene;
    scene.editor->select(Selection::layer("A"), true);
    CanvasScene::mouseTo(scene.picture(), scene.at({30, 20}), Qt::NoButton);
    EXPECT_EQ(scene.view->hover(), QPointF(30, 20));
    EXPECT_EQ(scene.picture()->cursor().shape(), Qt::OpenHandCursor);
    // A's right edge is at 50, so the hand ends between 2.5 and 3.5 points outside. That is less
    // than the 10 points from which a drag still grabs the selection.
    CanvasScene::mouseTo(scene.picture(), scene.at({52.5, 20}), Qt::NoButton);  // 2.5 outside
    EXPECT_EQ(scene.picture()->cursor().shape(), Qt::OpenHandCursor);
    CanvasScene::mouseTo(scene.picture(), scene.at({53.5, 20}), Qt::NoButton);
    EXPECT_EQ(scene.picture()->cursor().shape(), Qt::ArrowCursor);
    CanvasScene::mouseTo(scene.picture(), scene.at({30, 20}), Qt::NoButton);
    // The pointer rests over A, so the arrow comes from the picking alone, without a mouse move.
    scene.editor->setPicking({QStringLiteral("B")});
    EXPECT_EQ(scene.picture()->cursor().shape(), Qt::ArrowCursor);
    scene.editor->setPicking({});
    scene.pressAndMove({30, 20}, {10, 0});
    EXPECT_EQ(scene.picture()->cursor().shape(), Qt::ClosedHandCursor);
    scene.release({35, 20});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(scene.picture(), &leave);
    EXPECT_FALSE(scene.view->hover());
}

TEST(CanvasGestures, TheAreaAroundThePictureCatchesClicks) {
    CanvasScene scene;
    QTest::mouseClick(scene.view.get(), Qt::LeftButton, {}, QPoint(100, 200));  // left of the picture
    EXPECT_EQ(scene.outside, 1);
    QTest::mouseClick(scene.picture(), Qt::LeftButton, {}, scene.at({100, 95}));
    EXPECT_EQ(scene.outside, 1);
}

TEST(CanvasGestures, ClicksAreTakenFromThePicturesExactCorner) {
    CanvasScene scene({}, QSize(825, 435));  // the picture's corner falls on (212.5, 109.5)
    // The picture is 400 × 200: (825 - 400) / 2 = 212.5, and (435 - 200) / 2 = 117.5 less a lift
    // of 8 is 109.5.
    ASSERT_EQ(scene.view->layout()->origin, QPointF(212.5, 109.5));
    const QPoint local = QPoint(60, 40);
    QTest::mouseClick(scene.picture(), Qt::LeftButton, {}, local);
    ASSERT_TRUE(scene.editor->lastTap());
    // A widget sits on whole pixels, so the picture is a fraction off its exact corner. At (213,
    // 110) the difference would be (0.5, 0.5), and the click at (60, 40) would be widget point
    // (30.25, 20.25).
    const QPointF corner = QPointF(scene.picture()->pos()) - QPointF(212.5, 109.5);
    EXPECT_EQ(scene.editor->lastTap()->point, (QPointF(local) + corner) / 2);
}
