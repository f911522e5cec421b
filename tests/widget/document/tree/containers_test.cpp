// Containers across the document: every container in tree order, the main container's extra
// pages, and a new container's name and first page.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "widget/document/tree/containers.h"

#include <gtest/gtest.h>

using namespace tree_builders;

namespace {

Layer named(Layer layer, const QString& name) {
    layer.name = name;
    return layer;
}

Layer whole(Layer layer) {
    layer.whole = true;
    return layer;
}

}  // namespace

// A nested container comes right after the one around it and before later siblings, and the search
// enters pages as well as groups.
TEST(Containers, AllContainersDepthFirst) {
    const VisualWidgetDocument document = documentOf(
        {container("C1", {page("P1", {container("C2", {page("P2")}), text("T")})}), group("G", {container("C3")})});
    EXPECT_EQ(idsOf(document::allContainers(document)), (QStringList{"C1", "C2", "C3"}));
}

// The main container is the first one marked whole at the top level. Its first page A is left out,
// layers that are not pages are skipped, and without a main container the list is empty.
TEST(Containers, MainPagesFollowTheFirstPageOfTheMainContainer) {
    struct Case {
        const char* name;
        QList<Layer> layers;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"three pages", {whole(container("M", {page("A"), text("T"), page("B"), page("C")}))}, {"B", "C"}},
        {"one page", {whole(container("M", {page("A")}))}, {}},
        {"part container only", {container("M", {page("A"), page("B")})}, {}},
        {"whole container in a group", {group("G", {whole(container("M", {page("A"), page("B")}))})}, {}},
        {"first whole container wins",
         {whole(container("M", {page("A"), page("B")})), whole(container("N", {page("X"), page("Y")}))},
         {"B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(document::mainPages(documentOf(c.layers))), c.expected) << c.name;
}

// Names are tried as Container, Container 2, Container 3 and so on. With Container and Container 3
// taken, the gap at 2 is filled. Containers inside groups count, but a group with that name does
// not.
TEST(Containers, NewContainerTakesTheFirstFreeNameAndStartsOnItsPage) {
    struct Case {
        const char* name;
        QList<Layer> layers;
        QString expected;
    };
    const QList<Case> cases = {
        {"none yet", {}, "Container"},
        {"Container and Container 3 taken",
         {named(container("A"), "Container"), group("G", {named(container("B"), "Container 3")})},
         "Container 2"},
        {"only Container 2 taken", {named(container("A"), "Container 2")}, "Container"},
        {"unnamed containers", {container("A"), container("B")}, "Container"},
        {"a group named Container does not count", {named(group("G"), "Container")}, "Container"},
    };
    for (const Case& c : cases) {
        const Layer made = document::makeContainer(documentOf(c.layers));
        EXPECT_EQ(made.kind, LayerKind::container) << c.name;
        EXPECT_EQ(made.name, c.expected) << c.name;
        // Stops here on a wrong count, because first() on an empty list is not allowed.
        ASSERT_EQ(made.children.size(), 1) << c.name;
        const Layer& first = made.children.first();
        EXPECT_EQ(first.kind, LayerKind::page);
        EXPECT_EQ(first.name, QStringLiteral("Page 1"));
        // start holds the id of a page, so the page needs an id of its own: an empty one, or the
        // container's, could not tell it apart.
        EXPECT_EQ(made.start, first.id);
        EXPECT_FALSE(first.id.isEmpty());
        EXPECT_NE(first.id, made.id);
    }
}
