// A calendar fitted to every desktop size: which layers stand in its way on each size, the sizes
// left out, the trim at the top, rounding, the main size's fit as the base placement; and the
// month title giving way to text drawn above it on the small size.
#include "tests/widget/editor/calendar_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "platform/foundation/numbers.h"
#include "widget/document/queries/picture_colors.h"
#include "widget/document/tree/free_spots.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using document::Placement;
using namespace preview_fixtures;

namespace {

// Fits a calendar layer with VisualEditorModel::fitCalendarToSize and compares the placements it
// writes with values worked out here. Typically a test opens some layers in a model, hands it a
// drawn preview of the edited size, fits a new calendar layer that is not in the document, and
// reads its base placement and its placements per size. For the edited size the expected value is
// what layerRect gives; for other sizes roomFor and fitIn compute it from the obstacles'
// percentages. The preview has to come before the fit, which otherwise ends in a default
// placement. calendarCrowding is checked against frames of drawn text.
void expectPlacement(const Placement& actual, const Placement& expected, const QString& name) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << qPrintable(name);
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << qPrintable(name);
    EXPECT_NEAR(actual.width, expected.width, 1e-9) << qPrintable(name);
    EXPECT_NEAR(actual.height, expected.height, 1e-9) << qPrintable(name);
}

// Placements are percentages, so the same one covers different points on different sizes: y 6 and
// height 20 are 9.84 and 32.8 points on a canvas 164 high, but 20.64 and 68.8 on one 344 high.
QRectF inPoints(const Placement& at, QSizeF canvas) {
    return QRectF(at.x / 100 * canvas.width(), at.y / 100 * canvas.height(), at.width / 100 * canvas.width(),
                  at.height / 100 * canvas.height());
}

// The free room a month calendar finds among the obstacles (percent of the canvas, grown by 3
// points), with the 5-point trim; none without room.
std::optional<QRectF> roomFor(const QList<Placement>& obstacles, QSizeF canvas) {
    QList<QRectF> occupied;
    // A title that ends at 9.84 + 32.8 = 42.64 points therefore blocks the canvas down to 45.64.
    for (const Placement& obstacle : obstacles)
        occupied.append(inPoints(obstacle, canvas).adjusted(-3, -3, 3, 3));
    const QSizeF wanted = calendar_fixtures::preferredTestSize(document::CalendarSpec{}, canvas.width(), canvas.height());
    std::optional<QRectF> room =
        document::findFreeSpot(occupied, canvas.width(), canvas.height(), wanted.width(), wanted.height(), 4);
    // Moving the top edge leaves the bottom where it is, so the room loses height: 50 to 150
    // becomes 55 to 150. A room that starts within the first 12 points, or is at most 60 high,
    // stays whole.
    if (room && room->top() > 12 && room->height() > 60)
        room->setTop(room->top() + 5);
    return room;
}

// The placement the test calendar takes in that room: centred, at the bottom, rounded to 0.5.
Placement fitIn(const QRectF& room, QSizeF canvas) {
    const QSizeF wanted = calendar_fixtures::preferredTestSize(document::CalendarSpec{}, canvas.width(), canvas.height());
    // The room caps the wanted size. On 344 by 164 points the calendar wants 154.8 by 144; a room
    // 200 wide and 100 high that reaches the bottom edge gives 154.8 by 100, which is 45 by 61
    // percent with y at 39.
    const double width = std::min(room.width(), wanted.width());
    const double height = std::min(room.height(), wanted.height());
    // The four values are rounded separately, each by up to a quarter percent, so an edge may end
    // up slightly outside the room: on a length of 344 points that is 0.86.
    const auto percent = [](double points, double extent) { return roundHalfAway(points / extent * 100, 0.5); };
    return Placement{percent(room.center().x() - width / 2, canvas.width()),
                     percent(room.bottom() - height, canvas.height()), percent(width, canvas.width()),
                     percent(height, canvas.height())};
}

// Built anew at each call, so one fitted layer cannot influence the next. The classic style gives
// it a month with its title, and with that the settings without which no size gets its own fit.
Layer calendarLayer() {
    Layer layer = layerOf(LayerKind::calendar, "CAL");
    calendar_fixtures::applyTestStyle(QStringLiteral("classic"), layer);
    return layer;
}

// A title across the top, a shape that fills the whole extra-large size, and layers that never
// count: a hidden one, a whole-widget container and a big picture.
QList<Layer> crowdedWidget() {
    // T and S have to stay first and second: the tests reach the two obstacles as layers[0] and
    // layers[1].
    Layer shape = placed(LayerKind::shape, "S", {60, 55, 30, 40});
    shape.placements.insert(QStringLiteral("extraLarge"), Placement{0, 0, 100, 100});
    Layer hidden = placed(LayerKind::shape, "H", {0, 0, 100, 100});
    hidden.hidden = true;
    Layer whole = placed(LayerKind::container, "W", {0, 0, 100, 100});
    whole.whole = true;
    return {placed(LayerKind::text, "T", {8, 6, 60, 20}), shape, hidden, whole,
            placed(LayerKind::image, "P", {0, 0, 100, 100})};
}

// Stands in for a finished draw. The frames come from the base placement whatever the canvas is,
// so a placement of a layer's own for one size, such as that of S on extra large, does not show in
// them.
HTMLWidgetRenderer::Preview drawnOn(const QSizeF canvas, const QList<Layer>& layers) {
    QList<HTMLWidgetRenderer::LayerFrame> frames;
    for (const Layer& layer : layers)
        if (!layer.hidden && !layer.whole && layer.kind != LayerKind::image) {
            const QRectF at = inPoints(layer.placement, canvas);
            frames.append(layerFrame(layer.id, at.x(), at.y(), at.width(), at.height()));
        }
    return drawnAt(canvas, frames);
}

}  // namespace

class CalendarFitting : public EditingModel {
protected:
    // GoogleTest builds a new fixture for each test, so the calendar functions are installed
    // before the body runs and taken away after it. The fits then work with the same preferred
    // size as roomFor and fitIn.
    calendar_fixtures::TestCalendars calendars;
};

TEST_F(CalendarFitting, EveryOtherDesktopSizeGetsItsOwnFit) {
    const QList<Layer> layers = crowdedWidget();
    const QSharedPointer<VisualEditorModel> model = opened(layers);
    const QSizeF medium = defaultDisplaySize(HTMLWidgetSize::medium);
    model->setPreview(drawnOn(medium, layers));

    Layer layer = calendarLayer();
    // A leftover entry that the fit has to drop: the keys compared below no longer contain this
    // size.
    layer.placements.insert(QStringLiteral("extraLargePortrait"), Placement{1, 1, 10, 10});
    model->fitCalendarToSize(layer);

    // The rectangle is asked for with a new calendar layer, so the fitted one has no part in its
    // own expected value.
    expectPlacement(layer.placement, *model->layerRect(calendarLayer(), QStringLiteral("CAL")), "medium");
    // Extra large is full and extra large portrait is no desktop size.
    EXPECT_EQ(layer.placements.keys(), (QStringList{"large", "small"}));
    for (const HTMLWidgetSize size : {HTMLWidgetSize::small, HTMLWidgetSize::large}) {
        const QSizeF canvas = defaultDisplaySize(size);
        // The base placements are enough here, because neither T nor S has its own placement on
        // small or large.
        const std::optional<QRectF> room = roomFor({layers[0].placement, layers[1].placement}, canvas);
        // Ends the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(room) << qPrintable(rawValue(size));
        expectPlacement(layer.placements.value(rawValue(size)), fitIn(*room, canvas), rawValue(size));
    }
    // The large size's room starts below the title and loses 5 points at its top.
    const QRectF large = inPoints(layer.placements.value("large"), defaultDisplaySize(HTMLWidgetSize::large));
    // The title ends at 6 + 20 = 26 percent of 344 points, which is 89.44. With the 3 points
    // around it and the trim of 5, the room starts no higher than 97.44. Rounding moves the
    // calendar's top by at most 0.86, which the last point allows for.
    EXPECT_GT(large.top(), 0.26 * 344 + 3 + 5 - 1);
}

TEST_F(CalendarFitting, OffTheMainSizeTheMainFitBecomesTheBasePlacement) {
    struct Case {
        const char* name;
        // Whether S fills medium as well, so that the main size has no fit to offer.
        bool mediumFull;
    };
    for (const Case& test : {Case{"medium has room", false}, Case{"medium is full", true}}) {
        QList<Layer> layers = crowdedWidget();
        // S keeps its base placement and gets an entry for medium alone, so small and large have
        // the same room in both cases.
        if (test.mediumFull)
            layers[1].placements.insert(QStringLiteral("medium"), Placement{0, 0, 100, 100});
        const QSharedPointer<VisualEditorModel> model = opened(layers);
        // Small is the edited size from here on, so the frames describe the small canvas and
        // medium has to be fitted from the stored placements.
        model->setFamily(HTMLWidgetSize::small);
        const QSizeF small = defaultDisplaySize(HTMLWidgetSize::small);
        model->setPreview(drawnOn(small, layers));

        Layer layer = calendarLayer();
        model->fitCalendarToSize(layer);
        const Placement onSmall = *model->layerRect(calendarLayer(), QStringLiteral("CAL"));
        // A size without an entry uses the base placement, so a fit on medium is stored there and
        // not under its own key.
        EXPECT_FALSE(layer.placements.contains("medium")) << test.name;
        if (test.mediumFull) {
            // With no fit on medium the edited size supplies the base placement, and small then
            // needs no entry of its own.
            expectPlacement(layer.placement, onSmall, test.name);
            EXPECT_EQ(layer.placements.keys(), QStringList{"large"}) << test.name;
        } else {
            const QSizeF medium = defaultDisplaySize(HTMLWidgetSize::medium);
            expectPlacement(layer.placement, fitIn(*roomFor({layers[0].placement, layers[1].placement}, medium), medium),
                            test.name);
            // Extra large is absent in both cases because S fills it.
            EXPECT_EQ(layer.placements.keys(), (QStringList{"large", "small"})) << test.name;
            expectPlacement(layer.placements.value("small"), onSmall, test.name);
        }
    }
}

TEST_F(CalendarFitting, OnAPageOrOverABasePageOnePlacementServesEverySize) {
    // Without a draw there is no room on the edited size: the calendar's default placement.
    const Placement fallback{50, 8, 46, 84};
    {
        VisualWidgetDocument document = documentWith(crowdedWidget());
        document.base = document::Base{QStringLiteral("Base")};
        const QSharedPointer<VisualEditorModel> model = opened(document);
        Layer layer = calendarLayer();
        // Put in beforehand to show that the fit empties the map, rather than merely adding
        // nothing to it.
        layer.placements.insert(QStringLiteral("small"), Placement{1, 1, 10, 10});
        model->fitCalendarToSize(layer);
        expectPlacement(layer.placement, fallback, "base page");
        EXPECT_TRUE(layer.placements.isEmpty());
    }
    {
        Layer container = layerOf(LayerKind::container, "C");
        container.children = {layerOf(LayerKind::page, "PG")};
        const QSharedPointer<VisualEditorModel> model = opened({container});
        // Unlike the blocks before and after, this one has a draw, with the page's frame over the
        // whole widget, so the expected placement comes from layerRect and not from the default.
        model->setPreview(drawnAt({344, 164}, {layerFrame("PG", 0, 0, 344, 164)}));
        model->openPage(QStringLiteral("PG"));
        Layer layer = calendarLayer();
        model->fitCalendarToSize(layer);
        expectPlacement(layer.placement, *model->layerRect(calendarLayer(), QStringLiteral("CAL")), "page");
        EXPECT_TRUE(layer.placements.isEmpty());
    }
    {
        // A calendar layer without settings is placed, never fitted per size.
        const QSharedPointer<VisualEditorModel> model = opened(crowdedWidget());
        Layer layer = layerOf(LayerKind::calendar, "CAL");
        // The preferred size is worked out from the settings, and after this there are none to
        // work with.
        layer.calendar.reset();
        model->fitCalendarToSize(layer);
        expectPlacement(layer.placement, fallback, "no settings");
        EXPECT_TRUE(layer.placements.isEmpty());
    }
}

TEST_F(CalendarFitting, DrawnTextAboveTheCalendarTakesItsTitleOnTheSmallSize) {
    using Kind = HTMLWidgetRenderer::EditableElement::Kind;
    // The calendar's top on the small size is at 50 % of 164 points: 82.
    struct Case {
        const char* name;
        QList<HTMLWidgetRenderer::LayerFrame> frames;
        // Text can come from the draw in two ways: as the frame of a text layer or as an editable
        // element.
        QList<HTMLWidgetRenderer::EditableElement> elements;
        HTMLWidgetSize size = HTMLWidgetSize::small;
        bool titleGoes;
    };
    const auto element = [](Kind kind, QRectF at, bool hidden = false) {
        HTMLWidgetRenderer::EditableElement drawn = pageElement("e", 1, at.x(), at.y(), at.width(), at.height());
        drawn.kind = kind;
        drawn.hidden = hidden;
        return drawn;
    };
    // The frame runs from 10 to 170 with its middle at 90, below the calendar's top, while the
    // content box runs from 12 to 32 with its middle at 22. The title has to go, so the content
    // box is what counts here.
    HTMLWidgetRenderer::LayerFrame tallTitle = layerFrame("T", 10, 10, 100, 160);
    tallTitle.content = HTMLWidgetRenderer::ListFrame::Box{12, 12, 60, 20};
    // The middle of the text is compared with the top at 82. A frame from 10 to 40 has its middle
    // at 25 and takes the title; one from 72 to 92 has it at exactly 82, which does not count as
    // above.
    const QList<Case> cases = {
        {"text layer above", {layerFrame("T", 10, 10, 100, 30)}, {}, HTMLWidgetSize::small, true},
        {"text layer middle on the top edge", {layerFrame("T", 10, 72, 100, 20)}, {}, HTMLWidgetSize::small, false},
        {"text layer one point high", {layerFrame("T", 10, 10, 100, 1)}, {}, HTMLWidgetSize::small, false},
        {"hidden text layer", {layerFrame("HT", 10, 10, 100, 30)}, {}, HTMLWidgetSize::small, false},
        {"shape layer above", {layerFrame("S", 10, 10, 100, 30)}, {}, HTMLWidgetSize::small, false},
        {"drawn text only in its content box", {tallTitle}, {}, HTMLWidgetSize::small, true},
        {"text element above", {}, {element(Kind::text, {10, 10, 80, 20})}, HTMLWidgetSize::small, true},
        {"hidden text element", {}, {element(Kind::text, {10, 10, 80, 20}, true)}, HTMLWidgetSize::small, false},
        {"icon element above", {}, {element(Kind::icon, {10, 10, 20, 20})}, HTMLWidgetSize::small, false},
        {"text above on medium", {layerFrame("T", 10, 10, 100, 30)}, {}, HTMLWidgetSize::medium, false},
    };
    for (const Case& test : cases) {
        Layer hiddenText = layerOf(LayerKind::text, "HT");
        hiddenText.hidden = true;
        const QSharedPointer<VisualEditorModel> model =
            opened({layerOf(LayerKind::text, "T"), hiddenText, layerOf(LayerKind::shape, "S")});
        model->setFamily(test.size);
        // The canvas is 164 by 164 for the medium case too, so that case differs from the first
        // one in the edited size alone.
        model->setPreview(drawnAt({164, 164}, test.frames, test.elements));
        Layer layer = calendarLayer();
        // This base placement would put the top at 60 percent, 98.4 points, and the text with its
        // middle at 82 would then lie above it. That case holds because the small size's own
        // placement is used.
        layer.placement = Placement{0, 60, 50, 40};
        layer.placements.insert(QStringLiteral("small"), Placement{50, 50, 50, 50});
        model->calendarCrowding(layer);
        EXPECT_EQ(layer.calendar->title,
                  test.titleGoes ? document::CalendarTitle::none : document::CalendarTitle::month)
            << test.name;
    }
    // Without a draw nothing changes.
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::text, "T")});
    // The text layer is in the document, but no frame tells where it was drawn, so the title
    // stays.
    model->setFamily(HTMLWidgetSize::small);
    Layer layer = calendarLayer();
    model->calendarCrowding(layer);
    EXPECT_EQ(layer.calendar->title, document::CalendarTitle::month);
}

TEST_F(CalendarFitting, FitPictureOnEveryDesktopSize) {
    // A title across the top and a badge at the bottom left of every size; a big picture and a
    // hidden layer that never count.
    QList<Layer> layers = crowdedWidget();
    // The new S has no placement of its own on extra large, so that size has room here and appears
    // among the keys.
    layers[1] = placed(LayerKind::shape, "S", {4, 70, 24, 24});
    const QSharedPointer<VisualEditorModel> model = opened(layers);
    const QSizeF medium = defaultDisplaySize(HTMLWidgetSize::medium);
    model->setPreview(drawnOn(medium, layers));
    Layer layer = calendarLayer();
    model->fitCalendarToSize(layer);
    EXPECT_EQ(layer.placements.keys(), (QStringList{"extraLarge", "large", "small"}));

    const QList<HTMLWidgetSize> sizes = allCases<HTMLWidgetSize>();
    const double gap = 24;
    // Two rows: small, medium and large; then both extra-large sizes.
    QList<QPointF> origins;
    double x = gap;
    // x starts again at extra large, and extra large portrait lands to the right of it as long as
    // allCases lists it later.
    for (const HTMLWidgetSize size : sizes) {
        const bool secondRow = size == HTMLWidgetSize::extraLarge;
        if (secondRow)
            x = gap;
        // The second row starts at 344 + 72 = 416 points. The first ends at 24 + 344 = 368, and
        // the 48 points between them leave place for the labels.
        origins.append(QPointF(x, secondRow || size == HTMLWidgetSize::extraLargePortrait ? 344 + 3 * gap : gap));
        x += defaultDisplaySize(size).width() + gap;
    }
    const int scale = 2;
    // In points this is 704 + 344 + 72 = 1120 by 344 + 524 + 96 = 964, so 2240 by 1928 pixels. The
    // second row ends at 416 + 524 = 940, one gap above the lower edge.
    QImage picture(int(704 + 344 + 3 * gap) * scale, int(344 + 524 + 4 * gap) * scale, QImage::Format_ARGB32);
    picture.fill(QColor(250, 250, 252));
    {
        // The inner scope destroys the painter and so ends the painting before the picture is
        // saved.
        QPainter painter(&picture);
        painter.scale(scale, scale);
        for (qsizetype index = 0; index < sizes.size(); ++index) {
            const HTMLWidgetSize size = sizes[index];
            const QString key = rawValue(size);
            const QSizeF canvas = defaultDisplaySize(size);
            // Without the save and restore around each size, the shifts would add up from one
            // canvas to the next.
            painter.save();
            painter.translate(origins[index]);
            painter.setPen(QPen(QColor(60, 60, 70), 1));
            painter.setBrush(QColor(232, 232, 238));
            painter.drawRect(QRectF(QPointF(0, 0), canvas));
            painter.drawText(QPointF(0, -6), key + (size == HTMLWidgetSize::medium ? QStringLiteral(" (edited)") : QString()));
            // The layers that stand in the way, grown by 3 points as the fit sees them.
            for (const Layer& other : {layers[0], layers[1]}) {
                // frameAt falls back to the base placement for a size without an entry, which is
                // the case for T and S here.
                const QRectF at = inPoints(document::frameAt(other, key), canvas);
                painter.setPen(QPen(QColor(200, 40, 40), 1));
                painter.setBrush(QColor(220, 60, 60, 90));
                painter.drawRect(at.adjusted(-3, -3, 3, 3));
                painter.setPen(QPen(QColor(120, 120, 130), 0.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(at);
            }
            // The calendar's own placement there (the base one on the edited size); none on
            // extra large portrait.
            const bool fitted = size == HTMLWidgetSize::medium || layer.placements.contains(key);
            EXPECT_EQ(fitted, size != HTMLWidgetSize::extraLargePortrait) << qPrintable(key);
            if (fitted) {
                const QRectF calendar = inPoints(document::frameAt(layer, key), canvas);
                // Compared with the real frames, not the grown ones, because rounding can push the
                // calendar a little way into the 3 points around an obstacle.
                for (const Layer& other : {layers[0], layers[1]})
                    EXPECT_FALSE(calendar.intersects(inPoints(document::frameAt(other, key), canvas))) << qPrintable(key);
                // A calendar that ends exactly on the canvas edge still counts as inside.
                EXPECT_TRUE(QRectF(QPointF(0, 0), canvas).contains(calendar)) << qPrintable(key);
                painter.setPen(QPen(QColor(20, 80, 210), 1.5));
                painter.setBrush(QColor(40, 110, 230, 120));
                painter.drawRect(calendar);
            } else {
                painter.setPen(QPen(QColor(60, 60, 70), 1));
                painter.drawText(QRectF(QPointF(0, 0), canvas), Qt::AlignCenter, QStringLiteral("no own placement"));
            }
            painter.restore();
        }
    }
    // The macro has to expand to a string literal, since it is joined with the next one at compile
    // time.
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    // QImage::save creates no folders, and mkpath also succeeds when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/calendar-fit.png")));
}
