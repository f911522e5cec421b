// Chosen symbols reaching icons and leading symbols, the one icon layer an open picker makes,
// a month with a countdown taking over a brand-new widget and giving it back, and where a new
// list would land.
#include "tests/support/event_wait.h"
#include "tests/widget/editor/calendar_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using document::Placement;
using document::Symbol;
using editor::Route;
using editor::SymbolTarget;
using Selection = VisualEditorModel::Selection;
using namespace preview_fixtures;

namespace {

// The weight is fixed at bold, so two symbols made here differ only by name.
Symbol symbolNamed(const char* name) { return Symbol{QString::fromLatin1(name), document::FontWeight::bold}; }

// Reads the top level only and keeps the document's order, so an icon nested in a group would not
// be counted.
QList<Layer> iconLayers(const VisualEditorModel& model) {
    QList<Layer> icons;
    for (const Layer& layer : model.document().layers)
        if (layer.kind == LayerKind::icon)
            icons.append(layer);
    return icons;
}

}  // namespace

class AddingSteps : public EditingModel {
protected:
    calendar_fixtures::TestCalendars calendars;
};

TEST_F(AddingSteps, ThreeChoicesForANewIconMakeOneLayerSelectedWhenThePickerCloses) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::text, "T")});
    // The picker lies on top of the inspector. The same list is compared with the path after the
    // three choices, which shows that choosing a symbol leaves the picker open.
    const QList<Route> picker = {Route::Case::inspector, Route::symbol(SymbolTarget::newIcon())};
    model->setPath(picker);
    for (const char* name : {"star", "heart", "bolt"}) {
        model->applySymbol(symbolNamed(name), SymbolTarget::newIcon());
        // A gap of 200 ms between choices must not split them: three choices still leave two undo
        // entries, not one for each choice.
        advance(std::chrono::milliseconds(200));
    }
    const QList<Layer> icons = iconLayers(*model);
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons.first().symbol, symbolNamed("bolt"));
    EXPECT_EQ(model->pendingIcon(), icons.first().id);
    // The adding edit, then the choices folded into one.
    EXPECT_EQ(model->undoStack().size(), 2);
    EXPECT_EQ(model->path(), picker);

    // Leaving the picker does two things at different times. The pending icon is forgotten at
    // once, so it can be checked on the next line, while the selection is only queued and can be
    // read after waitForQueuedWork has let it run.
    model->setPath({Route::Case::inspector});
    EXPECT_FALSE(model->pendingIcon());
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(model->selection(), Selection::layer(icons.first().id));
    EXPECT_EQ(model->path(), QList<Route>{Route::Case::inspector});

    // With the picker closed, the next choice adds another icon.
    model->setPath(picker);
    model->applySymbol(symbolNamed("star"), SymbolTarget::newIcon());
    EXPECT_EQ(iconLayers(*model).size(), 2);
}

TEST_F(AddingSteps, APendingIconWhoseLayerWentIsReplacedAndNothingRunsAfterTheModel) {
    QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::text, "T")});
    model->setPath({Route::symbol(SymbolTarget::newIcon())});
    // No layer has this id. The choice must therefore not be written to the remembered layer but
    // make a new icon, whose id then takes the place of the stale one.
    model->setPendingIcon(QStringLiteral("gone"));
    model->applySymbol(symbolNamed("star"), SymbolTarget::newIcon());
    ASSERT_EQ(iconLayers(*model).size(), 1);
    EXPECT_EQ(model->pendingIcon(), iconLayers(*model).first().id);

    // Closing the picker queues the selection on the model; a model closed first never runs it.
    model->setPath({});
    // The pointer is not const so that it can be dropped here, after the selection was queued and
    // before the queue runs. Work that still reached for the model on the next line would touch a
    // destroyed object.
    model.reset();
    EXPECT_TRUE(waitForQueuedWork());
}

TEST_F(AddingSteps, ChoicesForLayersElementsAndTheBackground) {
    Layer icon = layerOf(LayerKind::icon, "I");
    const QList<Layer> layers = {layerOf(LayerKind::text, "T"), icon};
    struct Case {
        const char* name;
        SymbolTarget target;
        // The coalesce key expected after the choice. No key means that the target takes no
        // symbol, so the same field also decides the undo count: 1 with a key, 0 without one.
        std::optional<QString> key;
    };
    const QList<Case> cases = {
        {"icon", SymbolTarget::icon("I"), QStringLiteral("I:symbol")},
        {"leading symbol of a layer", SymbolTarget::leading(Selection::layer("T")), QStringLiteral("T:symbol")},
        {"leading symbol of an element", SymbolTarget::leading(Selection::element("e1")), QStringLiteral("e1:symbol")},
        {"background", SymbolTarget::leading(Selection::background()), std::nullopt},
    };
    for (const Case& test : cases) {
        const QSharedPointer<VisualEditorModel> model = opened(layers);
        const VisualWidgetDocument before = model->document();
        model->applySymbol(symbolNamed("star"), test.target);
        // The whole document is compared, not just the symbol, so a change that strays into
        // another layer or override fails too. The background matches none of the branches below,
        // which leaves expected equal to before.
        VisualWidgetDocument expected = before;
        if (test.target.kind == SymbolTarget::Case::icon)
            expected.layers[1].symbol = symbolNamed("star");
        else if (test.target.selection.kind == Selection::Case::layer)
            expected.layers[0].symbol = symbolNamed("star");
        else if (test.target.selection.kind == Selection::Case::element)
            expected.overrides[QStringLiteral("e1")].symbol = symbolNamed("star");
        EXPECT_EQ(model->document(), expected) << test.name;
        EXPECT_EQ(model->undoStack().size(), test.key ? 1 : 0) << test.name;
        EXPECT_EQ(model->coalesceKey(), test.key) << test.name;
    }

    // The open draft's layer takes the symbol without an undo entry.
    const QSharedPointer<VisualEditorModel> model = opened(layers);
    model->openListDraft(layerOf(LayerKind::list, "D"));
    model->applySymbol(symbolNamed("star"), SymbolTarget::leading(Selection::layer("D")));
    EXPECT_EQ(document::layerWithID("D", model->document().layers)->symbol, symbolNamed("star"));
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(AddingSteps, AMonthWithACountdownTakesOverANewWidgetAndGivesItBack) {
    const VisualWidgetDocument fresh = VisualWidgetDocument::makeNew();
    const QSharedPointer<VisualEditorModel> model = opened(fresh);
    // Tells the model where the starter text is drawn, in points on a canvas of 344 by 164.
    // Placements are percentages of that canvas, so the 290 points of width here are about 84
    // percent.
    model->setPreview(drawnAt({344, 164}, {layerFrame(fresh.layers.first().id, 27, 13, 290, 30)}));

    model->insertCalendar(QStringLiteral("monthCountdown"), std::nullopt, std::nullopt);
    ASSERT_TRUE(model->listDraft());
    ASSERT_EQ(model->document().layers.size(), 1);
    Layer calendar = model->document().layers.first();
    EXPECT_EQ(calendar.id, model->listDraft()->id);
    // Centred with equal margins: 4 + 92 leaves 4 percent on the right and 7.5 + 85 leaves 7.5
    // percent below. On this canvas that is about 316 by 139 points. The separate placements list
    // stays empty on a takeover, while fitting beside the text fills it.
    EXPECT_EQ(calendar.placement, (Placement{4, 7.5, 92, 85}));
    EXPECT_TRUE(calendar.placements.isEmpty());
    EXPECT_EQ(calendar.calendar->beside, document::CalendarBeside::countdown);
    EXPECT_EQ(model->document().background, fresh.background);

    // Another style: the starter text is back and the calendar is fitted beside it.
    model->toggleAgenda(QStringLiteral("classic"));
    ASSERT_EQ(model->document().layers.size(), 2);
    // Compares the complete layer, id included, so the starter text has to come back as it was and
    // not as a new layer that looks the same.
    EXPECT_EQ(model->document().layers.first(), fresh.layers.first());
    calendar = model->document().layers.last();
    EXPECT_EQ(calendar.calendar->beside, document::CalendarBeside::none);
    // The expected placement comes from the model's own fitting, run on a copy, instead of from
    // fixed numbers. This works only as long as fitting a calendar that is already fitted gives
    // the same result again.
    Layer fitted = calendar;
    model->fitCalendarToSize(fitted);
    EXPECT_EQ(calendar.placement, fitted.placement);
    EXPECT_EQ(calendar.placements, fitted.placements);
    EXPECT_FALSE(calendar.placements.isEmpty());

    // A countdown draft takes the widget over whatever style is chosen.
    model->setCountdownDraft(true);
    model->toggleAgenda(QStringLiteral("week"));
    ASSERT_EQ(model->document().layers.size(), 1);
    EXPECT_EQ(model->document().layers.first().placement, (Placement{4, 7.5, 92, 85}));
    // The insertion, both style changes and the two takeovers all happened while the draft was
    // open, so none of them may leave an undo entry.
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(AddingSteps, OnlyABrandNewWidgetIsTakenOver) {
    // This builder and the two after it each depart from makeNew in one respect only, so a failing
    // case points at the one condition that was not checked.
    const auto renamed = [] {
        VisualWidgetDocument document = VisualWidgetDocument::makeNew();
        document.layers.first().name = QStringLiteral("Heading");
        return document;
    };
    const auto withBase = [] {
        VisualWidgetDocument document = VisualWidgetDocument::makeNew();
        document.base = document::Base{QStringLiteral("Base")};
        return document;
    };
    const auto withAnother = [] {
        VisualWidgetDocument document = VisualWidgetDocument::makeNew();
        document.layers.append(layerOf(LayerKind::shape, "S"));
        return document;
    };
    struct Case {
        const char* name;
        VisualWidgetDocument document;
    };
    for (const Case& test : {Case{"starter text renamed", renamed()}, Case{"base page", withBase()},
                             Case{"another layer", withAnother()}}) {
        const QSharedPointer<VisualEditorModel> model = opened(test.document);
        // Opens a draft first. Without it the refusal below would prove nothing about the
        // document, because a call without a draft is refused as well, as the end of this test
        // shows.
        model->insertCalendar(QStringLiteral("classic"), std::nullopt, std::nullopt);
        const VisualWidgetDocument drafted = model->document();
        Layer calendar = drafted.layers.last();
        // The calendar is handed over by reference and could be changed by the call. This copy
        // shows that a refusal leaves the caller's layer alone, just as drafted does for the
        // document.
        const Layer untouched = calendar;
        EXPECT_FALSE(model->fillNewWidgetWithCalendar(calendar, QStringLiteral("monthCountdown"))) << test.name;
        EXPECT_EQ(model->document(), drafted) << test.name;
        EXPECT_EQ(calendar, untouched) << test.name;
    }
    // Nor without a draft.
    const QSharedPointer<VisualEditorModel> model = opened(VisualWidgetDocument::makeNew());
    Layer calendar = layerOf(LayerKind::calendar, "C");
    EXPECT_FALSE(model->fillNewWidgetWithCalendar(calendar, QStringLiteral("monthCountdown")));
    EXPECT_EQ(model->document().layers.size(), 1);
}

TEST_F(AddingSteps, WhereANewListLands) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::text, "T")});
    // Nothing has been drawn yet, and without a preview there is no canvas size to turn a
    // placement into points.
    EXPECT_EQ(model->listLandingRect(), std::nullopt);

    model->setPreview(drawnAt({344, 164}, {layerFrame("T", 20, 10, 200, 30)}));
    const Placement placed = *model->layerRect(document::makeLayer(LayerKind::list), std::nullopt);
    const std::optional<QRectF> landing = model->listLandingRect();
    ASSERT_TRUE(landing);
    // layerRect answers in percent and listLandingRect in points, so x and width are multiplied by
    // 344 / 100 = 3.44 and y and height by 164 / 100 = 1.64. An x of 10 percent would land at 34.4
    // points.
    EXPECT_EQ(*landing, QRectF(placed.x * 3.44, placed.y * 1.64, placed.width * 3.44, placed.height * 1.64));
    // The text starts at 10 and is 30 high, so its lower edge is at 40 and the list has to begin
    // below it.
    EXPECT_GT(landing->top(), 40);

    // A canvas without room has no landing, where other kinds fall back to a free spot.
    model->setPreview(drawnAt({344, 164}, {layerFrame("T", 0, 0, 344, 164)}));
    EXPECT_EQ(model->listLandingRect(), std::nullopt);
    EXPECT_TRUE(model->landingRect(LayerKind::list));
}
