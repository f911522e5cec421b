/*
 * Checks operations that copy, trim or reorder parts of a layer tree: the depth limit, fresh ids
 * for copies, slot filtering, moves among siblings and insertion of a run. Sibling lists are
 * written as short strings, which siblings() turns into layers and shapeOf() turns back, so a
 * reordering reads as one word becoming another. The move functions change the list in place and
 * return whether anything moved, and the tests check both.
 */
#include "widget/document/tree/subtree_operations.h"
#include "widget/document/tree/layer_depth.h"

#include "layer_tree_builders.h"

#include <gtest/gtest.h>

namespace subtree_operations_test {

using namespace tree_builders;

namespace {

// Makes one text per character, with the character as its id. A 'P' is flagged whole, which is
// what makes moves step over it; its kind is still text.
QList<Layer> siblings(const QString& shape) {
    QList<Layer> made;
    for (const QChar name : shape) {
        Layer each = text(QString(name));
        each.whole = name == u'P';
        made.append(each);
    }
    return made;
}

QString shapeOf(const QList<Layer>& layers) {
    return idsOf(layers).join(QString());
}

}  // namespace

TEST(SubtreeOperations, LimitsDepthForTheReaderAndTheEdits) {
    // Holders survive down to the shared level; a text below the last holder stays.
    const Layer deep = document::limitedDepth(nestedGroups(35, {text(QStringLiteral("t"))}), document::kHolderDepthLimit);
    EXPECT_EQ(document::layerDepth(deep), document::kHolderDepthLimit);
    // The 32 nested groups fit within the limit, and the text inside adds no level, so the result
    // must equal the input in full.
    const Layer kept = document::limitedDepth(nestedGroups(32, {text(QStringLiteral("t"))}), document::kHolderDepthLimit);
    EXPECT_EQ(kept, nestedGroups(32, {text(QStringLiteral("t"))}));
    EXPECT_EQ(document::limitedDepth(group(QStringLiteral("g")), 1), group(QStringLiteral("g")));
}

TEST(SubtreeOperations, AssignsFreshIDs) {
    const Layer source = group(QStringLiteral("g"), {text(QStringLiteral("a")), text(QStringLiteral("b"))});
    // Maps each old id to its new one. Three layers go in, so three entries come out, and no new
    // id may equal the old one.
    document::LayerIDMap ids;
    const Layer copy = document::assignFreshIDs(source, ids);
    EXPECT_EQ(ids.size(), 3);
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) EXPECT_NE(it.key(), it.value());
    EXPECT_EQ(ids.value(QStringLiteral("g")), copy.id);
    EXPECT_EQ(ids.value(QStringLiteral("b")), copy.children[1].id);
    EXPECT_EQ(copy.children[0].text, source.children[0].text);

    // A copied list always ends up with exactly one empty-state layer: the default is added when
    // there is none, and extra ones are dropped.
    Layer noEmpty = list(QStringLiteral("l"));
    noEmpty.list->emptyStorage.clear();
    const Layer withDefault = document::assignFreshIDs(noEmpty, ids);
    ASSERT_EQ(withDefault.list->emptyStorage.size(), 1);
    EXPECT_EQ(withDefault.list->emptyStorage[0].text, QStringLiteral("Nothing to show"));

    Layer twoEmpty = list(QStringLiteral("m"));
    twoEmpty.list->emptyStorage = {text(QStringLiteral("e1")), text(QStringLiteral("e2"))};
    ids.clear();
    const Layer onlyFirst = document::assignFreshIDs(twoEmpty, ids);
    ASSERT_EQ(onlyFirst.list->emptyStorage.size(), 1);
    EXPECT_NE(onlyFirst.list->emptyStorage[0].id, QStringLiteral("e1"));
    // The empty-state layer gets a fresh id, but the map does not record it.
    EXPECT_FALSE(ids.contains(QStringLiteral("e1")));
}

TEST(SubtreeOperations, RowsInSlot) {
    QList<Layer> rows = siblings(QStringLiteral("abcd"));
    rows[0].slot = document::RowSlot::start;
    rows[1].slot = document::RowSlot::title;
    rows[3].slot = document::RowSlot::detail;
    // Row c was given no slot, yet it is returned together with the title row b. Row d, set to
    // detail, is not.
    EXPECT_EQ(shapeOf(document::rowsInSlot(rows, document::RowSlot::title)), QStringLiteral("bc"));
    EXPECT_EQ(shapeOf(document::rowsInSlot(rows, document::RowSlot::start)), QStringLiteral("a"));
    EXPECT_TRUE(document::rowsInSlot(rows, document::RowSlot::end).isEmpty());
}

TEST(SubtreeOperations, SiblingMoves) {
    struct Case {
        const char* name;
        const char* before;
        qsizetype index;
        bool forward;
        bool toEnd;
        const char* after;
        bool moved;
    };
    // A swap exchanges two layers and leaves those between in place: in "APB" A and B trade
    // positions around P, giving "BPA". An index outside the list returns false and changes
    // nothing.
    const Case swaps[] = {
        {"over a whole page", "APB", 0, true, false, "BPA", true},
        {"backward", "ABC", 2, false, false, "ACB", true},
        {"nothing beyond", "ABC", 2, true, false, "ABC", false},
        {"outside the list", "ABC", 7, true, false, "ABC", false},
    };
    for (const Case& c : swaps) {
        SCOPED_TRACE(c.name);
        QList<Layer> layers = siblings(QString::fromLatin1(c.before));
        EXPECT_EQ(document::swapWithStepTarget(layers, c.index, c.forward), c.moved);
        EXPECT_EQ(shapeOf(layers), QString::fromLatin1(c.after));
    }
    // Here the layer is taken out and put back at the target, so the others close up: "ABC"
    // becomes "BCA", where a swap would give "CBA". Going to the end means the last place a step
    // can reach, so A stops before the trailing whole page.
    const Case moves[] = {
        {"one step", "ABC", 0, true, false, "BAC", true},
        {"to the end", "ABC", 0, true, true, "BCA", true},
        {"to the end before a whole page", "ABCP", 0, true, true, "BCAP", true},
        {"to the start", "ABC", 2, false, true, "CAB", true},
        {"nothing beyond", "ABC", 0, false, false, "ABC", false},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(c.name);
        QList<Layer> layers = siblings(QString::fromLatin1(c.before));
        EXPECT_EQ(document::moveAmongSiblings(layers, c.index, c.forward, c.toEnd), c.moved);
        EXPECT_EQ(shapeOf(layers), QString::fromLatin1(c.after));
    }
    // The test jumps over siblings that fail it; running out keeps the last target.
    QList<Layer> layers = siblings(QStringLiteral("ABCD"));
    // B fails the test and is jumped, C passes, and A lands just after it.
    EXPECT_TRUE(document::moveAmongSiblings(layers, 0, true, false, [](const Layer& l) { return l.id == u"C"; }));
    EXPECT_EQ(shapeOf(layers), QStringLiteral("BCAD"));
    layers = siblings(QStringLiteral("ABCD"));
    // Every sibling fails, so the last one tried, D, becomes the target.
    EXPECT_TRUE(document::moveAmongSiblings(layers, 0, true, false, [](const Layer&) { return false; }));
    EXPECT_EQ(shapeOf(layers), QStringLiteral("BCDA"));
}

TEST(SubtreeOperations, InsertRunAndTreeOrder) {
    QList<Layer> layers = siblings(QStringLiteral("AB"));
    document::insertRun(layers, siblings(QStringLiteral("xy")), 1);
    EXPECT_EQ(shapeOf(layers), QStringLiteral("AxyB"));
    // An index beyond the end appends the run.
    document::insertRun(layers, siblings(QStringLiteral("z")), 99);
    EXPECT_EQ(shapeOf(layers), QStringLiteral("AxyBz"));

    const QStringList ids{"a", "b", "c"};
    EXPECT_TRUE(document::treeOrderBefore("a", "c", ids));
    EXPECT_FALSE(document::treeOrderBefore("c", "a", ids));
    // An unknown id ranks at position 0, level with the first id. It therefore comes before "b"
    // but not before "a", and with an empty order all ids tie and none comes first.
    EXPECT_TRUE(document::treeOrderBefore("missing", "b", ids));
    EXPECT_FALSE(document::treeOrderBefore("missing", "a", ids));
    EXPECT_FALSE(document::treeOrderBefore("a", "b", {}));
}

}  // namespace subtree_operations_test
