// Bindings, places and data picks of the editor model: where a binding lands (the layer, the
// look being edited, the tap being recorded, an element's override), the refusals, the places of
// weather bindings, lists and calendars with their messages, and every data-pick target with its
// "Your text" placeholders, list-row names and the inspector shown one turn later.
#include "tests/widget/editor/tap_look_fixture.h"
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/operations/operation_seams.h"

#include <QCoreApplication>

#include <functional>

using editor::DataTarget;
using editor::EditingLook;
using editor::PlaceTarget;
using editor::Selection;
using document::LayerKind;

namespace {

// Sets the field only. Tests compare whole bindings, so an expected value made here also demands
// that the other members are still at their defaults.
document::DataBinding bound(const QString& field) {
    document::DataBinding binding;
    binding.field = field;
    return binding;
}

// The last coordinate is the same for all places made here, which leaves name and latitude to tell
// them apart.
document::Place placeNamed(const QString& name, double latitude) {
    return document::Place{name, std::nullopt, latitude, 13.4};
}

document::Look lookWith(const QString& id, QList<document::Condition> when = {}) {
    document::Look look;
    look.id = id;
    look.when = std::move(when);
    return look;
}

// The look's id is "look", the one that the editing looks and condition targets of these tests
// name. It has no conditions, so index 0 of it does not exist yet.
document::Layer textWithLook(const QString& id) {
    document::Layer layer = layerOf(LayerKind::text, id);
    layer.looks = {lookWith(QStringLiteral("look"))};
    return layer;
}

// A list "L" whose row holds the text "R" (text given).
document::Layer listWithRowText(const QString& text) {
    document::Layer row = layerOf(LayerKind::text, "R");
    row.text = text;
    document::Layer list = layerOf(LayerKind::list, "L");
    list.rows = {row};
    return list;
}

// Returns a copy of the layer as it is at the time of the call, so checks must call it again after
// a change. An id that is not in the document makes value() throw, which fails the test instead of
// comparing against an empty layer.
document::Layer stored(const VisualEditorModel& model, const QString& id) {
    return document::layerWithID(id, model.document().layers).value();
}

// Five workout lists take any change past the list limit.
QList<document::Layer> fullOfLists() { return several(5, LayerKind::list, "workouts", "W"); }

const QString temperature = QStringLiteral("weather.temperature");

}  // namespace

class Bindings : public EditingModel {};

TEST_F(Bindings, SetBindingLandsWhereTheSelectionIsEditedAndAnswersWhetherItStored) {
    // Has to live as long as the cases run. The recording case depends on it: its evidence that
    // the binding took the tap route is that layer A ends up named "tap look of B".
    MarkingTapLooks tapLooks;
    const document::DataBinding steps = bound(QStringLiteral("health.stepCount"));
    using Check = std::function<void(const VisualEditorModel&)>;
    const struct {
        const char* name;
        std::function<void(VisualEditorModel&)> setUp;
        Selection selection;
        std::optional<document::DataBinding> binding;
        // Both the answer expected from setBinding and whether the call adds an undo entry. The
        // two must agree: a call that answers false leaves the undo stack as it was.
        bool stored;
        Check check;
    } cases[] = {
        {"a plain layer", {}, Selection::layer("A"), steps, true,
         [&](const VisualEditorModel& model) { EXPECT_EQ(stored(model, "A").binding, steps); }},
        {"under the look being edited", [](VisualEditorModel& model) {
             model.setEditingLook(EditingLook{Selection::layer("A"), QStringLiteral("look")});
         }, Selection::layer("A"), steps, true,
         [&](const VisualEditorModel& model) {
             // The layer's own binding stays unset. While a look is being edited only the change
             // held by that look is written, so the layer keeps its usual content whenever the
             // look is not in effect.
             EXPECT_FALSE(stored(model, "A").binding);
             EXPECT_EQ(stored(model, "A").looks.first().change.binding, steps);
         }},
        {"under the tap being recorded", [](VisualEditorModel& model) {
             model.setRecording(editor::Recording{document::TapTrigger::tapped("B"), QStringLiteral("B"), std::nullopt});
         }, Selection::layer("A"), steps, true,
         [](const VisualEditorModel& model) { EXPECT_EQ(stored(model, "A").name, QStringLiteral("tap look of B")); }},
        {"an element", {}, Selection::element("#title"), steps, true,
         [&](const VisualEditorModel& model) { EXPECT_EQ(model.document().overrides.value("#title").binding, steps); }},
        {"the same binding again", [&](VisualEditorModel& model) { model.setBinding(steps, Selection::layer("A"), {}); },
         Selection::layer("A"), steps, false, {}},
        {"no binding where there is none", {}, Selection::layer("A"), std::nullopt, false, {}},
        {"a missing layer", {}, Selection::layer("gone"), steps, false, {}},
        {"the background", {}, Selection::background(), steps, false, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QSharedPointer<VisualEditorModel> model = opened({textWithLook("A"), layerOf(LayerKind::text, "B")});
        if (each.setUp)
            each.setUp(*model);
        // Counted after setUp because a setup may add entries itself. In "the same binding again"
        // the setup stores the binding, and the tested call must then leave the count where it
        // found it.
        const qsizetype entries = model->undoStack().size();
        EXPECT_EQ(model->setBinding(each.binding, each.selection, std::nullopt), each.stored);
        EXPECT_EQ(model->undoStack().size(), entries + (each.stored ? 1 : 0));
        if (each.check)
            each.check(*model);
    }
}

TEST_F(Bindings, AnElementLeftWithoutChangesKeepsNoOverride) {
    // The list type is spelled out because opened takes layers or a whole document, and bare
    // braces could mean either.
    const QSharedPointer<VisualEditorModel> model = opened(QList<document::Layer>{});
    ASSERT_TRUE(model->setBinding(bound(temperature), Selection::element("#title"), std::nullopt));
    ASSERT_TRUE(model->setBinding(std::nullopt, Selection::element("#title"), std::nullopt));
    EXPECT_FALSE(model->document().overrides.contains("#title"));

    // Under a look of the element the binding goes into that look's change.
    VisualWidgetDocument withLook = documentWith({});
    // This override has no binding of its own, only a look. Storing into the look must keep the
    // override and leave its own binding unset, as the two checks at the end show.
    withLook.overrides.insert("#title", document::ElementEdit{});
    withLook.overrides["#title"].looks = {lookWith(QStringLiteral("cold"))};
    const QSharedPointer<VisualEditorModel> looked = opened(withLook);
    looked->setEditingLook(EditingLook{Selection::element("#title"), QStringLiteral("cold")});
    ASSERT_TRUE(looked->setBinding(bound(temperature), Selection::element("#title"), std::nullopt));
    const document::ElementEdit element = looked->document().overrides.value("#title");
    EXPECT_FALSE(element.binding);
    EXPECT_EQ(element.looks.first().change.binding, bound(temperature));
}

TEST_F(Bindings, TheKeyFoldsRepeatedBindingsIntoOneEntry) {
    const QSharedPointer<VisualEditorModel> model = opened({layerOf(LayerKind::text, "A")});
    ASSERT_TRUE(model->setBinding(bound(temperature), Selection::layer("A"), QStringLiteral("unit")));
    // Differs from the first binding in showUnit alone. That is enough for it to be stored and
    // answered with true, and the shared key "unit" is what keeps it from adding a second undo
    // entry.
    document::DataBinding noUnit = bound(temperature);
    noUnit.showUnit = false;
    ASSERT_TRUE(model->setBinding(noUnit, Selection::layer("A"), QStringLiteral("unit")));
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("unit"));
}

TEST_F(Bindings, ALimitRefusalStoresNothingAndSaysWhy) {
    const QSharedPointer<VisualEditorModel> model = opened(fullOfLists() + QList{layerOf(LayerKind::text, "A")});
    EXPECT_FALSE(model->setBinding(bound(temperature), Selection::layer("A"), std::nullopt));
    // A refusal is reported through notice, while message carries the news of a change that went
    // through. A caller that wants to know why nothing was stored has to read the first.
    EXPECT_EQ(model->notice(), listsMessage);
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_FALSE(stored(*model, "A").binding);
}

TEST_F(Bindings, TheBindingATargetShowsNow) {
    // The layer, its look, the condition and the element each get a different field. A lookup that
    // reads the wrong one of the four then returns a wrong binding instead of passing by chance.
    document::Condition cold;
    cold.binding = bound(temperature);
    document::Layer layer = layerOf(LayerKind::text, "A");
    layer.binding = bound(QStringLiteral("date.weekday"));
    layer.looks = {lookWith(QStringLiteral("look"), {cold})};
    layer.looks.first().change.binding = bound(QStringLiteral("health.stepCount"));
    VisualWidgetDocument document = documentWith({layer});
    document.overrides.insert("#title", document::ElementEdit{});
    document.overrides["#title"].binding = bound(QStringLiteral("time.time"));
    const QSharedPointer<VisualEditorModel> model = opened(document);

    const struct {
        const char* name;
        DataTarget target;
        std::optional<document::DataBinding> binding;
    } cases[] = {
        {"a layer's text", DataTarget::text(Selection::layer("A")), bound(QStringLiteral("date.weekday"))},
        {"a progress", DataTarget::progress("A"), bound(QStringLiteral("date.weekday"))},
        {"a missing layer", DataTarget::progress("gone"), std::nullopt},
        {"an element", DataTarget::text(Selection::element("#title")), bound(QStringLiteral("time.time"))},
        {"the background", DataTarget::text(Selection::background()), std::nullopt},
        {"a condition", DataTarget::condition(Selection::layer("A"), "look", 0), bound(temperature)},
        {"a condition past the end", DataTarget::condition(Selection::layer("A"), "look", 1), std::nullopt},
        {"a negative index", DataTarget::condition(Selection::layer("A"), "look", -1), std::nullopt},
        {"a missing look", DataTarget::condition(Selection::layer("A"), "other", 0), std::nullopt},
        {"a new text", DataTarget::newText(), std::nullopt},
        {"a new gauge", DataTarget::newGauge(), std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // No look is being edited during these cases, so despite its name the method answers with
        // the target's own binding. Unknown ids and condition indexes outside the list, 1 and -1
        // for a list of one, give no binding. Targets for layers still to be made have none
        // either.
        EXPECT_EQ(model->editedLookChange(each.target), each.binding);
    }
    // With the look being edited the layer shows the look's binding.
    model->setEditingLook(EditingLook{Selection::layer("A"), QStringLiteral("look")});
    // The same target answered date.weekday in the table above. Only the look being edited makes
    // the difference.
    EXPECT_EQ(model->editedLookChange(DataTarget::text(Selection::layer("A"))), bound(QStringLiteral("health.stepCount")));
}

TEST_F(Bindings, PlacesOfWeatherBindingsListsAndCalendars) {
    const document::Place berlin = placeNamed(QStringLiteral("Berlin"), 52.5);
    const document::Place oslo = placeNamed(QStringLiteral("Oslo"), 59.9);
    document::Layer weather = layerOf(LayerKind::text, "W");
    weather.binding = bound(temperature);
    weather.binding->place = berlin;
    document::Layer steps = layerOf(LayerKind::text, "S");
    steps.binding = bound(QStringLiteral("health.stepCount"));
    document::Layer list = layerOf(LayerKind::list, "L");
    list.list->place = oslo;
    document::Layer calendar = layerOf(LayerKind::calendar, "C");
    const document::Layer shape = layerOf(LayerKind::shape, "X");
    const QSharedPointer<VisualEditorModel> model = opened({weather, steps, list, calendar, shape});

    EXPECT_EQ(model->currentPlace(PlaceTarget::forData(DataTarget::text(Selection::layer("W")))), berlin);
    EXPECT_EQ(model->currentPlace(PlaceTarget::forLayer("L")), oslo);
    // Two ways to have no place: C exists but has none set yet, and no layer is called "gone".
    // Both give an empty answer.
    EXPECT_FALSE(model->currentPlace(PlaceTarget::forLayer("C")));
    EXPECT_FALSE(model->currentPlace(PlaceTarget::forLayer("gone")));

    // All steps run on one model, in this order, and build on each other. "The same place again"
    // changes nothing only because the step before it stored Oslo, so moving or removing a step
    // can change what a later one should expect.
    const struct {
        const char* name;
        std::optional<document::Place> place;
        PlaceTarget target;
        std::optional<QString> message;
    } steps_[] = {
        {"the weather binding's place", oslo, PlaceTarget::forData(DataTarget::text(Selection::layer("W"))),
         QStringLiteral("Weather for Oslo")},
        {"the same place again", oslo, PlaceTarget::forData(DataTarget::text(Selection::layer("W"))), std::nullopt},
        {"a binding that is not for a place", oslo, PlaceTarget::forData(DataTarget::text(Selection::layer("S"))),
         std::nullopt},
        {"a layer without a binding", oslo, PlaceTarget::forData(DataTarget::text(Selection::layer("X"))),
         std::nullopt},
        {"this computer's place", std::nullopt, PlaceTarget::forData(DataTarget::progress("W")),
         QStringLiteral("Weather for wherever this computer is")},
        {"a list's place", berlin, PlaceTarget::forLayer("L"), QStringLiteral("Weather for Berlin")},
        {"a calendar's weather", berlin, PlaceTarget::forLayer("C"), QStringLiteral("Weather for Berlin")},
        {"a layer with neither", berlin, PlaceTarget::forLayer("X"), std::nullopt},
    };
    for (const auto& each : steps_) {
        SCOPED_TRACE(each.name);
        const std::optional<QString> before = model->message() ? std::optional(model->message()->text) : std::nullopt;
        // Ids start from 0 when there is no message, and each accepted place raises the id by one.
        // The four accepted steps thus give 1, 2, 3 and 4. The id is needed besides the text
        // because the list and the calendar both say "Weather for Berlin", and the second must
        // still count as new.
        const qint64 id = model->message() ? model->message()->id : 0;
        const qsizetype entries = model->undoStack().size();
        model->setPlace(each.place, each.target);
        if (each.message) {
            ASSERT_TRUE(model->message());
            EXPECT_EQ(model->message()->text, *each.message);
            EXPECT_EQ(model->message()->id, id + 1);
            EXPECT_EQ(model->undoStack().size(), entries + 1);
            // Reads the place back through the same target it was set with. For this computer's
            // place the expected value is empty, so choosing it must clear Oslo and not store some
            // named place.
            EXPECT_EQ(model->currentPlace(each.target), each.place);
        } else {
            EXPECT_EQ(model->message() ? model->message()->id : 0, id);
            EXPECT_EQ(model->undoStack().size(), entries);
        }
    }
    // The last accepted step was the calendar's. The step after it was refused and must leave the
    // key as it was.
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("C:place"));
}

TEST_F(Bindings, AListDraftsPlaceTakesNoUndoEntryAndARefusedPlaceSaysNothing) {
    const QSharedPointer<VisualEditorModel> model = opened(QList<document::Layer>{});
    // Changes to an open draft stay off the undo stack, yet the message for the new place is shown
    // just as it is for a stored layer.
    model->openListDraft(layerOf(LayerKind::list, "D"));
    model->setPlace(placeNamed(QStringLiteral("Rome"), 41.9), PlaceTarget::forLayer("D"));
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(model->currentPlace(PlaceTarget::forLayer("D"))->name, QStringLiteral("Rome"));
    EXPECT_EQ(model->message()->text, QStringLiteral("Weather for Rome"));

    document::Layer weather = layerOf(LayerKind::text, "W");
    weather.binding = bound(temperature);
    // The weather text comes on top of the five lists, so setting its place runs into the list
    // limit although the text itself is no list.
    const QSharedPointer<VisualEditorModel> full = opened(fullOfLists() + QList{weather});
    full->setPlace(placeNamed(QStringLiteral("Rome"), 41.9),
                   PlaceTarget::forData(DataTarget::text(Selection::layer("W"))));
    EXPECT_EQ(full->notice(), listsMessage);
    EXPECT_FALSE(full->message());
}

TEST_F(Bindings, EveryDataPickTarget) {
    using Check = std::function<void(const VisualEditorModel&)>;
    const document::DataBinding temp = bound(temperature);
    const struct {
        const char* name;
        QList<document::Layer> layers;
        std::optional<document::DataBinding> binding;
        DataTarget target;
        // The number of undo entries the pick leaves. A text in a list row that takes data expects
        // 2, one more than the same pick for a text at the top level, which gets no name. Targets
        // that change nothing expect 0.
        qsizetype entries;
        Check check;
    } cases[] = {
        {"a progress", {layerOf(LayerKind::ring, "P")}, temp, DataTarget::progress("P"), 1,
         [&](const VisualEditorModel& model) { EXPECT_EQ(stored(model, "P").binding, temp); }},
        {"a layer's text", {layerOf(LayerKind::text, "A")}, temp, DataTarget::text(Selection::layer("A")), 1,
         [&](const VisualEditorModel& model) {
             EXPECT_EQ(stored(model, "A").binding, temp);
             EXPECT_FALSE(stored(model, "A").name);
         }},
        {"a text in a list row is named after the field", {listWithRowText("Hi")}, temp,
         DataTarget::text(Selection::layer("R")), 2,
         [&](const VisualEditorModel& model) {
             EXPECT_EQ(stored(model, "R").binding, temp);
             EXPECT_EQ(stored(model, "R").name, QStringLiteral("Temperature"));
             EXPECT_EQ(stored(model, "R").text, QStringLiteral("Hi"));
         }},
        {"no data for an empty row text", {listWithRowText(QString())}, std::nullopt,
         DataTarget::text(Selection::layer("R")), 0,
         [](const VisualEditorModel& model) { EXPECT_FALSE(stored(model, "R").name); }},
        {"a condition before its owner installs it", {textWithLook("A")}, temp,
         DataTarget::condition(Selection::layer("A"), "look", 0), 0, {}},
        {"the background", {}, temp, DataTarget::text(Selection::background()), 0, {}},
        {"a new text with data", {}, temp, DataTarget::newText(), 1,
         [&](const VisualEditorModel& model) {
             // New layers go to the end of the document, so last() finds the one just made. With
             // data its text is empty, while a new text without data gets "Your text" so that
             // there is something to see.
             const document::Layer added = model.document().layers.last();
             EXPECT_EQ(added.kind, LayerKind::text);
             EXPECT_EQ(added.binding, temp);
             EXPECT_EQ(added.text, QString());
             EXPECT_EQ(model.selection(), Selection::layer(added.id));
         }},
        {"a new text without data", {}, std::nullopt, DataTarget::newText(), 1,
         [](const VisualEditorModel& model) { EXPECT_EQ(model.document().layers.last().text, QStringLiteral("Your text")); }},
        {"a new gauge", {}, temp, DataTarget::newGauge(), 1,
         [&](const VisualEditorModel& model) {
             EXPECT_EQ(model.document().layers.last().kind, LayerKind::gauge);
             EXPECT_EQ(model.document().layers.last().binding, temp);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QSharedPointer<VisualEditorModel> model = opened(each.layers);
        // Puts the picker on the path as it is in real use. Otherwise the check right after the
        // pick could not tell an open picker from one that was already closed.
        model->setPath({VisualEditorModel::Route::data(each.target)});
        model->applyDataPick(each.binding, each.target);
        EXPECT_EQ(model->undoStack().size(), each.entries);
        if (each.check)
            each.check(*model);
        // The inspector follows one turn later: the picker is still open now.
        EXPECT_EQ(model->path().first().kind, VisualEditorModel::Route::Case::data);
        // Runs the step that the pick queued. The path may be compared with its final value only
        // after this.
        QCoreApplication::processEvents();
        // What replaces the picker depends on the selection at this point: the inspector alone if
        // something is selected, and an empty path if not.
        const QList<VisualEditorModel::Route> shown = model->selection()
                                                          ? QList<VisualEditorModel::Route>{VisualEditorModel::Route::Case::inspector}
                                                          : QList<VisualEditorModel::Route>{};
        EXPECT_EQ(model->path(), shown);
    }
}

TEST_F(Bindings, UnboundRowTextsGetTheirPlaceholderAndRefusedPicksAddNothing) {
    // A bound row text picked back to no data: named "Text" and showing "Your text".
    document::Layer list = listWithRowText(QString());
    // The binding makes the difference here. A row text that had none and is given none is not
    // changed at all, so it gets no name either, as the table in the test before shows.
    list.rows.first().binding = bound(temperature);
    const QSharedPointer<VisualEditorModel> model = opened({list});
    model->applyDataPick(std::nullopt, DataTarget::text(Selection::layer("R")));
    EXPECT_FALSE(stored(*model, "R").binding);
    EXPECT_EQ(stored(*model, "R").name, QStringLiteral("Text"));
    EXPECT_EQ(stored(*model, "R").text, QStringLiteral("Your text"));

    const QSharedPointer<VisualEditorModel> full = opened(fullOfLists());
    full->applyDataPick(bound(temperature), DataTarget::newText());
    full->applyDataPick(bound(temperature), DataTarget::newGauge());
    // Both picks were refused, so the count is still that of the five lists, with neither a text
    // nor a gauge added.
    EXPECT_EQ(full->document().layers.size(), 5);
    EXPECT_EQ(full->notice(), listsMessage);
    // Runs whatever the picks have queued while both models still exist, instead of leaving it for
    // a later test.
    QCoreApplication::processEvents();
}

TEST_F(Bindings, PickTitlesAndTheConditionSeam) {
    const QSharedPointer<VisualEditorModel> model = opened({textWithLook("A")});
    EXPECT_EQ(model->pickTitle(bound(temperature)), QStringLiteral("Temperature"));
    // Two bindings that give no title: a field that is not known, and a web binding for request
    // "w1" in a document that holds only a text layer.
    EXPECT_FALSE(model->pickTitle(bound(QStringLiteral("no.suchField"))));
    document::DataBinding web = bound(QStringLiteral("web"));
    web.web = document::WebPick{};
    web.web->request = QStringLiteral("w1");
    EXPECT_FALSE(model->pickTitle(web));

    int calls = 0;
    // Puts a counting handler in place of the one that stores condition bindings. It answers true
    // only for index 0 of "look", the position that the picks below aim at.
    editor::installSetConditionBinding([&calls](VisualEditorModel&, const document::DataBinding&, const QString& look,
                                                qint64 index, const Selection&) {
        ++calls;
        return look == QLatin1String("look") && index == 0;
    });
    model->applyDataPick(bound(temperature), DataTarget::condition(Selection::layer("A"), "look", 0));
    model->applyDataPick(std::nullopt, DataTarget::condition(Selection::layer("A"), "look", 0));
    // Two picks but one call: choosing no data for a condition never reaches the handler, whose
    // binding parameter has no form for an absent value.
    EXPECT_EQ(calls, 1);
    // The handler is installed outside the model and would outlive this test. It holds a reference
    // to the local calls, so it has to be removed before that variable goes out of scope, or a
    // later test's pick would write to memory that is gone.
    editor::installSetConditionBinding({});
    QCoreApplication::processEvents();
}
