// The resize knob's drag: live sizes in one undo entry, the 6 × 6 least size, the bracket ended
// also without a move, the settled frame, the drag winning over the canvas's own, and the
// accessibility size steps.
#include "tests/widget/canvas/canvas_fixtures.h"
#include "widget/canvas/geometry/move_geometry.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/traykit/style/accessibility.h"

#include <QAccessibleActionInterface>

#include <gtest/gtest.h>

using namespace canvas_fixtures;
using Selection = VisualEditorModel::Selection;
using canvas::Mode;

namespace {

// Pointer events on the knob by global positions: the knob moves with the outline as it grows.
struct KnobHand {
    CanvasScene& scene;
    QPointF origin;

    // The press happens on construction, so the layer has to be selected before, with the knob in
    // place. The origin is the global press point, and the later steps are measured from it.
    explicit KnobHand(CanvasScene& s) : scene(s) {
        QWidget* knob = s.mark("canvas.resize");
        origin = knob->mapToGlobal(QPointF(22, 22));
        QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(22, 22));
    }
    QWidget* knob() const { return scene.mark("canvas.resize"); }
    // A step is the whole distance from the press, not from the last move. The local point is
    // worked out again for each event, because a fixed one would drift with the knob as the
    // outline grows.
    void moveBy(QPointF step) {
        const QPointF local = knob()->mapFromGlobal(origin + step);
        QMouseEvent event(QEvent::MouseMove, local, origin + step, Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(knob(), &event);
    }
    void releaseAt(QPointF step) {
        const QPointF local = knob()->mapFromGlobal(origin + step);
        QMouseEvent event(QEvent::MouseButtonRelease, local, origin + step, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(knob(), &event);
    }
};

// Without a shown size this gives a default QSizeF, -1 × -1, so a comparison with a real size
// fails instead of reading an empty value.
QSizeF sizeOf(const VisualEditorModel& editor, const QString& id) {
    return editor.shownSize(Selection::layer(id)).value_or(QSizeF());
}

}  // namespace

TEST(CanvasHandles, AKnobDragResizesLiveAsOneUndoEntry) {
    CanvasScene scene;
    scene.editor->select(Selection::layer("A"), true);
    const QSizeF before = sizeOf(*scene.editor, "A");
    const qsizetype entries = scene.editor->undoStack().size();
    const double x = document::layerWithID("A", scene.editor->document().layers)->placement.x;
    KnobHand hand(scene);
    hand.moveBy({10, 0});
    hand.moveBy({20, 4});
    hand.moveBy({30, 10});
    // 30 canvas points at scale 2 are 15 widget points.
    ASSERT_TRUE(scene.view->drag());
    EXPECT_EQ(scene.view->drag()->mode, Mode::resize);
    EXPECT_EQ(scene.view->drag()->translation, QPointF(15, 5));
    // A starts at 40 × 20 and grows by 15 × 5, while its top left corner stays.
    EXPECT_EQ(scene.view->selectionFrame(), QRectF(10, 10, 55, 25));
    EXPECT_NEAR(sizeOf(*scene.editor, "A").width(), 55, 0.5);
    hand.releaseAt({30, 10});
    EXPECT_FALSE(scene.view->drag());
    EXPECT_FALSE(scene.editor->handleStart());
    EXPECT_EQ(scene.editor->undoStack().size(), entries + 1);
    EXPECT_NEAR(sizeOf(*scene.editor, "A").width(), 55, 0.5);
    EXPECT_NEAR(sizeOf(*scene.editor, "A").height(), 25, 0.5);
    // The knob's drag won over the canvas's: nothing moved.
    EXPECT_DOUBLE_EQ(document::layerWithID("A", scene.editor->document().layers)->placement.x, x);
    // The preview is older than the change: the new frame stays until it arrives.
    ASSERT_TRUE(scene.view->settled());
    EXPECT_EQ(scene.view->settled()->frame.topLeft(), QPointF(10, 10));
    EXPECT_FALSE(scene.view->settled()->piece);
    // One undo takes back the three live changes together.
    scene.editor->undo();
    EXPECT_EQ(sizeOf(*scene.editor, "A"), before);
}

TEST(CanvasHandles, PastTheOppositeEdgeTheRawSizeStopsAtSixBySix) {
    CanvasScene scene;
    scene.editor->select(Selection::layer("B"), true);
    KnobHand hand(scene);
    hand.moveBy({-300, -300});
    ASSERT_TRUE(scene.view->drag());
    // -300 canvas points are -150 widget points. A side of s would become s - 150, and whatever
    // falls below 6 is raised to 6, so sides up to 156 points end there.
    EXPECT_EQ(canvas::rawResizeSize(scene.view->drag()->start, scene.view->drag()->translation), QSizeF(6, 6));
    hand.releaseAt({-300, -300});
}

TEST(CanvasHandles, ADragBackToItsStartMakesNoFinalCallButEndsTheBracket) {
    CanvasScene scene;
    scene.editor->select(Selection::layer("A"), true);
    const qsizetype entries = scene.editor->undoStack().size();
    KnobHand hand(scene);
    hand.moveBy({6, 0});
    // The bracket is open once the knob has moved, so the release has to close it even though the
    // last translation is zero.
    ASSERT_TRUE(scene.editor->handleStart());
    hand.moveBy({0, 0});
    hand.releaseAt({0, 0});
    EXPECT_FALSE(scene.editor->handleStart());
    EXPECT_FALSE(scene.editor->stepStart());
    // Whether the live change of 6 canvas points keeps an undo entry is left open; a second entry
    // is ruled out.
    EXPECT_LE(scene.editor->undoStack().size(), entries + 1);
    EXPECT_FALSE(scene.view->drag());
}

TEST(CanvasHandles, AccessibilitySizeSteps) {
    CanvasScene scene({placedText("W", 20, 20, 100, 40)});
    scene.editor->select(Selection::layer("W"), true);
    const traykit::Accessibility* knob = traykit::accessibilityOf(scene.mark("canvas.resize"));
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->label, QStringLiteral("Resize"));
    EXPECT_EQ(knob->hint, QStringLiteral("Drag to change the size"));
    ASSERT_EQ(knob->actions.size(), 2);
    EXPECT_EQ(knob->actions[0].name, QAccessibleActionInterface::increaseAction());
    // The step is a tenth: 100 × 40 becomes 110 × 44. No pointer drag is involved, so neither a
    // drag nor an open bracket may be left behind.
    knob->actions[0].run();
    EXPECT_NEAR(sizeOf(*scene.editor, "W").width(), 110, 0.5);
    EXPECT_NEAR(sizeOf(*scene.editor, "W").height(), 44, 0.5);
    EXPECT_FALSE(scene.view->drag());
    EXPECT_FALSE(scene.editor->handleStart());

    // A new scene is needed because the first is already at 110 × 44; a tenth less from there
    // would be 99 × 39.6, not 90 × 36.
    CanvasScene other({placedText("W", 20, 20, 100, 40)});
    other.editor->select(Selection::layer("W"), true);
    traykit::accessibilityOf(other.mark("canvas.resize"))->actions[1].run();
    EXPECT_NEAR(sizeOf(*other.editor, "W").width(), 90, 0.5);
    EXPECT_NEAR(sizeOf(*other.editor, "W").height(), 36, 0.5);
}
