// Room for a new layer: estimated sizes per kind, the obstacles of the last preview, the free
// rectangle and the placement in it, the fallback grid search and cascade, and list drafts
// placed on every size.
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "platform/foundation/numbers.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/tree/free_spots.h"
#include "widget/editor/calendars/calendar_layers.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using document::Placement;
using namespace preview_fixtures;

namespace {

// With no size given, the estimate uses 24 points, as the expected values below show. The layer is
// only passed to the model for measuring and is not part of the document.
Layer textLayer(const QString& text, std::optional<double> size = std::nullopt) {
    Layer layer = layerOf(LayerKind::text, "N");
    layer.text = text;
    layer.style.size = size;
    return layer;
}

// The content box is where the ink really lies, in the same canvas points as the frame. Obstacles
// may use either of the two, so the tests make them clearly different.
HTMLWidgetRenderer::LayerFrame withContent(HTMLWidgetRenderer::LayerFrame frame, QRectF content) {
    frame.content = HTMLWidgetRenderer::ListFrame::Box{content.x(), content.y(), content.width(), content.height()};
    return frame;
}

HTMLWidgetRenderer::EditableElement drawnElement(const QString& selector, HTMLWidgetRenderer::EditableElement::Kind kind,
                                              QRectF rect, bool hidden = false) {
    HTMLWidgetRenderer::EditableElement element = pageElement(selector, 1, rect.x(), rect.y(), rect.width(), rect.height());
    element.kind = kind;
    element.hidden = hidden;
    return element;
}

// Compares with a tolerance, since percentages computed from points carry rounding errors. The
// name in the output tells which table row failed.
void expectPlacement(const Placement& actual, const Placement& expected, const char* name) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << name;
    EXPECT_NEAR(actual.width, expected.width, 1e-9) << name;
    EXPECT_NEAR(actual.height, expected.height, 1e-9) << name;
}

// Installs calendar answers for one test and takes them away after it.
class InstalledCalendars {
public:
    // Installs two answers shared by the whole process: a fixed size of 180 × 120, and a top edge
    // that sets the calendar on the bottom of the free rectangle.
    InstalledCalendars() {
        editor::installCalendarLayers({[](const document::CalendarSpec&, double, double) { return QSizeF(180, 120); },
                                       [](const document::CalendarSpec&, double height, const QRectF& rect) {
                                           // A calendar 120 high in a rectangle that ends at 150
                                           // starts at 30.
                                           return rect.bottom() - height;
                                       }});
    }
    // Runs even when an ASSERT leaves the test early, so later tests start without calendar
    // answers again.
    ~InstalledCalendars() { editor::installCalendarLayers({}); }
};

}  // namespace

class LayerPlacement : public EditingModel {};

TEST_F(LayerPlacement, EstimatedSizesPerKind) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
    document::DataBinding bound;
    bound.field = QStringLiteral("test.bound");
    // The bound value has eight characters and the layer's own text two; the expected width shows
    // that the value is the one measured.
    model->setBoundValues({{bound, QStringLiteral("12345678")}});
    Layer boundText = textLayer("ab");
    boundText.binding = bound;
    // At size 20 the symbol adds 1.3 × 20 = 26 points to the width. The text is empty and still
    // counts as three characters.
    Layer symbolText = textLayer("", 20);
    symbolText.symbol = document::Symbol{QStringLiteral("star"), document::FontWeight::regular};

    struct Case {
        const char* name;
        Layer layer;
        // The room available, in points. Several kinds take a share of it within limits: a chart
        // is 0.7 of the height but at least 60, so an area 70 high gives 60 and not 49.
        QSizeF area;
        QSizeF expected;
    };
    // Text is counted in graphemes, at least three, times size × 0.58, plus 10; its height is 1.4
    // × size. "Hi" at 24 gives 3 × 24 × 0.58 + 10 = 51.76 by 33.6. An e with a combining accent
    // takes two units but counts once, so four of them at size 10 give 33.2.
    const QList<Case> cases = {
        {"short text measures three", textLayer("Hi"), {338, 158}, {3 * 24 * 0.58 + 10, 33.6}},
        {"empty text measures three", textLayer(""), {338, 158}, {3 * 24 * 0.58 + 10, 33.6}},
        {"four graphemes of eight units", textLayer(QString::fromUtf8("e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81"), 10),
         {338, 158}, {4 * 10 * 0.58 + 10, 14}},
        {"text with a symbol", symbolText, {338, 158}, {3 * 20 * 0.58 + 26 + 10, 28}},
        {"bound text measures its value", boundText, {338, 158}, {8 * 24 * 0.58 + 10, 33.6}},
        {"icon", layerOf(LayerKind::icon, "N"), {338, 158}, {30, 30}},
        {"shape", layerOf(LayerKind::shape, "N"), {338, 158}, {64, 44}},
        {"line, wide area", layerOf(LayerKind::line, "N"), {338, 158}, {160, 8}},
        {"line, narrow area", layerOf(LayerKind::line, "N"), {100, 50}, {60, 8}},
        {"ring", layerOf(LayerKind::ring, "N"), {338, 158}, {56, 56}},
        {"gauge", layerOf(LayerKind::gauge, "N"), {338, 158}, {56, 56}},
        {"progress bar", layerOf(LayerKind::progressBar, "N"), {338, 158}, {160, 12}},
        {"list", layerOf(LayerKind::list, "N"), {338, 158}, {318, 0.72 * 158}},
        {"group", layerOf(LayerKind::group, "N"), {338, 158}, {170, 64}},
        {"group, small area", layerOf(LayerKind::group, "N"), {100, 100}, {55, 42}},
        {"image", layerOf(LayerKind::image, "N"), {338, 158}, {169, 79}},
        {"chart", layerOf(LayerKind::chart, "N"), {338, 158}, {314, 0.7 * 158}},
        {"chart, low area", layerOf(LayerKind::chart, "N"), {338, 70}, {314, 60}},
        {"container", layerOf(LayerKind::container, "N"), {338, 158}, {314, 0.6 * 158}},
        {"page, low area", layerOf(LayerKind::page, "N"), {100, 50}, {76, 60}},
    };
    for (const Case& c : cases) {
        const std::optional<QSizeF> size = model->estimatedSize(c.layer, c.area.width(), c.area.height());
        // Stops at the first kind without an estimate, because the checks below read through the
        // optional.
        ASSERT_TRUE(size) << c.name;
        EXPECT_NEAR(size->width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(size->height(), c.expected.height(), 1e-9) << c.name;
    }
}

TEST_F(LayerPlacement, CalendarsMeasureOnlyOnceCalendarLayersAnswer) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
    const Layer calendar = layerOf(LayerKind::calendar, "N");
    EXPECT_EQ(model->estimatedSize(calendar, 338, 158), std::nullopt);
    // With a preview in place, a missing rectangle can only come from the missing size, not from a
    // canvas that was never drawn.
    model->setPreview(drawnAt({338, 158}));
    EXPECT_EQ(model->layerRect(calendar, std::nullopt), std::nullopt);

    // The answers last until this object goes out of scope at the end of the test, so everything
    // below runs with them.
    const InstalledCalendars installed;
    EXPECT_EQ(model->estimatedSize(calendar, 338, 158), QSizeF(180, 120));
    const std::optional<Placement> rect = model->layerRect(calendar, std::nullopt);
    ASSERT_TRUE(rect);
    // 180 of 338 points is 53.25 %, and the nearest half percent is 53.5.
    EXPECT_NEAR(rect->width, roundHalfAway(180.0 / 338 * 100, 0.5), 1e-9);
}

TEST_F(LayerPlacement, ObstaclesOfThePreview) {
    // T: a text whose drawn text is smaller than its frame; S: a shape with a content box; P: a
    // big picture; H: hidden; W: a whole container; U: an icon that was not drawn.
    Layer picture = placed(LayerKind::image, "P", {0, 0, 100, 60});
    Layer hidden = layerOf(LayerKind::shape, "H");
    hidden.hidden = true;
    Layer whole = layerOf(LayerKind::container, "W");
    whole.whole = true;
    const QSharedPointer<VisualEditorModel> model =
        opened({layerOf(LayerKind::text, "T"), layerOf(LayerKind::shape, "S"), picture, hidden, whole,
                placed(LayerKind::icon, "U", {50, 50, 10, 20})});
    // Without a preview the answer is "unknown" rather than an empty list, which would claim that
    // the whole canvas is free.
    EXPECT_EQ(model->placementsForSizes(layerOf(LayerKind::text, "N"), std::nullopt, std::nullopt), std::nullopt);

    using Kind = HTMLWidgetRenderer::EditableElement::Kind;
    // Several entries must leave no trace in the result: the frame "gone" has no layer, the group
    // element spans nearly the whole page, and the second element is hidden.
    model->setPreview(drawnAt({338, 158},
                              {withContent(layerFrame("T", 10, 10, 100, 30), {12, 14, 40, 20}),
                               withContent(layerFrame("S", 150, 10, 60, 40), {160, 20, 10, 10}),
                               layerFrame("P", 0, 0, 338, 95), layerFrame("H", 0, 0, 50, 50),
                               layerFrame("W", 0, 0, 338, 158), layerFrame("gone", 5, 5, 5, 5)},
                              {drawnElement("e1", Kind::text, {200, 100, 20, 10}),
                               drawnElement("g", Kind::group, {0, 0, 300, 150}),
                               drawnElement("e2", Kind::icon, {250, 120, 10, 10}, true)}));

    // Each obstacle is grown by 3 points on every side: the element at (200, 100) of 20 × 10
    // becomes (197, 97) of 26 × 16.
    const QRectF element(197, 97, 26, 16);
    // Comes from the content box (12, 14, 40, 20), not from the wider frame of T.
    const QRectF textInk(9, 11, 46, 26);
    const QRectF shapeFrame(147, 7, 66, 46);
    const QRectF shapeInk(157, 17, 16, 16);
    // U was not drawn, so its placement is turned into points: 50 % of 338 and of 158 is (169,
    // 79), and the size is 33.8 × 31.6 before growing.
    const QRectF undrawn(169 - 3, 79 - 3, 33.8 + 6, 31.6 + 6);
    struct Case {
        const char* name;
        Layer added;
        // The layer to leave out, as when an existing layer is looking for a new place and must
        // not block itself.
        std::optional<QString> excluded;
        QList<QRectF> expected;
    };
    // The order is part of the result: page elements first, then drawn layers, then undrawn ones.
    // The shape S counts with its whole frame for a new text but only with its content box for a
    // new list, while T uses its ink both times.
    const QList<Case> cases = {
        {"a new text avoids drawn text and whole frames", layerOf(LayerKind::text, "N"), std::nullopt,
         {element, textInk, shapeFrame, undrawn}},
        {"a new list avoids content boxes", layerOf(LayerKind::list, "N"), std::nullopt,
         {element, textInk, shapeInk, undrawn}},
        {"the excluded layer is no obstacle", layerOf(LayerKind::shape, "N"), QStringLiteral("S"),
         {element, textInk, undrawn}},
        {"an excluded undrawn layer is none either", layerOf(LayerKind::shape, "N"), QStringLiteral("U"),
         {element, textInk, shapeFrame}},
    };
    for (const Case& c : cases) {
        const std::optional<QList<QRectF>> obstacles = model->placementsForSizes(c.added, c.excluded, std::nullopt);
        ASSERT_TRUE(obstacles) << c.name;
        // Guards the indexed access below; comparing item by item then also checks the order.
        ASSERT_EQ(obstacles->size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(obstacles->at(i).x(), c.expected[i].x(), 1e-9) << c.name << " " << i;
            EXPECT_NEAR(obstacles->at(i).y(), c.expected[i].y(), 1e-9) << c.name << " " << i;
            EXPECT_NEAR(obstacles->at(i).width(), c.expected[i].width(), 1e-9) << c.name << " " << i;
            EXPECT_NEAR(obstacles->at(i).height(), c.expected[i].height(), 1e-9) << c.name << " " << i;
        }
    }
}

TEST_F(LayerPlacement, OnAnEditedPageOnlyItsChildrenCount) {
    Layer page = layerOf(LayerKind::page, "PG");
    // K gets no frame in the preview below, so its placement has to be read relative to the page:
    // half of 200 × 100 from (100, 20), and not half of the canvas.
    page.children = {placed(LayerKind::shape, "K", {0, 0, 50, 50}), layerOf(LayerKind::text, "D")};
    Layer container = layerOf(LayerKind::container, "C");
    container.children = {page};
    const QSharedPointer<VisualEditorModel> model = opened({container, layerOf(LayerKind::text, "Top")});
    model->setPreview(drawnAt({338, 158},
                              {layerFrame("C", 100, 20, 200, 100), layerFrame("PG", 100, 20, 200, 100),
                               layerFrame("D", 150, 60, 40, 20), layerFrame("Top", 0, 0, 50, 20)},
                              {drawnElement("e1", HTMLWidgetRenderer::EditableElement::Kind::text, {0, 140, 20, 10})}));
    // Opening the page changes what counts: the top-level text and the page element lie outside
    // the edited page and drop out.
    model->openPage(QStringLiteral("PG"));
    ASSERT_EQ(model->editingPage(), QStringLiteral("PG"));

    const std::optional<QList<QRectF>> obstacles =
        model->placementsForSizes(layerOf(LayerKind::icon, "N"), std::nullopt, model->editingPage());
    // D by its frame; K, undrawn, by its placement in the page's rectangle; no page elements.
    EXPECT_EQ(obstacles, (QList<QRectF>{QRectF(147, 57, 46, 26), QRectF(97, 17, 106, 56)}));

    // The free rectangle lies inside the page and clear of both.
    const std::optional<QRectF> spot = model->movedPlacement(layerOf(LayerKind::icon, "N"), std::nullopt, 30, 30);
    ASSERT_TRUE(spot);
    EXPECT_TRUE(QRectF(100, 20, 200, 100).contains(*spot));
    // QRectF::intersects is false for rectangles that merely share an edge, so a spot right beside
    // an obstacle passes.
    for (const QRectF& obstacle : *obstacles)
        EXPECT_FALSE(obstacle.intersects(*spot));
}

// These cases run without a preview, so the search works on stored placements in percent. A wanted
// place that is free is kept as it is; otherwise the nearest free point of a coarse grid is taken.
TEST_F(LayerPlacement, FreeSpotScanOrderTiesAndCascade) {
    Layer picture = placed(LayerKind::image, "P", {0, 0, 100, 60});
    // Covers the whole canvas, so any search that counted hidden layers would find no room at all.
    Layer hidden = placed(LayerKind::shape, "H", {0, 0, 100, 100});
    hidden.hidden = true;
    // A second hidden layer with another id. Hidden layers block nothing, but they do count in the
    // cascade.
    Layer hidden2 = hidden;
    hidden2.id = "H2";
    struct Case {
        const char* name;
        QList<Layer> layers;
        Placement wanted;
        Placement expected;
    };
    // With nothing free, the placement shifts by 5 % for each layer: three layers move (10, 10) to
    // (25, 25). It stops where the box meets the edge, so 70 + 15 becomes 80 at width 20. With six
    // layers the shift starts again at zero.
    const QList<Case> cases = {
        {"a free placement stays", {placed(LayerKind::shape, "A", {0, 0, 20, 20})}, {50, 50, 10, 10}, {50, 50, 10, 10}},
        {"touching is no overlap", {placed(LayerKind::shape, "A", {0, 0, 20, 20})}, {20, 0, 10, 10}, {20, 0, 10, 10}},
        {"a big picture never pushes", {picture}, {10, 10, 20, 20}, {10, 10, 20, 20}},
        {"hidden layers never push", {hidden}, {10, 10, 20, 20}, {10, 10, 20, 20}},
        // (52, 8), (8, 52) and (12, 52) are equally near; the upper row wins.
        {"ties go to the upper candidate", {placed(LayerKind::shape, "A", {0, 0, 50, 50})}, {10, 10, 20, 20},
         {52, 8, 20, 20}},
        // (8, 52) and (12, 52) are equally near; the left one wins.
        {"ties in a row go left", {placed(LayerKind::shape, "A", {0, 0, 100, 50})}, {10, 40, 20, 20},
         {8, 52, 20, 20}},
        {"a wide placement keeps cx 4", {placed(LayerKind::shape, "A", {0, 0, 100, 30})}, {0, 0, 95, 10},
         {4, 32, 95, 10}},
        {"nothing free cascades by the layer count", {placed(LayerKind::shape, "A", {0, 0, 100, 100}), hidden, hidden2},
         {10, 10, 20, 20}, {25, 25, 20, 20}},
        {"the cascade stops at the edges", {placed(LayerKind::shape, "A", {0, 0, 100, 100}), hidden, hidden2},
         {70, 75, 20, 20}, {80, 80, 20, 20}},
        {"six layers cascade by zero", {placed(LayerKind::shape, "A", {0, 0, 100, 100}), hidden, hidden2, hidden, hidden, hidden},
         {10, 10, 20, 20}, {10, 10, 20, 20}},
    };
    for (const Case& c : cases) {
        const QSharedPointer<VisualEditorModel> model = opened(c.layers);
        expectPlacement(model->freeSpot(c.wanted), c.expected, c.name);
    }
}

// The container fills the canvas and is the only top-level layer. Without a preview the search
// therefore fails and cascades by one step, from (0, 0) to (5, 5).
TEST_F(LayerPlacement, FreeSpotOnAnEditedPageCentresOnIt) {
    Layer container = placed(LayerKind::container, "C", {0, 0, 100, 100});
    container.children = {layerOf(LayerKind::page, "PG")};
    const QSharedPointer<VisualEditorModel> model = opened({container});
    model->openPage(QStringLiteral("PG"));
    // No preview yet: the search on the top-level layers, where the container leaves no room.
    expectPlacement(model->freeSpot({0, 0, 50, 50}), {5, 5, 50, 50}, "no preview");

    // Once the page has a frame, the placement is centred on it without any search. The result is
    // still in percent of the canvas, so each expected value is points divided by 338 or 158.
    model->setPreview(drawnAt({338, 158}, {layerFrame("PG", 100, 20, 200, 100)}));
    // 169 × 79 points (width 50 % of the canvas, under 90 % of the page), centred on (200, 70).
    expectPlacement(model->freeSpot({0, 0, 50, 50}),
                    {115.5 / 338 * 100, 30.5 / 158 * 100, 169.0 / 338 * 100, 79.0 / 158 * 100}, "small enough");
    // 90 % of the page at most.
    expectPlacement(model->freeSpot({0, 0, 100, 100}),
                    {110.0 / 338 * 100, 25.0 / 158 * 100, 180.0 / 338 * 100, 90.0 / 158 * 100}, "page bound");
}

TEST_F(LayerPlacement, LayerRectCentresInTheFreeRectangle) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::shape, "A")});
    // Both calls need the canvas and obstacles of a preview and have no fallback of their own.
    EXPECT_EQ(model->layerRect(layerOf(LayerKind::icon, "N"), std::nullopt), std::nullopt);
    EXPECT_EQ(model->landingRect(LayerKind::icon), std::nullopt);

    model->setPreview(drawnAt({338, 158}, {layerFrame("A", 0, 0, 200, 158)}));
    // Repeats the search with A's frame grown by 3 points and the icon's estimate of 30 × 30, so
    // the test checks how the spot is used and not how it is found.
    const std::optional<QRectF> spot = document::findFreeSpot({QRectF(-3, -3, 206, 164)}, 338, 158, 30, 30, 4);
    ASSERT_TRUE(spot);
    const std::optional<Placement> rect = model->layerRect(layerOf(LayerKind::icon, "N"), std::nullopt);
    ASSERT_TRUE(rect);
    // The icon is centred in the spot, then position and size are each rounded to half a percent:
    // 30 of 338 points is 8.88 % and becomes 9, 30 of 158 is 18.99 % and becomes 19.
    expectPlacement(*rect,
                    {roundHalfAway((spot->center().x() - 15) / 338 * 100, 0.5),
                     roundHalfAway((spot->center().y() - 15) / 158 * 100, 0.5), roundHalfAway(30.0 / 338 * 100, 0.5),
                     roundHalfAway(30.0 / 158 * 100, 0.5)},
                    "icon");
    // Each value is a multiple of 0.5 and the rectangle is clear of A's grown frame.
    for (const double value : {rect->x, rect->y, rect->width, rect->height})
        EXPECT_EQ(value * 2, std::round(value * 2));
    // A's grown frame ends at 203. Half a percent of the width, 1.69 points, is allowed for the
    // rounding.
    EXPECT_GE(rect->x / 100 * 338, 203 - 0.5 / 100 * 338);

    // The same rectangle as above, given in canvas points instead of percent.
    const std::optional<QRectF> landing = model->landingRect(LayerKind::icon);
    ASSERT_TRUE(landing);
    EXPECT_NEAR(landing->x(), rect->x / 100 * 338, 1e-9);
    EXPECT_NEAR(landing->width(), rect->width / 100 * 338, 1e-9);
}

TEST_F(LayerPlacement, ListsAndChartsReachDownThePage) {
    struct Case {
        const char* name;
        Layer added;
        // A shape drawn over the lower part of the canvas, in points.
        QRectF blocker;
        // Whether the rectangle is expected to stretch down the free spot, or to keep its
        // estimated height and be centred.
        bool fills;
        // The expected height in points where it is capped. Without a value it is all the room
        // down to the bottom limit.
        std::optional<double> height;
    };
    Layer sideBySide = layerOf(LayerKind::list, "N");
    sideBySide.list->layout = document::ListLayout::sideBySide;
    const QList<Case> cases = {
        {"a stacked list fills to 12 points above the bottom", layerOf(LayerKind::list, "N"), {}, true, std::nullopt},
        {"a chart likewise", layerOf(LayerKind::chart, "N"), {}, true, std::nullopt},
        {"a side-by-side list is at most 96 high", sideBySide, {}, true, 96},
        {"a chart with under 24 points of room keeps its height", layerOf(LayerKind::chart, "N"), {0, 34, 338, 124},
         false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The blocking shape exists only in cases that give a rectangle for it; a default QRectF
        // is null.
        const QSharedPointer<VisualEditorModel> model =
            opened(c.blocker.isNull() ? QList<Layer>{} : QList{layerOf(LayerKind::shape, "B")});
        model->setPreview(drawnAt({338, 158}, c.blocker.isNull() ? QList<HTMLWidgetRenderer::LayerFrame>{}
                                                                  : QList{layerFrame("B", c.blocker.x(), c.blocker.y(),
                                                                                     c.blocker.width(),
                                                                                     c.blocker.height())}));
        const QList<QRectF> obstacles = *model->placementsForSizes(c.added, std::nullopt, std::nullopt);
        const std::optional<QSizeF> estimate = model->estimatedSize(c.added, 338, 158);
        const std::optional<QRectF> spot =
            document::findFreeSpot(obstacles, 338, 158, estimate->width(), estimate->height(), 4);
        const std::optional<Placement> rect = model->layerRect(c.added, std::nullopt);
        // No free spot must also mean no rectangle, and the lines after this need one.
        if (!spot) {
            EXPECT_EQ(rect, std::nullopt) << c.name;
            continue;
        }
        ASSERT_TRUE(rect) << c.name;
        // Leaves a little air above: a tenth of the spot's height, at most 8 points. A spot 40
        // high starts 4 lower, one 100 high starts 8 lower.
        const double top = spot->top() + std::min(0.1 * spot->height(), 8.0);
        // The lower limit is 146 on this canvas, or the end of the spot if that comes first.
        const double bottom = std::min(158.0 - 12, spot->bottom());
        if (c.fills) {
            // Checks that the row really belongs in this branch: stretching needs at least 24
            // points between the two limits.
            ASSERT_GE(bottom - top, 24) << c.name;
            EXPECT_EQ(rect->y, roundHalfAway(top / 158 * 100, 0.5)) << c.name;
            EXPECT_EQ(rect->height, roundHalfAway(c.height.value_or(bottom - top) / 158 * 100, 0.5)) << c.name;
        } else {
            ASSERT_LT(bottom - top, 24) << c.name;
            // With the shape drawn from y 34 down, too little is left to stretch. The height is
            // then the estimate, cut to the spot, and the box is centred in it.
            const double h = std::min(spot->height(), estimate->height());
            EXPECT_EQ(rect->y, roundHalfAway((spot->center().y() - h / 2) / 158 * 100, 0.5)) << c.name;
        }
    }
}

TEST_F(LayerPlacement, ListDraftPlacements) {
    // Without a preview: the fallback placement and, medium being not anchored, no size placements.
    {
        const QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::text, "T")});
        // Kept for comparison below: opening a draft adds a layer to the document but no undo
        // entry.
        const qsizetype undo = model->undoStack().size();
        model->openListDraft(layerOf(LayerKind::list, "D"));
        const Layer draft = model->document().layers.last();
        EXPECT_EQ(draft.id, QStringLiteral("D"));
        expectPlacement(draft.placement, {4, 20, 92, 76}, "fallback");
        // The draft remembers its layer's id and the document from before it, which holds only the
        // text.
        EXPECT_EQ(model->listDraft()->id, QStringLiteral("D"));
        EXPECT_EQ(model->listDraft()->base.layers.size(), 1);
        EXPECT_EQ(model->undoStack().size(), undo);
        // A second draft discards the first.
        model->openListDraft(layerOf(LayerKind::list, "E"));
        // Still two layers, the text and the new draft; the first draft has gone instead of
        // staying behind.
        EXPECT_EQ(model->document().layers.size(), 2);
        EXPECT_EQ(model->document().layers.last().id, QStringLiteral("E"));
    }
    // A list reaching down to 12 points above the bottom is anchored there on the other sizes;
    // off the main size the main placement is the anchored one and the edited size keeps its own.
    for (const auto& [family, points] : {std::pair{HTMLWidgetSize::medium, QSizeF(338, 158)},
                                         std::pair{HTMLWidgetSize::small, QSizeF(170, 170)}}) {
        const QSharedPointer<VisualEditorModel> model = opened(QList<Layer>{});
        // The size is chosen before the preview arrives, so the 170 × 170 drawing is taken as the
        // small canvas.
        model->setFamily(family);
        model->setPreview(drawnAt(points));
        // Read before the draft joins the document, so it describes the same free room that the
        // draft is given.
        const Placement rect = *model->layerRect(layerOf(LayerKind::list, "D"), std::nullopt);
        model->openListDraft(layerOf(LayerKind::list, "D"));
        const Layer draft = model->document().layers.last();
        const QString edited = rawValue(family);
        QMap<QString, Placement> expected;
        for (const HTMLWidgetSize size : allCases<HTMLWidgetSize>()) {
            const QString key = rawValue(size);
            const double height = model->canvasSize(key).height();
            // The height from the list's top to 12 points above this size's bottom, rounded down
            // to half a percent so that it does not pass that limit. With a canvas 158 high and y
            // at 10 it is 92.41 - 10 = 82.41, so 82.
            const double anchored = std::floor(((height - 12) / height * 100 - rect.y) * 2) / 2;
            // A size gets its own placement only if it is not the edited one, at least 10 % of
            // height remains, and the height differs from the main rectangle by half a percent or
            // more.
            if (key != edited && anchored >= 10 && std::abs(anchored - rect.height) >= 0.5)
                expected.insert(key, {rect.x, rect.y, rect.width, anchored});
        }
        // Without this check the comparison below could pass with nothing to compare.
        ASSERT_FALSE(expected.isEmpty()) << qPrintable(edited);
        // The main placement stands for medium, so an anchored medium value is taken out of the
        // map and put there.
        const Placement main = expected.contains("medium") ? expected.take("medium") : rect;
        // If the main placement now differs from what was laid out on the edited size, that size
        // needs an entry of its own or the list would jump while being edited.
        if (!(main == rect))
            expected.insert(edited, rect);
        expectPlacement(draft.placement, main, "main placement");
        EXPECT_EQ(draft.placements.keys(), expected.keys()) << qPrintable(edited);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            expectPlacement(draft.placements.value(it.key()), it.value(), "size placement");
        // States outright that small keeps an entry, which the comparison of keys alone would show
        // only through the computed expectation.
        if (family == HTMLWidgetSize::small) {
            EXPECT_TRUE(draft.placements.contains(edited));
        }
    }
    // On a page: no size placements.
    {
        Layer container = layerOf(LayerKind::container, "C");
        container.children = {layerOf(LayerKind::page, "PG")};
        const QSharedPointer<VisualEditorModel> model = opened({container});
        // The page fills the canvas here, so the lack of size placements comes from editing a page
        // and not from a lack of room.
        model->setPreview(drawnAt({338, 158}, {layerFrame("PG", 0, 0, 338, 158)}));
        model->openPage(QStringLiteral("PG"));
        model->openListDraft(layerOf(LayerKind::list, "D"));
        // The draft is read from the end of the top-level layers, even though a page is being
        // edited.
        const Layer draft = model->document().layers.last();
        EXPECT_EQ(draft.id, QStringLiteral("D"));
        EXPECT_TRUE(draft.placements.isEmpty());
    }
}

TEST_F(LayerPlacement, LandingPictureOnMedium) {
    // A title, a drawn shape, an undrawn icon and a base-page element leave room at the right.
    const QSharedPointer<VisualEditorModel> model =
        opened({layerOf(LayerKind::text, "Title"), layerOf(LayerKind::shape, "Shape"),
                placed(LayerKind::icon, "Icon", {8, 70, 12, 22})});
    // The title's frame is 300 wide but its ink only 150, so the room to the right of the ink
    // counts as free.
    const QList<HTMLWidgetRenderer::LayerFrame> frames = {
        withContent(layerFrame("Title", 12, 10, 300, 34), {16, 14, 150, 26}), layerFrame("Shape", 20, 60, 120, 40)};
    const QList<HTMLWidgetRenderer::EditableElement> elements = {
        drawnElement("e1", HTMLWidgetRenderer::EditableElement::Kind::text, {180, 110, 140, 30})};
    model->setPreview(drawnAt({338, 158}, frames, elements));

    Layer added = layerOf(LayerKind::text, "N");
    added.text = QStringLiteral("Your text");
    const QList<QRectF> obstacles = *model->placementsForSizes(added, std::nullopt, std::nullopt);
    const QSizeF estimate = *model->estimatedSize(added, 338, 158);
    // The free rectangle itself, in points; layerRect below places and rounds the layer inside it.
    // Both are needed to compare them and to draw them.
    const std::optional<QRectF> spot = model->movedPlacement(added, std::nullopt, estimate.width(), estimate.height());
    const std::optional<Placement> rect = model->layerRect(added, std::nullopt);
    ASSERT_TRUE(spot && rect);
    // Turns the percentages back into points, so the result can be compared with the spot and the
    // obstacles.
    const QRectF landed(rect->x / 100 * 338, rect->y / 100 * 158, rect->width / 100 * 338, rect->height / 100 * 158);
    // Rounding to 0.5 % moves an edge by less than the 3 points obstacles are grown by.
    for (const QRectF& obstacle : obstacles)
        EXPECT_FALSE(obstacle.adjusted(3, 3, -3, -3).intersects(landed));
    // Half a percent of 338 is 1.69 points, hence the tolerance of 1.7 around the spot.
    EXPECT_TRUE(spot->adjusted(-1.7, -1.7, 1.7, 1.7).contains(landed));

    // Three pixels for each point, so the picture is 1014 × 474 and thin outlines stay readable.
    const int scale = 3;
    QImage picture(338 * scale, 158 * scale, QImage::Format_ARGB32);
    picture.fill(QColor(236, 236, 240));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&picture);
        // From here on everything is drawn in canvas points, without converting each rectangle.
        painter.scale(scale, scale);
        painter.setPen(QPen(QColor(120, 120, 130), 0.5));
        for (const auto& frame : frames)
            painter.drawRect(QRectF(frame.x, frame.y, frame.width, frame.height));
        // Obstacles are red, the free spot is a dashed green outline and the landed layer is blue.
        // The spot is drawn before the layer, so the layer lies on top of it.
        painter.setPen(QPen(QColor(200, 40, 40), 1));
        painter.setBrush(QColor(220, 60, 60, 90));
        for (const QRectF& obstacle : obstacles)
            painter.drawRect(obstacle);
        painter.setPen(QPen(QColor(30, 150, 60), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(*spot);
        painter.setPen(QPen(QColor(20, 80, 210), 1.5));
        painter.setBrush(QColor(40, 110, 230, 120));
        painter.drawRect(landed);
    }
    // The macro has to be a string literal, because it is joined with "/editor" at compile time.
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    // mkpath also succeeds when the folder already exists, so repeated runs simply replace the
    // picture. Saving would fail if the folder were missing.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/landing-medium.png")));
}
