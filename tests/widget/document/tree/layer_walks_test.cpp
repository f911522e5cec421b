/*
 * Checks the walks that visit or rewrite a whole layer tree: the in-place visit, the cleanup of
 * whole flags, the search for a layer's topmost holder within a page, and the replacement of a
 * photo key. The in-place walks change the list they are given, so the tests look at that list
 * again after the call. They also cover the places a plain walk over children would miss, namely
 * list rows, empty states and looks.
 */
#include "widget/document/tree/layer_walks.h"

#include "layer_tree_builders.h"

#include <gtest/gtest.h>

namespace layer_walks_test {

using namespace tree_builders;

TEST(LayerWalks, VisitsEachLayerBeforeItsRowsChildrenAndEmptyState) {
    QList<Layer> empty;
    int calls = 0;
    document::forEachLayerInPlace(empty, [&](Layer&) { ++calls; });
    EXPECT_EQ(calls, 0);

    Layer rowsAndKids = list(QStringLiteral("L"), {group(QStringLiteral("R1"), {text(QStringLiteral("X"))}), text(QStringLiteral("R2"))});
    rowsAndKids.children = {text(QStringLiteral("K"))};
    // Without a stored empty state, the walk has to put the default one in place and visit it too.
    rowsAndKids.list->emptyStorage.clear();
    Layer twoEmpty = list(QStringLiteral("M"));
    Layer inside = text(QStringLiteral("E1"));
    // Only the empty-state layer itself is visited, not what lies below it, so this child must be
    // neither seen nor renamed.
    inside.children = {text(QStringLiteral("never"))};
    twoEmpty.list->emptyStorage = {inside, text(QStringLiteral("E2"))};
    QList<Layer> layers{rowsAndKids, twoEmpty};

    QStringList seen;
    document::forEachLayerInPlace(layers, [&](Layer& layer) {
        // The default empty state is created during the walk and has no id known here, so it is
        // recognized by its text.
        seen.append(layer.text == QStringLiteral("Nothing to show") ? QStringLiteral("default") : layer.id);
        layer.name = QStringLiteral("visited");
    });
    // Rows come before children, and the empty state comes last. L therefore yields R1 with its X,
    // then R2, K and the default. For M only E1 appears, because the second empty-state layer is
    // dropped.
    EXPECT_EQ(seen, (QStringList{"L", "R1", "X", "R2", "K", "default", "M", "E1"}));
    ASSERT_EQ(layers[0].list->emptyStorage.size(), 1);
    EXPECT_EQ(layers[0].list->emptyStorage[0].name, QStringLiteral("visited"));
    ASSERT_EQ(layers[1].list->emptyStorage.size(), 1);
    EXPECT_EQ(layers[1].list->emptyStorage[0].id, QStringLiteral("E1"));
    EXPECT_EQ(layers[1].list->emptyStorage[0].children[0].name, std::nullopt);
    EXPECT_EQ(layers[0].rows[0].children[0].name, QStringLiteral("visited"));
}

// One whole flag survives, on the first top-level container that has it. The text before it, the
// container nested in its page and the later container all lose theirs.
TEST(LayerWalks, KeepsOneWholeContainer) {
    Layer first = text(QStringLiteral("T"));
    first.whole = true;
    Layer second = container(QStringLiteral("C1"), {page(QStringLiteral("P"), {container(QStringLiteral("inner"))})});
    second.whole = true;
    second.children[0].children[0].whole = true;
    Layer third = container(QStringLiteral("C2"));
    third.whole = true;
    const QList<Layer> normalized = document::normalizeWholeFlags({first, second, third});
    EXPECT_FALSE(normalized[0].whole);
    EXPECT_TRUE(normalized[1].whole);
    EXPECT_FALSE(normalized[1].children[0].children[0].whole);
    EXPECT_FALSE(normalized[2].whole);
}

TEST(LayerWalks, TopLayerInPage) {
    const VisualWidgetDocument tree = documentOf(
        {container(QStringLiteral("C"), {page(QStringLiteral("P"), {group(QStringLiteral("G"), {group(QStringLiteral("H"), {text(QStringLiteral("T"))})}),
                                                                    text(QStringLiteral("U"))})}),
         text(QStringLiteral("F"))});
    struct Case {
        const char* id;
        std::optional<QString> expected;
    };
    // The climb stops just below the nearest page: T is in H in G in P, which gives G. A page
    // itself belongs to no page here, so P resolves to its container C, and a root resolves to
    // itself.
    const Case cases[] = {{"F", QStringLiteral("F")}, {"U", QStringLiteral("U")}, {"T", QStringLiteral("G")},
                          {"H", QStringLiteral("G")}, {"P", QStringLiteral("C")}, {"missing", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto top = document::topLayerInPage(tree, QString::fromLatin1(c.id));
        EXPECT_EQ(top ? std::optional<QString>(top->id) : std::nullopt, c.expected);
    }
}

TEST(LayerWalks, RemovesAPhotoKeyEverywhere) {
    Layer row = layer(LayerKind::image, QStringLiteral("row"));
    row.photo = QStringLiteral("old");
    row.photoLink = QStringLiteral("link");
    Layer rows = list(QStringLiteral("L"), {row});
    // The same key is placed in a row, an empty state and a look, so one call has to reach all
    // three.
    rows.list->emptyStorage.first().photo = QStringLiteral("old");
    Layer other = layer(LayerKind::image, QStringLiteral("other"));
    other.photo = QStringLiteral("kept");
    document::Look look;
    look.change.photo = QStringLiteral("old");
    look.change.photoLink = QStringLiteral("lookLink");
    other.looks = {look};
    QList<Layer> layers{rows, other};

    document::replacePhotoKeyInLayers(layers, QStringLiteral("old"), std::nullopt);
    EXPECT_EQ(layers[0].rows[0].photo, std::nullopt);
    // Removing a layer's photo also clears its link. In a look the photo is cleared but the link
    // stays, as checked below.
    EXPECT_EQ(layers[0].rows[0].photoLink, std::nullopt);
    EXPECT_EQ(layers[0].list->emptyStorage[0].photo, std::nullopt);
    EXPECT_EQ(layers[1].photo, QStringLiteral("kept"));
    EXPECT_EQ(layers[1].looks[0].change.photo, std::nullopt);
    EXPECT_EQ(layers[1].looks[0].change.photoLink, QStringLiteral("lookLink"));

    // With a replacement given, the key is swapped instead of cleared.
    document::replacePhotoKeyInLayers(layers, QStringLiteral("kept"), QStringLiteral("new"));
    EXPECT_EQ(layers[1].photo, QStringLiteral("new"));
}

}  // namespace layer_walks_test
