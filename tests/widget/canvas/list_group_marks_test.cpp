// The canvas's list and group marks as child widgets: which exist for each selection, drag and
// waiting change, their labels and identifiers, the picked marks' numbers, the row badges at the
// coach's steps, and the row pulse's timing on Qt's animation clock.
#include "tests/widget/canvas/list_scene.h"
#include "widget/canvas/geometry/list_marks.h"
#include "widget/canvas/marks/list_group_marks.h"
#include "widget/canvas/marks/copy_pulse.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/spring_animation.h"

#include <QAnimationDriver>

#include <gtest/gtest.h>

using namespace list_scene;
using namespace list_canvas_fixtures;
using Selection = VisualEditorModel::Selection;

namespace {

QString labelOf(const QWidget* widget) {
    const traykit::Accessibility* record = widget ? traykit::accessibilityOf(widget) : nullptr;
    return record ? record->label : QString();
}

// Time that moves only when the test steps it.
class SteppedAnimationDriver : public QAnimationDriver {
public:
    qint64 elapsed() const override { return now_; }
    // Animations started since the last step join the clock from the event loop first.
    void step(double seconds) {
        QCoreApplication::processEvents();
        advance();
        now_ += qint64(seconds * 1000);
        advance();
    }

private:
    qint64 now_ = 0;
};

}  // namespace

TEST(ListGroupMarks, MarksForEachSelection) {
    ListScene scene;
    VisualEditorModel& editor = *scene.editor;
    struct Case {
        const char* name;
        std::optional<QString> selected;
        bool whole;
        bool listResize;
        bool rowTag;
        bool groupTag;
        // A name tag (the list's or the group's) with the selection's path.
        bool tagged;
    } const cases[] = {
        {"a row's text", "T", false, true, true, false, true},
        {"the list's rows", "L", false, true, false, false, true},
        {"the whole list", "L", true, false, false, false, true},
        {"a layer in a group", "A", false, false, false, true, true},
        {"a layer in an inner group", "C", false, false, false, true, true},
        {"a top-level group", "Outer", false, false, false, false, false},
        {"nothing", {}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setWholeList(c.whole);
        editor.setSelection(c.selected ? std::optional(Selection::layer(*c.selected)) : std::nullopt);
        EXPECT_EQ(scene.shows("canvas.listResize"), c.listResize);
        EXPECT_EQ(scene.shows("canvas.rowTag"), c.rowTag);
        EXPECT_EQ(scene.shows("canvas.groupTag"), c.groupTag);
        EXPECT_EQ(scene.shownTags(), c.tagged ? QStringList{editor.layerPathText(*c.selected)} : QStringList());
    }
    editor.setSelection(Selection::layer("T"));
    EXPECT_EQ(labelOf(scene.mark("canvas.rowTag")), editor.layerPathText("T"));
    const traykit::Accessibility* handle = traykit::accessibilityOf(scene.mark("canvas.listResize"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->label, "Resize the whole list");
    EXPECT_EQ(handle->hint, QStringLiteral("Drag to change the list’s size"));
    EXPECT_EQ(handle->actions.size(), 2);
    // The handle box, 34 points square, is centred on the list's bottom-trailing corner.
    const QRectF picture = scene.view->layout()->pictureRect();
    const double s = scene.scale();
    const QPointF centre = QRectF(scene.mark("canvas.listResize")->geometry()).center();
    const QPointF corner = picture.topLeft() + QPointF(100 * s + 3, 60 * s + 3);
    EXPECT_LE((centre - corner).manhattanLength(), 1.5);
    editor.setSelection(Selection::layer("A"));
    EXPECT_EQ(labelOf(scene.mark("canvas.groupTag")), editor.layerPathText("A"));
    // The group's outline, and the tag's margins outside its chips, let clicks through to the
    // picture; the list's handle takes them.
    for (auto* pill : scene.view->findChildren<canvas::TagPillView*>()) {
        if (!pill->isVisible()) continue;
        EXPECT_EQ(scene.view->childAt(pill->geometry().topRight() + QPoint(-1, 1)), scene.picture());
        QWidget* hit = scene.view->childAt(pill->geometry().center());
        EXPECT_TRUE(hit == pill || pill->isAncestorOf(hit));
    }
    const QRect group = scene.mark("canvas.groupTag")->geometry();
    EXPECT_EQ(scene.view->childAt(QPoint(group.left() + 8, group.center().y())), scene.picture());
    editor.setSelection(Selection::layer("T"));
    EXPECT_EQ(scene.view->childAt(scene.mark("canvas.listResize")->geometry().center()),
              scene.mark("canvas.listResize"));
}

TEST(ListGroupMarks, AnUntaggedGroupIsNamedInItsOutline) {
    document::Layer group = layerOf(LayerKind::group, "G");
    group.name = QStringLiteral("Box");
    group.children = {listLayer()};
    const auto model = VisualEditorModel::initHeadless(documentWith({group}));
    Renderer::Preview preview = drawnPreview();
    preview.layerFrames.append(preview_fixtures::layerFrame("G", 0, 0, 120, 80));
    model->setPreview(preview);
    ListScene scene(model);
    selectLayer(*model, "L");
    ASSERT_TRUE(scene.shows("canvas.groupTag"));
    EXPECT_EQ(labelOf(scene.mark("canvas.groupTag")), "In Box");
    group.name.reset();
}

TEST(ListGroupMarks, MovingHidesGroupMarksAndShowsTheDropHint) {
    ListScene scene;
    VisualEditorModel& editor = *scene.editor;
    editor.setSelection(Selection::layer("A"));
    ASSERT_TRUE(scene.shows("canvas.groupTag"));
    scene.press({180, 125});
    scene.moveTo({185, 125});
    ASSERT_TRUE(scene.view->drag());
    EXPECT_FALSE(scene.shows("canvas.groupTag"));
    EXPECT_FALSE(scene.shows("canvas.dropOut"));
    // Well away from the group: the move offers to take it out.
    scene.moveTo({40, 150});
    ASSERT_TRUE(scene.view->drag()->drop);
    EXPECT_TRUE(scene.shows("canvas.dropOut"));
    EXPECT_EQ(labelOf(scene.mark("canvas.dropOut")), "Let go to take it out");
    EXPECT_FALSE(scene.shows("canvas.dropInto"));
    // Over the inner group: into it.
    scene.moveTo({235, 160});
    ASSERT_TRUE(scene.view->drag()->drop);
    EXPECT_EQ(scene.view->drag()->drop->kind, VisualEditorModel::Drop::Case::into);
    EXPECT_TRUE(scene.shows("canvas.dropInto"));
    EXPECT_EQ(labelOf(scene.mark("canvas.dropInto")), "Let go to put it inside");
    EXPECT_FALSE(scene.shows("canvas.dropOut"));
    const double s = scene.scale();
    EXPECT_EQ(scene.mark("canvas.dropInto")->geometry(),
              QRectF(scene.view->layout()->origin + QPointF(210 * s - 5, 120 * s - 5), QSizeF(50 * s + 10, 50 * s + 10))
                  .toAlignedRect());
    QTest::mouseRelease(scene.picture(), Qt::LeftButton, {}, scene.at({235, 160}));
    EXPECT_FALSE(scene.shows("canvas.dropInto"));
}

TEST(ListGroupMarks, PickedMarksFollowPickingAndRenumber) {
    ListScene scene;
    VisualEditorModel& editor = *scene.editor;
    const QString shape = VisualEditorModel::displayWord(layerOf(LayerKind::shape, "x"));
    editor.setPicking({"A", "C", "T"});
    const QString text = VisualEditorModel::displayWord(layerOf(LayerKind::text, "x"));
    EXPECT_EQ(labelOf(scene.mark("canvas.picked.0")), "Picked 1: " + shape);
    EXPECT_EQ(labelOf(scene.mark("canvas.picked.1")), "Picked 2: " + text);
    EXPECT_EQ(labelOf(scene.mark("canvas.picked.2")), "Picked 3: Title");
    // A click on a marked layer reaches the picture.
    EXPECT_EQ(scene.view->childAt(scene.mark("canvas.picked.0")->geometry().center()), scene.picture());
    const double s = scene.scale();
    EXPECT_EQ(scene.mark("canvas.picked.0")->geometry(),
              QRectF(scene.view->layout()->origin + QPointF(160 * s - 4, 110 * s - 4), QSizeF(40 * s + 8, 30 * s + 8))
                  .toAlignedRect());
    // Taking the middle pick away renumbers the last.
    editor.setPicking({"A", "T"});
    EXPECT_EQ(labelOf(scene.mark("canvas.picked.1")), "Picked 2: Title");
    EXPECT_FALSE(scene.shows("canvas.picked.2"));
    // An undrawn pick gets no mark; the others keep their places in the order.
    editor.setPicking({"Undrawn", "A"});
    EXPECT_FALSE(scene.shows("canvas.picked.0"));
    EXPECT_EQ(labelOf(scene.mark("canvas.picked.1")), "Picked 2: " + shape);
    // An id the document lacks, drawn all the same, is a "Layer".
    Renderer::Preview preview = *editor.preview();
    preview.layerFrames.append(preview_fixtures::layerFrame("ghost", 5, 150, 10, 10));
    editor.setPreview(preview);
    editor.setPicking({"ghost"});
    EXPECT_EQ(labelOf(scene.mark("canvas.picked.0")), "Picked 1: Layer");
    // While picking there is no whole-list handle.
    editor.setSelection(Selection::layer("T"));
    EXPECT_FALSE(scene.shows("canvas.listResize"));
}

TEST(ListGroupMarks, DraftPreviewAndListLanding) {
    ListScene scene;
    VisualEditorModel& editor = *scene.editor;
    editor.setSelection(Selection::layer("T"));
    editor.setListDraft(VisualEditorModel::ListDraft{"L", editor.document()});
    EXPECT_TRUE(scene.shows("canvas.listPreview"));
    EXPECT_EQ(labelOf(scene.mark("canvas.listPreview")), "Preview");
    // The draft shows only its frame and badge: no row tag, handle or name tag.
    EXPECT_FALSE(scene.shows("canvas.rowTag"));
    EXPECT_FALSE(scene.shows("canvas.listResize"));
    EXPECT_TRUE(scene.shownTags().isEmpty());
    editor.setListDraft(std::nullopt);
    EXPECT_FALSE(scene.shows("canvas.listPreview"));

    canvas::CanvasInputs inputs = scene.view->inputs();
    inputs.listLanding = QRectF(20, 30, 0, 0);
    scene.view->setInputs(inputs);
    // The card has no least size and still carries its label.
    ASSERT_TRUE(scene.shows("canvas.listLanding"));
    EXPECT_EQ(labelOf(scene.mark("canvas.listLanding")), "A list lands here");
    EXPECT_EQ(scene.mark("canvas.listLanding")->size(), QSize(0, 0));
}

TEST(ListGroupMarks, RowBadgesWaitForTheCoachsThirdStep) {
    ListScene scene;
    VisualEditorModel& editor = *scene.editor;
    editor.setSelection(Selection::layer("T"));
    const auto focus = canvas::listPreviewFocus(editor, std::nullopt);
    ASSERT_TRUE(focus);
    for (const std::optional<qint64> step : {std::optional<qint64>(), std::optional<qint64>(0),
                                              std::optional<qint64>(1), std::optional<qint64>(2)}) {
        editor.setCoachStep(step);
        const auto badges = canvas::listRowBadges(editor, *focus, *scene.view->layout());
        SCOPED_TRACE(step ? int(*step) : -1);
        EXPECT_EQ(badges.size(), step && *step < 2 ? 0 : 3);
        if (!badges.isEmpty()) {
            EXPECT_EQ(badges.first().number, 1);
        }
    }
}

TEST(ListGroupMarks, RowPulsesPlayOncePerCounterRowAfterRow) {
    SteppedAnimationDriver driver;
    driver.install();
    traykit::SpringAnimation::setAnimationsEnabled(true);
    {
        ListScene scene;
        VisualEditorModel& editor = *scene.editor;
        editor.setSelection(Selection::layer("T"));
        const auto* marks = scene.view->findChild<canvas::ListGroupMarks*>();
        ASSERT_TRUE(marks);
        const QList<canvas::CopyPulseView*>& rows = marks->rowPulses();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[2]->pulse().delay, 2 * 0.09);
        editor.setPulse(VisualEditorModel::Pulse{1, "L"});
        ASSERT_TRUE(rows[0]->playing());
        // The clock takes the new animations on its first tick.
        driver.step(0);
        driver.step(0.1);
        EXPECT_GT(rows[0]->phase(), 0);
        // The third row waits 2 × 0.09 s before each step.
        EXPECT_EQ(rows[2]->phase(), 0);
        driver.step(0.2);
        EXPECT_GT(rows[2]->phase(), 0);
        // The first row's pulse lasts 4 × 0.28 s; the last row's 4 × (0.18 + 0.28) s.
        driver.step(0.83);
        EXPECT_FALSE(rows[0]->playing());
        EXPECT_TRUE(rows[2]->playing());
        driver.step(0.72);
        EXPECT_FALSE(rows[2]->playing());
        // The same counter again does not replay; a new one does, and a pulse of another list
        // plays nothing here.
        editor.setPulse(VisualEditorModel::Pulse{1, "L"});
        EXPECT_FALSE(rows[0]->playing());
        editor.setPulse(VisualEditorModel::Pulse{2, "Other"});
        EXPECT_FALSE(rows[0]->playing());
        editor.setPulse(VisualEditorModel::Pulse{3, "L"});
        EXPECT_TRUE(rows[0]->playing());
    }
    {
        // A pulse that comes just before its list is shown plays on the new rows, once.
        ListScene scene;
        VisualEditorModel& editor = *scene.editor;
        const auto* marks = scene.view->findChild<canvas::ListGroupMarks*>();
        editor.setPulse(VisualEditorModel::Pulse{1, "L"});
        ASSERT_TRUE(marks->rowPulses().isEmpty());
        editor.setSelection(Selection::layer("T"));
        ASSERT_EQ(marks->rowPulses().size(), 3);
        EXPECT_TRUE(marks->rowPulses()[0]->playing());
        driver.step(0);
        driver.step(2);
        editor.setSelection(std::nullopt);
        editor.setSelection(Selection::layer("T"));
        ASSERT_EQ(marks->rowPulses().size(), 3);
        EXPECT_FALSE(marks->rowPulses()[0]->playing());
    }
    traykit::SpringAnimation::setAnimationsEnabled(false);
    driver.uninstall();
}

TEST(ListGroupMarks, AWholeListDragIsOneUndoEntryAndWaitsForNothing) {
    ListScene scene;
    VisualEditorModel& editor = *scene.editor;
    editor.setSelection(Selection::layer("T"));
    QWidget* handle = scene.mark("canvas.listResize");
    ASSERT_TRUE(handle && handle->isVisible());
    const qsizetype undo = editor.undoStack().size();
    const QPoint centre = handle->rect().center();
    const QPoint pressed = handle->mapToGlobal(centre);
    // The handle follows the live size, so each position is taken from the screen.
    const auto over = [handle, pressed](QPoint step) { return handle->mapFromGlobal(pressed + step); };
    QTest::mousePress(handle, Qt::LeftButton, {}, centre);
    for (const int step : {10, 20, 30}) {
        canvas_fixtures::CanvasScene::mouseTo(handle, over(QPoint(step, step / 2)), Qt::LeftButton);
        ASSERT_TRUE(scene.view->drag());
        EXPECT_TRUE(scene.view->drag()->list);
        EXPECT_EQ(scene.view->drag()->mode, canvas::Mode::resize);
    }
    // The frame follows the live size: 30 canvas points wider at the drag's scale.
    const auto during = canvas::listResizePlacement(editor, scene.view->drag(), std::nullopt, scene.scale());
    ASSERT_TRUE(during);
    EXPECT_NEAR(during->outline.width(), 100 * scene.scale() + 30 + 6, 0.5);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, over(QPoint(30, 15)));
    EXPECT_FALSE(scene.view->drag());
    EXPECT_FALSE(scene.view->settled());
    EXPECT_EQ(editor.undoStack().size(), undo + 1);
    editor.undo();
    EXPECT_EQ(editor.undoStack().size(), undo);

    // The size steps: one change each, without a drag.
    const traykit::Accessibility* steps = traykit::accessibilityOf(handle);
    ASSERT_TRUE(steps && steps->actions.size() == 2);
    steps->actions[0].run();
    EXPECT_EQ(editor.undoStack().size(), undo + 1);
    EXPECT_FALSE(scene.view->drag());
}

TEST(ListGroupMarks, TagChipsSelectTheAncestor) {
    ListScene scene;
    VisualEditorModel& editor = *scene.editor;
    const auto chipOf = [&scene](const QString& tag) -> QWidget* {
        for (auto* pill : scene.view->findChildren<canvas::TagPillView*>())
            if (pill->isVisible() && pill->pill().tag == tag)
                return pill->findChild<QWidget*>(QStringLiteral("canvas.tag.parent.0"));
        return nullptr;
    };
    // The group tag's first chip selects the outer group.
    editor.setSelection(Selection::layer("C"));
    QWidget* outer = chipOf(editor.layerPathText("C"));
    ASSERT_TRUE(outer);
    QTest::mouseClick(outer, Qt::LeftButton, {}, outer->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.selection(), Selection::layer("Outer"));
    // The list tag's first chip selects the whole list.
    editor.setSelection(Selection::layer("T"));
    QWidget* list = chipOf(editor.layerPathText("T"));
    ASSERT_TRUE(list);
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.selection(), Selection::layer("L"));
    EXPECT_TRUE(editor.wholeList());
}
