/*
 * Pins down which layers the reading walks and the update walk reach, and in what order. Reading
 * descends into the rows of a list, the children of other layers and the first stored empty state,
 * without entering that state; updating also searches a group's rows and a list's children. A
 * lookup and an update with the same id can therefore settle on different layers. Flattening
 * follows the reading order but leaves out layers that stay hidden. Tests that change something
 * work on a fresh tree or a copy, so none depends on another.
 */
#include "walk_orders_fixture.h"

#include "widget/document/queries/document_queries.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_flattening.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_update.h"

#include <gtest/gtest.h>

namespace walk_orders_test {

namespace {

using namespace fixture;
using document::allLayers;
using document::layerWithID;
using document::listLayerContaining;
using document::updateLayer;

// The walk is depth first, and a list's empty state comes after all its rows: R2 inside RG is
// before E1, and RX, the next sibling of L1, is after it.
TEST(WalkOrders, AllLayersFollowsRowsOfListsAndChildrenOfTheRestThenTheEmptyState) {
    const Doc doc = tree();
    const QList<Doc::Layer> first = allLayers(doc);
    const QStringList walked = ids(first);
    const QStringList expected{"G", "T1", "L1", "R1", "RG", "R2", "E1", "RX", "C", "P1", "dup", "P2",
                               "L2", "dup2", "shared"};
    // The 15 ids are followed by two layers checked by their text, 17 in all. The size is asserted
    // because the positions read below must exist.
    ASSERT_EQ(walked.size(), expected.size() + 2);
    EXPECT_EQ(walked.mid(0, expected.size()), expected);
    // L2 stores no empty state: a fresh message, new on every walk, then the last top layer.
    EXPECT_EQ(first.at(expected.size()).text, QStringLiteral("Nothing to show"));
    EXPECT_EQ(first.at(expected.size()).name, QStringLiteral("Empty message"));
    EXPECT_NE(allLayers(doc).at(expected.size()).id, first.at(expected.size()).id);
    EXPECT_EQ(first.last().text, QStringLiteral("top"));
}

// Both walks must agree on order, but this one hands over only layers that are stored in the
// document.
TEST(WalkOrders, ForEachLayerVisitsAllLayersInPlaceWithoutFreshEmptyStates) {
    const Doc doc = tree();
    QStringList visited;
    QList<const Doc::Layer*> stored;
    document::forEachLayer(doc, [&](const Doc::Layer& layer) {
        visited << layer.id;
        stored << &layer;
    });
    QStringList expected = ids(allLayers(doc));
    // L2's fresh empty-state message is the one layer `allLayers` makes up.
    expected.removeAt(expected.size() - 2);
    EXPECT_EQ(visited, expected);
    // Equal addresses show that the callback receives the document's own layer and not a copy.
    EXPECT_EQ(stored.first(), &doc.layers.first());
}

TEST(WalkOrders, LookupAndUpdateFindTheirOwnFirstMatch) {
    struct Case {
        const char* id;
        const char* lookedUpText;  // nullptr: not found by the lookup
        const char* updatedText;   // nullptr: not found by the update
    };
    // For dup, the update stops at the row of G, which precedes the page in C; the lookup passes
    // that row by and reaches the page. For dup2, the update takes the child of L1 and the lookup
    // the row of L2.
    const Case cases[] = {
        // A group's rows and a list's children are walked by the update only.
        {"dup", "on page", "group row"},
        {"dup2", "list row", "list child"},
        // An earlier sibling's contents come before a later sibling.
        {"shared", "in list", "in list"},
        {"R2", "Text", "Text"},
        // The stored empty state is reached, nothing inside it, and only the first stored one.
        {"E1", "Text", "Text"},
        {"EX", nullptr, nullptr},
        {"E2", nullptr, nullptr},
        {"missing", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Doc doc = tree();
        const std::optional<Doc::Layer> found = layerWithID(QString::fromLatin1(c.id), doc.layers);
        ASSERT_EQ(found.has_value(), c.lookedUpText != nullptr);
        if (found)
            EXPECT_EQ(found->text, QString::fromLatin1(c.lookedUpText));

        QList<Doc::Layer> layers = doc.layers;
        int calls = 0;
        // Several layers share an id, so the old text is written into the name to mark which of
        // them was changed. The counter shows that the callback runs once for a match and not at
        // all for a miss.
        const bool updated = updateLayer(QString::fromLatin1(c.id), layers, [&calls](Doc::Layer& layer) {
            ++calls;
            layer.name = QStringLiteral("changed:") + layer.text;
        });
        EXPECT_EQ(updated, c.updatedText != nullptr);
        EXPECT_EQ(calls, updated ? 1 : 0);
        // The changed layers go back into a document so that the reading walk can search them for
        // marks.
        Doc after = doc;
        after.layers = layers;
        int changed = 0;
        for (const Doc::Layer& layer : allLayers(after)) {
            if (layer.name && layer.name->startsWith(QStringLiteral("changed:"))) {
                ++changed;
                EXPECT_EQ(*layer.name, QStringLiteral("changed:") + QString::fromLatin1(c.updatedText));
            }
        }
        // The group's rows and the list's children are not in the read walk; look there too.
        const Doc::Layer& group = layers.at(0);
        // Layer 0 is G, and its child at index 1 is L1. With these two places added to the walk,
        // the total must be exactly one mark after an update and none after a miss.
        if (group.rows.first().name == QStringLiteral("changed:group row"))
            ++changed;
        if (group.children.at(1).children.first().name == QStringLiteral("changed:list child"))
            ++changed;
        EXPECT_EQ(changed, updated ? 1 : 0);
        if (!updated)
            EXPECT_EQ(layers, doc.layers);
    }
}

// The fixture stores E1 and E2 for this list. Updating E1 leaves it as the sole stored layer, so
// E2 is gone afterwards, while E1 keeps its own child.
TEST(WalkOrders, UpdatingTheStoredEmptyStateKeepsExactlyThatLayer) {
    QList<Doc::Layer> layers = tree().layers;
    ASSERT_TRUE(updateLayer(QStringLiteral("E1"), layers, [](Doc::Layer& layer) { layer.text = QStringLiteral("x"); }));
    const Doc::ListSpec& list = *layers.at(0).children.at(1).list;
    ASSERT_EQ(list.emptyStorage.size(), 1);
    EXPECT_EQ(list.emptyStorage.first().id, QStringLiteral("E1"));
    EXPECT_EQ(list.emptyStorage.first().text, QStringLiteral("x"));
    EXPECT_EQ(list.emptyStorage.first().children.size(), 1);
}

// The row and the child share the id x. Only the row becomes hidden, which shows both the order of
// the search and that it ends at the first match.
TEST(WalkOrders, UpdateSearchesRowsBeforeChildrenAndNeverMatchesAnEmptyID) {
    Doc::Layer group = withChildren(layer(Kind::group, "G"), {withText(layer(Kind::text, "x"), "child")});
    group.rows = {withText(layer(Kind::text, "x"), "row")};
    QList<Doc::Layer> layers{withText(layer(Kind::text, ""), "no id"), group};
    ASSERT_TRUE(updateLayer(QStringLiteral("x"), layers, [](Doc::Layer& l) { l.hidden = true; }));
    EXPECT_TRUE(layers.at(1).rows.first().hidden);
    EXPECT_FALSE(layers.at(1).children.first().hidden);

    const QList<Doc::Layer> before = layers;
    // A default QString is refused: the result is false and the list stays equal to its earlier
    // copy, so the callback has hidden nothing.
    EXPECT_FALSE(updateLayer(QString(), layers, [](Doc::Layer& l) { l.hidden = true; }));
    EXPECT_EQ(layers, before);
}

// R2 lies deep, below G, L1 and RG. The update must separate the lists on that whole path from the
// original, because a Qt list shares its storage between copies until one is written to.
TEST(WalkOrders, UpdateLeavesEarlierCopiesOfTheDocumentAlone) {
    const Doc original = tree();
    Doc copy = original;
    ASSERT_TRUE(updateLayer(QStringLiteral("R2"), copy.layers, [](Doc::Layer& l) { l.text = QStringLiteral("new"); }));
    EXPECT_EQ(layerWithID(QStringLiteral("R2"), original.layers)->text, QStringLiteral("Text"));
    EXPECT_EQ(layerWithID(QStringLiteral("R2"), copy.layers)->text, QStringLiteral("new"));
}

// The callback gets the list that reading would descend into, even when the layer fills the other
// one too: L1 also has a child and G also has a row, and neither shows up in the recorded ids.
TEST(WalkOrders, UpdateLayerChildrenHandsOverRowsOfAListAndChildrenOfTheRest) {
    QList<Doc::Layer> layers = tree().layers;
    QStringList seen;
    const auto record = [&seen](QList<Doc::Layer>& below) {
        seen << ids(below).join(QLatin1Char(','));
        // The list is the stored one, passed by reference, so what is appended here must be found
        // in the tree afterwards.
        below.append(layer(Kind::text, "added"));
    };
    ASSERT_TRUE(document::updateLayerChildren(QStringLiteral("L1"), layers, record));
    ASSERT_TRUE(document::updateLayerChildren(QStringLiteral("G"), layers, record));
    EXPECT_EQ(seen, (QStringList{"R1,RG", "T1,L1,RX"}));
    EXPECT_EQ(layers.at(0).children.at(1).rows.last().id, QStringLiteral("added"));
    EXPECT_EQ(layers.at(0).children.last().id, QStringLiteral("added"));
}

TEST(WalkOrders, ListLayerContainingGivesTheOutermostListWithSettings) {
    struct Case {
        const char* id;
        const char* list;  // nullptr: none
    };
    // R2 counts as inside L1 although a group lies between them, and E1 counts through the empty
    // state, but EX below it does not. The first dup2 is a child of L1, which this search does not
    // enter, so the answer is L2. A list does not contain itself.
    const Case cases[] = {
        {"R1", "L1"}, {"R2", "L1"}, {"E1", "L1"}, {"dup2", "L2"},
        {"L1", nullptr}, {"T1", nullptr}, {"dup", nullptr}, {"EX", nullptr}, {"missing", nullptr},
    };
    const Doc doc = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<Doc::Layer> list = listLayerContaining(QString::fromLatin1(c.id), doc.layers);
        ASSERT_EQ(list.has_value(), c.list != nullptr);
        if (list)
            EXPECT_EQ(list->id, QString::fromLatin1(c.list));
    }

    // A list inside another list's rows: the outer one; a list without settings is passed by.
    Doc::Layer inner = withRows(layer(Kind::list, "inner"), {layer(Kind::text, "deep")});
    Doc::Layer bare = withRows(layer(Kind::list, "bare"), {inner});
    bare.list.reset();
    // The same inner list sits in both top layers. With outer present the answer is outer, even
    // for inner itself. With bare alone, the search goes on through its rows, and the closest list
    // that has settings, inner, is given.
    const QList<Doc::Layer> nested{withRows(layer(Kind::list, "outer"), {inner}), bare};
    EXPECT_EQ(listLayerContaining(QStringLiteral("deep"), nested)->id, QStringLiteral("outer"));
    EXPECT_EQ(listLayerContaining(QStringLiteral("inner"), nested)->id, QStringLiteral("outer"));
    const QList<Doc::Layer> bareOnly{bare};
    EXPECT_EQ(listLayerContaining(QStringLiteral("deep"), bareOnly)->id, QStringLiteral("inner"));
}

TEST(WalkOrders, ContainsLayerLooksBelowButNotAtItself) {
    const Doc doc = tree();
    const Doc::Layer& group = doc.layers.at(0);
    EXPECT_TRUE(document::containsLayer(group, QStringLiteral("R2")));
    EXPECT_TRUE(document::containsLayer(group, QStringLiteral("E1")));
    EXPECT_FALSE(document::containsLayer(group, QStringLiteral("G")));
    EXPECT_FALSE(document::containsLayer(group, QStringLiteral("EX")));
    // A group's rows are not below it for the reading walks.
    EXPECT_FALSE(document::containsLayer(group, QStringLiteral("dup")));
}

// A hidden layer is left out only when none of its looks can show it, whether that is a plain
// look, a size look or a tap look. A visible layer stays whatever its looks do.
TEST(WalkOrders, FlatteningLeavesOutWhatCanNeverShow) {
    Doc doc = tree();
    Doc::LookChange shows;
    shows.hidden = false;
    Doc::LookChange hides;
    hides.hidden = true;
    // Hidden group whose only look hides: gone with everything below it.
    doc.layers[0].hidden = true;
    doc.layers[0].looks = {Doc::Look{QStringLiteral("a"), QStringLiteral("Look"), {}, hides}};
    // Hidden container whose size look shows it: kept.
    doc.layers[1].hidden = true;
    doc.layers[1].sizeLooks = {Doc::SizeLook{QStringLiteral("s"), {QStringLiteral("small")}, shows}};
    // A hidden page inside it, shown by a tap look.
    doc.layers[1].children[1].hidden = true;
    doc.layers[1].children[1].tapLooks = {Doc::TapLook{}};
    doc.layers[1].children[1].tapLooks[0].change = shows;
    // A hidden stored empty state on L2 that nothing shows.
    Doc::Layer empty = layer(Kind::text, "E3");
    empty.hidden = true;
    doc.layers[2].list->emptyStorage = {empty};
    // A visible layer whose only look hides it stays.
    doc.layers[3].looks = {Doc::Look{QStringLiteral("b"), QStringLiteral("Look"), {}, hides}};

    // The list starts with an entry to show that flattening appends to what is there. G takes its
    // whole subtree with it, and E3 is missing after the rows of L2. The two shared entries are
    // the row of L2 and the top text.
    QList<Doc::Layer> flat{layer(Kind::text, "already")};
    document::flattenLayers(doc.layers, flat);
    EXPECT_EQ(ids(flat), (QStringList{"already", "C", "P1", "dup", "P2", "L2", "dup2", "shared", "shared"}));
}

// The empty state depends on the list settings, not on the kind: this group still gives its
// children, and E follows them.
TEST(WalkOrders, FlatteningAddsTheEmptyStateOfAnyLayerWithListSettings) {
    Doc::Layer group = withChildren(layer(Kind::group, "G"), {layer(Kind::text, "T")});
    group.list = Doc::ListSpec{};
    group.list->emptyStorage = {layer(Kind::text, "E")};
    QList<Doc::Layer> flat;
    document::flattenLayers({group}, flat);
    EXPECT_EQ(ids(flat), (QStringList{"G", "T", "E"}));
}

}  // namespace

}  // namespace walk_orders_test
