// The marks' own rules: the selection outline's radius, tag and placement, the tag places, the
// breadcrumb pill's chips and picks, the copy pulse's timing and the guides' inset frame.
#include "tests/widget/canvas/canvas_fixtures.h"
#include "widget/canvas/marks/copy_pulse.h"
#include "widget/canvas/marks/guides_overlay.h"
#include "widget/canvas/marks/selection_overlay.h"
#include "widget/canvas/marks/tag_pill.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/spring_animation.h"

#include <gtest/gtest.h>

using namespace canvas_fixtures;
using namespace canvas;
using Selection = VisualEditorModel::Selection;
using document::Layer;
using document::LayerKind;

namespace {

// The layer comes by value, so the caller's own is not renamed.
Layer named(Layer layer, const QString& name) {
    layer.name = name;
    return layer;
}

}  // namespace

// The radius is 11 for the list, its empty message and the group at the top level, and 8 for the
// plain text and the group inside a group. The top group's tag is its own name; the list has none
// until the preview shows it empty.
TEST(CanvasMarks, OutlineRadiusAndTagBySelection) {
    Layer list = holding(LayerKind::list, "L", {layerOf(LayerKind::text, "R")});
    const QString empty = list.list->emptyStorage.first().id;
    Layer top = named(holding(LayerKind::group, "G", {holding(LayerKind::group, "N", {layerOf(LayerKind::text, "I")})}),
                      QStringLiteral("Weather"));
    const auto editor = VisualEditorModel::initHeadless(documentWith({layerOf(LayerKind::text, "T"), list, top}));
    auto preview = preview_fixtures::drawnAt({200, 100}, {frameOf("T", {0, 0, 1, 1}), frameOf("L", {10, 50, 80, 40}),
                                                          frameOf("G", {100, 20, 90, 70}),
                                                          frameOf("N", {110, 30, 60, 40}), frameOf("I", {115, 35, 20, 10})});
    // The row frame is 20 high against the list's 40, and the table passes this row as the frame
    // for both the list and its empty message.
    preview.listFrames = {preview_fixtures::listFrameOf("L", {{10, 50, 80, 20}})};
    editor->setPreview(preview);
    // At scale 1 canvas and widget points are equal, so the outline's numbers can be read directly
    // against the frames.
    const std::optional<CanvasLayout> layout = canvasLayout({500, 300}, 0, 1, {200, 100}, 1, {});
    struct Case {
        Selection selection;
        QRectF frame;
        double radius;
        std::optional<QString> tag;
    };
    const Case cases[] = {
        {Selection::layer("T"), {0, 0, 1, 1}, 8, std::nullopt},
        {Selection::layer("L"), {10, 50, 80, 20}, 11, std::nullopt},
        {Selection::layer("G"), {100, 20, 90, 70}, 11, QStringLiteral("Weather")},
        {Selection::layer("N"), {110, 30, 60, 40}, 8, std::nullopt},
        {Selection::layer(empty), {10, 50, 80, 20}, 11, QStringLiteral("Empty message")},
    };
    for (const Case& c : cases) {
        editor->setSelection(c.selection);
        const std::optional<SelectionOverlay> overlay = selectionOverlay(*editor, c.frame, *layout);
        ASSERT_TRUE(overlay) << c.selection.id.toStdString();
        EXPECT_DOUBLE_EQ(overlay->outline.cornerRadius, c.radius) << c.selection.id.toStdString();
        EXPECT_EQ(overlay->outline.tag, c.tag) << c.selection.id.toStdString();
    }
    // A 1 × 1 layer still gets a 10 × 10 outline, and its tag would go below (top under 14).
    editor->setSelection(Selection::layer("T"));
    // The outline runs 3 points outside the frame: 1 + 2 × 3 = 7, raised to 10. The corner stays
    // at (-3, -3), so the extra goes to the right and the bottom.
    const auto tiny = selectionOverlay(*editor, QRectF(0, 0, 1, 1), *layout);
    EXPECT_EQ(tiny->outlineRect, QRectF(-3, -3, 10, 10));
    EXPECT_TRUE(tiny->outline.tagBelow);
    // A list drawn in its empty state is tagged "Empty message".
    editor->setPreviewEmptyLists({QStringLiteral("L")});
    editor->setSelection(Selection::layer("L"));
    EXPECT_EQ(selectionOverlay(*editor, QRectF(10, 50, 80, 40), *layout)->outline.tag, QStringLiteral("Empty message"));
    EXPECT_FALSE(selectionOverlay(*editor, std::nullopt, *layout));
}

TEST(CanvasMarks, TagPlacesOnTheOutline) {
    EXPECT_EQ(allTagPlaces(), (QList<TagPlace>{TagPlace::topLeading, TagPlace::topTrailing, TagPlace::bottomLeading,
                                               TagPlace::bottomTrailing, TagPlace::leading}));
    const QRectF frame(100, 100, 200, 80);
    const QSizeF tag(40, 16);
    struct Case {
        SelectionOutline outline;
        QPointF corner;
    };
    SelectionOutline plain;
    plain.tag = QStringLiteral("T");
    SelectionOutline below = plain;
    below.tagBelow = true;
    SelectionOutline narrow = below;
    narrow.narrow = true;
    SelectionOutline leading = plain;
    leading.tagLeading = true;
    // A leading tag starts at 100 - 40 + 4 = 64 before its shift, so -107 gives -43, and the -10
    // further down gives 54.
    leading.tagShift = -107;
    SelectionOutline placedBelow = narrow;  // a place overrides the flags
    placedBelow.place = TagPlace::topTrailing;
    SelectionOutline placedLeading = plain;
    placedLeading.place = TagPlace::leading;
    placedLeading.tagShift = -10;
    const Case cases[] = {
        {plain, {108, 91}},          {below, {108, 173}},         {narrow, {108, 184}},
        {leading, {-43, 132}},       {placedBelow, {252, 91}},    {placedLeading, {54, 132}},
    };
    // The tag is 8 in from the side, so 300 - 8 - 40 = 252 at the trailing end. It sits across the
    // edge line, from 91 at the top or 173 at the bottom, but wholly under the frame's end at 180
    // when narrow.
    for (const Case& c : cases) EXPECT_EQ(outlineTagRect(c.outline, frame, tag).topLeft(), c.corner);
}

TEST(CanvasMarks, BreadcrumbChipsSelectTheirPart) {
    Layer list = holding(LayerKind::list, "L", {layerOf(LayerKind::text, "R")});
    Layer group = holding(LayerKind::group, "G", {layerOf(LayerKind::text, "T")});
    const auto editor = VisualEditorModel::initHeadless(documentWith({list, group}));
    // Each part has a title, the id to select and a flag for the whole list. Both "List" and "Your
    // row" carry the id L, so the flag is what tells their picks apart.
    TagPill pill{QStringLiteral("List › Your row › Text"),
                 {{"List", "L", true}, {"Your row", "L", false}, {"Text", "R", false}},
                 false,
                 [&editor](const QString& id, bool whole) { pickTagPart(*editor, id, whole); }};
    // The pill's pick refers to the editor; the view is declared after the editor and so is
    // destroyed first.
    TagPillView view;
    view.setPill(pill);
    QWidget* first = view.findChild<QWidget*>(QStringLiteral("canvas.tag.parent.0"));
    QWidget* second = view.findChild<QWidget*>(QStringLiteral("canvas.tag.parent.1"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("canvas.tag.parent.2")));  // the layer itself
    EXPECT_EQ(traykit::accessibilityOf(first)->label, QStringLiteral("List"));
    EXPECT_EQ(traykit::accessibilityOf(first)->hint, QStringLiteral("Selects the whole list"));
    EXPECT_EQ(traykit::accessibilityOf(second)->hint, QStringLiteral("Selects it"));
    // The chip takes clicks 13 points above its text.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, 2));
    EXPECT_EQ(editor->selection(), Selection::layer("L"));
    EXPECT_TRUE(editor->wholeList());

    view.setPill({QStringLiteral("G › T"), {{"Group", "G", false}, {"Text", "T", false}}, true, pill.pick});
    // A new pill can take chips away, as the last checks show, so the chip is looked up again
    // instead of reusing the earlier pointer.
    QWidget* chip = view.findChild<QWidget*>(QStringLiteral("canvas.tag.parent.0"));
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    EXPECT_EQ(editor->selection(), Selection::layer("G"));

    // No id, or no pick: plain text, nothing to click.
    view.setPill({QStringLiteral("G › T"), {{"Group", std::nullopt, false}, {"Text", "T", false}}, false, pill.pick});
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("canvas.tag.parent.0")));
    view.setPill({QStringLiteral("G › T"), {{"Group", "G", false}, {"Text", "T", false}}, false, {}});
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("canvas.tag.parent.0")));
    EXPECT_EQ(tagPillContentSize(view.pill()), plainPillSize(QStringLiteral("G › T")));
}

TEST(CanvasMarks, CopyPulseAndGuides) {
    EXPECT_DOUBLE_EQ((CopyPulse{1, 0}.duration()), 1.12);
    // A flash is 0.28 s up and 0.28 s down, so 1.12 s is two of them. The second value is counted
    // four times: 1.12 + 4 × 0.1 = 1.52.
    EXPECT_DOUBLE_EQ((CopyPulse{1, 0.1}.duration()), 1.52);
    const CopyPulse pulse{1, 0};
    EXPECT_DOUBLE_EQ(pulse.phase(0), 0);
    // Taken just before the turn, so a phase above 0.99 is accepted rather than an exact 1.
    EXPECT_DOUBLE_EQ(pulse.phase(0.28 - 1e-9) > 0.99 ? 1 : 0, 1);  // the first flash peaks
    EXPECT_NEAR(pulse.phase(0.56 - 1e-9), 0, 1e-6);
    EXPECT_DOUBLE_EQ(pulse.phase(1.2), 0);
    EXPECT_EQ((GuidesOverlay{{170, 170}, 1}.insetFrame()), QRectF(16, 16, 138, 138));
    // The inset is 16 widget points, 32 at scale 2: 170 × 2 - 2 × 32 = 276.
    EXPECT_EQ((GuidesOverlay{{170, 170}, 2}.insetFrame()), QRectF(32, 32, 276, 276));
    EXPECT_DOUBLE_EQ((GuidesOverlay{{170, 170}, 2}.insetRadius()), 20);
}

TEST(CanvasMarks, TheCopyPulseReplaysOnlyOnANewTrigger) {
    CopyPulseView view;
    view.setPulse({1, 0});
    EXPECT_FALSE(view.playing());  // the first value is the rest state
    // Animations are on from here, so the next value stays still because of its trigger, not
    // because playing is switched off.
    traykit::SpringAnimation::setAnimationsEnabled(true);
    view.setPulse({1, 0.1});
    EXPECT_FALSE(view.playing());  // the same trigger
    view.setPulse({2, 0});
    EXPECT_TRUE(view.playing());
    // The setting is static and outlives the view, so it is switched off before the test ends.
    // With it off, a new trigger goes straight to rest: the phase is 0 even though the pulse
    // before was playing.
    traykit::SpringAnimation::setAnimationsEnabled(false);
    view.setPulse({3, 0});
    EXPECT_FALSE(view.playing());
    EXPECT_DOUBLE_EQ(view.phase(), 0);
    EXPECT_TRUE(traykit::isHiddenFromAccessibility(&view));
}
