// The canvas as a view: the picture at its fitted scale, the marks' identifiers and labels, the
// placeholder before the first picture, the status line and the error banner.
#include "tests/widget/canvas/canvas_fixtures.h"
#include "widget/traykit/style/accessibility.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace canvas_fixtures;
using Selection = VisualEditorModel::Selection;

namespace {

// A widget without an accessibility record gives an empty string, so a missing record shows up as
// a failed comparison, not a null dereference.
QString labelOf(const QWidget* widget) {
    const traykit::Accessibility* record = traykit::accessibilityOf(widget);
    return record ? record->label : QString();
}
// Falls back to an empty string just as labelOf does.
QString hintOf(const QWidget* widget) {
    const traykit::Accessibility* record = traykit::accessibilityOf(widget);
    return record ? record->hint : QString();
}

}  // namespace

// One scene goes through no selection, a layer, the background and picking. The selection and knob
// pointers are fetched once and read again later, so the canvas must reuse those widgets.
TEST(CanvasView, PictureAtItsFittedScaleWithIdentifiedMarks) {
    CanvasScene scene;
    ASSERT_TRUE(scene.view->layout());
    EXPECT_DOUBLE_EQ(scene.scale(), 2);
    const QWidget* picture = scene.picture();
    ASSERT_TRUE(picture);
    // The 200 × 100 widget at scale 2 is 400 × 200, and its middle lies at x 212 + 200 = 412.
    EXPECT_EQ(picture->geometry(), QRect(212, 109, 400, 200));
    EXPECT_EQ(labelOf(picture), QStringLiteral("Widget"));
    EXPECT_EQ(hintOf(picture), QStringLiteral("Tap something to change it"));
    // The marks already exist with nothing selected; they are only hidden.
    EXPECT_FALSE(scene.mark("canvas.selection")->isVisible());
    EXPECT_FALSE(scene.mark("canvas.error")->isVisible());

    scene.editor->select(Selection::layer("A"), true);
    const QWidget* selection = scene.mark("canvas.selection");
    ASSERT_TRUE(selection->isVisible());
    // 3 points outside the layer's drawn frame (10, 10, 40 × 20) at scale 2.
    EXPECT_EQ(selection->geometry(), QRect(212 + 17, 109 + 17, 86, 46));
    EXPECT_EQ(labelOf(selection), QStringLiteral("Selected: ") + scene.editor->selectionName(Selection::layer("A")));
    EXPECT_EQ(hintOf(selection), QStringLiteral("Drag to move it"));
    const QWidget* knob = scene.mark("canvas.resize");
    ASSERT_TRUE(knob->isVisible());
    // The selection mark ends at 17 + 86 = 103 and 17 + 46 = 63 from the picture's corner. The
    // 44-point square knob is centred there, hence the 22 taken off each way.
    EXPECT_EQ(knob->geometry(), QRect(212 + 103 - 22, 109 + 63 - 22, 44, 44));
    EXPECT_EQ(hintOf(knob), QStringLiteral("Drag to change the size"));

    scene.editor->select(Selection::background(), true);
    EXPECT_EQ(labelOf(selection), QStringLiteral("Selected: Widget background"));
    EXPECT_FALSE(knob->isVisible());
    // The same 3-point margin around the whole picture: 400 + 6 by 200 + 6.
    EXPECT_EQ(selection->geometry(), QRect(212 - 3, 109 - 3, 406, 206));

    // Picking hides the mark even though the background is still selected.
    scene.editor->setPicking({QStringLiteral("A")});
    EXPECT_FALSE(selection->isVisible());
}

TEST(CanvasView, PlaceholderErrorAndStatusLine) {
    CanvasScene scene;
    scene.editor->setError(QStringLiteral("The widget page couldn't be loaded."));
    const QWidget* error = scene.mark("canvas.error");
    ASSERT_TRUE(error->isVisible());
    EXPECT_EQ(labelOf(error), QStringLiteral("The widget page couldn't be loaded."));
    // The banner is centred on the picture's middle; whole-pixel geometry can put an odd width
    // half a point off.
    EXPECT_NEAR(error->geometry().x() + error->geometry().width() / 2.0, 412, 1);

    const QWidget* meta = scene.mark("canvas.meta");
    ASSERT_TRUE(meta->isVisible());
    EXPECT_EQ(labelOf(meta), QStringLiteral("Medium, the main size · 200 × 100 pt · shown at 200%"));
    // QRect::bottom() is top + height - 1, so 1 is added to get the true edge, 8 points above the
    // bottom of the 434-point view.
    EXPECT_EQ(meta->geometry().bottom() + 1, 434 - 8);
    // A narrow canvas falls back to a shorter level.
    scene.view->resize(170, 434);
    EXPECT_EQ(labelOf(meta), QStringLiteral("Medium, the main size"));
    // Inputs are replaced as a whole, so the current ones are copied and a single field changed.
    auto inputs = scene.view->inputs();
    inputs.metaHidden = true;
    scene.view->setInputs(inputs);
    EXPECT_TRUE(traykit::isHiddenFromAccessibility(meta));

    // No picture yet: nothing but the placeholder (and the banner).
    scene.editor->setPreview(std::nullopt);
    EXPECT_FALSE(scene.view->layout());
    EXPECT_FALSE(scene.picture()->isVisible());
    EXPECT_FALSE(meta->isVisible());
    // The error set at the start outlives the preview: the banner doesn't need a picture.
    EXPECT_TRUE(error->isVisible());
}

// Covers a zero, a negative and a NaN side. NaN compares false with everything, so a test for
// "zero or less" alone would let it through.
TEST(CanvasView, UnusablePreviewSizesDrawNothing) {
    CanvasScene scene;
    for (const QSizeF points : {QSizeF(0, 100), QSizeF(200, -5), QSizeF(qQNaN(), 100)}) {
        scene.draw({}, points);
        EXPECT_FALSE(scene.view->layout());
        EXPECT_FALSE(scene.picture()->isVisible());
        scene.view->grab();  // paints the placeholder, never the picture
    }
}

// A has a NaN position and B an infinite width. Both layers can still be selected, but they get no
// selection frame and no mark.
TEST(CanvasView, PageFramesThatCannotBeDrawnAreLeftOut) {
    CanvasScene scene;
    const double nan = qQNaN();
    const double inf = qInf();
    scene.draw({frameOf("A", {nan, 10, 40, 20}), frameOf("B", {120, 50, inf, 20}), frameOf("C", {150, 55, 30, 10})});
    for (const char* id : {"A", "B"}) {
        scene.editor->select(Selection::layer(id), true);
        EXPECT_FALSE(scene.view->selectionFrame()) << id;
        EXPECT_FALSE(scene.mark("canvas.selection")->isVisible()) << id;
        // Forces a paint while the undrawable layer is selected.
        scene.view->grab();
    }
    // Cleared so that the drag below can't take hold of a layer that was already selected.
    scene.editor->select(std::nullopt, true);
    // At scale 2 this start is widget point (20, 20), inside the frame A normally has (10, 10, 40
    // × 20). With that frame unusable and the zoom at 1, there is neither a layer to move nor a
    // canvas to pan.
    scene.view->dragChanged({40, 40}, {60, 40}, {20, 0});  // over A's undrawable frame
    EXPECT_FALSE(scene.view->drag());
}
