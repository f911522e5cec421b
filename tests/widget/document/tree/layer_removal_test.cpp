/*
 * Checks edits made in place on a list of layers: removing by id, appending a child, and changing
 * the settings of one layer. Most trees come from the shared builders and are compared as an
 * outline string, with kids in brackets after their holder's id. The update functions find a layer
 * by id and hand it, or one of its settings, to a callback; their result tells whether the layer
 * was found, not whether it changed.
 */
#include "widget/document/model/binding.h"
#include "widget/document/tree/editor_layer_changes.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/layer_update.h"

#include "tests/widget/document/tree/layer_tree_builders.h"

#include <gtest/gtest.h>

namespace layer_removal_test {

namespace {

using namespace tree_builders;
using document::Arrangement;
using document::CalendarNote;

// Each row gives a tree, the id to remove and the outline expected afterwards. Repeated ids are
// intended, since removal must not stop at the first match.
TEST(LayerRemoval, RemovesEveryMatchAtEveryDepthInOrder) {
    struct Case {
        const char* what;
        QList<Layer> layers;
        const char* id;
        const char* after;
    };
    const Case cases[] = {
        {"three of five siblings", {text("x"), text("a"), text("x"), text("b"), text("x")}, "x", "a,b"},
        {"in rows and children below",
         {group("g", {text("x"), list("l", {text("x"), text("r")})}), container("c", {page("x"), page("p")})},
         "x", "g(l(r)),c(p)"},
        {"a holder goes with what it holds", {group("x", {text("a")}), text("b")}, "x", "b"},
        {"an id no layer has", {group("g", {text("a")})}, "zz", "g(a)"},
        {"an empty id removes nothing", {text(""), text("a")}, "", ",a"},
    };
    for (const Case& c : cases) {
        // Removal changes the list it is given, so each case works on its own copy.
        QList<Layer> layers = c.layers;
        document::removeLayer(QString::fromLatin1(c.id), layers);
        EXPECT_EQ(outline(layers), QString::fromLatin1(c.after)) << c.what;
    }
}

TEST(LayerRemoval, AListsEmptyStateLayerStays) {
    Layer holder = list("l", {text("x")});
    // The layer shown for an empty list shares the id being removed, but it is not one of the rows
    // and must survive.
    holder.list->emptyStorage.first().id = QStringLiteral("x");
    // Rows on a group are reached too, though the read walks never look there.
    Layer odd = group("g");
    odd.rows = {text("x")};
    QList<Layer> layers{holder, odd};
    document::removeLayer(QStringLiteral("x"), layers);
    EXPECT_TRUE(layers[0].rows.isEmpty());
    EXPECT_EQ(layers[0].list->emptyStorage.first().id, QStringLiteral("x"));
    EXPECT_TRUE(layers[1].rows.isEmpty());
}

TEST(LayerRemoval, AppendingAChildGoesToChildrenWhateverTheKind) {
    QList<Layer> layers{list("l", {text("r")}), container("c", {page("p1")})};
    ASSERT_TRUE(document::appendChildLayer(QStringLiteral("l"), layers, text("new")));
    ASSERT_TRUE(document::appendChildLayer(QStringLiteral("c"), layers, page("p2")));
    // An unknown id is reported as false and leaves the tree as it was.
    EXPECT_FALSE(document::appendChildLayer(QStringLiteral("zz"), layers, text("lost")));
    EXPECT_EQ(outline(layers), QStringLiteral("l(r),c(p1,p2)"));
    // The outline shows only the rows of a list, so the appended layer has to be looked up in its
    // children.
    EXPECT_EQ(idsOf(layers[0].children), QStringList{QStringLiteral("new")});
}

TEST(EditorLayerChanges, PlacesGoToAListOrElseACalendar) {
    const document::Place oslo{QStringLiteral("Oslo"), std::nullopt, 59.91, 10.75};
    Layer listLayer = list("l");
    // Both settings are present here, to show that the list one wins and the calendar stays
    // untouched.
    listLayer.calendar = document::CalendarSpec{};
    Layer bare = list("b");
    // Still a list by kind, but without list settings: the place then goes to the calendar, so the
    // settings present decide, not the kind.
    bare.list.reset();
    bare.calendar = document::CalendarSpec{};
    Layer calendar = layer(LayerKind::calendar, "c");
    Layer plain = text("t");
    const Layer plainBefore = plain;

    document::setLayerPlace(listLayer, oslo);
    document::setLayerPlace(bare, oslo);
    document::setLayerPlace(calendar, oslo);
    document::setLayerPlace(plain, oslo);
    EXPECT_EQ(listLayer.list->place, oslo);
    EXPECT_FALSE(listLayer.calendar->weatherPlace.has_value());
    EXPECT_EQ(bare.calendar->weatherPlace, oslo);
    EXPECT_EQ(calendar.calendar->weatherPlace, oslo);
    EXPECT_EQ(plain, plainBefore);
    // Passing no place clears the one stored before.
    document::setLayerPlace(calendar, std::nullopt);
    EXPECT_FALSE(calendar.calendar->weatherPlace.has_value());
}

TEST(EditorLayerChanges, ArrangementsStartFromTheRowsDefault) {
    Layer sideways = list("l");
    sideways.list->layout = document::ListLayout::sideBySide;
    sideways.arrangement.reset();
    Layer loose = group("g");
    loose.arrangement.reset();
    const VisualWidgetDocument tree = documentOf({sideways, loose});
    for (const char* id : {"l", "g"}) {
        // This is a separate copy of the layer, so the change below does not reach the tree, which
        // is read again after the loop.
        std::optional<Layer> found = document::layerWithID(QString::fromLatin1(id), tree.layers);
        ASSERT_TRUE(found);
        Arrangement seen;
        document::changeArrangement(*found, [&seen](Arrangement& arrangement) {
            // Records what the callback is handed before changing it: a layer without an
            // arrangement must start from its default, not from a blank one.
            seen = arrangement;
            arrangement.dots = true;
        });
        EXPECT_EQ(seen, document::defaultArrangement(*found)) << id;
        EXPECT_EQ(found->arrangement->dots, true) << id;
    }
    // The layer in the tree still has no arrangement, so asking for it gives the default.
    EXPECT_EQ(document::rowArrangement(tree, QStringLiteral("l")), document::defaultArrangement(sideways));
    EXPECT_EQ(document::defaultArrangement(sideways).arrange, document::Arrange::stacked);
    EXPECT_EQ(document::defaultArrangement(loose).spacing, 9.0);
}

TEST(EditorLayerChanges, CalendarEditsDropAHealthNoteTheDaysNoLongerShow) {
    Layer calendar = layer(LayerKind::calendar, "c");
    calendar.calendar->under = document::CalendarUnder::healthRing;
    calendar.calendar->note = CalendarNote::streak;
    QList<Layer> layers{calendar, text("t")};
    // This edit never touches the note, so a note that disappears later was dropped by the wrapper
    // around the edit.
    const auto underNothing = document::editCalendarChange(
        [](document::CalendarSpec& spec) { spec.under = document::CalendarUnder::none; });
    const auto underMoon = document::editCalendarChange([](document::CalendarSpec& spec) {
        spec.under = document::CalendarUnder::moon;
        spec.note = CalendarNote::fullMoon;
    });
    QList<Layer> kept = layers;
    // An edit that does nothing keeps the streak note, because the health ring it belongs to is
    // still shown.
    ASSERT_TRUE(document::updateLayerForEditor(QStringLiteral("c"), kept, document::editCalendarChange(
                                                                             [](document::CalendarSpec&) {})));
    EXPECT_EQ(kept, layers);
    ASSERT_TRUE(document::updateLayerForEditor(QStringLiteral("c"), layers, underMoon));
    // The full moon note set by the same edit survives: leaving the health ring does not clear
    // every note, only one that depends on it.
    EXPECT_EQ(layers[0].calendar->note, CalendarNote::fullMoon);
    // Puts the health ring back with another health note, so the next edit has something to drop.
    layers[0].calendar->under = document::CalendarUnder::healthRing;
    layers[0].calendar->note = CalendarNote::atGoal;
    ASSERT_TRUE(document::updateLayerForEditor(QStringLiteral("c"), layers, underNothing));
    EXPECT_EQ(layers[0].calendar->note, CalendarNote::none);
    // A layer without calendar settings is found and left alone.
    const QList<Layer> before = layers;
    // True although nothing changed, because the layer itself was found.
    EXPECT_TRUE(document::updateLayerForEditor(QStringLiteral("t"), layers, underNothing));
    EXPECT_EQ(layers, before);
}

TEST(EditorLayerChanges, ChartTrialsTapsPagesAndStarts) {
    Layer chart = layer(LayerKind::chart, "ch");
    QList<Layer> layers{chart, text("t")};
    // The callback's parameter type picks which settings are edited, here those of a chart.
    EXPECT_TRUE(document::updateLayerUsing(QStringLiteral("ch"), layers,
                                           [](document::ChartSpec& spec) { spec.goal = 5; }));
    EXPECT_EQ(layers[0].chart->goal, 5.0);
    const QList<Layer> before = layers;
    // A text has no chart settings, so the callback has no effect, yet the result is true as the
    // id exists.
    EXPECT_TRUE(document::updateLayerUsing(QStringLiteral("t"), layers,
                                           [](document::ChartSpec& spec) { spec.goal = 6; }));
    EXPECT_EQ(layers, before);

    Layer tapped = text("t");
    tapped.tap = document::Tap{};
    tapped.tap->kind = document::TapKind::page;
    // Only a tap of the change kind is cleared. The page tap stays, and the same layer loses its
    // tap once the kind is switched.
    document::clearChangeTap(tapped);
    EXPECT_TRUE(tapped.tap.has_value());
    tapped.tap->kind = document::TapKind::change;
    document::clearChangeTap(tapped);
    EXPECT_FALSE(tapped.tap.has_value());

    Layer pages = container("c", {page("p1"), page("p2")});
    // The start is stored as the id of a page, so renaming that page afterwards leaves it valid.
    document::containerStart(pages, QStringLiteral("p2"));
    document::pageRename(pages.children[1], QStringLiteral("Second"));
    EXPECT_EQ(pages.start, QStringLiteral("p2"));
    EXPECT_EQ(pages.children[1].name, QStringLiteral("Second"));
}

}  // namespace

}  // namespace layer_removal_test
