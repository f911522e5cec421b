// Dropping a dragged layer: the deepest, then smallest, then first list or group under the
// pointer, never itself or its own, the list rule, the margin before `out`; carrying the drop
// out with its message; and a pick, group, drop out and two undos that end where they began.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using editor::Selection;
using namespace preview_fixtures;
using tree_builders::outline;
using Drop = VisualEditorModel::Drop;

namespace {

// G1(G2(C), D), S1(E), S2, S3, S4, X, list L(R, RG(RT)), list M(MT), hidden group HG(HT).
QList<document::Layer> dropsTree() {
    using namespace tree_builders;
    document::Layer hidden = group("HG", {text("HT")});
    hidden.hidden = true;
    return {group("G1", {group("G2", {text("C")}), text("D")}),
            group("S1", {text("E")}),
            group("S2"),
            group("S3"),
            group("S4"),
            text("X"),
            list("L", {text("R"), group("RG", {text("RT")})}),
            list("M", {text("MT")}),
            hidden};
}

Renderer::Preview dropsPreview() {
    Renderer::Preview preview = drawnAt(
        {1200, 300},
        {layerFrame("G1", 0, 0, 200, 200), layerFrame("G2", 20, 20, 100, 100), layerFrame("C", 30, 30, 10, 10),
         layerFrame("D", 150, 150, 20, 20), layerFrame("S1", 300, 0, 60, 60), layerFrame("E", 300, 0, 10, 10),
         layerFrame("S2", 300, 0, 60, 60), layerFrame("S3", 400, 0, 60, 60), layerFrame("S4", 400, 0, 50, 50),
         layerFrame("X", 600, 0, 10, 10), layerFrame("HG", 1000, 0, 50, 50), layerFrame("HT", 1000, 0, 10, 10)});
    preview.listFrames = {
        listFrameOf("L", {{700, 0, 100, 20}, {700, 20, 100, 20}},
               {listPart("R", 0, 700, 0, 50, 20), listPart("RG", 0, 750, 0, 50, 20), listPart("RT", 0, 760, 5, 10, 10)}),
        listFrameOf("M", {{900, 0, 100, 20}}, {listPart("MT", 0, 900, 0, 100, 20)})};
    return preview;
}

class Drops : public EditingModel {
protected:
    Drops() { model->setPreview(dropsPreview()); }
    QSharedPointer<VisualEditorModel> model = opened(dropsTree());
};

}  // namespace

TEST_F(Drops, Landings) {
    struct Case {
        const char* id;
        QPointF at;
        std::optional<Drop> drop;
    };
    const QList<Case> cases = {
        {"X", {50, 50}, Drop::into("G2", 1)},      // the inner group, after C's middle
        {"X", {25, 50}, Drop::into("G2", 0)},      // before C's middle
        {"X", {310, 10}, Drop::into("S1", 1)},     // equal areas: the first
        {"X", {410, 10}, Drop::into("S4", 0)},     // the smaller
        {"G2", {30, 30}, std::nullopt},            // its parent G1; never itself
        {"C", {100, 100}, std::nullopt},           // still in G2
        {"C", {130, 130}, Drop::into("G1", 1)},
        {"E", {370, 30}, std::nullopt},            // within 24 of S1
        {"E", {390, 30}, Drop::out()},
        {"R", {50, 50}, std::nullopt},             // a row's layer stays in its list
        {"R", {760, 10}, Drop::into("RG", 0)},  // before RT's middle
        {"X", {760, 10}, Drop::into("RG", 0)},
        {"X", {950, 10}, Drop::into("M", std::nullopt)},
        {"R", {950, 10}, std::nullopt},            // another list
        {"X", {1010, 10}, std::nullopt},           // hidden group
        {"R", {1200, 250}, std::nullopt},          // no `out` from a row
        {"gone", {50, 50}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->dropTarget(QString::fromLatin1(c.id), c.at), c.drop) << c.id << " " << c.at.x();
    EXPECT_EQ(opened(dropsTree())->dropTarget("X", {50, 50}), std::nullopt);  // not drawn yet
}

TEST_F(Drops, CarryingOut) {
    struct Case {
        const char* id;
        Drop drop;
        QString after;
        QString message;
    };
    const QString start = outline(documentWith(dropsTree()));
    const QList<Case> cases = {
        {"X", Drop::into("G2", 0), "G1(G2(X,C),D),S1(E),S2,S3,S4,L(R,RG(RT)),M(MT),HG(HT)", "Moved into “Group”"},
        {"X", Drop::into("RG", std::nullopt), "G1(G2(C),D),S1(E),S2,S3,S4,L(R,RG(RT,X)),M(MT),HG(HT)",
         "Moved into “Group”: all 2 rows have it"},
        {"X", Drop::into("M", std::nullopt), "G1(G2(C),D),S1(E),S2,S3,S4,L(R,RG(RT)),M(MT,X),HG(HT)",
         "Moved into “Your row”: all 1 rows have it"},
        {"E", Drop::out(), "G1(G2(C),D),S1,E,S2,S3,S4,X,L(R,RG(RT)),M(MT),HG(HT)", "Taken out of “Group”"},
        // Stored nothing, selected nothing, said nothing.
        {"C", Drop::into("G2", std::nullopt), start, ""},
        {"gone", Drop::into("G2", std::nullopt), start, ""},
        {"X", Drop::into("gone", std::nullopt), start, ""},
        {"RT", Drop::out(), start, ""},
        {"X", Drop::out(), start, ""},
    };
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> dropping = opened(dropsTree());
        dropping->setPreview(dropsPreview());
        const QString id = QString::fromLatin1(c.id);
        dropping->applyDrop(id, c.drop, {100, 0});
        EXPECT_EQ(outline(dropping->document()), c.after) << c.id;
        EXPECT_EQ(dropping->message() ? dropping->message()->text : QString(), c.message) << c.id;
        EXPECT_EQ(dropping->selection(), c.message.isEmpty() ? std::nullopt : std::optional(Selection::layer(id)))
            << c.id;
        EXPECT_EQ(dropping->undoStack().size(), c.message.isEmpty() ? 0 : 1) << c.id;
    }
}

TEST_F(Drops, PickGroupDropOutAndUndoTwiceEndsWhereItBegan) {
    using namespace tree_builders;
    const VisualWidgetDocument start = documentWith({text("A"), text("B"), text("Y")});
    const QSharedPointer<VisualEditorModel> editing = opened(start);
    editing->setPreview(drawnAt({338, 158}, {layerFrame("A", 20, 20, 40, 20), layerFrame("B", 80, 20, 40, 20),
                                             layerFrame("Y", 200, 100, 40, 20)}));
    editing->pressToPick({30, 30});
    editing->pickAt({90, 30});
    ASSERT_EQ(editing->picking(), QStringList({"A", "B"}));
    const QStringList picked = editing->picking();
    editing->setPicking({});
    const std::optional<QString> group = editing->groupPicked(picked);
    ASSERT_TRUE(group);

    // The next draw shows the new group around both.
    editing->setPreview(drawnAt({338, 158}, {layerFrame(*group, 16, 16, 108, 28), layerFrame("A", 20, 20, 40, 20),
                                             layerFrame("B", 80, 20, 40, 20), layerFrame("Y", 200, 100, 40, 20)}));
    EXPECT_EQ(editing->dropTarget("A", {30, 60}), std::nullopt);
    const std::optional<Drop> out = editing->dropTarget("A", {30, 80});
    ASSERT_EQ(out, Drop::out());
    editing->applyDrop("A", *out, {0, 50});
    EXPECT_EQ(outline(editing->document()), *group + "(B),A,Y");

    editing->undo();
    editing->undo();
    EXPECT_EQ(editing->document(), start);
}
