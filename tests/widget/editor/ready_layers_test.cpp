// Ready-made layers added into groups and list rows: the preset of every kind, the sentences, the
// refusals, one undo step per add, the selection and tab after an add, new groups, and the written
// document after adding each kind once into a group and into a list row.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/document/coding/document_writer.h"
#include "widget/editor/calendars/calendar_layers.h"
#include "widget/editor/layers/chart_style_seam.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using editor::Selection;
using namespace preview_fixtures;

namespace {

const QString kTooDeep = QStringLiteral("Groups go at most 32 deep. Add it to a group further out.");

// Takes the layer by value and returns it, so calls can be nested inside the tree literals below.
Layer addedNamed(Layer layer, const QString& name) {
    layer.name = name;
    return layer;
}

Layer addedColumns(Layer list) {
    // A fresh spec replaces the one the builder may have set, so just the layout differs from the
    // defaults.
    list.list = document::ListSpec{};
    list.list->layout = document::ListLayout::sideBySide;
    return list;
}

// G "Card" holding T "Title"; an unnamed group U; list L with a row part R; list C laid out side by
// side; list W whose rows hold the group RG "Row group".
QList<Layer> addingTree() {
    using namespace tree_builders;
    // U is left without a name on purpose for the sentence test, where the message falls back to
    // "Group". The short fixed ids also matter: they stay as they are in the written document,
    // while generated ids are renumbered.
    return {addedNamed(group("G", {addedNamed(text("T"), "Title")}), "Card"), group("U"), list("L", {text("R")}),
            addedColumns(list("C")), list("W", {addedNamed(group("RG"), "Row group")})};
}

// The adding tree and a side-by-side list whose rows hold the group CG "Column group".
QList<Layer> withColumnGroup() {
    using namespace tree_builders;
    // CL is appended here and not in the adding tree, because that tree is also the start of the
    // written document compared with the stored file; one more layer there would change the
    // expected text.
    QList<Layer> layers = addingTree();
    layers.append(addedColumns(list("CL", {addedNamed(group("CG"), "Column group")})));
    return layers;
}

// The id must belong to a layer in the document, since the lookup is dereferenced without a check.
// The layer comes back as a copy, so it does not follow later edits of the model.
Layer addedLayer(const VisualEditorModel& model, const QString& id) {
    return *document::layerWithID(id, model.document().layers);
}

// Calendar and chart styles as a test gives them.
class ReadyLayers : public EditingModel {
protected:
    // The model member is initialised before this body runs, so it is opened before the functions
    // are installed. That is enough because they are needed when a calendar or chart is added,
    // which happens in the test bodies.
    ReadyLayers() {
        editor::installCalendarLayers({{}, {}, [](const QString& style, Layer& layer) {
                                           layer.calendar = document::CalendarSpec{};
                                           // Keeps the requested style in the text, so a test can
                                           // read back which style the preset asked for.
                                           layer.text = style;
                                       },
                                       [](const document::CalendarSpec&, const QSizeF& widget) {
                                           // Half the widget's width makes the expected numbers
                                           // easy to trace: a widget 400 wide gives a calendar 200
                                           // wide.
                                           return widget.width() / 2;
                                       }});
        editor::installChartStyle([](const QString& style, Layer& layer) {
            layer.chart = document::ChartSpec{};
            // The style "steps" becomes "Steps" and another style would show its own name, so the
            // layer's name proves which style was passed.
            layer.name = style == "steps" ? QStringLiteral("Steps") : style;
        });
    }
    // The installed functions are not members of the fixture and would stay in place for later
    // tests in the same program, so both are replaced by empty ones.
    ~ReadyLayers() override {
        editor::installCalendarLayers({});
        editor::installChartStyle({});
    }

    QSharedPointer<VisualEditorModel> model = opened(addingTree());
};

}  // namespace

TEST_F(ReadyLayers, PresetsIntoAGroup) {
    struct Case {
        LayerKind kind;
        std::optional<double> width, height, thickness, cornerRadius;
    };
    // Empty braces mean no value. For width, height and corner radius that is itself checked, so a
    // line must come without a height and an icon without a corner radius.
    const QList<Case> cases = {
        {LayerKind::icon, 24, 24, {}, {}},       {LayerKind::shape, 44, 28, {}, {}},
        {LayerKind::line, 60, {}, 2, {}},        {LayerKind::ring, 36, 36, 5, {}},
        {LayerKind::progressBar, 70, 8, {}, {}}, {LayerKind::gauge, 40, 40, {}, {}},
        {LayerKind::list, 200, 90, {}, {}},      {LayerKind::image, 60, 60, {}, 10},
        {LayerKind::chart, 160, 90, {}, {}},
    };
    for (const Case& c : cases) {
        // A new model for each kind, so the undo stack must hold exactly one step after the add.
        const QSharedPointer<VisualEditorModel> adding = opened(addingTree());
        const std::optional<QString> id = adding->addLayer(c.kind, "G", std::nullopt, {});
        ASSERT_TRUE(id) << rawValue(c.kind).toStdString();
        const Layer layer = addedLayer(*adding, *id);
        EXPECT_EQ(layer.width, c.width) << rawValue(c.kind).toStdString();
        EXPECT_EQ(layer.height, c.height) << rawValue(c.kind).toStdString();
        // Thickness is compared just for the line (2) and the ring (5); the other kinds may carry
        // any value without failing the test.
        if (c.thickness)
            EXPECT_EQ(layer.thickness, c.thickness);
        EXPECT_EQ(layer.style.cornerRadius, c.cornerRadius);
        EXPECT_EQ(adding->undoStack().size(), 1);
    }
    EXPECT_EQ(addedLayer(*model, *model->addLayer(LayerKind::chart, "G", std::nullopt, {})).name, "Steps");
    EXPECT_EQ(addedLayer(*model, *model->addLayer(LayerKind::shape, "G", std::nullopt, {})).shape,
              document::ShapeKind::rectangle);
}

TEST_F(ReadyLayers, TextSizeFollowsTheGroupsPlace) {
    const Layer free = addedLayer(*model, *model->addLayer(LayerKind::text, "G", std::nullopt, {}));
    EXPECT_EQ(free.text, "Your text");
    EXPECT_EQ(free.style.weight, document::FontWeight::semibold);
    EXPECT_EQ(free.style.size, 17);
    // RG sits inside the rows of list W, so the same kind of text starts at 13 there instead of
    // the 17 it gets in a free group.
    EXPECT_EQ(addedLayer(*model, *model->addLayer(LayerKind::text, "RG", std::nullopt, {})).style.size, 13);
}

TEST_F(ReadyLayers, CalendarWidthForTheDrawnWidget) {
    const Layer undrawn = addedLayer(*model, *model->addLayer(LayerKind::calendar, "G", std::nullopt, {}));
    EXPECT_EQ(undrawn.name, "Calendar");
    EXPECT_EQ(undrawn.text, "classic");
    // With no preview the model passes a widget width of 338, and the installed function halves it
    // to 169.
    EXPECT_EQ(undrawn.width, 169);
    EXPECT_EQ(undrawn.height, std::nullopt);
    // Once a preview is set its size takes over: 400 / 2 = 200. The calendar added before is not
    // looked at again.
    model->setPreview(drawnAt({400, 200}));
    EXPECT_EQ(addedLayer(*model, *model->addLayer(LayerKind::calendar, "G", std::nullopt, {})).width, 200);
}

TEST_F(ReadyLayers, SentencesSelectionAndTab) {
    struct Case {
        QString into;
        std::optional<QString> after;
        QString sentence;
        bool selected;
    };
    // An add without a sibling leaves the selection alone and invites a tap; an add after a
    // sibling selects the new layer and names the sibling. An unknown sibling does not refuse the
    // add: it is called "it" and the layer is still selected. In list rows the sentence gives a
    // count, which is 1 as long as nothing is drawn.
    const QList<Case> cases = {
        {"G", std::nullopt, "Added to “Card”. Tap it on the widget to change it.", false},
        {"U", std::nullopt, "Added to “Group”. Tap it on the widget to change it.", false},
        {"G", QStringLiteral("T"), "Added to “Card”, after “Title”", true},
        {"G", QStringLiteral("nowhere"), "Added to “Card”, after “it”", true},
        {"RG", std::nullopt, "Added to “Row group”: all 1 rows have it", false},
        {"CG", std::nullopt, "Added to “Column group”: all 1 columns have it", false},
    };
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> adding = opened(withColumnGroup());
        // Starts on a tab other than the one an add would open, so the check below can tell a tab
        // that was kept from one that was switched.
        adding->setInspectorTab(InspectorTab::more);
        const std::optional<QString> id = adding->addLayer(LayerKind::icon, c.into, c.after, {});
        ASSERT_TRUE(id);
        EXPECT_EQ(adding->message()->text, c.sentence);
        // Compares two truth values, so the cases that expect no selection fail as well if the new
        // layer gets selected.
        EXPECT_EQ(adding->selection() == Selection::layer(*id), c.selected) << qPrintable(c.sentence);
        EXPECT_EQ(adding->inspectorTab(), c.selected ? tabsForKind(addedLayer(*adding, *id)).first() : InspectorTab::more);
    }
    // After a sibling: right after it; after no layer: last.
    model->addLayer(LayerKind::icon, "G", QStringLiteral("T"), {});
    // T is the group's first child at index 0, so an icon placed right after it lands at index 1.
    EXPECT_EQ(addedLayer(*model, "G").children.at(1).kind, LayerKind::icon);
    // The shown count comes from the list's drawn frame.
    Renderer::Preview drawn = drawnAt({338, 158});
    // Three default boxes are enough: the frame takes its shown count from the number of rows, and
    // their geometry plays no part. The sentence then says 3 where it said 1 without a preview.
    drawn.listFrames = {listFrameOf("W", {{}, {}, {}})};
    model->setPreview(drawn);
    model->addLayer(LayerKind::text, "RG", std::nullopt, {});
    EXPECT_EQ(model->message()->text, "Added to “Row group”: all 3 rows have it");
}

TEST_F(ReadyLayers, RefusalsAndKindsNotMade) {
    // These kinds give no id at all in a group. Adding them to a list instead returns the list's
    // own id, as the row tests show.
    for (const LayerKind kind : {LayerKind::container, LayerKind::page})
        EXPECT_EQ(model->addLayer(kind, "G", std::nullopt, {}), std::nullopt);
    EXPECT_EQ(model->addLayer(LayerKind::text, "missing", std::nullopt, {}), std::nullopt);
    // A list does not go into a list's rows.
    EXPECT_EQ(model->addLayer(LayerKind::list, "RG", std::nullopt, {}), std::nullopt);
    // The refusals so far are silent: no message, no notice and no undo step. The depth limit
    // below is different and sets a notice.
    EXPECT_EQ(model->message(), std::nullopt);
    EXPECT_EQ(model->notice(), std::nullopt);
    EXPECT_TRUE(model->undoStack().isEmpty());

    // 31 groups around D: D is the 32nd layer from the top; a group inside it would be the 33rd.
    const QSharedPointer<VisualEditorModel> deep = opened({tree_builders::nestedGroups(31, {tree_builders::group("D")})});
    EXPECT_EQ(deep->addGroup(QStringLiteral("D"), std::nullopt), std::nullopt);
    EXPECT_EQ(deep->notice(), kTooDeep);
    EXPECT_TRUE(deep->undoStack().isEmpty());
}

TEST_F(ReadyLayers, ConfigureRunsAfterThePreset) {
    const std::optional<QString> id = model->addLayer(LayerKind::icon, "G", std::nullopt, [](Layer& layer) {
        layer.symbol = document::Symbol{QStringLiteral("star.fill"), document::FontWeight::regular};
        // The preset gives an icon 24 by 24. A final width of 30 with the height still 24 shows
        // the order: run before the preset, this line would be overwritten with 24.
        layer.width = 30;
    });
    const Layer icon = addedLayer(*model, *id);
    EXPECT_EQ(icon.symbol->name, "star.fill");
    EXPECT_EQ(icon.width, 30);
    EXPECT_EQ(icon.height, 24);
}

TEST_F(ReadyLayers, EachAddIsOneUndoStep) {
    model->addLayer(LayerKind::text, "G", std::nullopt, {});
    model->addLayer(LayerKind::icon, "G", std::nullopt, {});
    // Adds through the list's adder too, so both ways in are held to the same rule: three adds,
    // three steps.
    model->addToListRow(LayerKind::shape, "L", std::nullopt, {});
    EXPECT_EQ(model->undoStack().size(), 3);
    model->undo();
    model->undo();
    model->undo();
    // The starting tree is built again for the comparison. Its ids are fixed, so the outlines
    // match once all three adds are undone.
    EXPECT_EQ(tree_builders::outline(model->document()), tree_builders::outline(addingTree()));
}

TEST_F(ReadyLayers, RowPresets) {
    struct Case {
        LayerKind kind;
        std::optional<double> width, height, thickness;
        std::optional<QString> color, lightColor;
    };
    // Sizes are smaller than in a group, for example a ring of 30 with thickness 4 instead of 36
    // with 5. Empty thickness and colour mean not checked, whereas an empty light colour means
    // there must be none.
    const QList<Case> cases = {
        {LayerKind::icon, 20, 20, {}, "#FFD60A", {}},
        {LayerKind::shape, 26, 26, {}, "#EBEBF5C7", "#3C3C43A6"},
        {LayerKind::line, 26, {}, 2, {}, {}},
        {LayerKind::ring, 30, 30, 4, "#FF3D7F", {}},
        {LayerKind::progressBar, 40, 6, {}, {}, {}},
        {LayerKind::gauge, 32, 32, {}, {}, {}},
        {LayerKind::image, 32, 32, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> adding = opened(addingTree());
        const QString id = adding->addToListRow(c.kind, "L", std::nullopt, {});
        // The adder returns a plain id, and the list's own id stands for a refusal. Any other id
        // is the new layer.
        ASSERT_NE(id, "L");
        const Layer layer = addedLayer(*adding, id);
        // With no sibling to follow, a new row part goes into the title slot.
        EXPECT_EQ(layer.slot, document::RowSlot::title);
        EXPECT_EQ(layer.width, c.width);
        EXPECT_EQ(layer.height, c.height);
        if (c.thickness)
            EXPECT_EQ(layer.thickness, c.thickness);
        if (c.color)
            EXPECT_EQ(layer.style.color->color, *c.color);
        // Reduces the optional paint to an optional colour string, so a missing light colour
        // compares equal to an empty entry in the table.
        EXPECT_EQ(layer.style.lightColor ? std::optional(layer.style.lightColor->color) : std::nullopt, c.lightColor);
        EXPECT_EQ(addedLayer(*adding, "L").rows.last().id, id);
        EXPECT_EQ(adding->selection(), Selection::layer(id));
        EXPECT_EQ(adding->message()->text, "Added to your row: all 1 rows have it");
    }
    // Third starting size for text: 12 directly in a row, against 13 in a group inside a row and
    // 17 in a free group.
    const Layer text = addedLayer(*model, model->addToListRow(LayerKind::text, "L", std::nullopt, {}));
    EXPECT_EQ(text.style.size, 12);
    EXPECT_EQ(addedLayer(*model, model->addToListRow(LayerKind::image, "L", std::nullopt, {})).style.cornerRadius, 6);
    const QString column = model->addToListRow(LayerKind::shape, "C", std::nullopt, {});
    // C starts without row parts. Reading with value(0) yields a default layer if the list is
    // still empty, so a failed add shows as a wrong id and not as an out-of-range access.
    EXPECT_EQ(addedLayer(*model, "C").rows.value(0).id, column);
    // The side-by-side layout of C turns "row" into "column" in the sentence.
    EXPECT_EQ(model->message()->text, "Added to your column: all 1 columns have it");
}

TEST_F(ReadyLayers, RowsRefuseSomeKindsAndTakeTheSiblingsSlot) {
    for (const LayerKind kind : {LayerKind::list, LayerKind::calendar, LayerKind::chart, LayerKind::container,
                                 LayerKind::page}) {
        EXPECT_EQ(model->addToListRow(kind, "L", std::nullopt, {}), "L");
        // Through the group adder as well.
        EXPECT_EQ(model->addLayer(kind, "L", std::nullopt, {}), std::optional<QString>("L"));
    }
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(model->message(), std::nullopt);

    VisualWidgetDocument withSlot = model->document();
    // The slot is changed in a copy of the document that a second model then opens, so the edit is
    // not part of that model's undo history.
    document::updateLayer("R", withSlot.layers, [](Layer& layer) { layer.slot = document::RowSlot::end; });
    const QSharedPointer<VisualEditorModel> slotted = opened(withSlot);
    const QString id = slotted->addToListRow(LayerKind::icon, "L", QStringLiteral("R"), {});
    // The new icon takes the slot of the sibling it follows, here end, instead of the default
    // title. It also goes directly behind R, at index 1.
    EXPECT_EQ(addedLayer(*slotted, id).slot, document::RowSlot::end);
    EXPECT_EQ(addedLayer(*slotted, "L").rows.at(1).id, id);
}

TEST_F(ReadyLayers, Groups) {
    // Top level: inserted on every size, the add tab, an empty route stack.
    model->setPath({editor::Route()});
    const std::optional<QString> top = model->addGroup(std::nullopt, std::nullopt);
    ASSERT_TRUE(top);
    EXPECT_EQ(model->document().layers.last().id, *top);
    EXPECT_EQ(model->inspectorTab(), InspectorTab::addToRow);
    // The path held one route before the add, so an empty path shows that adding a top-level group
    // cleared it.
    EXPECT_TRUE(model->path().isEmpty());
    EXPECT_EQ(model->message()->text, "Your group is empty. What you add goes inside.");

    // Inside a group outside any list: named, selected, no sentence.
    const QSharedPointer<VisualEditorModel> inner = opened(addingTree());
    const std::optional<QString> id = inner->addLayer(LayerKind::group, "G", std::nullopt, {});
    ASSERT_TRUE(id);
    EXPECT_EQ(addedLayer(*inner, *id).name, "Group");
    EXPECT_EQ(inner->selection(), Selection::layer(*id));
    EXPECT_EQ(inner->message(), std::nullopt);
    EXPECT_EQ(inner->undoStack().size(), 1);

    // Into a list: its rows become groups first; the sentence has no word after the count.
    const QString rowGroup = inner->addToListRow(LayerKind::group, "L", std::nullopt, {});
    EXPECT_NE(rowGroup, "L");
    EXPECT_EQ(inner->message()->text, "Added a group to your row: all 1 have it");
    // The first step is the group inside G. Turning the rows into groups and adding the new one
    // form a single second step, so one undo takes back both.
    EXPECT_EQ(inner->undoStack().size(), 2);
}

// Each kind once into a group and into a list row, fresh ids replaced by their order of appearance.
TEST_F(ReadyLayers, WrittenDocumentMatchesTheReviewedFixture) {
    // The order is part of the expected result: it decides the order of the layers and with it the
    // numbers given to their ids. Lists, calendars and charts are refused by rows, so for them the
    // second loop adds nothing.
    const QList<LayerKind> kinds = {LayerKind::text,  LayerKind::icon,     LayerKind::shape, LayerKind::line,
                                    LayerKind::ring,  LayerKind::progressBar, LayerKind::gauge, LayerKind::list,
                                    LayerKind::group, LayerKind::image,    LayerKind::calendar, LayerKind::chart};
    for (const LayerKind kind : kinds)
        model->addLayer(kind, "G", std::nullopt, {});
    for (const LayerKind kind : kinds)
        model->addToListRow(kind, "L", std::nullopt, {});

    QString written = QString::fromUtf8(*document::documentJSONText(model->document(), true));
    // Matches the 8-4-4-4-12 groups of hex digits of a generated id. Fixed ids such as "G" or "R"
    // do not fit the pattern and pass through unchanged.
    static const QRegularExpression fresh(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    QStringList seen;
    QString replaced;
    // End of the last match handled; the text from here up to the next match has not been copied
    // yet.
    qsizetype from = 0;
    for (auto match = fresh.globalMatch(written); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        // An id is noted at its first appearance only, so each later mention gets the same number
        // and references within the document stay recognisable.
        if (!seen.contains(next.captured()))
            seen.append(next.captured());
        // Copies the untouched text before the match, then the replacement, counted from 1. The
        // first fresh id becomes id-1 wherever it occurs, the second different one id-2.
        replaced += written.mid(from, next.capturedStart() - from) + QStringLiteral("id-%1").arg(seen.indexOf(next.captured()) + 1);
        from = next.capturedEnd();
    }
    // Adds what follows the last id; without it the document would end at that point. With no
    // match at all this copies the whole text.
    replaced += written.mid(from);

    // EDITOR_FIXTURES has to be a string literal macro, since it is joined with the file name
    // while compiling.
    QFile fixture(QStringLiteral(EDITOR_FIXTURES "/ready_layers.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << qPrintable(fixture.fileName());
    // Both sides are trimmed, so a newline at the end of the stored file makes no difference,
    // while whitespace inside the document still counts.
    EXPECT_EQ(replaced.trimmed(), QString::fromUtf8(fixture.readAll()).trimmed());
}
