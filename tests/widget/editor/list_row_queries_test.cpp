// The answers about lists: the list of a selection, whole list or row, the titles of a selected
// list and of its row template, the row parts reading a key, the drawn copy under a point, and
// whether one of two layers lies inside the other.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using editor::Selection;
using document::Layer;
using preview_fixtures::listFrameOf;

namespace {

// make takes just the field here, so the scope is set on the binding afterwards. Item scope ties
// the text to the item its row shows.
Layer readingField(const QString& id, const QString& field) {
    Layer layer = tree_builders::text(id);
    layer.binding = document::DataBinding::make(field);
    layer.binding->scope = document::Scope::item;
    return layer;
}

// List L (rows: T reading "event.title", G holding I reading the colour from "event.title"),
// side-by-side list C with empty rows, empty named list N, group X holding Y holding Z.
QList<Layer> listsTree() {
    using namespace tree_builders;
    // The icon reads its key through colorFrom and has no binding, so a search for readers of
    // "event.title" has to look at both places to find T and I.
    Layer icon = layer(document::LayerKind::icon, "I");
    icon.colorFrom = QStringLiteral("event.title");
    Layer rows = list("L", {readingField("T", "event.title"), group("G", {icon}), readingField("S", "event.start")});
    // Without a name L answers with the general title "List" when it is selected whole, where N
    // answers with its own name.
    rows.name = std::nullopt;
    Layer columns = list("C");
    // This layout alone turns "Your row" into "Your column" in the titles asked for C.
    columns.list->layout = document::ListLayout::sideBySide;
    Layer named = list("N");
    named.name = QStringLiteral("Agenda");
    return {rows, columns, named, group("X", {group("Y", {text("Z")})})};
}

class ListRowQueries : public EditingModel {
protected:
    // Each test gets a fixture object of its own, so a whole-list flag or a preview set in one
    // test does not reach the next.
    QSharedPointer<VisualEditorModel> model = opened(listsTree());
};

}  // namespace

TEST_F(ListRowQueries, ListOfASelection) {
    const QList<std::pair<std::optional<Selection>, std::optional<QString>>> cases = {
        {Selection::layer("T"), "L"},     {Selection::layer("I"), "L"},
        {Selection::layer("L"), "L"},     {Selection::layer("X"), std::nullopt},
        {Selection::layer("gone"), std::nullopt}, {Selection::element("#a"), std::nullopt},
        {Selection::background(), std::nullopt},  {std::nullopt, std::nullopt},
    };
    for (const auto& [selection, list] : cases)
        EXPECT_EQ(model->listLayerID(selection), list) << (selection ? qPrintable(selection->id) : "none");
}

TEST_F(ListRowQueries, WholeListAndTitles) {
    struct Case {
        const char* id;
        bool whole;
        bool isWhole;
        std::optional<QString> title;
    };
    // L is asked twice with only the flag changed: off gives the title of its row template, on
    // gives the title of the list. T is a row part, so even with the flag on it is no whole list
    // and has no title here.
    const QList<Case> cases = {
        {"L", false, false, "Your row"}, {"L", true, true, "List"},
        {"C", false, false, "Your column"}, {"N", true, true, "Agenda"},
        {"T", true, false, std::nullopt}, {"gone", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The flag stays in the model from one case to the next, so every case sets it before
        // asking.
        model->setWholeList(c.whole);
        const Selection selection = Selection::layer(QString::fromLatin1(c.id));
        EXPECT_EQ(model->isWholeList(selection), c.isWhole) << c.id << c.whole;
        EXPECT_EQ(model->rowLayerTitle(selection), c.title) << c.id << c.whole;
    }
    // The last case left the flag on, so the answer here is false because of the selected element
    // and not because of the flag.
    EXPECT_FALSE(model->isWholeList(Selection::element("#a")));
    EXPECT_EQ(model->rowLayerTitle(std::nullopt), std::nullopt);

    // This title takes a list's id and marks a template without parts: C gives "Your column ·
    // empty" here but plain "Your column" from rowLayerTitle. An unknown id gets the row wording
    // without the mark.
    EXPECT_EQ(model->rowTemplateTitle("L"), QStringLiteral("Your row"));
    EXPECT_EQ(model->rowTemplateTitle("C"), QStringLiteral("Your column · empty"));
    EXPECT_EQ(model->rowTemplateTitle("N"), QStringLiteral("Your row · empty"));
    EXPECT_EQ(model->rowTemplateTitle("gone"), QStringLiteral("Your row"));
}

TEST_F(ListRowQueries, LayersReadingAKeyInTreeOrder) {
    // Comparing string lists checks the order as well as the members, which is how the tree order
    // is tested.
    const auto ids = [](const QList<Layer>& layers) {
        QStringList out;
        for (const Layer& layer : layers)
            out.append(layer.id);
        return out;
    };
    // G reads nothing and is left out, but the search goes through it to reach I.
    EXPECT_EQ(ids(model->layersReadingKey("event.title", "L")), QStringList({"T", "I"}));
    EXPECT_EQ(ids(model->layersReadingKey("event.start", "L")), QStringList({"S"}));
    EXPECT_TRUE(model->layersReadingKey("event.title", "gone").isEmpty());
    EXPECT_TRUE(model->layersReadingKey("event.title", "C").isEmpty());
}

TEST_F(ListRowQueries, CopiedRowUnderAPoint) {
    // This has to run before the preview is set, while the model has no frames to search.
    EXPECT_EQ(model->copiedRowAt({5, 5}), std::nullopt);

    // L's rows 0..2 stacked 20 apart; C's copies lie over L's first row.
    VisualEditorModel::Preview preview;
    // The first frame of a list is its template and the later ones are copies, so an answer of row
    // 1 means the second frame.
    preview.listFrames = {listFrameOf("L", {{0, 0, 100, 20}, {0, 20, 100, 20}, {0, 40, 100, 20}}),
                          listFrameOf("C", {{200, 0, 50, 50}, {0, 0, 100, 10}})};
    model->setPreview(preview);
    using Row = VisualEditorModel::CopiedRow;
    // Copies also answer a little outside their frames. L's last row ends at y 60: 61.5 still hits
    // it and 62.5 does not. The same holds sideways, where x 101.5 hits a row ending at 100. The
    // last point lies in C's own template, which is no copy.
    const QList<std::pair<QPointF, std::optional<Row>>> cases = {
        {{50, 10}, Row{"C", 1}},       // L's template first, then C's copy
        {{50, 19}, std::nullopt},      // template row wins over row 1's grown box
        {{50, 30}, Row{"L", 1}},       {{50, 61.5}, Row{"L", 2}},
        {{50, 62.5}, std::nullopt},    {{101.5, 45}, Row{"L", 2}},
        {{225, 25}, std::nullopt},
    };
    for (const auto& [point, row] : cases)
        EXPECT_EQ(model->copiedRowAt(point), row) << point.x() << "," << point.y();
}

TEST_F(ListRowQueries, NestedPairs) {
    // The order of the two ids does not matter, and Z counts as inside X through Y. T and G are
    // siblings in L, a layer is not nested in itself, and an unknown id on either side gives
    // false.
    const QList<std::tuple<const char*, const char*, bool>> cases = {
        {"X", "Z", true}, {"Z", "X", true}, {"L", "I", true}, {"T", "G", false},
        {"X", "X", false}, {"X", "gone", false}, {"gone", "Z", false},
    };
    for (const auto& [first, second, nested] : cases)
        EXPECT_EQ(model->isNestedPair(QString::fromLatin1(first), QString::fromLatin1(second)), nested)
            << first << " " << second;
}

TEST_F(ListRowQueries, ClickedCopyPulsesTheListAndCountsItsRows) {
    // Both results are read without a check, so this suits only calls after which the model has a
    // pulse and a message.
    const auto note = [this](const QString& list) {
        model->noteListCopy(list);
        return std::pair(model->pulse()->list, model->message()->text);
    };
    // Without a frame, then 1, 2 and 7 rows shown.
    EXPECT_EQ(note("C"), std::pair(QStringLiteral("C"), QStringLiteral("This is a copy. Change your column and all 2 follow.")));
    EXPECT_EQ(model->pulse()->id, 1);
    // The number said is at least 2, the template and one copy: 1 row shown still says 2, while 3
    // and 7 are said as they are.
    const QList<std::pair<qint64, qint64>> counts = {{1, 2}, {2, 2}, {3, 3}, {7, 7}};
    // The call for C above used pulse 1, so the four calls below are expected to give 2 to 5.
    qint64 id = 1;
    for (const auto& [shown, said] : counts) {
        VisualEditorModel::Preview preview;
        // The frame list stays empty: the number in the message comes from shown and not from
        // counting frames.
        preview.listFrames = {listFrameOf("L", {})};
        preview.listFrames.first().shown = shown;
        model->setPreview(preview);
        EXPECT_EQ(note("L").second, QStringLiteral("This is a copy. Change your row and all %1 follow.").arg(said))
            << shown;
        // The id rises although the same list is clicked again, so a repeated pulse can be told
        // from the one before.
        EXPECT_EQ(model->pulse()->id, ++id);
    }
}
