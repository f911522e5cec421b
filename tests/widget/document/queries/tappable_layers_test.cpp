// The layers that carry a tap, depth first through groups, container pages and list rows; and
// the container that directly holds a layer.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "widget/document/queries/tappable_layers.h"
#include "widget/document/tree/layer_container.h"

#include <gtest/gtest.h>

using namespace tree_builders;

namespace {

// A default Tap is enough: the query looks at whether a tap is present, not at what it does.
Layer carryingTap(Layer layer) {
    layer.tap = document::Tap{};
    return layer;
}

}  // namespace

TEST(TappableLayers, DepthFirstThroughGroupsPagesAndRows) {
    const VisualWidgetDocument document = documentOf({
        carryingTap(text("A")),
        group("G", {text("B"), carryingTap(text("C"))}),
        container("K", {page("P", {carryingTap(text("D"))})}),
        list("L", {carryingTap(text("E"))}),
        carryingTap(group("H", {carryingTap(text("F"))})),
    });
    // A tappable parent comes before its own children, as H before F, and layers without a tap,
    // such as G, K and P, are passed through but not listed.
    EXPECT_EQ(idsOf(document::tappableLayers(document)), (QStringList{"A", "C", "D", "E", "H", "F"}));
    EXPECT_TRUE(document::tappableLayers(documentOf({text("X"), group("Y")})).isEmpty());
}

TEST(ContainerOfLayer, OnlyADirectContainerParent) {
    const VisualWidgetDocument document = documentOf({
        container("C1", {page("P1", {text("T"), container("C2", {page("P2")})})}),
        group("G", {text("U")}),
        text("Top"),
    });
    struct Case {
        const char* id;
        std::optional<QString> expected;
    };
    // T lies in C1 only through the page P1, so it has no direct container; P2 gets the nearest
    // one, C2, although C1 also encloses it.
    const Case cases[] = {
        {"P1", "C1"}, {"P2", "C2"}, {"T", std::nullopt}, {"U", std::nullopt}, {"Top", std::nullopt},
        {"C1", std::nullopt}, {"missing", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Layer> found = document::containerOfLayer(document, c.id);
        // Compares ids, with an empty result for no container.
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected) << c.id;
    }
}
