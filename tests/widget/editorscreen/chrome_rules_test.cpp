// The canvas chrome's rules over headless models: the chrome gate, the canvas's inputs, a click
// outside the widget, the weather mark, the dock's two lists and their actions, the dock area's
// gates, hints and pick texts, and the banners' choice and words.
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editorscreen/weather_needs.h"
#include "widget/editor/sizes/size_look_words.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/chrome/banner_rules.h"
#include "widget/editorscreen/chrome/canvas_chrome_rules.h"
#include "widget/editorscreen/chrome/chrome_seams.h"
#include "widget/editorscreen/chrome/dock_area_rules.h"
#include "widget/editorscreen/chrome/dock_tools.h"

#include <gtest/gtest.h>

using namespace editorscreen;
using namespace preview_fixtures;
using document::LayerKind;
using editor::Route;
using editor::Selection;
using Case = Panel::Case;
using Style = traykit::DockTool::Style;

namespace {

// Keeps the order of the dock, so comparing the result with an expected list checks the order of
// the tools as well as which ones are there.
QStringList ids(const QList<Tool>& tools) {
    QStringList list;
    for (const Tool& tool : tools)
        list << tool.id;
    return list;
}

// Returns a reference into the list it was given, so that list has to outlive the reference.
// Calling it on a temporary list works as long as the tool is used within the same expression. An
// unknown id records a failure without ending the test and gives back a static empty tool, so the
// caller still holds a valid reference.
const Tool& toolWithID(const QList<Tool>& tools, const QString& id) {
    static const Tool none;
    for (const Tool& tool : tools)
        if (tool.id == id)
            return tool;
    ADD_FAILURE() << "no tool " << id.toStdString();
    return none;
}

// Takes the layer by value, so a caller can wrap a freshly built layer inline and a layer it
// already holds stays unnamed.
document::Layer withName(document::Layer layer, const QString& name) {
    layer.name = name;
    return layer;
}

}  // namespace

// The page parts and the chrome seams are shared by the whole process, not owned by a model. Each
// test therefore starts with the weather parts registered, and the destructor clears both, so a
// test may assign any seam without undoing it.
class ChromeRules : public ::testing::Test {
protected:
    ChromeRules() { setDraftPageParts(std::make_shared<WeatherNeeds>()); }
    ~ChromeRules() override {
        // Runs after a failed assertion too, which keeps a seam set by one test out of the next
        // one.
        setDraftPageParts(nullptr);
        chromeSeams() = ChromeSeams{};
    }

    // Each call builds a separate model, so a test can hold two side by side, one with a property
    // and one without, and compare the answers.
    static QSharedPointer<VisualEditorModel> modelWith(QList<document::Layer> layers) {
        return VisualEditorModel::initHeadless(documentWith(std::move(layers)));
    }
};


// The layout decides first: in split the looks panel leaves the chrome up, while the same panel in
// stacked takes it away. In stacked the chrome stays with no panel, with add and with coach, and
// goes for looks and layers.
TEST_F(ChromeRules, ChromeGateKeepsTheTopChromeInSplitOrUnderAChromePanel) {
    const struct {
        EditorLayout layout;
        Case panel;
        bool shown;
    } cases[] = {
        {EditorLayout::split, Case::looks, true},   {EditorLayout::stacked, Case::looks, false},
        {EditorLayout::stacked, Case::none, true},  {EditorLayout::stacked, Case::add, true},
        {EditorLayout::stacked, Case::coach, true}, {EditorLayout::stacked, Case::layers, false},
    };
    // The failure message carries the panel's raw value, because the rows differ in little else.
    for (const auto& c : cases)
        EXPECT_EQ(chromeGate(c.layout, c.panel), c.shown) << rawValue(c.panel).toStdString();
}

// Starts from a widget with a plain text, where the switch has nothing to offer, then adds one tap
// and finally takes the switch away again by two separate means: a panel and the coach.
TEST_F(ChromeRules, ModeSwitchNeedsTapsOrContainersAndNoCoach) {
    const QSharedPointer<VisualEditorModel> plain = modelWith({layerOf(LayerKind::text, "A")});
    EXPECT_FALSE(modeSwitchShown(*plain, EditorLayout::split, Case::none));
    document::Layer tapped = layerOf(LayerKind::text, "A");
    // A default tap is enough: the rule asks whether a tap is there, not what it does.
    tapped.tap = document::Tap{};
    const QSharedPointer<VisualEditorModel> taps = modelWith({tapped});
    EXPECT_TRUE(modeSwitchShown(*taps, EditorLayout::split, Case::none));
    // The taps are still there, so it is the looks panel in the stacked layout that hides the
    // switch, the same pair for which the chrome gate is shut.
    EXPECT_FALSE(modeSwitchShown(*taps, EditorLayout::stacked, Case::looks));
    // The check after this repeats the layout and panel that showed the switch a moment ago, which
    // leaves the coach step as the sole difference.
    taps->setCoachStep(1);
    EXPECT_FALSE(modeSwitchShown(*taps, EditorLayout::split, Case::none));
}

// The layer's frame is given in percent of the widget, the preview's frames in points. The panel
// picks which landing outline the canvas gets, and the banner and toast flags decide the footer
// and the meta line.
TEST_F(ChromeRules, CanvasInputsFollowThePanelBannerAndToast) {
    const QSharedPointer<VisualEditorModel> model = modelWith({placed(LayerKind::text, "A", {10, 10, 30, 20})});
    // Without a preview there is no landing.
    EXPECT_FALSE(canvasInputs(*model, Case::add, {}).landing);
    // The drawn frame matches the layer's percentages of a 344 by 164 widget: 10% gives 34.4 and
    // 16.4, 30% of the width 103.2 and 20% of the height 32.8, rounded to 34, 16, 103 and 33.
    model->setPreview(drawnAt({344, 164}, {layerFrame("A", 34, 16, 103, 33)}));
    // The three state flags stand for a short area, a banner and a toast, in that order. A banner
    // hides the meta line and asks for a footer of 32. A toast hides the meta line but needs no
    // footer, and in a short area it doesn't hide the line either.
    const struct {
        const char* name;
        Panel panel;
        ChromeState state;
        bool landing, listLanding, metaHidden;
        double footer;
    } cases[] = {
        {"add", Case::add, {}, true, false, false, 0},
        {"list source", Case::listSource, {}, false, model->listLandingRect().has_value(), false, 0},
        {"looks", Case::looks, {}, false, false, false, 0},
        {"banner", Case::none, {false, true, false}, false, false, true, 32},
        {"toast", Case::none, {false, false, true}, false, false, true, 0},
        {"toast when short", Case::none, {true, false, true}, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const canvas::CanvasInputs inputs = canvasInputs(*model, c.panel, c.state);
        EXPECT_EQ(inputs.landing.has_value(), c.landing);
        // Compared with the model's own landing rectangle for a text, so the outline on the canvas
        // can't drift from the place the model would use.
        EXPECT_EQ(inputs.landing, c.landing ? model->landingRect(LayerKind::text) : std::nullopt);
        // For the list source row the expected value is whatever the model reports, so this checks
        // that the rectangle is passed on, not that this widget has one.
        EXPECT_EQ(inputs.listLanding.has_value(), c.listLanding);
        EXPECT_EQ(inputs.metaHidden, c.metaHidden);
        EXPECT_EQ(inputs.footer, c.footer);
        EXPECT_EQ(inputs.upscale, 1.4);
        // No row in the table is adding to a row or a group, so both ids must stay empty whatever
        // the panel or state.
        EXPECT_FALSE(inputs.rowLanding);
        EXPECT_FALSE(inputs.groupLanding);
    }
}

// The canvas gets the id of the holder, not of the selected layer: C sits in group G, so G is
// expected, and R is a row of list L, so L is expected. One of the two ids is set and the other is
// empty.
TEST_F(ChromeRules, AddingToARowLandsInTheGroupOrTheList) {
    document::Layer list = layerOf(LayerKind::list, "L");
    list.list = document::ListSpec{};
    // R goes into the list's rows, not among its children, and that is what tells the row case
    // from the group case below.
    list.rows << layerOf(LayerKind::text, "R");
    const QSharedPointer<VisualEditorModel> model =
        modelWith({holding(LayerKind::group, "G", {layerOf(LayerKind::text, "C")}), list});
    // Adding to a row takes three things that agree: the layer selected, the add-to-row tab shown
    // and the section panel open for that same selection. The helper sets all three, so the two
    // cases differ in the id alone.
    const auto addingFor = [&](const QString& id) {
        const Selection selection = Selection::layer(id);
        model->select(selection, false);
        model->setInspectorTab(InspectorTab::addToRow);
        return canvasInputs(*model, Panel::section(selection), {});
    };
    const canvas::CanvasInputs inGroup = addingFor("C");
    EXPECT_EQ(inGroup.groupLanding, QString("G"));
    EXPECT_FALSE(inGroup.rowLanding);
    const canvas::CanvasInputs inRow = addingFor("R");
    EXPECT_FALSE(inRow.groupLanding);
    EXPECT_EQ(inRow.rowLanding, QString("L"));
    // Another tab shown: not adding to a row.
    model->setInspectorTab(InspectorTab::content);
    // R is still selected from the call before and its section is still the open panel, so the
    // change of tab alone ends the landing.
    EXPECT_FALSE(canvasInputs(*model, Panel::section(Selection::layer("R")), {}).rowLanding);
}

// The first half has a panel and no selection, the second has a selection under two stacked
// routes. In both, a single call has to leave everything closed.
TEST_F(ChromeRules, TapOutsideClosesPanelsOrClearsTheSelection) {
    const QSharedPointer<VisualEditorModel> model = modelWith({layerOf(LayerKind::text, "A")});
    model->setPath({Route::Case::looks});
    tapOutsideCanvas(*model);
    EXPECT_TRUE(model->path().isEmpty());
    model->select(Selection::layer("A"), true);
    // Two routes are set by hand so that the check covers the whole stack: closing just the top
    // one would leave the inspector behind.
    model->setPath({Route::Case::inspector, Route::Case::looks});
    tapOutsideCanvas(*model);
    EXPECT_FALSE(model->selection());
    EXPECT_TRUE(model->path().isEmpty());
}

// The two models differ in the name of their list, so the registered weather parts are what make
// the first need no weather and the second need it.
TEST_F(ChromeRules, WeatherMarkWhenTheWidgetNeedsWeather) {
    const QSharedPointer<VisualEditorModel> without = modelWith({withName(layerOf(LayerKind::list, "L"), "events")});
    EXPECT_FALSE(weatherMarkShown(*without, false));
    const QSharedPointer<VisualEditorModel> model = modelWith({withName(layerOf(LayerKind::list, "L"), "weather")});
    EXPECT_TRUE(weatherMarkShown(*model, false));
    // The second argument by itself turns the mark off, although the widget still needs weather.
    EXPECT_FALSE(weatherMarkShown(*model, true));
    model->setSampleData(true);
    EXPECT_FALSE(weatherMarkShown(*model, false));
    setDraftPageParts(nullptr);  // nothing registered: nothing needs weather
    // Sample data has to be off again here. Otherwise it would hide the mark on its own and the
    // last check would say nothing about the missing parts.
    model->setSampleData(false);
    EXPECT_FALSE(weatherMarkShown(*model, false));
}

// Each refused case changes one flag of the accepted one: the area becomes short, a banner
// appears, or there is no toast to show.
TEST_F(ChromeRules, FloatingToastOnlyWithRoomAndNoBanner) {
    EXPECT_TRUE(floatingToastShown({false, false, true}));
    EXPECT_FALSE(floatingToastShown({true, false, true}));
    EXPECT_FALSE(floatingToastShown({false, true, true}));
    EXPECT_FALSE(floatingToastShown({false, false, false}));
}

// With nothing selected the dock lists the tools of the widget as a whole. The table checks their
// ids and order for both layouts, and the part after it checks titles, values and the style of the
// open tool on the richer model.
TEST_F(ChromeRules, WidgetLevelToolsInBothArrangements) {
    document::Layer tapped = layerOf(LayerKind::text, "T");
    tapped.tap = document::Tap{};
    VisualWidgetDocument document = documentWith({tapped, layerOf(LayerKind::text, "B")});
    // Made before the web request and the settings are added to the document. The rows that use
    // this model expect no web tool, so the order of these steps matters.
    const QSharedPointer<VisualEditorModel> plain = VisualEditorModel::initHeadless(document);
    document.webRequests << document::WebRequest{};
    document.settings << document::Setting{} << document::Setting{};
    const QSharedPointer<VisualEditorModel> web = VisualEditorModel::initHeadless(document);
    const QStringList stacked{"editor.add",    "editor.layers",    "editor.taps",     "editor.looks",
                              "editor.assets", "editor.photoSets", "editor.settings", "editor.more"};
    QStringList split = stacked;
    // Index 1 is the layers tool: in split the background tool takes its place, and the rest of
    // the order is the same.
    split[1] = "editor.background";
    QStringList withWeb = stacked;
    // Index 7 is where the more tool stood, so the web tool lands between settings and more.
    withWeb.insert(7, "editor.web");
    const struct {
        const char* name;
        const QSharedPointer<VisualEditorModel>& model;
        EditorLayout layout;
        Panel panel;
        QStringList ids;
        // The style expected of the first tool, the add tool. With the add panel open it reads as
        // on in split, but it stays primary in stacked.
        Style add;
    } cases[] = {
        {"stacked", plain, EditorLayout::stacked, Case::none, stacked, Style::primary},
        {"stacked with add open", plain, EditorLayout::stacked, Case::add, stacked, Style::primary},
        {"split with add open", plain, EditorLayout::split, Case::add, split, Style::on},
        {"web requests", web, EditorLayout::stacked, Case::none, withWeb, Style::primary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Tool> tools = dockTools(c.model, c.panel, c.layout);
        EXPECT_EQ(ids(tools), c.ids);
        EXPECT_EQ(tools.first().style, c.add);
        // Counts at widget level go into the tool's value. Badges and marks are left to the tabs
        // of a selected layer.
        for (const Tool& tool : tools) {
            EXPECT_FALSE(tool.badge);
            EXPECT_FALSE(tool.mark);
        }
    }
    // Opens the settings panel so that one tool reads as on, and uses the model with a web request
    // so that all nine titles appear.
    const QList<Tool> tools = dockTools(web, Case::settings, EditorLayout::stacked);
    const QStringList titles{"Add", "Layers", "Taps", "Looks", "Assets", "Photo sets", "Settings", "Web data", "More"};
    QStringList shownTitles;
    for (const Tool& tool : tools)
        shownTitles << tool.title;
    EXPECT_EQ(shownTitles, titles);
    // One of the two layers has a tap, so the count is 1, not the number of layers.
    EXPECT_EQ(toolWithID(tools, "editor.taps").value, QString("1"));
    EXPECT_EQ(toolWithID(tools, "editor.settings").value, QString("2"));
    EXPECT_EQ(toolWithID(tools, "editor.settings").style, Style::on);
    EXPECT_EQ(toolWithID(tools, "editor.web").value, QString("1"));
    // With no seam set the value is absent, not "0".
    EXPECT_FALSE(toolWithID(tools, "editor.looks").value);  // nothing counts looks yet
    EXPECT_FALSE(toolWithID(tools, "editor.assets").value);
    EXPECT_FALSE(toolWithID(tools, "editor.photoSets").value);
    EXPECT_EQ(toolWithID(tools, "editor.looks").symbol, QString("arrow.triangle.branch"));
}

// The counts come from seams that other parts fill in, so fixed numbers are used here. The page
// tool depends on the model alone: it appears once a page is being edited.
TEST_F(ChromeRules, LooksCountAndPageToolFromTheirOwners) {
    chromeSeams().countLooks = [](const VisualEditorModel&) { return qint64(2); };
    chromeSeams().countPageLooks = [](const VisualEditorModel&) { return qint64(1); };
    chromeSeams().assetsCount = [](const VisualEditorModel&) { return qint64(4); };
    const QSharedPointer<VisualEditorModel> model =
        modelWith({holding(LayerKind::container, "K", {layerOf(LayerKind::page, "P1"), layerOf(LayerKind::page, "P2")})});
    // The widget already holds two pages at this point, so having pages isn't enough to bring the
    // tool up.
    EXPECT_FALSE(ids(dockTools(model, Case::none, EditorLayout::stacked)).contains("editor.page"));
    model->openPage("P2");
    // Stops the test here if the page didn't open, since the checks on the page tool below would
    // then fail for a misleading reason.
    ASSERT_EQ(model->editingPage(), QString("P2"));
    const QList<Tool> tools = dockTools(model, Case::none, EditorLayout::stacked);
    // The looks value is the sum of both seams: 2 looks of layers and 1 of pages make 3.
    EXPECT_EQ(toolWithID(tools, "editor.looks").value, QString("3"));
    EXPECT_EQ(toolWithID(tools, "editor.assets").value, QString("4"));
    // Compares positions instead of a whole list, so the rule tested is that the page tool comes
    // right before more.
    EXPECT_EQ(ids(tools).indexOf("editor.page"), ids(tools).indexOf("editor.more") - 1);
    toolWithID(tools, "editor.page").action();
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::page});
}

TEST_F(ChromeRules, MoreReadsOnWhileGuidesOrSampleData) {
    const QSharedPointer<VisualEditorModel> model = modelWith({});
    // Builds the dock anew on each call, so it reads the model's present state. The return type is
    // deduced as a plain value, so the text is copied out before the temporary list goes away.
    const auto more = [&] { return toolWithID(dockTools(model, Case::none, EditorLayout::stacked), "editor.more").value; };
    EXPECT_FALSE(more());
    model->setShowGuides(true);
    EXPECT_EQ(more(), QString("On"));
    // Sample data goes on before the guides go off, and the value is read with sample data alone,
    // which shows that either one is enough.
    model->setSampleData(true);
    model->setShowGuides(false);
    EXPECT_EQ(more(), QString("On"));
}

// The panel passed in says what is open. A tool whose panel is open empties the path, one whose
// panel is closed sets it, and the layers tool sets its route even while its own panel is open.
TEST_F(ChromeRules, WidgetToolsToggleTheirRoutesAndLayersNeverToggles) {
    const QSharedPointer<VisualEditorModel> model = modelWith({layerOf(LayerKind::text, "A")});
    // The tools are asked for again on every tap, because their style and action depend on the
    // panel that is open at that moment.
    const auto tap = [&](const char* id, const Panel& open, EditorLayout layout = EditorLayout::stacked) {
        toolWithID(dockTools(model, open, layout), id).action();
    };
    tap("editor.looks", Case::none);
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::looks});
    tap("editor.looks", Case::looks);
    EXPECT_TRUE(model->path().isEmpty());
    tap("editor.layers", Case::layers);
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::layers});
    tap("editor.photoSets", Case::none);
    EXPECT_EQ(model->path(), QList<Route>{Route::photoSets(editor::PhotoSetsStart::list())});
    // The photo sets panel carries a starting place, as its route does, and is built here with the
    // same one, the list, so the tool finds itself open and closes.
    tap("editor.photoSets", Panel(Case::photoSets, editor::PhotoSetsStart::list()));
    EXPECT_TRUE(model->path().isEmpty());
    tap("editor.add", Case::none);
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::addLayer});
    // The path still holds the add route from the tap before. The background tool selects the
    // background, shows its tab and leaves the inspector as the one route, so the add route is
    // replaced and not stacked on.
    tap("editor.background", Case::add, EditorLayout::split);
    EXPECT_EQ(model->inspectorTab(), InspectorTab::background);
    EXPECT_EQ(model->selection(), Selection::background());
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::inspector});
}

// With a layer selected the dock lists the inspector's tabs instead of the widget's tools. Four
// layers cover the cases: one with looks and a tap, a reminders list, an empty group and a plain
// text.
TEST_F(ChromeRules, TabToolsForASelection) {
    document::Layer a = layerOf(LayerKind::text, "A");
    a.looks << document::Look{};
    // One data look and one size look on the same layer: the looks tab counts both kinds together,
    // hence 2 further down.
    a.sizeLooks << document::SizeLook::make("s", {"small"}, {});
    a.tap = document::Tap{};
    a.tap->kind = document::TapKind::shortcut;
    document::Layer reminders = layerOf(LayerKind::list, "L");
    reminders.list = document::ListSpec{};
    reminders.list->source = VisualListSource::reminders;
    reminders.rows << layerOf(LayerKind::text, "R");
    const QSharedPointer<VisualEditorModel> model =
        modelWith({a, reminders, layerOf(LayerKind::group, "G"), layerOf(LayerKind::text, "B")});

    model->select(Selection::layer("A"), false);
    QList<Tool> tools = dockTools(model, Case::none, EditorLayout::split);
    QStringList expected;
    // The expected ids come from the model's own tabs, so the dock has to follow their order. The
    // looks tab has an id of its own, and the rest take "dock." and their raw value.
    for (const InspectorTab tab : model->inspectorTabs(Selection::layer("A")))
        expected << (tab == InspectorTab::looks ? QStringLiteral("tab.looks") : "dock." + rawValue(tab));
    // More is added at the end by hand, since the dock puts it after the tabs the model lists.
    expected << "dock.more";
    EXPECT_EQ(ids(tools), expected);
    EXPECT_EQ(tools.first().title, model->tabTitle(model->inspectorTabs(Selection::layer("A")).first(),
                                                   Selection::layer("A")));
    // These references point into the list of tools, which is assigned again further down, so they
    // must not be used after that.
    const Tool& looks = toolWithID(tools, "tab.looks");
    EXPECT_EQ(looks.value, QString("2 looks"));
    EXPECT_EQ(looks.badge, 2);
    const Tool& tap = toolWithID(tools, "dock.tap");
    EXPECT_EQ(tap.value, QString("Runs a Shortcut"));
    EXPECT_EQ(tap.mark, QString("checkmark"));
    for (const Tool& tool : tools)
        EXPECT_NE(tool.style, Style::on);  // the section is not open

    // Open here: the shown tab is on.
    tools = dockTools(model, Panel::section(Selection::layer("A")), EditorLayout::split);
    // Asks the model which tab is shown instead of naming one, so the check holds whichever tab a
    // fresh selection starts on.
    const InspectorTab shown = model->shownTab(Selection::layer("A"));
    const QString shownID = shown == InspectorTab::looks ? QStringLiteral("tab.looks") : "dock." + rawValue(shown);
    EXPECT_EQ(toolWithID(tools, shownID).style, Style::on);

    // A reminders list: the item tab's symbol follows the source.
    model->select(Selection::layer("L"), false);
    tools = dockTools(model, Case::none, EditorLayout::stacked);
    ASSERT_TRUE(ids(tools).contains("dock.item"));
    EXPECT_EQ(toolWithID(tools, "dock.item").symbol, QString("checklist"));

    // An empty group: add-to-row is primary.
    model->select(Selection::layer("G"), false);
    tools = dockTools(model, Case::none, EditorLayout::stacked);
    ASSERT_TRUE(ids(tools).contains("dock.addToRow"));
    // The group was made without children, so adding something is the main thing to do with it and
    // the tool is styled accordingly.
    EXPECT_EQ(toolWithID(tools, "dock.addToRow").style, Style::primary);

    // A layer with one look reads "1 look"; tapping a tab shows it in the inspector.
    model->select(Selection::layer("B"), false);
    tools = dockTools(model, Case::none, EditorLayout::stacked);
    EXPECT_FALSE(toolWithID(tools, "dock.more").value);
    toolWithID(tools, "dock.more").action();
    EXPECT_EQ(model->inspectorTab(), InspectorTab::more);
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::inspector});
}

// The singular needs its own case: one look reads "1 look", without the plural ending, and the
// badge still shows the number.
TEST_F(ChromeRules, OneLookReadsOneLook) {
    document::Layer a = layerOf(LayerKind::text, "A");
    a.looks << document::Look{};
    const QSharedPointer<VisualEditorModel> model = modelWith({a});
    model->select(Selection::layer("A"), false);
    const QList<Tool> tools = dockTools(model, Case::none, EditorLayout::stacked);
    const Tool& looks = toolWithID(tools, "tab.looks");
    EXPECT_EQ(looks.value, QString("1 look"));
    EXPECT_EQ(looks.badge, 1);
}

// The table checks the area as a whole. The page strip and the dock bar inside it have narrower
// gates of their own, checked after it.
TEST_F(ChromeRules, DockAreaGates) {
    const struct {
        Case panel;
        bool isShort;
        bool shown;
    } cases[] = {
        {Case::none, false, true},     {Case::add, false, true},     {Case::section, false, true},
        {Case::recording, false, true}, {Case::page, false, true},   {Case::looks, false, false},
        {Case::tryIt, false, false},   {Case::layers, false, false}, {Case::none, true, false},
    };
    // The last row has no panel open and yet hides the area, because a short editor has no room
    // for it.
    for (const auto& c : cases)
        EXPECT_EQ(dockAreaShown(c.panel, c.isShort), c.shown) << rawValue(c.panel).toStdString();
    const QSharedPointer<VisualEditorModel> model =
        modelWith({holding(LayerKind::container, "K", {layerOf(LayerKind::page, "P")})});
    // One page is enough for the strip. It gives way to an open add panel, although the dock area
    // as a whole stays for that panel.
    EXPECT_TRUE(pageStripShown(*model, Case::none));
    EXPECT_FALSE(pageStripShown(*model, Case::add));
    EXPECT_FALSE(pageStripShown(*modelWith({}), Case::none));
    EXPECT_TRUE(dockBarShown(*model));
    // Any earlier check of the bar had nothing selected. The background is a selection too, but
    // one for which the bar goes away.
    model->select(Selection::background(), false);
    EXPECT_FALSE(dockBarShown(*model));
}

// The hint depends on the selection first, then on the layout and the panel. The document holds an
// empty list, an empty group, a named page and a plain text, so that each kind of answer can be
// reached by selecting.
TEST_F(ChromeRules, HintsForNothingSelectedPagesListsAndGroups) {
    document::Layer list = layerOf(LayerKind::list, "L");
    list.list = document::ListSpec{};
    const QSharedPointer<VisualEditorModel> model = modelWith(
        {list, layerOf(LayerKind::group, "G"), holding(LayerKind::container, "K", {withName(layerOf(LayerKind::page, "P"), "Details")}),
         layerOf(LayerKind::text, "A")});
    EXPECT_EQ(dockHint(*model, Case::none, EditorLayout::stacked),
              (Hint{"Tap anything on your widget to change it", "hand.tap"}));
    EXPECT_FALSE(dockHint(*model, Case::none, EditorLayout::split));
    EXPECT_FALSE(dockHint(*model, Case::add, EditorLayout::stacked));

    model->select(Selection::layer("L"), false);
    // The list hasn't been drawn yet, so the number of rows falls back to 1.
    EXPECT_EQ(listEmptyHint(*model), QString("Your row is empty. What you add goes in all 1."));
    EXPECT_EQ(dockHint(*model, Case::none, EditorLayout::split),
              (Hint{"Your row is empty. What you add goes in all 1.", "plus"}));
    HTMLWidgetRenderer::ListFrame frame;
    frame.id = "L";
    // The count in the hint is the number of rows drawn, so five shown rows turn "all 1" into "all
    // 5".
    frame.shown = 5;
    VisualEditorModel::Preview preview = drawnAt({344, 164});
    preview.listFrames = {frame};
    model->setPreview(preview);
    EXPECT_EQ(listEmptyHint(*model), QString("Your row is empty. What you add goes in all 5."));
    // The list is still empty, but its open section takes the place of the hint.
    EXPECT_FALSE(dockHint(*model, Case::section, EditorLayout::stacked));

    model->select(Selection::layer("G"), false);
    EXPECT_FALSE(listEmptyHint(*model));
    const std::optional<Hint> group = dockHint(*model, Case::none, EditorLayout::stacked);
    ASSERT_TRUE(group);
    // The words belong to the model. The fallback to an empty text keeps the comparison valid if
    // the model has no note, and the check then fails instead of reading an empty optional.
    EXPECT_EQ(group->text, model->emptyGroupNote().value_or(QString()));
    EXPECT_EQ(group->symbol, QString("plus"));

    model->select(Selection::layer("A"), false);
    EXPECT_FALSE(dockHint(*model, Case::none, EditorLayout::stacked));

    EXPECT_EQ(editedPageName(*model, "P"), QString("Details"));
    // An id that matches no page reads as the main page, while a page without a name of its own
    // falls back to the title of its kind.
    EXPECT_EQ(editedPageName(*model, "gone"), QString("Main"));
    EXPECT_EQ(editedPageName(*modelWith({layerOf(LayerKind::page, "Q")}), "Q"), document::title(LayerKind::page));
}

// The place line follows the layers already picked: C lies inside the named group, so the line
// names it, while A lies directly on the widget. An empty pick reads the same as a pick on the
// widget.
TEST_F(ChromeRules, PickBarTexts) {
    EXPECT_EQ(pickedCountText(1), QString("1 picked"));
    EXPECT_EQ(pickedCountText(2), QString("2 picked"));
    EXPECT_EQ(pickedCountText(12), QString("12 picked"));
    const QSharedPointer<VisualEditorModel> model =
        modelWith({withName(holding(LayerKind::group, "G", {layerOf(LayerKind::text, "C")}), "Header"),
                   layerOf(LayerKind::text, "A")});
    EXPECT_EQ(pickPlaceLine(*model), QString("Tap more things on the widget"));
    model->setPicking({"C"});
    EXPECT_EQ(pickPlaceLine(*model), QString("Tap more things in “Header”"));
    model->setPicking({"A"});
    EXPECT_EQ(pickPlaceLine(*model), QString("Tap more things on the widget"));
}

// Runs the same action twice on the same two layers, first without a drawn preview and then with
// one. The pick is emptied both times, but the document and the path change only when a group is
// made.
TEST_F(ChromeRules, GroupThemEmptiesThePickAndOpensTheInspectorOnlyForAGroup) {
    const QSharedPointer<VisualEditorModel> model =
        modelWith({placed(LayerKind::text, "A", {0, 0, 20, 20}), placed(LayerKind::text, "B", {40, 40, 20, 20})});
    // Not drawn yet: refused, the pick is cleared and the route stack stays.
    model->setPath({Route::Case::layers});
    model->setPicking({"A", "B"});
    groupPickedLayers(*model);
    EXPECT_TRUE(model->picking().isEmpty());
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::layers});
    // Both layers are still there, so the refusal left the document alone.
    EXPECT_EQ(model->document().layers.size(), 2);

    // Gives both layers a drawn frame, which is what the refused attempt lacked. The pick has to
    // be set again because that attempt emptied it.
    model->setPreview(drawnAt({344, 164}, {layerFrame("A", 0, 0, 60, 30), layerFrame("B", 140, 70, 60, 30)}));
    model->setPicking({"A", "B"});
    groupPickedLayers(*model);
    EXPECT_TRUE(model->picking().isEmpty());
    ASSERT_EQ(model->document().layers.size(), 1);
    EXPECT_EQ(model->document().layers.first().kind, LayerKind::group);
    // The layers route that the refusal kept is gone: the inspector replaces it and isn't stacked
    // on top.
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::inspector});
}

TEST_F(ChromeRules, DockBarForm) {
    // The first flag of the form is the grid, used in split when it is allowed. The other two
    // tighten a row as it fills: none at 6 tools, the first at 7 and both at 8. A split layout
    // without the grid follows the row's rules too, so its 8 tools set both.
    const struct {
        EditorLayout layout;
        bool gridAllowed;
        qsizetype tools;
        DockBarForm form;
    } cases[] = {
        {EditorLayout::split, true, 8, {true, false, false}},
        {EditorLayout::split, false, 8, {false, true, true}},
        {EditorLayout::stacked, true, 6, {false, false, false}},
        {EditorLayout::stacked, true, 7, {false, true, false}},
        {EditorLayout::stacked, true, 8, {false, true, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dockBarForm(c.layout, c.gridAllowed, c.tools), c.form) << c.tools;
}

// Walks one model through the kinds of banner by changing the look being edited, the size family
// and the seams. The steps build on each other, since a seam set here stays until the fixture
// clears it.
TEST_F(ChromeRules, BannerChoiceAndWords) {
    document::Layer a = withName(layerOf(LayerKind::text, "A"), "Title");
    document::Look look;
    look.id = "rain";
    look.name = "Rainy";
    a.looks << look;
    // The order matters: both size looks cover Small, and the one listed first wins there. The
    // second covers every size so that it can be outranked.
    a.sizeLooks << document::SizeLook::make("sm", {"small", "medium"}, {})
                << document::SizeLook::make("every", allWidgetSizeKeys(), {});
    const QSharedPointer<VisualEditorModel> model = modelWith({a});
    const Selection selection = Selection::layer("A");
    EXPECT_FALSE(editingBanner(*model));

    // A data look without the when sentences: its name, the accent dot.
    model->setEditingLook(editor::EditingLook{selection, "rain"});
    std::optional<EditingBanner> banner = editingBanner(*model);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->kind, EditingBanner::Kind::look);
    EXPECT_EQ(banner->bold, QString("Rainy"));
    EXPECT_EQ(banner->dot, EditingBanner::Dot::accent);
    EXPECT_EQ(banner->doneID, QString("look.done"));
    EXPECT_EQ(banner->bannerID, QString("look.banner"));
    // With the owners' sentence and state.
    chromeSeams().whenSentence = [](const QList<document::Condition>&, const std::optional<document::ListSpec>& list) {
        return list ? QStringLiteral("When this row rains") : QStringLiteral("When it Rains");
    };
    chromeSeams().lookState = [](const VisualEditorModel&, const document::Look&, const Selection&) {
        return LookStateCase::on;
    };
    banner = editingBanner(*model);
    // The sentence is joined after a dash, so just its first letter is lowered: "When it Rains"
    // keeps its capital R here. The spoken label below lowers that letter as well.
    EXPECT_EQ(banner->plain, QString(" — shows when it Rains"));
    EXPECT_EQ(banner->accessibilityLabel, QString("Editing the look Rainy, which shows when it rains"));
    EXPECT_EQ(banner->dot, EditingBanner::Dot::live);
    // With a list around the layer the sentence gets that list's spec, and the banner speaks of
    // the row instead of the widget.
    chromeSeams().enclosingListSpec = [](const VisualEditorModel&, const Selection&) {
        return std::optional(document::ListSpec{});
    };
    EXPECT_EQ(editingBanner(*model)->plain, QString(" — shows when this row rains"));

    // A size look for Small and Medium: on while Medium is edited, not on Large.
    model->setEditingLook(editor::EditingLook{selection, "sm"});
    banner = editingBanner(*model);
    EXPECT_EQ(banner->kind, EditingBanner::Kind::sizeLook);
    // A size look has no name given here, so its heading is built from its sizes.
    EXPECT_EQ(banner->bold, QString("On Small and Medium"));
    EXPECT_EQ(banner->plain, QString(" — a size look of “Title”"));
    EXPECT_EQ(banner->dot, EditingBanner::Dot::live);
    EXPECT_EQ(banner->accessibilityLabel, QString("Editing the size look On Small and Medium"));
    // Large isn't among the look's sizes, so the banner says the look has no effect there, mutes
    // the dot and adds a sentence to the spoken label.
    model->setFamily(HTMLWidgetSize::large);
    banner = editingBanner(*model);
    EXPECT_EQ(banner->plain, QString(" — not on Large"));
    EXPECT_EQ(banner->dot, EditingBanner::Dot::muted);
    EXPECT_EQ(banner->accessibilityLabel,
              QString("Editing the size look On Small and Medium. It doesn’t change Large, which the canvas shows"));
    EXPECT_EQ(banner->doneID, QString("sizeLook.done"));
    EXPECT_EQ(banner->bannerID, QString("sizeLook.banner"));
    // Covered but outranked by an earlier size look: the accent dot. Extra Large for both.
    model->setFamily(HTMLWidgetSize::small);
    model->setEditingLook(editor::EditingLook{selection, "every"});
    EXPECT_EQ(editingBanner(*model)->dot, EditingBanner::Dot::accent);
    EXPECT_EQ(editingBanner(*model)->bold, QString("On every size"));
    model->setFamily(HTMLWidgetSize::extraLargePortrait);
    model->setEditingLook(editor::EditingLook{selection, "sm"});
    EXPECT_EQ(editingBanner(*model)->plain, QString(" — not on Extra Large"));

    // A look id that names nothing: the recording banner if a tap is recorded, else none.
    model->setEditingLook(editor::EditingLook{selection, "gone"});
    EXPECT_FALSE(editingBanner(*model));
    chromeSeams().recordingTitle = [](const VisualEditorModel&, const document::TapTrigger&) {
        return QStringLiteral("after “Title” is tapped");
    };
    model->setRecording(editor::Recording{document::TapTrigger::tapped("A"), "A", std::nullopt});
    banner = editingBanner(*model);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->kind, EditingBanner::Kind::recording);
    // The seam's title starts with a small letter. The banner raises it because it opens the line,
    // and the spoken label keeps it as it is in the middle of a sentence.
    EXPECT_EQ(banner->bold, QString("After “Title” is tapped"));
    EXPECT_EQ(banner->accessibilityLabel, QString("Recording what changes after “Title” is tapped"));
    EXPECT_EQ(banner->doneID, QString("record.done"));
    EXPECT_EQ(banner->bannerID, QString("record.banner"));
}

// Done ends the editing, not the look: the look stays in the document and the user is told the
// editor is back to normal.
TEST_F(ChromeRules, DoneClosesTheLookAndSaysBackToNormal) {
    document::Layer a = layerOf(LayerKind::text, "A");
    a.sizeLooks << document::SizeLook::make("s", {"medium"}, {});
    const QSharedPointer<VisualEditorModel> model = modelWith({a});
    model->setEditingLook(editor::EditingLook{Selection::layer("A"), "s"});
    // Copied after editing has started, so a difference found later could come from Done alone.
    const VisualWidgetDocument before = model->document();
    QStringList said;
    bannerDone(*model, EditingBanner::Kind::sizeLook, [&](const QString& text) { said << text; });
    EXPECT_FALSE(model->editingLook());
    EXPECT_EQ(model->document(), before);
    // Compares the whole list, so a second message would fail the test as well as a wrong one.
    EXPECT_EQ(said, QStringList{"Back to Normal"});
}
