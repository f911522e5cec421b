// Adding a brand-new layer: its base, name and placement, white over a big picture, one undo
// entry, its first tab and the selection; a refused insertion changes nothing. Inserting into
// groups and lists inside an edit, and the words and counts of list sentences.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/model/chart_spec.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/tree/layer_tree.h"

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using editor::Selection;

namespace {

// The name matters as much as the id here: layers already called "Group" and "Container" make a
// new one take the next free name, as in "Group 2".
Layer namedLayer(LayerKind kind, const QString& id, const QString& name) {
    Layer layer = layerOf(kind, id);
    layer.name = name;
    return layer;
}

// Despite the name, it is the placement passed in that decides whether the picture counts as big;
// {0, 0, 50, 50} gives one that does not.
Layer bigPictureAt(document::Placement placement) {
    Layer layer = layerOf(LayerKind::image, "P");
    layer.placement = placement;
    return layer;
}

}  // namespace

class LayerInsertion : public EditingModel {};

TEST_F(LayerInsertion, TheCallPatterns) {
    document::DataBinding date;
    date.field = QStringLiteral("date.weekdayMonthDay");
    date.showTime = false;
    // The fields up to showInspector are the arguments, the rest are the results expected.
    // madeKind is separate from kind because a factory may replace the whole layer with one of
    // another kind.
    struct Case {
        const char* name;
        LayerKind kind;
        document::LayerChange factory;
        bool showInspector;
        InspectorTab tab;
        std::optional<QString> name_;
        LayerKind madeKind;
    };
    // The factory runs on a base layer that already has its name. An empty factory keeps it, so
    // the container becomes "Container 2", while one that assigns a whole new layer loses it and
    // leaves no name. Of these kinds, only groups and containers are numbered; a text or a chart
    // stays unnamed.
    const QList<Case> cases = {
        {"empty group", LayerKind::group,
         [](Layer& layer) {
             layer.style.padding = 6;
             layer.fitWidth = true;
             layer.fitHeight = true;
         },
         false, InspectorTab::addToRow, QStringLiteral("Group 2"), LayerKind::group},
        {"plain container", LayerKind::container, {}, true, InspectorTab::pages, QStringLiteral("Container 2"),
         LayerKind::container},
        {"text", LayerKind::text, [](Layer& layer) { layer.text = QStringLiteral("Your text"); }, true,
         InspectorTab::content, std::nullopt, LayerKind::text},
        {"date", LayerKind::text,
         [date](Layer& layer) {
             layer.binding = date;
             layer.text.clear();
         },
         true, InspectorTab::content, std::nullopt, LayerKind::text},
        {"bound gauge", LayerKind::gauge, [date](Layer& layer) { layer.binding = date; }, true, InspectorTab::progress,
         std::nullopt, LayerKind::gauge},
        {"icon", LayerKind::icon,
         [](Layer& layer) { layer.symbol = document::Symbol{QStringLiteral("heart"), document::FontWeight::bold}; },
         false, InspectorTab::icon, std::nullopt, LayerKind::icon},
        {"a replacing factory drops the group name", LayerKind::group,
         [](Layer& layer) { layer = document::makeLayer(LayerKind::list); }, true, InspectorTab::addToRow,
         std::nullopt, LayerKind::list},
        {"chart", LayerKind::chart, {}, true, InspectorTab::chart, std::nullopt, LayerKind::chart},
        {"page", LayerKind::page, {}, true, InspectorTab::content, std::nullopt, LayerKind::page},
    };
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> model = opened(
            {namedLayer(LayerKind::group, "G", "Group"), namedLayer(LayerKind::container, "C", "Container")});
        // No case expects position, so a tab that was left untouched is noticed.
        model->setInspectorTab(InspectorTab::position);
        const qsizetype undo = model->undoStack().size();

        const std::optional<QString> id = model->insertLayer(c.kind, c.showInspector, c.factory);
        ASSERT_TRUE(id) << c.name;
        // Nothing is selected and no page is open, so the new layer is appended at the end of the
        // top level.
        const Layer added = model->document().layers.last();
        EXPECT_EQ(added.id, *id) << c.name;
        EXPECT_EQ(added.kind, c.madeKind) << c.name;
        EXPECT_EQ(added.name, c.name_) << c.name;
        EXPECT_EQ(model->undoStack().size(), undo + 1) << c.name;
        EXPECT_EQ(model->inspectorTab(), c.tab) << c.name;
        // Selecting a page opens it instead.
        if (c.kind == LayerKind::page) {
            // For a page, the selection and path checks below do not apply, so the case ends here,
            // after its tab and undo entry have been checked.
            EXPECT_EQ(model->editingPage(), *id);
            continue;
        }
        EXPECT_EQ(model->selection(), Selection::layer(*id)) << c.name;
        // The path is checked only when the inspector was asked for, and is then a single default
        // route. The group and the icon pass false and leave this unchecked.
        if (c.showInspector)
            EXPECT_EQ(model->path(), QList<editor::Route>{editor::Route()}) << c.name;
        if (c.kind == LayerKind::container) {
            // A new container is not left empty: it gets one page, and start must point to that
            // page. The size is asserted first because the next line takes the first page.
            ASSERT_EQ(document::pages(added).size(), 1);
            EXPECT_EQ(added.start, document::pages(added).first().id);
        }
    }
}

TEST_F(LayerInsertion, ATextOverABigPictureTurnsWhite) {
    struct Case {
        const char* name;
        LayerKind kind;
        document::Placement picture;
        bool white;
    };
    // White needs three things together: the new layer is a text, the picture is big, and the text
    // lies over it. Each of the last three cases drops one of them and must keep the default
    // colour.
    const QList<Case> cases = {
        {"text over the picture", LayerKind::text, {0, 0, 100, 100}, true},
        {"text beside the picture", LayerKind::text, {0, 50, 100, 60}, false},
        {"text over a small picture", LayerKind::text, {0, 0, 50, 50}, false},
        {"shape over the picture", LayerKind::shape, {0, 0, 100, 100}, false},
    };
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> model = opened({bigPictureAt(c.picture)});
        // A layer of the same kind made without the editor supplies the colour to expect when
        // nothing turns white, so the test does not spell out the default.
        const Layer made = document::makeLayer(c.kind);
        ASSERT_TRUE(model->insertLayer(c.kind, true, {})) << c.name;
        const Layer added = model->document().layers.last();
        if (c.white)
            EXPECT_EQ(added.style.color->color, QStringLiteral("#FFFFFF")) << c.name;
        else
            EXPECT_EQ(added.style.color, made.style.color) << c.name;
    }
}

TEST_F(LayerInsertion, ThePictureIsTestedOnTheSizeBeingEdited) {
    // The picture covers the widget only on small; the text's default spot is free of it on medium.
    Layer big = bigPictureAt({0, 60, 100, 40});
    // An entry in placements replaces the general placement for that size alone, so one picture
    // can be under the text on small and away from it on medium.
    big.placements.insert(QStringLiteral("small"), {0, 0, 100, 100});
    for (const auto& [family, white] : {std::pair{HTMLWidgetSize::medium, false}, {HTMLWidgetSize::small, true}}) {
        const QSharedPointer<VisualEditorModel> model = opened({big});
        // The size has to be set before the insertion, since the colour is decided at that moment.
        // On medium the text ends with no colour of its own, which is what has_value tells apart
        // here.
        model->setFamily(family);
        ASSERT_TRUE(model->insertLayer(LayerKind::text, true, {}));
        EXPECT_EQ(model->document().layers.last().style.color.has_value(), white) << qPrintable(rawValue(family));
    }
}

TEST_F(LayerInsertion, TwoInsertionsAreTwoUndoSteps) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
    // The two insertions follow each other directly and still must not merge into one entry. A
    // single undo therefore removes the shape and leaves the text.
    const std::optional<QString> first = model->insertLayer(LayerKind::text, true, {});
    const std::optional<QString> second = model->insertLayer(LayerKind::shape, true, {});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(model->undoStack().size(), 2);
    model->undo();
    ASSERT_EQ(model->document().layers.size(), 1);
    EXPECT_EQ(model->document().layers.first().id, *first);
}

TEST_F(LayerInsertion, ARefusedInsertionReturnsNothingAndSelectsNothing) {
    QList<Layer> marked;
    // Fills the document with eight calendars that share the name "marks"; one more with that name
    // is refused.
    for (int i = 0; i < 8; ++i)
        marked << named(LayerKind::calendar, QStringLiteral("M") + QString::number(i), "marks");
    const QSharedPointer<VisualEditorModel> model = opened(marked);
    // The tab and the selection get known values first, so the checks at the end can tell whether
    // the refused insertion moved them.
    model->setInspectorTab(InspectorTab::position);
    model->select(Selection::layer("M0"), false);
    const VisualWidgetDocument before = model->document();

    // The name is given by the factory, so the refusal can only come after the factory has run. By
    // then a layer exists, but neither the document nor the undo stack may show it.
    const std::optional<QString> id =
        model->insertLayer(LayerKind::calendar, true, [](Layer& layer) { layer.name = QStringLiteral("marks"); });
    EXPECT_EQ(id, std::nullopt);
    EXPECT_EQ(model->document(), before);
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(model->inspectorTab(), InspectorTab::position);
    EXPECT_EQ(model->selection(), Selection::layer("M0"));
}

TEST_F(LayerInsertion, OnAnEditedPageTheLayerLandsInThePage) {
    Layer container = layerOf(LayerKind::container, "C");
    container.children = {layerOf(LayerKind::page, "PG")};
    const QSharedPointer<VisualEditorModel> model = opened({container});
    // The open page decides the target: with PG open, the layer becomes a child of PG instead of
    // joining the top level beside C.
    model->openPage(QStringLiteral("PG"));
    const std::optional<QString> id = model->insertLayer(LayerKind::text, true, {});
    ASSERT_TRUE(id);
    EXPECT_EQ(document::parentLayer(model->document(), *id)->id, QStringLiteral("PG"));
    EXPECT_EQ(model->selection(), Selection::layer(*id));
    // Selecting the new layer must not close the page, or the next insertion would land outside
    // it.
    EXPECT_EQ(model->editingPage(), QStringLiteral("PG"));
}

TEST_F(LayerInsertion, EntryWordsAndShownRows) {
    using namespace tree_builders;
    Layer columns = list("L", {text("R")});
    columns.list->layout = document::ListLayout::sideBySide;
    Layer stacked = list("S", {text("Q")});
    Layer bare = list("B");
    bare.list = std::nullopt;
    const QSharedPointer<VisualEditorModel> model = opened({columns, stacked, bare, text("T")});
    // The word follows the layout of the list, whether the id names the list itself (L) or one of
    // its rows (R). A list without settings, a layer outside any list and an unknown id all fall
    // back to "row".
    const QList<std::pair<QString, QString>> words = {
        {"L", "column"}, {"R", "column"}, {"S", "row"}, {"Q", "row"}, {"B", "row"}, {"T", "row"}, {"none", "row"}};
    for (const auto& [id, word] : words)
        EXPECT_EQ(model->listEntryWord(id), word) << qPrintable(id);

    // Before anything has been drawn there is no frame, and the count falls back to 1 instead of
    // 0.
    EXPECT_EQ(model->previewListFrame("L"), std::nullopt);
    EXPECT_EQ(model->shownRowCount("L"), 1);
    VisualEditorModel::Preview preview;
    HTMLWidgetRenderer::ListFrame shown;
    shown.id = "L";
    shown.shown = 4;
    // This frame belongs to S but leaves shown as it was made, so S has a frame and still counts
    // 1. X has no frame at all and gets the same answer.
    HTMLWidgetRenderer::ListFrame none;
    none.id = "S";
    preview.listFrames = {shown, none};
    model->setPreview(preview);
    EXPECT_EQ(model->previewListFrame("L"), shown);
    EXPECT_EQ(model->previewListFrame("X"), std::nullopt);
    EXPECT_EQ(model->shownRowCount("L"), 4);
    EXPECT_EQ(model->shownRowCount("S"), 1);
    EXPECT_EQ(model->shownRowCount("X"), 1);
}

TEST_F(LayerInsertion, InsertNewLayerBesideOrAtTheEnd) {
    using namespace tree_builders;
    struct Case {
        const char* name;
        std::optional<QString> after;
        QString outline;
    };
    // The layer to insert after counts only if it is a child of the target. T exists in the
    // document but not inside G, so N goes to the end of G, just as it does for an unknown id or
    // none.
    const QList<Case> cases = {
        {"after a child", QStringLiteral("A"), "G(A,N,B),T"},
        {"after no layer", QStringLiteral("none"), "G(A,B,N),T"},
        {"after a top-level layer", QStringLiteral("T"), "G(A,B,N),T"},
        {"no after", std::nullopt, "G(A,B,N),T"},
    };
    for (const Case& c : cases) {
        // insertNewLayer works on the document it is handed, without a model, so each case needs a
        // fresh one.
        VisualWidgetDocument document = documentOf({group("G", {text("A"), text("B")}), text("T")});
        VisualEditorModel::insertNewLayer(document, "G", c.after, text("N"), false);
        EXPECT_EQ(outline(document.layers), c.outline) << c.name;
    }
}

TEST_F(LayerInsertion, ANewGroupTurnsListRowsIntoGroupsFirst) {
    using namespace tree_builders;
    // A1 and A2 share the start slot and B has the title slot, which gives three layers in two
    // slots.
    QList<Layer> rows = {text("A1"), text("A2"), text("B")};
    rows[0].slot = rows[1].slot = document::RowSlot::start;
    rows[2].slot = document::RowSlot::title;
    struct Case {
        bool rowsAsGroups;
        qsizetype rows;
    };
    // Two starts gather into one row group; a ready-made layer leaves the rows as they are.
    for (const Case& c : {Case{false, 4}, Case{true, 3}}) {
        VisualWidgetDocument document = documentOf({list("L", rows)});
        // With false, the three rows stay and N makes 4. With true, A1 and A2 become one group and
        // B another, so N makes 3. The gathering has to come before the insertion, or N would be
        // gathered along with the rest.
        VisualEditorModel::insertNewLayer(document, "L", std::nullopt, group("N"), c.rowsAsGroups);
        const Layer& made = document.layers.first();
        // The list's arrangement is set when its rows are turned into groups and stays unset
        // otherwise.
        EXPECT_EQ(made.arrangement.has_value(), c.rowsAsGroups);
        EXPECT_EQ(made.rows.size(), c.rows);
        EXPECT_EQ(made.rows.last().id, QStringLiteral("N"));
    }
}
