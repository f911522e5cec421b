// The arrangement over a headless model: the columns' places in both arrangements, the panel
// following the model, panel view identity across model changes and key changes, the state reset
// when the panel changes, the room values on the panel's frame, the fill buttons and the measured
// heights.
#include "widget/editorscreen/arrangement/editor_arrangement.h"

#include "tests/support/run_task.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "widget/editor/model/screen_seams.h"
#include "widget/shell/canvas_picture_drop.h"
#include "platform/appearance/system_appearance.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/arrangement/arrangement_state.h"
#include "widget/editorscreen/arrangement/canvas_column.h"
#include "widget/editorscreen/arrangement/fill_button.h"
#include "widget/editorscreen/arrangement/more_panel.h"
#include "widget/editorscreen/arrangement/panel_column.h"
#include "widget/traykit/style/spring_animation.h"
#include "widget/traykit/tray/editor_tray.h"
#include "widget/traykit/tray/tray_environment.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace editorscreen;
using editor::DataTarget;
using editor::Route;
using editor::Selection;

namespace {

// Common setup for most tests here: a headless model, the arrangement state, and an arrangement
// built over both. Say and preview scale calls are captured in toasts and scales, so tests can
// check them without a real shell.
struct Stage {
    explicit Stage(QSize size, VisualWidgetDocument document = documentWith({layerOf(document::LayerKind::text, "A"),
                                                                             layerOf(document::LayerKind::text, "B")}))
        : editor(VisualEditorModel::initHeadless(document)) {
        // The animation switch is global and goes off before the arrangement exists, so a change
        // of path, focus or size puts the columns in their final places at once and geometry can
        // be read on the next line.
        traykit::SpringAnimation::setAnimationsEnabled(false);
        ArrangementActions actions;
        actions.isDark = [] { return true; };
        actions.say = [this](const QString& text) { toasts << text; };
        actions.goBack = [] {};
        actions.applyPreviewScale = [this] { ++scales; };
        arrangement = std::make_unique<EditorArrangement>(editor, &state, actions);
        arrangement->resize(size);
        // The arrangement has to be shown because QWidget::isVisible() is false for children of a
        // hidden window, and later checks rely on it to tell a hidden column from a visible one.
        arrangement->show();
    }

    // Puts the global switch back so that the next test does not inherit disabled animations.
    ~Stage() { traykit::SpringAnimation::setAnimationsEnabled(true); }

    PanelColumn* column() const { return arrangement->panelColumn(); }
    // Asks for the current view on every call. A change of panel key replaces the view, so tests
    // that compare views keep a QPointer to the earlier one.
    QWidget* view() const { return column()->panelView(); }

    QSharedPointer<VisualEditorModel> editor;
    ArrangementState state;
    QStringList toasts;
    int scales = 0;
    // Declared last so that it is destroyed first: the arrangement holds a plain pointer to state,
    // and its actions write to toasts and scales through this, so those members must outlive it.
    std::unique_ptr<EditorArrangement> arrangement;
};

// Views taken away are deleted on a later turn.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(EditorArrangement, ColumnsInBothArrangements) {
    Stage split({1280, 820});
    EXPECT_EQ(split.arrangement->layout(), EditorLayout::split);
    EXPECT_EQ(split.scales, 1);
    // The side column is 461 wide and ends 16 short of the window's right edge, so it starts at
    // 803. The 22 taken from the height is 6 above plus 16 below.
    EXPECT_EQ(split.column()->geometry(), QRect(1280 - 16 - 461, 6, 461, 820 - 22));
    // The 48 is three gaps of 16: left edge, between the columns and right edge. The canvas is
    // therefore 771 wide and ends at 787, 16 before the panel column at 803.
    EXPECT_EQ(split.arrangement->canvasColumn()->geometry(), QRect(16, 6, 1280 - 48 - 461, 820 - 22));

    // Narrowing to stacked asks for the preview scale again; the column stands below the canvas.
    split.arrangement->resize(700, 800);
    EXPECT_EQ(split.arrangement->layout(), EditorLayout::stacked);
    EXPECT_EQ(split.scales, 2);
    split.editor->setPath({Route::Case::looks});
    const QRect column = split.column()->geometry();
    const QRect canvas = split.arrangement->canvasColumn()->geometry();
    EXPECT_EQ(column.width(), 560);
    // The stacked panel is centred in the 668 left between the side margins: (668 - 560) / 2 is
    // 54, so it starts at 70.
    EXPECT_EQ(column.left(), 16 + (700 - 32 - 560) / 2);
    EXPECT_EQ(column.height(), 512);  // min(max(340, min(0.64 × 800, 650)), 580)
    // The canvas gets what the panel leaves: 800 - 22 - 10 - 512 is 256.
    EXPECT_EQ(canvas, QRect(16, 6, 668, 800 - 22 - 10 - 512));
    // QRect::bottom() is top + height - 1, here 261, so the 1 is added back before the gap of 10.
    // The column starts at 272 and, being 512 tall, ends at 784, 16 above the window's bottom.
    EXPECT_EQ(column.top(), canvas.bottom() + 1 + 10);
}

TEST(EditorArrangement, ANewPanelMovesTheColumnsWithTheSpring) {
    Stage stage({700, 800});
    // Must follow the Stage constructor, which turns animations off. The initial layout is thus
    // already settled, and the path change below is what starts the spring.
    traykit::SpringAnimation::setAnimationsEnabled(true);
    // Asking for animations does not guarantee them: the getter can still answer false, and then
    // there is no movement to observe.
    if (!traykit::SpringAnimation::animationsEnabled())
        GTEST_SKIP() << "reduce motion is on";
    const QRect before = stage.arrangement->canvasColumn()->geometry();
    stage.editor->setPath({Route::Case::looks});
    EXPECT_TRUE(stage.arrangement->animating());
    // The spring starts from the columns' present places, so nothing may jump at the moment the
    // panel changes.
    EXPECT_EQ(stage.arrangement->canvasColumn()->geometry(), before);
    QElapsedTimer limit;
    limit.start();
    // Events have to be processed for the animation to advance. The ten second limit turns a
    // spring that does not settle into a failed expectation below instead of a hanging test.
    while (stage.arrangement->animating() && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(stage.arrangement->animating());
    // The end of the animated move must match the geometry the stacked layout reaches with
    // animations off.
    EXPECT_EQ(stage.arrangement->canvasColumn()->geometry(), QRect(16, 6, 668, 800 - 22 - 10 - 512));
    EXPECT_EQ(stage.column()->geometry().height(), 512);

    // Resizing across the two arrangements is not animated.
    stage.arrangement->resize(1280, 820);
    EXPECT_FALSE(stage.arrangement->animating());
}

TEST(EditorArrangement, PanelViewIdentity) {
    Stage stage({1280, 820});
    EXPECT_EQ(stage.column()->panelKey(), QStringLiteral("none"));

    stage.editor->setPath({Route::Case::looks});
    // QPointer turns null when its widget is deleted, which lets the test tell a view that was
    // destroyed from one that was merely swapped out.
    QPointer<QWidget> looks = stage.view();
    ASSERT_TRUE(looks);
    EXPECT_EQ(stage.column()->panelKey(), QStringLiteral("looks"));
    // Model changes under an unchanged key keep the view.
    stage.editor->setName(QStringLiteral("Renamed"));
    stage.editor->edit(std::nullopt, [](VisualWidgetDocument& document) { document.layers[0].name = "Changed"; });
    stage.editor->setShowGuides(true);
    EXPECT_EQ(stage.view(), looks.data());

    // A new key replaces it, and the old view is gone.
    stage.editor->setPath({Route::Case::looks, Route::data(DataTarget::text(Selection::layer("A")))});
    QPointer<QWidget> first = stage.view();
    flushDeletes();
    EXPECT_FALSE(looks);
    EXPECT_EQ(stage.column()->panelKey(), QStringLiteral("data.text(layer(\"A\"))"));
    // Same kind of panel, different layer: the target is part of the key, so moving from A to B
    // counts as a new panel and the view for A must go.
    stage.editor->setPath({Route::Case::looks, Route::data(DataTarget::text(Selection::layer("B")))});
    flushDeletes();
    EXPECT_FALSE(first);
    QPointer<QWidget> second = stage.view();

    // The coach keeps one view through its steps.
    stage.editor->setCoachStep(1);
    QPointer<QWidget> coach = stage.view();
    flushDeletes();
    EXPECT_FALSE(second);
    stage.editor->setCoachStep(2);
    EXPECT_EQ(stage.view(), coach.data());

    // The inspector's key follows the selection.
    stage.editor->setCoachStep(std::nullopt);
    stage.editor->select(Selection::layer("A"), true);
    QPointer<QWidget> inspectorA = stage.view();
    EXPECT_EQ(stage.column()->panelKey(), QStringLiteral("section.layer(\"A\")"));
    stage.editor->select(Selection::layer("B"), true);
    flushDeletes();
    EXPECT_FALSE(inspectorA);
}

TEST(EditorArrangement, ThePanelsOwnButtonsCloseIt) {
    Stage stage({1280, 820});
    stage.editor->setPath({Route::Case::layers, Route::Case::more});
    QPointer<QWidget> more = stage.view();
    auto* reset = more->findChild<QAbstractButton*>(QStringLiteral("editor.resetAll"));
    ASSERT_TRUE(reset);
    // The clicked button sits inside the view that its own click removes. The view is therefore
    // checked for deletion after flushDeletes(), once the click has returned.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_TRUE(stage.editor->path().isEmpty());
    EXPECT_EQ(stage.toasts, QStringList{resetAllEditsToast});
    EXPECT_EQ(stage.column()->panelKey(), QStringLiteral("none"));
    flushDeletes();
    EXPECT_FALSE(more);
}

TEST(EditorArrangement, AnotherAppearanceMakesTheTraysAgain) {
    SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(VisualWidgetDocument::makeNew());
    ArrangementState state;
    // Built without Stage because the dark action has to follow the current theme here, while
    // Stage answers true regardless. The other three actions are left empty.
    EditorArrangement arrangement(editor, &state, {[] { return traykit::currentEditorTheme().dark; }, {}, {}, {}});
    arrangement.resize(1280, 820);
    editor->setPath({Route::Case::looks});
    QPointer<QWidget> light = arrangement.panelColumn()->panelView();
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    // The override is set before the signal is sent by hand, so that listeners reading the theme
    // already find dark. The panel key stays looks throughout; the new view comes from the
    // appearance change alone.
    Q_EMIT SystemAppearance::shared().changed(QStringLiteral("dark"));
    flushDeletes();
    EXPECT_FALSE(light);
    EXPECT_TRUE(arrangement.panelColumn()->panelView());
    // The override is global and must be cleared, or later tests would run with a forced dark
    // appearance.
    SystemAppearance::setOverrideForTesting(std::nullopt);
}

TEST(EditorArrangement, PanelChangeResetsTheFocus) {
    Stage stage({1280, 820});
    // From a fresh state this toggle gives the layers tray the focus, which the move to the looks
    // panel must then end.
    stage.state.toggleLayersFill(false);
    stage.editor->setPath({Route::Case::looks});
    EXPECT_EQ(stage.state.panelFocus(), PanelFocus::normal);

    stage.state.toggleTrayFill(false, false);
    stage.state.setLayersOpened(true);
    // An empty path means the none panel. It ends the tray focus and also folds the layers tray
    // that was opened just above.
    stage.editor->setPath({});
    EXPECT_EQ(stage.state.panelFocus(), PanelFocus::normal);
    EXPECT_FALSE(stage.state.layersOpened());

    // A focus without effect in this arrangement stays stored.
    stage.arrangement->resize(700, 800);
    stage.state.toggleLayersFill(false);
    // Runs the layout again without a panel change, to show that laying out does not itself clear
    // the stored focus.
    stage.arrangement->relayout();
    EXPECT_EQ(stage.state.panelFocus(), PanelFocus::layers);
}

TEST(EditorArrangement, SplitRoomAndFillButton) {
    Stage stage({1280, 820});
    stage.editor->setPath({Route::Case::looks});
    QWidget* frame = stage.column()->panelFrame();
    // No dock area yet: avail = 820 − (24 + 0 + 54 + 16).
    EXPECT_EQ(traykit::trayRoom(stage.view()), 726);
    EXPECT_EQ(frame->height(), 726);
    EXPECT_FALSE(traykit::trayFillsRoom(stage.view()));
    EXPECT_EQ(traykit::trayTitleRoom(stage.view()), 46);
    EXPECT_FALSE(traykit::trayResize(stage.view()));
    EXPECT_FALSE(stage.column()->layersTray());  // folded into the bar

    FillButton* fill = stage.column()->trayFillButton();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->objectName(), QStringLiteral("editor.tray.fill"));
    EXPECT_EQ(fill->accessibleName(), QStringLiteral("Fill the panel"));
    // The button's left edge is 461 - 66 - 36 = 359, measured in the panel column's width.
    EXPECT_EQ(fill->geometry(), QRect(461 - 66 - 36, 16, 36, 36));
    QTest::mouseClick(fill, Qt::LeftButton);
    EXPECT_EQ(stage.state.panelFocus(), PanelFocus::tray);
    EXPECT_TRUE(traykit::trayFillsRoom(stage.view()));
    // The button is fetched again after the click rather than reusing the earlier pointer, because
    // its object name and label change with the focus.
    FillButton* shrink = stage.column()->trayFillButton();
    ASSERT_TRUE(shrink);
    EXPECT_EQ(shrink->objectName(), QStringLiteral("editor.tray.shrink"));
    EXPECT_EQ(shrink->accessibleName(), QStringLiteral("Make smaller"));
    QTest::mouseClick(shrink, Qt::LeftButton);
    EXPECT_EQ(stage.state.panelFocus(), PanelFocus::normal);

    // With the layers tray open beside the small panel: exactly L tall, its own fill button.
    stage.state.setLayersOpened(true);
    // The tray is there right after the setter, with no relayout() call in between: the
    // arrangement reacts to the state change itself.
    QWidget* layers = stage.column()->layersTray();
    ASSERT_TRUE(layers);
    EXPECT_EQ(layers->height(), 213);  // 0.26 × 820
    EXPECT_EQ(traykit::trayTitleRoom(layers), 90);
    FillButton* layersFill = stage.column()->layersFillButton();
    ASSERT_TRUE(layersFill);
    EXPECT_EQ(layersFill->objectName(), QStringLiteral("editor.layers.fill"));
    QTest::mouseClick(layersFill, Qt::LeftButton);
    EXPECT_EQ(stage.state.panelFocus(), PanelFocus::layers);
    EXPECT_FALSE(stage.column()->panelFrame()->isVisible());
    // With the panel frame hidden, the 54 that the looks panel's room gave up is no longer
    // deducted: 820 - 0 - 24 - 16 is 780, against 726 before.
    EXPECT_EQ(stage.column()->layersTray()->height(), 820 - 0 - 24 - 16);
}

TEST(EditorArrangement, MeasuredHeightsFeedTheRoom) {
    Stage stage({1280, 820});
    auto* dock = new QWidget;
    dock->setFixedHeight(120);
    stage.column()->setDockArea(dock);
    stage.editor->setPath({Route::Case::looks});
    // The dock's fixed height is measured by the layout and recorded in the state, from where it
    // enters the room: 820 - (24 + 120 + 54 + 16) is 606.
    EXPECT_EQ(stage.state.panelTopHeight(), 120);
    EXPECT_EQ(traykit::trayRoom(stage.view()), 820 - (24 + 120 + 54 + 16));
    EXPECT_EQ(dock->geometry().top(), 0);
    // A dock area with height is followed by a spacing of 12, so the frame starts at 132.
    EXPECT_EQ(stage.column()->panelFrame()->geometry().top(), 120 + 12);

    // Stacked, filling the screen: the canvas column goes, the panel's height is recorded and
    // becomes the tray room.
    stage.arrangement->resize(700, 800);
    // No height is recorded before the tray fills the screen, so the optional is still empty after
    // the switch to stacked.
    EXPECT_FALSE(stage.state.phoneTrayHeight());
    ASSERT_TRUE(traykit::trayResize(stage.view()));
    EXPECT_FALSE(traykit::trayResize(stage.view())->full);
    // The stacked tray is enlarged through the resize handle in its environment, which ends in the
    // same tray focus that the fill button sets in the split arrangement.
    traykit::trayResize(stage.view())->set(true);
    EXPECT_EQ(stage.state.panelFocus(), PanelFocus::tray);
    EXPECT_FALSE(stage.arrangement->canvasColumn()->isVisible());
    ASSERT_TRUE(stage.state.phoneTrayHeight());
    // The panel takes the whole height less margins, dock and a gap: 800 - 22 - 120 - 10 is 648.
    EXPECT_EQ(*stage.state.phoneTrayHeight(), 800 - 22 - 120 - 10);
    EXPECT_EQ(traykit::trayRoom(stage.view()), *stage.state.phoneTrayHeight());
    EXPECT_TRUE(traykit::trayResize(stage.view())->full);
    EXPECT_EQ(stage.column()->trayFillButton()->accessibleName(), QStringLiteral("Show the widget again"));

    // The coach never fills the screen: the canvas stays although the focus is the tray.
    stage.editor->setCoachStep(1);
    EXPECT_TRUE(stage.arrangement->canvasColumn()->isVisible());
    EXPECT_FALSE(traykit::trayResize(stage.view()));
    EXPECT_FALSE(stage.column()->trayFillButton());
}

TEST(EditorArrangement, NoPictureDropWithoutAFileImporter) {
    Stage stage({1280, 820});
    // Relies on no importer being installed globally, which is why the picture drop test below
    // removes the one it installs.
    EXPECT_FALSE(stage.arrangement->canvasColumn()->pictureDrop());
}

TEST(ArrangementState, RecordersAndPanelChanges) {
    ArrangementState state;
    state.recordPhoneTrayHeight(500, true);
    // The second argument decides whether a measurement counts: 500 is stored with true, and 300
    // with false must not overwrite it.
    state.recordPhoneTrayHeight(300, false);
    EXPECT_EQ(state.phoneTrayHeight(), 500);  // an unflagged measurement leaves it
    state.recordPanelTopHeight(90);
    EXPECT_EQ(state.panelTopHeight(), 90);

    // Each row gives the focus before, the panel changed to, and the focus and layers state
    // expected afterwards. Moving to looks leaves the layers open, while none and layers fold
    // them, whatever happens to the focus.
    const struct {
        const char* name;
        PanelFocus focus;
        Panel panel;
        PanelFocus after;
        bool opened;
    } cases[] = {
        {"another panel ends the layers focus", PanelFocus::layers, Panel(Panel::Case::looks), PanelFocus::normal, true},
        {"another panel keeps the tray focus", PanelFocus::tray, Panel(Panel::Case::looks), PanelFocus::tray, true},
        {"none ends the tray focus and folds", PanelFocus::tray, Panel(Panel::Case::none), PanelFocus::normal, false},
        {"layers ends the tray focus and folds", PanelFocus::tray, Panel(Panel::Case::layers), PanelFocus::normal,
         false},
        {"none keeps the layers focus", PanelFocus::layers, Panel(Panel::Case::none), PanelFocus::layers, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArrangementState s;
        // Starts opened in every case, so that a fold shows up as a change to false.
        s.setLayersOpened(true);
        if (c.focus == PanelFocus::layers)
            s.toggleLayersFill(false);
        else
            s.toggleTrayFill(false, false);
        // Checks the starting point first: if the toggle did not give the wanted focus, the result
        // after the panel change would prove nothing.
        ASSERT_EQ(s.panelFocus(), c.focus);
        s.panelDidChange(c.panel);
        EXPECT_EQ(s.panelFocus(), c.after);
        EXPECT_EQ(s.layersOpened(), c.opened);
    }
}

TEST(EditorArrangement, TopAreaFromTheModel) {
    document::Layer text = layerOf(document::LayerKind::text, "X");
    document::Look warm;
    warm.id = QStringLiteral("warm");
    text.looks = {warm};
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(documentWith({text}));
    HTMLWidgetRenderer::Preview drawn;
    drawn.points = QSizeF(338, 400);
    editor->setPreview(drawn);
    EXPECT_EQ(topAreaHeight(*editor), (TopArea{282, 282}));

    // A look that exists adds the banner; one that is gone does not, unless a recording runs.
    editor->setEditingLook(VisualEditorModel::EditingLook{Selection::layer("X"), QStringLiteral("gone")});
    EXPECT_FALSE(bannerShown(*editor));
    EXPECT_EQ(topAreaHeight(*editor).height, 282);
    editor->setEditingLook(VisualEditorModel::EditingLook{Selection::layer("X"), QStringLiteral("warm")});
    EXPECT_TRUE(bannerShown(*editor));
    // The banner adds 32: 282 + 32 is 314. A recording adds the same amount below, with no look
    // being edited.
    EXPECT_EQ(topAreaHeight(*editor).height, 314);
    editor->setEditingLook(std::nullopt);
    editor->setRecording(VisualEditorModel::Recording{});
    EXPECT_EQ(topAreaHeight(*editor).height, 314);
    // Cleared so that the taps row is measured without the banner's 32 in the sum.
    editor->setRecording(std::nullopt);

    // A tap adds the taps row even without a container.
    editor->edit(std::nullopt, [](VisualWidgetDocument& document) { document.layers[0].tap = document::Tap{}; });
    // The taps row adds 46 to the total, 282 + 46 = 328, while the second value stays at 282.
    EXPECT_EQ(topAreaHeight(*editor), (TopArea{328, 282}));
}

TEST(EditorArrangement, PictureDropOverTheModel) {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(VisualWidgetDocument::makeNew());
    const std::shared_ptr<CanvasDropPort> port = makeCanvasDropPort(editor);
    EXPECT_FALSE(port->trying());
    editor->setTrying(true);
    EXPECT_TRUE(port->trying());
    editor->setRecording(VisualEditorModel::Recording{});
    EXPECT_TRUE(port->recording());
    port->setFileTargetToNew();
    EXPECT_EQ(editor->fileTarget(), editor::PhotoTarget::new_());
    port->setNotice(QStringLiteral("No."));
    EXPECT_EQ(editor->notice(), QStringLiteral("No."));

    // Nothing to import with until a file importer is installed; then it gets the model and path.
    runTask(port->importFile(QStringLiteral("/tmp/a.png")));
    QStringList imported;
    // The importer captures the local list by reference, so it has to be uninstalled before this
    // test returns.
    editor::installImportFile([&imported](VisualEditorModel&, QString path) -> QCoro::Task<void> {
        imported << path;
        co_return;
    });
    runTask(port->importFile(QStringLiteral("/tmp/b.png")));
    EXPECT_EQ(imported, QStringList{QStringLiteral("/tmp/b.png")});
    {
        // The counterpart of the test without an importer: the column is built while one is
        // installed and so has a picture drop. The inner scope destroys it before the importer is
        // removed.
        CanvasColumn column(editor);
        EXPECT_TRUE(column.pictureDrop());
    }
    editor::installImportFile({});

    // A port outliving its model does nothing.
    const std::shared_ptr<CanvasDropPort> orphan = makeCanvasDropPort(VisualEditorModel::initHeadless({}));
    EXPECT_FALSE(orphan->trying());
    orphan->setNotice(QStringLiteral("gone"));
}

TEST(EditorArrangement, AnEmptyDockAreaTakesNoSpacing) {
    Stage stage({700, 800});
    stage.column()->setDockArea(new QWidget);  // shows nothing: no height
    stage.editor->setPath({Route::Case::looks});
    // The spacing of 12 belongs to a dock area with height. With a height of 0 it is left out too,
    // so the frame starts at the column's top.
    EXPECT_EQ(stage.column()->panelFrame()->geometry().top(), 0);
    EXPECT_EQ(stage.column()->geometry().top(), stage.arrangement->canvasColumn()->geometry().bottom() + 1 + 10);
    EXPECT_EQ(stage.state.panelTopHeight(), 0);
}
