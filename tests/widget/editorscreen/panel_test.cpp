// The open panel from the model's state (the coach, try mode, then the top route with its
// fallback) and the panel's key.
#include "widget/editorscreen/arrangement/panel.h"

#include "widget/editor/visual_editor_model.h"

#include <gtest/gtest.h>

using namespace editorscreen;
using editor::DataTarget;
using editor::Route;
using editor::Selection;
using Case = Panel::Case;

namespace {

// Sets the path alone and leaves the other inputs at their defaults, so a case shows what it adds.
// The last route in the list is the top one.
PanelInputs with(QList<Route> path) {
    PanelInputs in;
    in.path = std::move(path);
    return in;
}

}  // namespace

// The rules run in this order: coach, try mode, the top route if it can open, recording, then
// nothing. The cases set several inputs at once, so they fail if two rules change places.
TEST(Panels, OpenPanelFirstRuleWins) {
    // Shared by inputs and expected panels, so the comparison also covers the payload carried over
    // from the route.
    const Selection layer = Selection::layer("A");
    const DataTarget target = DataTarget::text(layer);
    // Lambdas called on the spot build the inputs that need more than a path, which keeps each
    // case in one table row. The name goes into the failure message.
    const struct {
        const char* name;
        PanelInputs in;
        Panel panel;
    } cases[] = {
        {"the coach over try mode and a route",
         [] {
             // Three rules could apply here: looks is open, try mode is on and the coach is at
             // step 2. The coach wins and its step is kept in the panel.
             PanelInputs in = with({Route::Case::looks});
             in.coachStep = 2;
             in.trying = true;
             return in;
         }(),
         Panel::coach(2)},
        {"try mode over a route",
         [] {
             // With no coach step set, try mode comes next and hides the taps route.
             PanelInputs in = with({Route::Case::taps});
             in.trying = true;
             return in;
         }(),
         Case::tryIt},
        {"recording with no route",
         [] {
             // Recording has a panel of its own that shows when no route claims the place.
             PanelInputs in;
             in.recording = true;
             return in;
         }(),
         Case::recording},
        {"a route over recording",
         [] {
             // Taps needs nothing besides its route, so it opens and recording stays in the
             // background.
             PanelInputs in = with({Route::Case::taps});
             in.recording = true;
             return in;
         }(),
         Case::taps},
        {"nothing", {}, Case::none},
        {"inspector without a selection", with({Route::Case::inspector}), Case::none},
        {"inspector without a selection while recording",
         [] {
             // The inspector cannot open without a selection, so its route counts as absent. The
             // result then falls through to recording, or to nothing in the case above.
             PanelInputs in = with({Route::Case::inspector});
             in.recording = true;
             return in;
         }(),
         Case::recording},
        {"inspector with a layer selected",
         [&] {
             // With a selection the inspector route opens as a section panel that carries the
             // selection, so the panel knows which layer it is for.
             PanelInputs in = with({Route::Case::inspector});
             in.selection = layer;
             return in;
         }(),
         Panel::section(layer)},
        {"page route without an edited page", with({Route::Case::page}), Case::none},
        {"page route with an edited page",
         [] {
             // The page route depends on an edited page in the way the inspector depends on a
             // selection. The page's id is needed to open the panel but is not part of it.
             PanelInputs in = with({Route::Case::page});
             in.editingPage = QStringLiteral("P");
             return in;
         }(),
         Case::page},
        {"only the top route counts", with({Route::Case::layers, Route::data(target)}), Panel(Case::data, target)},
        {"after the top is popped", with({Route::Case::layers}), Case::layers},
        {"adding", with({Route::Case::addLayer}), Case::add},
        {"list filter keeps its id", with({Route::listFilter("L")}), Panel(Case::listFilter, QStringLiteral("L"))},
        {"web request keeps its id", with({Route::webRequest("w1")}), Panel(Case::webRequest, QStringLiteral("w1"))},
        {"photo sets keep their start", with({Route::photoSets(editor::PhotoSetsStart::set("S"))}),
         Panel(Case::photoSets, editor::PhotoSetsStart::set("S"))},
        {"chart style", with({Route::Case::chartStyle}), Case::chartStyle},
        {"more", with({Route::Case::more}), Case::more},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openPanel(c.in), c.panel);
    }
}

TEST(Panels, EveryPayloadFreeRouteOpensThePanelOfItsName) {
    for (const Route::Case kind :
         {Route::Case::layers, Route::Case::taps, Route::Case::looks, Route::Case::assets, Route::Case::settings,
          Route::Case::more, Route::Case::listSource, Route::Case::listWhich, Route::Case::listStyle,
          Route::Case::calendarStyle, Route::Case::chartStyle, Route::Case::wallpaper, Route::Case::web,
          Route::Case::webStyle}) {
        const Panel panel = openPanel(with({Route(kind)}));
        // A panel without a payload has its kind's bare name as key, so the key can be read back
        // into a kind. A key such as “listFilter.L1” holds more than that name.
        const std::optional<Case> named = fromRawValue<Case>(panelKey(panel));
        ASSERT_TRUE(named);
        EXPECT_EQ(panel.kind, *named);
    }
}

// A key is the kind's name, followed by a dot and the payload if there is one. The coach is the
// exception: steps 1 and 2 share the key “coach”, so moving between steps does not look like a
// change of panel.
TEST(Panels, Keys) {
    // Plain ids follow the dot as they are, while targets are written with their case and a quoted
    // id. A layer with the id background would therefore still differ from the background itself,
    // which has no brackets.
    const struct {
        Panel panel;
        QString key;
    } cases[] = {
        {Panel::coach(1), "coach"},
        {Panel::coach(2), "coach"},
        {Case::none, "none"},
        {Case::tryIt, "tryIt"},
        {Case::calendarStyle, "calendarStyle"},
        {Panel(Case::listFilter, QStringLiteral("L1")), "listFilter.L1"},
        {Panel(Case::listFilter, QStringLiteral("L2")), "listFilter.L2"},
        {Panel::section(Selection::layer("A")), "section.layer(\"A\")"},
        {Panel::section(Selection::background()), "section.background"},
        {Panel(Case::data, DataTarget::progress("A")), "data.progress(\"A\")"},
        {Panel(Case::place, editor::PlaceTarget::forLayer("A")), "place.layer(\"A\")"},
        {Panel(Case::svg, editor::PhotoTarget::behind()), "svg.behind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(panelKey(c.panel), c.key);
    }
    // Targets that differ give different keys; the same target gives the same key.
    EXPECT_NE(panelKey(Panel(Case::data, DataTarget::text(Selection::layer("A")))),
              panelKey(Panel(Case::data, DataTarget::text(Selection::layer("B")))));
    // The two panels are built separately, so the key has to come from their values and not from
    // the identity of an object.
    EXPECT_EQ(panelKey(Panel(Case::data, DataTarget::text(Selection::layer("A")))),
              panelKey(Panel(Case::data, DataTarget::text(Selection::layer("A")))));
}

// Takes one model through three states to show that the panel is worked out from the current state
// at each call.
TEST(Panels, FromTheModel) {
    const QSharedPointer<VisualEditorModel> editor = VisualEditorModel::initHeadless(VisualWidgetDocument::makeNew());
    EXPECT_EQ(openPanel(*editor), Panel(Case::none));
    editor->setPath({Route::Case::more});
    EXPECT_EQ(openPanel(*editor), Panel(Case::more));
    // Step 0 is a real step, so it has to be told from no step at all and not treated as false.
    // The More route is still in the path, and the coach wins over it.
    editor->setCoachStep(0);
    EXPECT_EQ(openPanel(*editor), Panel::coach(0));
}
