// Ungrouping, taking out and moving into groups as one undo entry each, with the selection, the
// route and the message they leave; the moves that store nothing; and where new layers go.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using editor::Route;
using editor::Selection;
using tree_builders::outline;

namespace {

// G "Group 2"(A, B, C), empty group E, list L(R (an empty group), T), X, drawing D(Z), and the
// whole container W with page PG holding H "Header"(Y).
QList<document::Layer> movesTree() {
    using namespace tree_builders;
    // The name matters to the messages, which quote it; group E has none and is called "Group"
    // there.
    document::Layer named = group("G", {text("A"), text("B"), text("C")});
    named.name = QStringLiteral("Group 2");
    document::Layer header = group("H", {text("Y")});
    header.name = QStringLiteral("Header");
    document::Layer whole = container("W", {page("PG", {header})});
    // The page sits in a container marked whole, so Y can be taken out of H into the page, while H
    // itself cannot leave the page.
    whole.whole = true;
    document::Layer drawing = group("D", {text("Z")});
    // Having a scene makes this group a drawing. Its content counts as part of it, so questions
    // about Z are answered with the place of D.
    drawing.drawingScene = document::DrawingScene{};
    return {named, group("E"), list("L", {group("R"), text("T")}), text("X"), group("K", {drawing}), whole};
}

// The outline of movesTree: a holder is followed by its layers in parentheses, list rows and group
// children alike. E and R stand bare because they are empty. It must be kept in step with the
// tree.
const QString kStart = QStringLiteral("G(A,B,C),E,L(R,T),X,K(D(Z)),W(PG(H(Y)))");

struct MoveCase {
    const char* name;
    // Does the whole move, including any path it needs first, on a model opened for this case.
    std::function<void(VisualEditorModel&)> act;
    QString after;
    std::optional<Selection> selected;
    QString message;
    QList<Route> path;
};

class GroupMoves : public EditingModel {
protected:
    QSharedPointer<VisualEditorModel> model = opened(movesTree());
};

}  // namespace

TEST_F(GroupMoves, EachMoveIsOneUndoEntry) {
    const QList<Route> inspector{Route::Case::inspector};
    const QList<Route> looks{Route::Case::inspector, Route::Case::looks};
    const auto on = [](const char* id) { return std::optional(Selection::layer(QString::fromLatin1(id))); };
    // Ungrouping puts the children in the group's place and selects the first, A; an empty group
    // leaves nothing to select. A layer taken out lands right after its group, so B follows
    // G(A,C). A layer moved in goes last, as X does in G(A,B,C,X), and the final argument of
    // moveIntoGroup tells whether the route is kept or reset to the inspector.
    const QList<MoveCase> cases = {
        {"ungroup", [](auto& m) { m.ungroup("G"); }, "A,B,C,E,L(R,T),X,K(D(Z)),W(PG(H(Y)))", on("A"),
         "Ungrouped: each stays where it is", {}},
        {"ungroup, deeper route kept", [&looks](auto& m) { m.setPath(looks); m.ungroup("G"); },
         "A,B,C,E,L(R,T),X,K(D(Z)),W(PG(H(Y)))", on("A"), "Ungrouped: each stays where it is", looks},
        {"ungroup empty", [](auto& m) { m.ungroup("E"); }, "G(A,B,C),L(R,T),X,K(D(Z)),W(PG(H(Y)))", std::nullopt,
         "The empty group is gone", {}},
        {"take out into the page", [](auto& m) { m.takeOut("Y"); }, "G(A,B,C),E,L(R,T),X,K(D(Z)),W(PG(H,Y))", on("Y"),
         "Taken out of “Header”", inspector},
        {"take out of a named group", [](auto& m) { m.takeOut("B"); }, "G(A,C),B,E,L(R,T),X,K(D(Z)),W(PG(H(Y)))",
         on("B"), "Taken out of “Group 2”", inspector},
        {"move into, route reset", [&looks](auto& m) { m.setPath(looks); m.moveIntoGroup("X", "G", false); },
         "G(A,B,C,X),E,L(R,T),K(D(Z)),W(PG(H(Y)))", on("X"), "Moved into “Group 2”", inspector},
        {"move into, route kept", [&looks](auto& m) { m.setPath(looks); m.moveIntoGroup("X", "E", true); },
         "G(A,B,C),E(X),L(R,T),K(D(Z)),W(PG(H(Y)))", on("X"), "Moved into “Group”", looks},
    };
    for (const MoveCase& c : cases) {
        const QSharedPointer<VisualEditorModel> moving = opened(movesTree());
        // Starting from the inspector makes the empty path after a plain ungroup visible as a
        // change; a deeper route is left as it was.
        moving->setPath(inspector);
        c.act(*moving);
        EXPECT_EQ(outline(moving->document()), c.after) << c.name;
        EXPECT_EQ(moving->selection(), c.selected) << c.name;
        EXPECT_EQ(moving->message() ? moving->message()->text : QString(), c.message) << c.name;
        EXPECT_EQ(moving->path(), c.path) << c.name;
        // Setting the path adds no undo entry, so the count is one even where a case sets it
        // first, and one undo restores the whole tree.
        EXPECT_EQ(moving->undoStack().size(), 1) << c.name;
        moving->undo();
        EXPECT_EQ(outline(moving->document()), kStart) << c.name;
    }
}

TEST_F(GroupMoves, MovesThatStoreNothing) {
    // A list row and a page's layer cannot be taken out, X has no group to leave, and A is already
    // in G. The remaining cases name a layer of the wrong kind or an id that is not in the tree.
    const QList<std::pair<const char*, std::function<void(VisualEditorModel&)>>> cases = {
        {"ungroup a text", [](auto& m) { m.ungroup("X"); }},
        {"ungroup a missing group", [](auto& m) { m.ungroup("gone"); }},
        {"take out of a list", [](auto& m) { m.takeOut("T"); }},
        {"take out of a page", [](auto& m) { m.takeOut("H"); }},
        {"take out at the top level", [](auto& m) { m.takeOut("X"); }},
        {"move into its own group", [](auto& m) { m.moveIntoGroup("A", "G", false); }},
        {"move a missing layer", [](auto& m) { m.moveIntoGroup("gone", "G", false); }},
        {"move into a missing group", [](auto& m) { m.moveIntoGroup("X", "gone", false); }},
    };
    for (const auto& [name, act] : cases) {
        const QSharedPointer<VisualEditorModel> moving = opened(movesTree());
        moving->setPath({Route::Case::inspector});
        act(*moving);
        EXPECT_EQ(outline(moving->document()), kStart) << name;
        // A freshly opened model has no selection and no message, so none here means that the
        // refused move set neither.
        EXPECT_EQ(moving->selection(), std::nullopt) << name;
        EXPECT_EQ(moving->message(), std::nullopt) << name;
        EXPECT_TRUE(moving->undoStack().isEmpty()) << name;
        EXPECT_EQ(moving->path(), QList<Route>{Route::Case::inspector}) << name;
    }
}

TEST_F(GroupMoves, QuestionsBeforeMoving) {
    struct Case {
        std::optional<Selection> selection;
        std::optional<QString> note;
        std::optional<QString> containing;
        std::optional<QString> child;
    };
    const QString inside = QStringLiteral("Your group is empty. What you add goes inside.");
    const QString everyRow = QStringLiteral("Your group is empty. What you add goes in every row.");
    // An empty group gets a note, worded for every row when it is itself a row, as R is. A
    // selected group names itself as the containing one, with no child. A layer inside names its
    // holder and itself, so T gives L and T; Z gives K and D.
    const QList<Case> cases = {
        {Selection::layer("E"), inside, "E", std::nullopt},
        {Selection::layer("R"), everyRow, "R", std::nullopt},
        {Selection::layer("G"), std::nullopt, "G", std::nullopt},
        {Selection::layer("A"), std::nullopt, "G", "A"},
        {Selection::layer("T"), std::nullopt, "L", "T"},
        {Selection::layer("X"), std::nullopt, std::nullopt, std::nullopt},
        {Selection::layer("Z"), std::nullopt, "K", "D"},  // inside a drawing: the drawing's place
        {Selection::element("#a"), std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        model->setSelection(c.selection);
        // Only a label for failures; without a selection there is no id to read.
        const std::string id = c.selection ? c.selection->id.toStdString() : "none";
        EXPECT_EQ(model->emptyGroupNote(), c.note) << id;
        EXPECT_EQ(model->containingGroupID(c.selection), c.containing) << id;
        EXPECT_EQ(model->groupedChildID(c.selection), c.child) << id;
    }
    EXPECT_EQ(model->drawingLayer("Z")->id, QStringLiteral("D"));
    EXPECT_EQ(model->drawingLayer("A"), std::nullopt);
    EXPECT_EQ(model->parentGroup("A")->id, QStringLiteral("G"));
    // A list does not count as a parent group, although containingGroupID does answer L for the
    // same layer.
    EXPECT_EQ(model->parentGroup("T"), std::nullopt);

    // The row's layer is selected, not its list, and the inspector turns to the tab for adding to
    // a row.
    model->selectForAddingToRow("T");
    EXPECT_EQ(model->selection(), Selection::layer("T"));
    EXPECT_EQ(model->inspectorTab(), InspectorTab::addToRow);
}
