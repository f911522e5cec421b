// What lies under a point of the canvas: list parts and lists, layers by drawing order with
// their ancestors, holders whose frame alone contains the point, page elements; the layer above
// the selection; and the page a layer belongs to.
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <limits>

using editor::Selection;
using namespace preview_fixtures;
using document::Layer;
using document::LayerKind;

namespace {

Layer holder(LayerKind kind, const QString& id, const QList<Layer>& kids, bool frosted = false) {
    Layer made = layerOf(kind, id);
    if (kind == LayerKind::list)
        made.rows = kids;
    else
        made.children = kids;
    made.style.background = std::nullopt;
    if (frosted)
        made.style.background = document::Background{std::nullopt, std::nullopt, true};
    return made;
}

Layer hiddenText(const QString& id) {
    Layer made = layerOf(LayerKind::text, id);
    made.hidden = true;
    return made;
}

QStringList describe(const QList<Selection>& hits) {
    QStringList texts;
    for (const Selection& hit : hits)
        texts.append(hit.kind == Selection::Case::element ? QStringLiteral("el:") + hit.id : hit.id);
    return texts;
}

struct PointCase {
    QPointF point;
    QStringList hits;
};

void expectHits(const VisualEditorModel& model, const QList<PointCase>& cases) {
    for (const PointCase& c : cases)
        EXPECT_EQ(describe(model.hitsAt(c.point)), c.hits) << c.point.x() << "," << c.point.y();
}

}  // namespace

class HitTesting : public EditingModel {};

TEST_F(HitTesting, NothingWithoutAPreview) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::text, "A")});
    EXPECT_TRUE(model->hitsAt({1, 1}).isEmpty());
    EXPECT_EQ(model->layerAboveSelection(Selection::layer("A"), {1, 1}), std::nullopt);
}

TEST_F(HitTesting, ListsGiveTheirFirstRowPartsThenTheList) {
    // L[list: R1, R2, H (hidden), W(X)], its empty state hidden.
    Layer list = holder(LayerKind::list, "L",
                        {layerOf(LayerKind::text, "R1"), layerOf(LayerKind::text, "R2"), hiddenText("H"),
                         holder(LayerKind::group, "W", {layerOf(LayerKind::text, "X")})});
    list.list->emptyStorage.first().hidden = true;
    const QString empty = list.list->emptyStorage.first().id;
    const QSharedPointer<VisualEditorModel> model = opened({list});

    HTMLWidgetRenderer::ListFrame frame;
    frame.id = "L";
    for (const double y : {0.0, 20.0, 40.0})
        frame.rows.append({0, y, 100, 20});
    frame.parts = {listPart("R1", 0, 0, 0, 100, 20),   listPart("R2", 0, 10, 5, 20, 10),
                   listPart("H", 0, 10, 5, 20, 10),    listPart("R1", 2, 0, 40, 100, 20),
                   listPart("R2", 2, 10, 45, 20, 10),  listPart("R2", 1, 60, 2, 10, 10),
                   // X has one more ancestor than R2: within 0.5 square points it comes first.
                   listPart("X", 0, 60, 2, 10, 10.04), listPart("R2", 0, 60, 2, 10, 10)};
    frame.empty = listPart(empty, 0, 200, 0, 20, 10);
    HTMLWidgetRenderer::Preview preview;
    preview.listFrames = {frame};
    // The list's own frame never adds it a second time.
    preview.layerFrames = {layerFrame("L", 0, 0, 100, 60)};
    model->setPreview(preview);

    expectHits(*model, {
                           {{15, 8}, {"R2", "R1", "L"}},     // smallest first; the hidden part never
                           {{15, 48}, {"L"}},                // third row: only the list
                           {{197, 2}, {empty}},              // empty state within 4, though hidden
                           {{195.5, 2}, {}},
                           {{-2, 5}, {"R1", "L"}},           // parts grown by 3, rows by 2
                           {{-2.5, 5}, {"R1", "L"}},         // past the rows: the list's frame
                           {{65, 5}, {"X", "R2", "R1", "L"}},
                       });
}

TEST_F(HitTesting, LayersByDrawingOrderWithAncestorsThenHolders) {
    Layer shape = layerOf(LayerKind::shape, "M");
    Layer look = holder(LayerKind::group, "K", {});
    document::Look painted;
    painted.id = "lk";
    document::Style filled;
    filled.background = document::Background{document::Paint::solid("#000000"), std::nullopt, false};
    painted.change.style = filled;
    look.looks = {painted};
    const QSharedPointer<VisualEditorModel> model = opened({
        holder(LayerKind::group, "G", {layerOf(LayerKind::text, "A"), layerOf(LayerKind::text, "B")}),
        holder(LayerKind::group, "F", {layerOf(LayerKind::text, "T")}, true),
        holder(LayerKind::group, "P", {layerOf(LayerKind::text, "Q")}),
        layerOf(LayerKind::text, "S"),
        shape,
        layerOf(LayerKind::text, "N"),
        layerOf(LayerKind::text, "I"),
        layerOf(LayerKind::text, "V"),
        look,
        hiddenText("Z"),
    });
    const double inf = std::numeric_limits<double>::infinity();
    HTMLWidgetRenderer::Preview preview;
    preview.layerFrames = {
        layerFrame("G", 0, 0, 100, 100),  layerFrame("A", 10, 10, 40, 40),  layerFrame("B", 30, 30, 40, 40),
        layerFrame("F", 200, 0, 50, 50),  layerFrame("T", 205, 5, 10, 10),  layerFrame("P", 300, 0, 50, 50),
        layerFrame("Q", 400, 0, 10, 10),  layerFrame("S", 310, 10, 10, 10),
        // 20 × 20 cells of 2 points, only the top-left one painted.
        layerFrame("M", 500, 0, 40, 40, maskWith(20, 20, {0})),
        layerFrame("N", 600, 0, -5, 10),  layerFrame("I", 700, 0, inf, 10), layerFrame("V", 805, 5, 10, 10),
        layerFrame("K", 800, 0, 20, 20),
        layerFrame("Z", 900, 0, 20, 20),
    };
    model->setPreview(preview);

    expectHits(*model, {
                           {{35, 35}, {"B", "G", "A"}},
                           {{15, 15}, {"A", "G"}},
                           {{80, 80}, {"G"}},                 // no child there: the holder's frame
                           {{210, 10}, {"T", "F"}},           // a frosted group takes the point
                           {{240, 40}, {"F"}},
                           {{315, 15}, {"S", "P"}},           // holders after every layer hit
                           {{505, 5}, {"M"}},                 // within 4 of the painted cell
                           {{530, 30}, {}},                   // transparent, far from paint
                           {{600, 5}, {}},                    // a negative width is not drawn
                           {{701, 5}, {}},                    // nor an endless one
                           {{810, 10}, {"V", "K"}},           // K drawn later, but only a holder
                           {{910, 10}, {}},                   // hidden
                       });
    // The look being edited paints the group: hit directly, before the fallback would.
    model->setEditingLook(editor::EditingLook{Selection::layer("K"), "lk"});
    expectHits(*model, {{{810, 10}, {"K", "V"}}});
}

TEST_F(HitTesting, ElementsOnlyWhileTheWidgetItselfIsEdited) {
    const QSharedPointer<VisualEditorModel> model =
        opened({holder(LayerKind::container, "C", {holder(LayerKind::page, "P1", {})})});
    HTMLWidgetRenderer::Preview preview;
    HTMLWidgetRenderer::EditableElement hidden = pageElement("#h", 9, 0, 0, 5, 5);
    hidden.hidden = true;
    preview.elements = {pageElement("#a", 1, 0, 0, 10, 10), pageElement("#b", 3, 0, 0, 10, 10),
                        pageElement("#c", 5, 0, 0, 20, 20), hidden,
                        pageElement("#n", 7, 0, 0, std::numeric_limits<double>::quiet_NaN(), 10)};
    model->setPreview(preview);
    expectHits(*model, {{{5, 5}, {"el:#b", "el:#a", "el:#c"}}, {{-2, 5}, {"el:#b", "el:#a", "el:#c"}},
                        {{-2.5, 5}, {}}});

    model->storeEditingPage(QStringLiteral("P1"));
    EXPECT_TRUE(model->hitsAt({5, 5}).isEmpty());
    model->storeEditingPage(std::nullopt);
    model->setRecording(editor::Recording{document::TapTrigger::tapped("C"), std::nullopt, std::nullopt});
    EXPECT_TRUE(model->hitsAt({5, 5}).isEmpty());
}

TEST_F(HitTesting, TheLayerAboveTheSelection) {
    const QSharedPointer<VisualEditorModel> model = opened({
        holder(LayerKind::group, "G", {layerOf(LayerKind::text, "A"), layerOf(LayerKind::text, "B")}),
    });
    HTMLWidgetRenderer::Preview preview;
    preview.layerFrames = {layerFrame("G", 0, 0, 100, 100), layerFrame("A", 10, 10, 40, 40),
                           layerFrame("B", 30, 30, 40, 40)};
    model->setPreview(preview);
    struct Case {
        std::optional<Selection> selection;
        QPointF point;
        std::optional<Selection> above;
    };
    const Case cases[] = {
        {Selection::layer("A"), {35, 35}, Selection::layer("B")},
        {Selection::layer("B"), {15, 15}, std::nullopt},  // A is drawn before B
        {Selection::layer("G"), {35, 35}, std::nullopt},  // B lies inside G
        {Selection::layer("A"), {15, 15}, std::nullopt},  // the selection itself
        {Selection::element("#a"), {35, 35}, std::nullopt},
        {std::nullopt, {35, 35}, std::nullopt},
        {Selection::layer("gone"), {35, 35}, std::nullopt},  // no frame for the selection
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->layerAboveSelection(c.selection, c.point), c.above) << c.point.x();
}

TEST_F(HitTesting, PagesOfLayers) {
    // C(P1(T, L[list: R]), P2(D(P3(U)))), F
    Layer list = holder(LayerKind::list, "L", {layerOf(LayerKind::text, "R")});
    const QString empty = list.list->emptyStorage.first().id;
    const QSharedPointer<VisualEditorModel> model = opened({
        holder(LayerKind::container, "C",
               {holder(LayerKind::page, "P1", {layerOf(LayerKind::text, "T"), list}),
                holder(LayerKind::page, "P2",
                       {holder(LayerKind::container, "D", {holder(LayerKind::page, "P3", {layerOf(LayerKind::text, "U")})})})}),
        layerOf(LayerKind::text, "F"),
    });
    struct Case {
        QString id;
        std::optional<QString> page;
        bool onWidget;
        bool onP1;
    };
    const Case cases[] = {
        {"T", "P1", false, true},      {"R", "P1", false, true},  {empty, "P1", false, true},
        {"U", "P3", false, false},     {"P3", "P2", false, false},  // a page's page encloses it
        {"D", "P2", false, false},     {"C", std::nullopt, true, false},
        {"F", std::nullopt, true, false}, {"missing", std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model->pageOfLayer(c.id), c.page) << c.id.toStdString();
        EXPECT_EQ(model->isOnEditedPage(c.id), c.onWidget) << c.id.toStdString();
    }
    model->storeEditingPage(QStringLiteral("P1"));
    for (const Case& c : cases)
        EXPECT_EQ(model->isOnEditedPage(c.id), c.onP1) << c.id.toStdString();
    Layer whole = holder(LayerKind::container, "W", {});
    whole.whole = true;
    EXPECT_FALSE(opened({whole})->isOnEditedPage("W"));
}
