/*
 * Checks that taps, tap looks and a container's start page name the right layers after a tree is
 * copied, cleaned up or loses a trigger. These references are plain ids, so a test builds a small
 * tree whose layers name one another, runs one operation on it and compares the ids left behind.
 * Copying returns a new layer, while the cleaning operations edit the tree they are given. Looks
 * compare by value, so the helpers that build the input also build the expected lists.
 */
#include "widget/document/tree/tap_upkeep.h"

#include "widget/document/tree/layer_walks.h"
#include "widget/document/tree/tree_edits.h"

#include "layer_tree_builders.h"

#include <gtest/gtest.h>

namespace tap_upkeep_test {

using namespace tree_builders;
using document::Tap;
using document::TapKind;
using document::TapLook;
using document::TapTrigger;

namespace {

// Arguments left out stay unset rather than empty, so a tap carries just the references its kind
// is tested with: next has a container, page has a container and a page, photo has a set.
Tap tapOf(TapKind kind, std::optional<QString> container = {}, std::optional<QString> page = {},
          std::optional<QString> set = {}) {
    Tap tap;
    tap.kind = kind;
    tap.container = std::move(container);
    tap.page = std::move(page);
    tap.set = std::move(set);
    return tap;
}

TapLook tappedBy(const QString& id) {
    return TapLook::forTrigger(TapTrigger::tapped(id));
}

TapLook showing(const QString& container, const QString& page) {
    return TapLook::forTrigger(TapTrigger::showing(container, page));
}

}  // namespace

// An id that names a layer inside the copied tree must follow that layer to its new id, and an id
// from elsewhere must stay. Here box and p2 are inside the source, so the button's tap and the
// start page change, while the outsider's tap keeps its container.
TEST(TapUpkeep, RemapsReferencesInsideACopy) {
    Layer button = text(QStringLiteral("button"));
    button.tap = tapOf(TapKind::next, QStringLiteral("box"));
    Layer outside = text(QStringLiteral("outsider"));
    outside.tap = tapOf(TapKind::page, QStringLiteral("elsewhere"), QStringLiteral("far"));
    Layer shown = text(QStringLiteral("shown"));
    shown.tapLooks = {tappedBy(QStringLiteral("button")), showing(QStringLiteral("box"), QStringLiteral("p1"))};
    Layer box = container(QStringLiteral("box"), {page(QStringLiteral("p1"), {shown, outside}), page(QStringLiteral("p2"))});
    box.start = QStringLiteral("p2");
    const Layer source = group(QStringLiteral("g"), {button, box});

    const Layer copy = document::withFreshIDs(source);
    const Layer& copiedButton = copy.children[0];
    const Layer& copiedBox = copy.children[1];
    EXPECT_EQ(copiedButton.tap->container, copiedBox.id);
    EXPECT_EQ(copiedBox.start, copiedBox.children[1].id);
    const Layer& copiedShown = copiedBox.children[0].children[0];
    EXPECT_EQ(copiedShown.tapLooks[0].by, copiedButton.id);
    EXPECT_EQ(copiedShown.tapLooks[1].container, copiedBox.id);
    EXPECT_EQ(copiedShown.tapLooks[1].page, copiedBox.children[0].id);
    EXPECT_EQ(copiedBox.children[0].children[1].tap->container, QStringLiteral("elsewhere"));

    // The checks above compare the copy with itself, so they would hold even if the copied layers
    // had kept their ids. Looking for the old ids rules that out.
    QSet<QString> sourceIDs{"g", "button", "box", "p1", "p2", "shown", "outsider"};
    QList<Layer> all{copy};
    document::forEachLayerInPlace(all, [&](Layer& layer) { EXPECT_FALSE(sourceIDs.contains(layer.id)); });

    // An empty map has nothing to translate, so the references to button, box and p1 come back as
    // they were.
    EXPECT_EQ(document::remappingTapTargets(shown, {}), shown);
}

TEST(TapUpkeep, DropsDanglingTaps) {
    Layer pageTap = text(QStringLiteral("toPage"));
    pageTap.tap = tapOf(TapKind::page, QStringLiteral("box"), QStringLiteral("gone"));
    Layer nextTap = text(QStringLiteral("next"));
    nextTap.tap = tapOf(TapKind::next, QStringLiteral("box"));
    Layer photoTap = text(QStringLiteral("photo"));
    photoTap.tap = tapOf(TapKind::photo, {}, {}, QStringLiteral("removedSet"));
    Layer keptPhoto = text(QStringLiteral("keptPhoto"));
    keptPhoto.tap = tapOf(TapKind::photo, {}, {}, QStringLiteral("set1"));
    Layer change = text(QStringLiteral("change"));
    change.tap = tapOf(TapKind::change);
    Layer shortcut = text(QStringLiteral("shortcut"));
    shortcut.tap = tapOf(TapKind::shortcut);
    Layer looks = text(QStringLiteral("looks"));
    // Two of these five looks survive. A tapped look needs a layer with a fitting tap: change will
    // do, shortcut will not, though both layers keep their taps. A showing look needs its page to
    // exist, so p1 stays and gone goes, and the default look is dropped too.
    looks.tapLooks = {tappedBy(QStringLiteral("change")), tappedBy(QStringLiteral("shortcut")),
                      showing(QStringLiteral("box"), QStringLiteral("gone")),
                      showing(QStringLiteral("box"), QStringLiteral("p1")), TapLook{}};
    Layer box = container(QStringLiteral("box"), {page(QStringLiteral("p1"))});
    box.start = QStringLiteral("gone");
    Layer rows = list(QStringLiteral("L"), {text(QStringLiteral("row"))});
    // Emptied so that the one layer expected at the end can only come from the upkeep call.
    rows.list->emptyStorage.clear();

    VisualWidgetDocument tree = documentOf({pageTap, nextTap, photoTap, keptPhoto, change, shortcut, looks, box, rows});
    document::PhotoSet set;
    set.id = QStringLiteral("set1");
    tree.photoSets = {set};

    // The result counts dropped taps alone: toPage names a missing page and photo a missing set,
    // which makes 2. The removed looks, the cleared start page and the refilled empty state are
    // not counted.
    EXPECT_EQ(document::dropDanglingTaps(tree), 2);
    EXPECT_EQ(tree.layers[0].tap, std::nullopt);
    EXPECT_TRUE(tree.layers[1].tap.has_value());
    EXPECT_EQ(tree.layers[2].tap, std::nullopt);
    EXPECT_TRUE(tree.layers[3].tap.has_value());
    EXPECT_TRUE(tree.layers[4].tap.has_value());
    EXPECT_TRUE(tree.layers[5].tap.has_value());
    EXPECT_EQ(tree.layers[6].tapLooks,
              (QList<TapLook>{tappedBy(QStringLiteral("change")), showing(QStringLiteral("box"), QStringLiteral("p1"))}));
    EXPECT_EQ(tree.layers[7].start, std::nullopt);
    EXPECT_EQ(tree.layers[8].list->emptyStorage.size(), 1);

    // Nothing left to drop: the document stays as it is.
    const VisualWidgetDocument clean = tree;
    EXPECT_EQ(document::dropDanglingTaps(tree), 0);
    EXPECT_EQ(tree, clean);
}

// Triggers are matched as a whole, not by id alone: the look for showing page b stays, although
// the removed trigger is a tap on b. The removal also has to reach list rows and stored empty
// states.
TEST(TapUpkeep, RemovesTheTapLooksOfOneTrigger) {
    Layer row = text(QStringLiteral("row"));
    row.tapLooks = {tappedBy(QStringLiteral("b")), tappedBy(QStringLiteral("other"))};
    Layer rows = list(QStringLiteral("L"), {row});
    rows.list->emptyStorage.first().tapLooks = {tappedBy(QStringLiteral("b"))};
    Layer top = text(QStringLiteral("top"));
    top.tapLooks = {showing(QStringLiteral("box"), QStringLiteral("b")), tappedBy(QStringLiteral("b"))};
    QList<Layer> layers{rows, top};
    document::removeTapLooksInLayers(layers, TapTrigger::tapped(QStringLiteral("b")));
    EXPECT_EQ(layers[0].rows[0].tapLooks, (QList<TapLook>{tappedBy(QStringLiteral("other"))}));
    EXPECT_TRUE(layers[0].list->emptyStorage[0].tapLooks.isEmpty());
    EXPECT_EQ(layers[1].tapLooks, (QList<TapLook>{showing(QStringLiteral("box"), QStringLiteral("b"))}));
}

// Here the copied root is itself a target, and p2 comes after the button in the tree, so rewriting
// references needs ids that a walk has not yet met when it reaches the button.
TEST(TapUpkeep, ACopiedContainerShowsItsOwnPages) {
    Layer button = text(QStringLiteral("button"));
    button.tap = tapOf(TapKind::page, QStringLiteral("box"), QStringLiteral("p2"));
    const Layer box = container(QStringLiteral("box"), {page(QStringLiteral("p1"), {button}), page(QStringLiteral("p2"))});
    const Layer copy = document::withFreshIDs(box);
    const Tap& tap = *copy.children[0].children[0].tap;
    EXPECT_EQ(tap.container, copy.id);
    EXPECT_EQ(tap.page, copy.children[1].id);
    EXPECT_NE(tap.page, QStringLiteral("p2"));
}

}  // namespace tap_upkeep_test
