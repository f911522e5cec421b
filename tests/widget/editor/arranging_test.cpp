// Layer order: the arrangement in effect, whether a layer can be reordered, the reorder choices
// and the summary line; the list coach across two openings; tab titles and symbols per selection.
#include "platform/defaults/defaults_store.h"
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/model/visual_list_source.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using document::Arrange;
using document::Layer;
using editor::Selection;

namespace {

// Replaces the whole arrangement, so spacing, fill and the rest go back to the defaults of
// Arrangement and only the direction is chosen here.
Layer orderArranged(Layer layer, Arrange arrange) {
    document::Arrangement arrangement;
    arrangement.arrange = arrange;
    layer.arrangement = arrangement;
    return layer;
}

// Starts from a new ListSpec and so discards whatever settings the list had. The rows belong to
// the layer itself and are kept.
Layer orderLaidOut(Layer list, document::ListLayout layout, VisualListSource source = VisualListSource::events) {
    list.list = document::ListSpec{};
    list.list->layout = layout;
    list.list->source = source;
    return list;
}

// Without an arrangement and without children the group's summary is just "empty". The empty list
// P still has an arrangement in effect and reads "Side by side · empty".
Layer withoutArrangement(Layer layer) {
    layer.arrangement.reset();
    return layer;
}

// The kind stays group, and the scene alone marks the layer as a drawing. Tab titles depend on
// that: D and D1 get a plain "Add" where S and S1 get "Add to group".
Layer orderDrawing(Layer group) {
    group.drawingScene = document::DrawingScene{};
    return group;
}

// S: stacked group of three; H: side-by-side group; O: overlapping group; E: empty group;
// L: list without settings; B: side-by-side list of reminders; P: empty list; Q: a page in a
// container; X: a top-level text; D: a top-level drawing; G: a group holding the drawing GD.
QList<Layer> arrangingTree() {
    using namespace tree_builders;
    return {orderArranged(group("S", {text("S1"), text("S2"), text("S3")}), Arrange::stacked),
            orderArranged(group("H", {text("H1")}), Arrange::sideBySide),
            orderArranged(group("O", {text("O1")}), Arrange::overlap),
            withoutArrangement(group("E")),
            list("L", {text("L1")}),
            orderLaidOut(list("B", {text("B1")}), document::ListLayout::sideBySide, VisualListSource::reminders),
            list("P"),
            container("K", {page("Q", {text("Q1")})}),
            text("X"),
            orderDrawing(group("D", {text("D1")})),
            group("G", {orderDrawing(group("GD", {text("GD1")}))})};
}

class Arranging : public EditingModel {
protected:
    // Built anew for each test, since the fixture object is, so a test may change the model
    // without affecting the others.
    QSharedPointer<VisualEditorModel> model = opened(arrangingTree());
};

}  // namespace

TEST_F(Arranging, ArrangementInEffect) {
    EXPECT_EQ(model->arrangementOf("X"), std::nullopt);
    EXPECT_EQ(model->arrangementOf("missing"), std::nullopt);
    EXPECT_EQ(model->arrangementOf("S")->arrange, Arrange::stacked);
    // L brings no settings of its own, so these are the values a plain list falls back on: its row
    // contents run side by side, 9 apart, from the start.
    const document::Arrangement plain = *model->arrangementOf("L");
    EXPECT_EQ(plain.arrange, Arrange::sideBySide);
    EXPECT_EQ(plain.spacing, 9);
    EXPECT_EQ(plain.fill, document::Fill::start);
    // The direction crosses over. B lays its items out side by side, and the contents of one item
    // are therefore stacked. The same turn gives B1 the up and down choices and the title "Add to
    // column" in the tests below.
    const document::Arrangement columns = *model->arrangementOf("B");
    EXPECT_EQ(columns.arrange, Arrange::stacked);
    EXPECT_EQ(columns.spacing, 4);
    EXPECT_EQ(columns.fill, document::Fill::center);
    EXPECT_EQ(columns.lineUp, document::LineUp::center);
    EXPECT_EQ(columns.dots, std::nullopt);
}

TEST_F(Arranging, WhoCanBeReordered) {
    // Being an only child does not decide this: Q1 is alone in its page and can be reordered,
    // while L1 and B1 are alone in their list rows and cannot. An unknown id answers false.
    const QList<std::pair<QString, bool>> cases = {{"X", true},  {"S1", true}, {"L1", false}, {"B1", false},
                                                   {"Q1", true}, {"missing", false}};
    for (const auto& [id, can] : cases)
        EXPECT_EQ(model->canArrange(id), can) << qPrintable(id);
}

TEST_F(Arranging, ChoicesFollowTheParent) {
    // The order of the four titles is part of the contract: one step back, one step on, all the
    // way back, all the way on. Layers that overlap, like those at the top level, in O or in a
    // page, move in depth. L1 has choices too, although canArrange refuses it.
    const QList<std::pair<QString, QStringList>> cases = {
        {"X", {"Send Backward", "Bring Forward", "Send to Back", "Bring to Front"}},
        {"O1", {"Send Backward", "Bring Forward", "Send to Back", "Bring to Front"}},
        {"Q1", {"Send Backward", "Bring Forward", "Send to Back", "Bring to Front"}},
        {"H1", {"Move Left", "Move Right", "Move to Start", "Move to End"}},
        {"L1", {"Move Left", "Move Right", "Move to Start", "Move to End"}},
        {"S1", {"Move Up", "Move Down", "Move to Top", "Move to Bottom"}},
        {"B1", {"Move Up", "Move Down", "Move to Top", "Move to Bottom"}},
    };
    for (const auto& [id, titles] : cases) {
        QStringList got;
        for (const editor::ArrangeChoice& choice : model->arrangeChoices(id))
            got.append(choice.title);
        EXPECT_EQ(got, titles) << qPrintable(id);
    }
    // The indexes follow the order of titles above: 3 for X is "Bring to Front", 2 for H1 is "Move
    // to Start" and 1 for S1 is "Move Down".
    EXPECT_EQ(model->arrangeChoices("X")[3].symbol, "square.3.layers.3d.top.filled");
    EXPECT_EQ(model->arrangeChoices("H1")[2].symbol, "arrow.left.to.line.square");
    EXPECT_EQ(model->arrangeChoices("S1")[1].symbol, "arrow.down.square");
}

TEST_F(Arranging, SummaryReadsTheStoredDocument) {
    const QList<std::pair<QString, QString>> cases = {
        {"S", "Stacked · 3 inside"},           {"H", "Side by side · 1 inside"},
        {"O", "On top of each other · 1 inside"}, {"E", "empty"},
        {"L", "Side by side · 1 inside"},      {"B", "Stacked · 1 inside"},
        {"P", "Side by side · empty"},         {"missing", ""},
    };
    for (const auto& [id, summary] : cases)
        EXPECT_EQ(model->arrangementSummary(id), summary) << qPrintable(id);
}

TEST_F(Arranging, CoachShowsUntilFinished) {
    QTemporaryDir folder;
    const QString file = folder.filePath("defaults.json");
    // The path is captured by value and the store is looked up at each call. The file is all that
    // the two models of this test share, so the second one can learn only from there that the
    // coach was finished.
    model->setApplicationDefaults([file] { return DefaultsStore::atPath(file); });
    // Begins with a route on the path, so that finding it empty after openListCoach shows that the
    // call cleared it.
    model->setPath({editor::Route()});

    model->openListCoach("L");
    EXPECT_EQ(model->inspectorTab(), InspectorTab::list);
    EXPECT_EQ(model->selection(), Selection::layer("L"));
    EXPECT_EQ(model->coachStep(), 1);
    EXPECT_TRUE(model->path().isEmpty());

    // Moves away from the list tab, as someone might during the coach. Finishing has to bring that
    // tab back, which the check below could not show if the tab had never changed.
    model->setInspectorTab(InspectorTab::more);
    model->finishListCoach();
    EXPECT_EQ(DefaultsStore::atPath(file).value("visualListCoachSeen"), QJsonValue(true));
    EXPECT_EQ(model->coachStep(), std::nullopt);
    EXPECT_EQ(model->inspectorTab(), InspectorTab::list);
    EXPECT_EQ(model->path().size(), 1);

    // The second opening goes straight to the inspector.
    const QSharedPointer<VisualEditorModel> again = opened(arrangingTree());
    again->setApplicationDefaults([file] { return DefaultsStore::atPath(file); });
    again->openListCoach("B");
    EXPECT_EQ(again->coachStep(), std::nullopt);
    EXPECT_EQ(again->path().size(), 1);
}

TEST_F(Arranging, FinishedCoachRouteForAnEmptyListOrNoSelection) {
    QTemporaryDir folder;
    const QString file = folder.filePath("defaults.json");
    model->setApplicationDefaults([file] { return DefaultsStore::atPath(file); });
    // P has no rows, and finishing then leaves the path empty, unlike L above, where one route is
    // added. The second call runs with the coach already over and nothing selected, and it must
    // not add a route either.
    model->openListCoach("P");
    model->finishListCoach();
    EXPECT_TRUE(model->path().isEmpty());
    model->select(std::nullopt, false);
    model->finishListCoach();
    EXPECT_TRUE(model->path().isEmpty());
}

TEST_F(Arranging, TabTitlesPerSelection) {
    struct Case {
        InspectorTab tab;
        std::optional<Selection> selection;
        QString title;
    };
    // Where a selection gives no special wording, the expected title is taken from title() for
    // that tab, so those cases keep working when the general wording changes. GD1 sits in a
    // drawing that is itself inside a group, and there the group's wording wins over the plain
    // "Add" of D1.
    const QList<Case> cases = {
        {InspectorTab::addToRow, Selection::layer("S1"), "Add to group"},
        {InspectorTab::addToRow, Selection::layer("S"), "Add to group"},
        {InspectorTab::addToRow, Selection::layer("L1"), "Add to row"},
        {InspectorTab::addToRow, Selection::layer("B1"), "Add to column"},
        {InspectorTab::addToRow, Selection::layer("X"), title(InspectorTab::addToRow)},
        {InspectorTab::addToRow, Selection::layer("D1"), "Add"},
        {InspectorTab::addToRow, Selection::layer("D"), "Add"},
        {InspectorTab::addToRow, Selection::layer("GD1"), "Add to group"},
        {InspectorTab::arrangement, Selection::layer("S"), "Arrange"},
        {InspectorTab::arrangement, Selection::layer("B"), "Arrange"},
        {InspectorTab::arrangement, Selection::layer("X"), title(InspectorTab::arrangement)},
        {InspectorTab::item, Selection::layer("L1"), "This event"},
        {InspectorTab::item, Selection::layer("B1"), "This reminder"},
        {InspectorTab::item, Selection::layer("X"), title(InspectorTab::item)},
        {InspectorTab::looks, Selection::layer("S1"), title(InspectorTab::looks)},
    };
    // The failure message reads the id through c.selection, so a case without a selection would
    // need a different message.
    for (const Case& c : cases)
        EXPECT_EQ(model->tabTitle(c.tab, c.selection), c.title) << rawValue(c.tab).toStdString() << ' '
                                                                 << qPrintable(c.selection->id);

    // Background breaks at a soft hyphen only where more than 6 tabs are offered.
    for (const Selection& selection : {Selection::layer("X"), Selection::layer("S"), Selection::background()}) {
        // The tab count is asked of the model, so the expected title follows whatever each
        // selection offers: 6 tabs keep the plain title and 7 take the one with the soft hyphen.
        // That character stays invisible unless the line breaks there, so the two titles can look
        // the same in a failure message.
        const bool many = model->inspectorTabs(selection).size() > 6;
        EXPECT_EQ(model->tabTitle(InspectorTab::background, selection),
                  many ? QStringLiteral("Back\u00ADground") : title(InspectorTab::background));
    }

    // Under a list the symbol follows the list's source, reminders for B and events for L. X is in
    // no list and falls back on the symbol of the tab.
    EXPECT_EQ(model->tabSymbol(InspectorTab::item, Selection::layer("B1")), "checklist");
    EXPECT_EQ(model->tabSymbol(InspectorTab::item, Selection::layer("L1")), "calendar");
    EXPECT_EQ(model->tabSymbol(InspectorTab::item, Selection::layer("X")), symbol(InspectorTab::item));
}

TEST(VisualListSource, ItemTitlesAndSymbols) {
    // The title alone does not identify a source: days, rings and weatherDays all read "This day"
    // and are told apart by their symbols.
    const QList<std::tuple<VisualListSource, QString, QString>> cases = {
        {VisualListSource::events, "This event", "calendar"},
        {VisualListSource::reminders, "This reminder", "checklist"},
        {VisualListSource::readings, "This reading", "heart.fill"},
        {VisualListSource::days, "This day", "figure.walk"},
        {VisualListSource::workouts, "This workout", "figure.run"},
        {VisualListSource::rings, "This day", "circle.circle"},
        {VisualListSource::hours, "This hour", "clock"},
        {VisualListSource::weatherDays, "This day", "sun.max.fill"},
        {VisualListSource::web, "This row", "globe"},
        {VisualListSource::photos, "This photo", "photo.on.rectangle"},
    };
    for (const auto& [source, itemTitle, sourceSymbol] : cases) {
        EXPECT_EQ(thisItemTitle(source), itemTitle);
        EXPECT_EQ(symbol(source), sourceSymbol);
    }
}
