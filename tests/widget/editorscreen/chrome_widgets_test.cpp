// The chrome's widgets on a screen over a headless model with a drawn fixture preview: the dock
// area in its states, the pick bar reached by a long press, the banner and its Done, the view
// controls' limits, the toast, and the four pictures of the chrome.
#include "tests/widget/canvas/canvas_fixtures.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editorscreen/screen_pictures.h"
#include "tests/widget/editorscreen/weather_needs.h"
#include "widget/canvas/visual_widget_canvas.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/arrangement/arrangement_state.h"
#include "widget/editorscreen/arrangement/editor_arrangement.h"
#include "widget/editorscreen/chrome/banner_slot.h"
#include "widget/editorscreen/chrome/canvas_stack.h"
#include "widget/editorscreen/chrome/chrome_seams.h"
#include "widget/editorscreen/chrome/dock_area.h"
#include "widget/editorscreen/chrome/glass_label.h"
#include "widget/editorscreen/chrome/view_controls.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"
#include "widget/traykit/chrome/dock_tool.h"
#include "widget/traykit/style/spring_animation.h"
#include "widget/weatherattribution/weather_attribution_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace editorscreen;
using canvas_fixtures::ManualClock;
using document::LayerKind;
using editor::Route;
using editor::Selection;

namespace {

// A medium widget (338 × 158) with texts A and B drawn as blocks, on a stacked 700 × 800 screen.
}  // namespace

// Each test gets a real screen over a headless model, with the drawn preview supplied by hand in
// place of a renderer. Widgets are found by object name, and after a change the event loop has to
// turn before the screen is read.
class ChromeScreen : public ::testing::Test {
protected:
    ChromeScreen() {
        // Switched off before a widget exists, so the chrome reaches its final place at once and a
        // few turns of the event loop are enough.
        traykit::SpringAnimation::setAnimationsEnabled(false);
        document::Layer a = placed(LayerKind::text, "A", {8, 12, 30, 25});
        a.name = QStringLiteral("Title");
        document::Layer b = placed(LayerKind::text, "B", {55, 55, 35, 25});
        editor = VisualEditorModel::initHeadless(documentWith({a, b}));
        editor->setAppearance(QStringLiteral("dark"));
        // The frames follow from the percentages above on a 338 by 158 widget. A has 8% and 30% of
        // the width, 27.0 and 101.4, and 12% and 25% of the height, 19.0 and 39.5. B works out the
        // same way to 186, 87, 118 and 40.
        frames = {canvas_fixtures::frameOf("A", {27, 19, 101, 40}), canvas_fixtures::frameOf("B", {186, 87, 118, 40})};
        HTMLWidgetRenderer::Preview preview = preview_fixtures::drawnAt({338, 158}, frames);
        // The picture is painted from the same frames, so what a test clicks and what the saved
        // pictures show agree.
        preview.image = canvas_fixtures::paintedPicture({338, 158}, frames);
        editor->setPreview(preview);
        // Ties the preview to the model's present revision, so it counts as drawn from the
        // document as it stands.
        editor->setPreviewRevision(editor->revision());
        screen = std::make_unique<VisualWidgetEditorView>(
            VisualWidgetEditorView::Inputs{nullptr, std::nullopt, std::nullopt, {}, editor, {}});
        screen->resize(700, 800);
        screen->show();
        settle();
        // Set once the screen has been shown and settled. From here on the canvas measures presses
        // by a clock that the tests move forward by hand, with no real waiting.
        screen->canvasStack()->canvas()->setClock(time.clock());
    }
    ~ChromeScreen() override {
        // The screen goes first, while the clock and the model it uses are still alive. Left to
        // the members' own order, the clock would be destroyed before it. The seams and the
        // animations are put back once no widget is left.
        screen.reset();
        chromeSeams() = ChromeSeams{};
        traykit::SpringAnimation::setAnimationsEnabled(true);
    }

    // Handling one event can queue others, such as a layout after a change in the model, so a
    // single turn might leave the screen half updated.
    static void settle() {
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    }
    // The shown widget of the type with that name (pieces made again leave their old ones
    // hidden until deleted).
    template <typename T>
    T* find(const QString& name) const {
        // Gives null both when no widget with the name is shown and when it is of another type.
        return qobject_cast<T*>(shown(name));
    }
    // The shown widget with that name, or none.
    QWidget* shown(const QString& name) const {
        // Asks for visibility relative to the screen, so a widget inside a hidden parent counts as
        // hidden too. That is how leftovers with the same name are passed over.
        for (QWidget* widget : screen->findChildren<QWidget*>(name))
            if (widget->isVisibleTo(screen.get()))
                return widget;
        return nullptr;
    }
    // Without a shown bar the list is empty, so a comparison fails with a readable message. The
    // ids come in the order of the child objects, which is the order the tools were added to the
    // bar.
    QStringList dockIDs() const {
        QStringList ids;
        QWidget* bar = shown(QStringLiteral("editor.dockBar"));
        if (!bar)
            return ids;
        for (traykit::DockTool* tool : bar->findChildren<traykit::DockTool*>())
            ids << tool->fields().id;
        return ids;
    }
    void click(const QString& name) {
        QWidget* button = shown(name);
        // A missing button ends this helper, not the test that called it. The caller goes on and
        // its own checks then fail as well.
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    QWidget* picture() const { return screen->canvasStack()->canvas()->findChild<QWidget*>(QStringLiteral("canvas")); }
    // A widget point as a point of the canvas picture.
    QPoint at(QPointF point) const {
        // The canvas must have been laid out, as its scale is read here. At a scale of 2, for
        // instance, the widget point (77, 39) becomes (154, 78) on the picture.
        const auto placed = screen->canvasStack()->canvas()->layout();
        return (point * placed->scale).toPoint();
    }
    // Writes a picture for people to look at. The check covers the saving, not the contents.
    void save(const QString& name) {
        settle();
        EXPECT_TRUE(screen->grab().toImage().save(screenPicturePath(name)));
    }

    QSharedPointer<VisualEditorModel> editor;
    QList<HTMLWidgetRenderer::LayerFrame> frames;
    std::unique_ptr<VisualWidgetEditorView> screen;
    ManualClock time;
};


// Goes through three states of one screen: no panel, with dock and hint; the add panel, where the
// hint goes and the dock stays; and looks, which hides the whole area in this layout.
TEST_F(ChromeScreen, NothingSelectedShowsTheWidgetToolsAndTheTapHint) {
    // The rest depends on 700 by 800 giving the stacked arrangement, since split has other tools
    // and no tap hint.
    ASSERT_EQ(screen->arrangement()->layout(), EditorLayout::stacked);
    auto* hint = qobject_cast<GlassLabel*>(shown(QStringLiteral("editor.hint")));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), QString("Tap anything on your widget to change it"));
    EXPECT_EQ(dockIDs(), QStringList({"editor.add", "editor.layers", "editor.taps", "editor.looks", "editor.assets",
                                      "editor.photoSets", "editor.settings", "editor.more"}));
    // Eight tools share one row here, the number at which a row turns both compact and tight.
    for (traykit::DockTool* tool : shown(QStringLiteral("editor.dockBar"))->findChildren<traykit::DockTool*>()) {
        EXPECT_TRUE(tool->fields().compact);
        EXPECT_TRUE(tool->fields().tight);
    }
    EXPECT_TRUE(shown(QStringLiteral("editor.viewControls")));
    EXPECT_FALSE(shown(QStringLiteral("weather.attribution")));
    save(QStringLiteral("chrome-nothing-selected.png"));

    // The Add panel leaves the dock bar alone: no hint.
    QSignalSpy paths(editor.data(), &VisualEditorModel::pathChanged);
    click(QStringLiteral("editor.add"));
    ASSERT_GE(paths.count(), 1);
    EXPECT_EQ(editor->path(), QList<Route>{Route::Case::addLayer});
    EXPECT_FALSE(shown(QStringLiteral("editor.hint")));
    EXPECT_TRUE(shown(QStringLiteral("editor.dockBar")));
    // Shows that opening the panel reaches the canvas itself: it now outlines the place where a
    // new text would land, as the model gives it.
    EXPECT_EQ(screen->canvasStack()->canvas()->inputs().landing, editor->landingRect(LayerKind::text));
    // Looks hides the whole area in the stacked arrangement.
    editor->setPath({Route::Case::looks});
    settle();
    EXPECT_FALSE(shown(QStringLiteral("editor.dockBar")));
    EXPECT_FALSE(shown(QStringLiteral("editor.viewControls")));
}

// The same rule as in the headless tests, read from the widgets on the screen: the model's tabs in
// their order, then more.
TEST_F(ChromeScreen, ALayerSelectedShowsItsTabs) {
    editor->select(Selection::layer("A"), false);
    settle();
    QStringList expected;
    for (const InspectorTab tab : editor->inspectorTabs(Selection::layer("A")))
        expected << (tab == InspectorTab::looks ? QStringLiteral("tab.looks") : "dock." + rawValue(tab));
    expected << "dock.more";
    EXPECT_EQ(dockIDs(), expected);
    EXPECT_FALSE(shown(QStringLiteral("editor.hint")));
    save(QStringLiteral("chrome-layer-selected.png"));
    // A real click, so it covers the way from the button through the tool's action to the model.
    click(QStringLiteral("dock.position"));
    EXPECT_EQ(editor->inspectorTab(), InspectorTab::position);
    EXPECT_EQ(editor->path(), QList<Route>{Route::Case::inspector});
    // The background selected: no dock bar.
    editor->select(Selection::background(), false);
    // The path is emptied as well, so no open panel can account for the missing bar and the
    // background selection alone does.
    editor->setPath({});
    settle();
    EXPECT_FALSE(shown(QStringLiteral("editor.dockBar")));
}

// The two points are the middles of the drawn layers: A spans 27 to 128 and 19 to 59, so (77, 39),
// and B spans 186 to 304 and 87 to 127, so (245, 107).
TEST_F(ChromeScreen, ALongPressPicksAndGroupThemOpensTheInspector) {
    QTest::mousePress(picture(), Qt::LeftButton, {}, at({77, 39}));
    // The clock moves on while the button is still down, which turns the press into a long one. No
    // real time passes.
    time.advance(0.45);
    QTest::mouseRelease(picture(), Qt::LeftButton, {}, at({77, 39}));
    time.advance(0.5);
    EXPECT_EQ(editor->picking(), QStringList{"A"});
    // Once a pick has begun, a plain click adds the layer under it to the pick instead of
    // selecting it.
    QTest::mouseClick(picture(), Qt::LeftButton, {}, at({245, 107}));
    settle();
    EXPECT_EQ(editor->picking(), QStringList({"A", "B"}));
    ASSERT_TRUE(shown(QStringLiteral("pick.bar")));
    // The pick bar stands in for the dock bar, so the two are not shown together.
    EXPECT_FALSE(shown(QStringLiteral("editor.dockBar")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("pick.count"))->text(), QString("2 picked"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("pick.place"))->text(), QString("Tap more things on the widget"));
    save(QStringLiteral("chrome-two-picked.png"));
    click(QStringLiteral("pick.group"));
    EXPECT_TRUE(editor->picking().isEmpty());
    EXPECT_EQ(editor->path(), QList<Route>{Route::Case::inspector});
    // The two picked layers have become one group, which shows that the button changes the
    // document and doesn't just close the bar.
    ASSERT_EQ(editor->document().layers.size(), 1);
    EXPECT_EQ(editor->document().layers.first().kind, LayerKind::group);
    EXPECT_FALSE(shown(QStringLiteral("pick.bar")));
}

// The pick is set on the model directly, as the gesture has its own test. Cancelling empties it
// and brings the dock bar back.
TEST_F(ChromeScreen, CancelEmptiesThePick) {
    editor->setPicking({"A"});
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("pick.count"))->text(), QString("1 picked"));
    click(QStringLiteral("pick.cancel"));
    EXPECT_TRUE(editor->picking().isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("editor.dockBar")));
}

TEST_F(ChromeScreen, ALookBannerWithItsOutlineAndDone) {
    // Works on copies: the layer is changed, put back into a copy of the document, and the whole
    // document is handed to the model, which lets the screen hear about it.
    document::Layer a = editor->document().layers.first();
    a.sizeLooks << document::SizeLook::make("sm", {"small", "medium"}, {});
    VisualWidgetDocument document = editor->document();
    document.layers.first() = a;
    editor->setDocument(document);
    // The look covers Small and Medium and the widget is a medium one, so the banner uses its
    // ordinary words and not those for a size the look leaves alone.
    editor->setEditingLook(editor::EditingLook{Selection::layer("A"), "sm"});
    settle();
    auto* banner = qobject_cast<EditingBannerView*>(shown(QStringLiteral("sizeLook.banner")));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->banner()->bold, QString("On Small and Medium"));
    EXPECT_EQ(banner->banner()->plain, QString(" — a size look of “Title”"));
    EXPECT_TRUE(shown(QStringLiteral("editor.editingOutline")));
    // The canvas makes room for the banner with a footer of 32, and its meta line gives way.
    EXPECT_EQ(screen->canvasStack()->canvas()->inputs().footer, 32);
    EXPECT_TRUE(screen->canvasStack()->canvas()->inputs().metaHidden);
    save(QStringLiteral("chrome-look-banner.png"));

    // A toast shows in the banner, not floating.
    screen->say(QStringLiteral("Moved on Medium only."));
    settle();
    EXPECT_FALSE(shown(QStringLiteral("editor.toast")));
    // Read from the same banner view found before the toast came, so the toast has to appear
    // inside that view while its Done button stays.
    EXPECT_EQ(banner->shownToast(), QString("Moved on Medium only."));
    EXPECT_TRUE(shown(QStringLiteral("sizeLook.done")));
    click(QStringLiteral("sizeLook.done"));
    EXPECT_FALSE(editor->editingLook());
    // Done speaks through the screen's toast. With the banner gone there is no longer a place for
    // it there, so the same message now floats.
    EXPECT_EQ(screen->toast(), QString("Back to Normal"));
    EXPECT_FALSE(shown(QStringLiteral("sizeLook.banner")));
    EXPECT_FALSE(shown(QStringLiteral("editor.editingOutline")));
    auto* toast = qobject_cast<GlassLabel*>(shown(QStringLiteral("editor.toast")));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text(), QString("Back to Normal"));
}

// One step multiplies or divides by 1.5 and is held between 1 and 4. From 1.2, zooming out would
// give 0.8 and stops at 1; from 3, zooming in would give 4.5 and stops at 4. From 4, a step out
// gives about 2.67.
TEST_F(ChromeScreen, ZoomButtonsStopAtTheirLimits) {
    EXPECT_FALSE(shown(QStringLiteral("canvas.zoomOut"))->isEnabled());
    const struct {
        double from;
        const char* button;
        double to;
    } cases[] = {{1, "canvas.zoomIn", 1.5}, {1.2, "canvas.zoomOut", 1}, {3, "canvas.zoomIn", 4}, {4, "canvas.zoomOut", 4 / 1.5}};
    for (const auto& c : cases) {
        // The starting zoom is set for every case, so no row depends on the result of the one
        // before it.
        editor->setZoom(c.from);
        settle();
        click(QString::fromLatin1(c.button));
        EXPECT_DOUBLE_EQ(editor->zoom(), c.to) << c.button << " from " << c.from;
    }
    editor->setZoom(4);
    settle();
    EXPECT_FALSE(shown(QStringLiteral("canvas.zoomIn"))->isEnabled());
    EXPECT_TRUE(shown(QStringLiteral("canvas.zoomOut"))->isEnabled());
    // The button is disabled at the limit, so the click must leave the zoom where it is.
    click(QStringLiteral("canvas.zoomIn"));
    EXPECT_EQ(editor->zoom(), 4);
    EXPECT_EQ(zoomedOut(1.2), 1);
    EXPECT_EQ(zoomedIn(3), 4);
}

// The fixture starts in dark mode, so the first click goes to light and the second back. The
// accessible name is read each time because it has to follow the model.
TEST_F(ChromeScreen, TheAppearanceSwitchGoesBothWays) {
    QSignalSpy changes(editor.data(), &VisualEditorModel::appearanceChanged);
    EXPECT_EQ(shown(QStringLiteral("editor.appearance"))->accessibleName(), QString("Showing dark mode"));
    click(QStringLiteral("editor.appearance"));
    EXPECT_EQ(editor->appearance(), QString("light"));
    EXPECT_EQ(shown(QStringLiteral("editor.appearance"))->accessibleName(), QString("Showing light mode"));
    click(QStringLiteral("editor.appearance"));
    EXPECT_EQ(editor->appearance(), QString("dark"));
    // One signal for each click: a second one would mean that the value was set twice.
    EXPECT_EQ(changes.count(), 2);
    // A value that is neither light nor dark leads to dark, so the switch gets back to a known
    // appearance after one click.
    EXPECT_EQ(otherAppearance(QStringLiteral("sepia")), QString("dark"));
}

TEST_F(ChromeScreen, TheAddingPhotoNoteAndTheLayersBar) {
    EXPECT_FALSE(shown(QStringLiteral("editor.addingPhoto")));
    editor->setPreparingPhoto(true);
    settle();
    auto* note = qobject_cast<GlassLabel*>(shown(QStringLiteral("editor.addingPhoto")));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), QString("Adding your photo…"));
    // The note lies over the canvas, so it must let clicks through to what is beneath.
    EXPECT_TRUE(note->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A context whose layers tray reads as `opened` and whose fold and unfold reach the screen.
    const auto layersContext = [this](bool opened) {
        // The first function answers whether the tray is open and the last one carries out a
        // change. The answer is fixed and doesn't follow the screen, so each widget can be tried
        // by itself in the state it is made for.
        return ChromeContext{[opened] { return opened; }, {}, {}, {}, {}, {}, {},
                             [this](bool open) { screen->arrangementState().setLayersOpened(open); }};
    };
    LayersBar bar(layersContext(true));
    bar.show();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.rect().center());
    EXPECT_TRUE(screen->layersOpened());
    EXPECT_EQ(bar.accessibleDescription(), QString("Shows the list of layers"));
    // Comes after the bar, which left the tray open, so the fold has something to close and its
    // effect shows as a change to false.
    LayersFold fold(layersContext(false));
    fold.show();
    QTest::mouseClick(&fold, Qt::LeftButton, {}, fold.rect().center());
    EXPECT_FALSE(screen->layersOpened());
    EXPECT_EQ(fold.accessibleName(), QString("Hide layers"));
}

// One toast is looked at in two sizes of the screen. The message isn't sent again after the
// resize, so the room is what decides.
TEST_F(ChromeScreen, TheFloatingToastNeedsRoomAndNoBanner) {
    screen->say(QStringLiteral("Undone"));
    settle();
    auto* toast = qobject_cast<GlassLabel*>(shown(QStringLiteral("editor.toast")));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text(), QString("Undone"));
    EXPECT_TRUE(screen->canvasStack()->canvas()->inputs().metaHidden);
    screen->resize(700, 500);  // a short editor area: no toast drawn, the meta line stays
    settle();
    EXPECT_FALSE(shown(QStringLiteral("editor.toast")));
    EXPECT_FALSE(screen->canvasStack()->canvas()->inputs().metaHidden);
}

TEST_F(ChromeScreen, AClickOutsideTheWidgetClearsTheSelection) {
    editor->select(Selection::layer("A"), true);
    settle();
    QWidget* canvas = screen->canvasStack()->canvas();
    // A point 4 pixels in from the lower left corner of the canvas, which lies outside the
    // widget's picture. The click goes to the canvas and not to the picture, since the empty space
    // around it belongs to the canvas.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(4, canvas->height() - 4));
    settle();
    EXPECT_FALSE(editor->selection());
    EXPECT_TRUE(editor->path().isEmpty());
}

// Needs another size and layout than the fixture's, so it builds its own screen and turns the
// animations off and on itself.
TEST(ChromeSplit, TheDockIsAGridInATallColumnAndARowInAShortOne) {
    traykit::SpringAnimation::setAnimationsEnabled(false);
    const QSharedPointer<VisualEditorModel> editor =
        VisualEditorModel::initHeadless(documentWith({layerOf(LayerKind::text, "A")}));
    editor->setPreview(preview_fixtures::drawnAt({338, 158}));
    VisualWidgetEditorView screen({nullptr, std::nullopt, std::nullopt, {}, editor, {}});
    const auto dockBar = [&] {
        for (auto* bar : screen.findChildren<DockBar*>())
            if (bar->isVisibleTo(&screen))
                return bar;
        // The cast gives both returns the same type, which a lambda with a deduced return type
        // requires.
        return static_cast<DockBar*>(nullptr);
    };
    const auto hintShown = [&] {
        for (QWidget* hint : screen.findChildren<QWidget*>(QStringLiteral("editor.hint")))
            if (hint->isVisibleTo(&screen))
                return true;
        return false;
    };
    screen.resize(1280, 820);
    screen.show();
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    // The width of 1280 gives the split arrangement, on which the grid depends. Both heights below
    // keep that width.
    ASSERT_EQ(screen.arrangement()->layout(), EditorLayout::split);
    ASSERT_TRUE(dockBar());
    EXPECT_TRUE(dockBar()->isGrid());
    EXPECT_FALSE(hintShown());  // never "Tap anything" in the split arrangement
    EXPECT_TRUE(dockBar()->findChild<QWidget*>(QStringLiteral("editor.background")));
    // Just the height changes, from 820 to 700, so the move from grid to row comes from the
    // shorter column.
    screen.resize(1280, 700);
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    // Looks the bar up again instead of keeping the earlier pointer, since the resize may have
    // made a new one.
    ASSERT_TRUE(dockBar());
    EXPECT_FALSE(dockBar()->isGrid());
    traykit::SpringAnimation::setAnimationsEnabled(true);
}

TEST_F(ChromeScreen, TheWeatherMarkShowsWhileTheWidgetNeedsWeather) {
    // The fixture doesn't register page parts, so this test does so itself and clears them at the
    // end.
    setDraftPageParts(std::make_shared<WeatherNeeds>());
    document::Layer list = layerOf(LayerKind::list, "W");
    // The weather parts go by the layer's name, so the name is what makes this widget need
    // weather.
    list.name = QStringLiteral("weather");
    VisualWidgetDocument document = editor->document();
    document.layers << list;
    editor->setDocument(document);
    settle();
    QWidget* mark = shown(QStringLiteral("weather.attribution"));
    ASSERT_TRUE(mark);
    EXPECT_TRUE(static_cast<WeatherAttributionView*>(mark)->compact());
    // The list is still in the document. Sample data alone takes the mark away.
    editor->setSampleData(true);
    settle();
    EXPECT_FALSE(shown(QStringLiteral("weather.attribution")));
    setDraftPageParts(nullptr);
}

// The switch and the strip are made by functions that other parts register. Plain labels stand in
// for them here, so the test checks when the chrome shows them and not what they do.
TEST(ChromeSeamsShown, TheModeSwitchAndPageStripFromTheirOwners) {
    traykit::SpringAnimation::setAnimationsEnabled(false);
    // The label is made as a child of the parent passed in, so it is deleted together with the
    // screen. The seams are set before the screen is built, so that they are there when it asks
    // for its pieces.
    chromeSeams().modeSwitch = [](QSharedPointer<VisualEditorModel>, QWidget* parent) {
        auto* label = new QLabel(QStringLiteral("Edit | Try"), parent);
        label->setObjectName(QStringLiteral("test.modeSwitch"));
        return label;
    };
    chromeSeams().pageStrip = [](QSharedPointer<VisualEditorModel>, QWidget* parent) {
        auto* label = new QLabel(QStringLiteral("Pages"), parent);
        label->setObjectName(QStringLiteral("test.pageStrip"));
        return label;
    };
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(
        documentWith({holding(LayerKind::container, "K", {layerOf(LayerKind::page, "P1"), layerOf(LayerKind::page, "P2")})}));
    editor->setPreview(preview_fixtures::drawnAt({338, 158}));
    {
        // Lives in a block of its own, so the screen and the widgets made by the seams are gone
        // before the seams are cleared.
        VisualWidgetEditorView screen({nullptr, std::nullopt, std::nullopt, {}, editor, {}});
        screen.resize(700, 800);
        screen.show();
        const auto shownNamed = [&](const char* name) {
            for (QWidget* widget : screen.findChildren<QWidget*>(QString::fromLatin1(name)))
                if (widget->isVisibleTo(&screen))
                    return true;
            return false;
        };
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        EXPECT_TRUE(shownNamed("test.modeSwitch"));
        EXPECT_TRUE(shownNamed("test.pageStrip"));
        editor->setPath({Route::Case::addLayer});
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        EXPECT_FALSE(shownNamed("test.pageStrip"));  // only with no panel open
        // The add panel is one that the top chrome stays up for, so the switch outlives the strip.
        EXPECT_TRUE(shownNamed("test.modeSwitch"));
        // The path is emptied before the coach starts, so no panel is left that could explain why
        // the switch goes away.
        editor->setPath({});
        editor->setCoachStep(1);
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        EXPECT_FALSE(shownNamed("test.modeSwitch"));  // not while the coach runs
    }
    chromeSeams() = ChromeSeams{};
    traykit::SpringAnimation::setAnimationsEnabled(true);
}
