/*
 * Checks the changes that edit layers: tray controls, settings applied across a document, and
 * edits aimed at a look. JSON fixtures drive the first two, one layer at a time; small hand-built
 * trees cover targeting, and a recording editor shows which branch a tap trigger takes. Changes
 * reach a layer through updateLayer, which finds it by id and reports whether it was found, not
 * whether anything changed. The tap-look editor is installed globally, so the test using it has to
 * remove it again.
 */
#include "widget/document/coding/layer_coding.h"
#include "widget/document/looks/look_aware_change.h"
#include "widget/document/looks/ready_made_edits.h"
#include "widget/document/looks/setting_changes.h"
#include "widget/document/looks/tap_look_editing.h"
#include "widget/document/model/json_value.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_changes.h"

#include "tests/widget/document/coding/coding_test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string_view>

namespace layer_changes_test {

namespace {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;

// A file that is missing or malformed ends up as an empty array here, since Qt's JSON accessors
// return empty values and do not throw.
QJsonArray fixtureCases() {
    QFile file(QStringLiteral(WIDGET_DOCUMENT_FIXTURES "/layer_changes.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object().value(u"cases").toArray();
}

// A layer that cannot be read is reported with its JSON and replaced by a default one, so the
// remaining cases still run.
Doc::Layer readLayer(const QJsonValue& json) {
    Result<Doc::Layer> layer = document::decodeLayer(json);
    EXPECT_TRUE(layer.has_value()) << coding_test::text(json);
    return layer.value_or(Doc::Layer{});
}

// Runs one case's control change or setting on the layer alone in a document.
Doc::Layer changed(const QJsonObject& row, Doc::Layer layer) {
    // A row names either a control or a setting; if it had both, the control would be used and the
    // setting ignored.
    if (row.contains(u"control")) {
        document::TrayChangeInput input;
        for (const QJsonValue& id : row.value(u"specialDays").toArray()) input.specialDayIDs.append(id.toString());
        const std::optional<document::LayerChange> change =
            document::trayControlChange(row.value(u"control").toString(), input);
        QList<Doc::Layer> layers{layer};
        // The change is tested before it is dereferenced, so an unknown control name fails the
        // case without a crash.
        EXPECT_TRUE(change && document::updateLayer(layer.id, layers, *change));
        return layers.first();
    }
    const auto kind = fromRawValue<Doc::Setting::Kind>(row.value(u"setting").toString());
    EXPECT_TRUE(kind.has_value());
    Doc::Setting::Target target;
    target.layer = layer.id;
    if (row.contains(u"part")) target.part = fromRawValue<Doc::Setting::Part>(row.value(u"part").toString());
    // A missing "value" key leaves this empty, which asks for the setting to be taken away. A key
    // that is present gives a value even when it holds null, so fixtures can express both.
    std::optional<JSONValue> value;
    if (row.contains(u"value")) value = JSONValue::decode(row.value(u"value")).value_or(JSONValue());
    Doc document = Doc::makeEmpty();
    // With this layer as the sole one in the document, the first layer afterwards is the result.
    document.layers = {layer};
    document::applySettingValue(document, kind.value_or(Doc::Setting::Kind::choice), {target}, value);
    return document.layers.first();
}

TEST(LayerChanges, EachFixtureGivesItsLayer) {
    const QJsonArray cases = fixtureCases();
    // Without a lower bound, an empty fixture list would let the loop below pass with nothing
    // checked.
    ASSERT_GT(cases.size(), 50);
    for (const QJsonValue& each : cases) {
        const QJsonObject row = each.toObject();
        SCOPED_TRACE(row.value(u"what").toString().toStdString());
        const Doc::Layer before = readLayer(row.value(u"before"));
        // A case without "after" claims that the change leaves the layer as it was.
        const Doc::Layer expected = row.contains(u"after") ? readLayer(row.value(u"after")) : before;
        // Both sides are written by the same encoder, so a fixture may leave out defaults, and a
        // mismatch prints as readable JSON.
        EXPECT_EQ(coding_test::text(document::encodeLayer(changed(row, before))),
                  coding_test::text(document::encodeLayer(expected)));
    }
}

// The list and the table must match in both directions, so adding or removing a control means
// changing this list as well.
TEST(LayerChanges, EveryTrayControlResolvesThroughTheOneTable) {
    // The identifiers of the inspector trays' fixed changes; the ring is made with the chart
    // kinds, beside the chart model.
    constexpr std::string_view identifiers[] = {
        "photo.set.stop", "photo.web.stop", "text.size.automatic", "text.color.item", "shape.color",
        "shape.color.item", "icon.item", "effects.glow.none", "effects.outline.none", "position.reset", "hide",
        "list.max.other", "list.fix.smaller", "photo.corners.circle", "calendar.countdown.day.next",
        "days.week.off", "days.eventColor.calendars", "days.health.goal.own", "days.health.color.automatic",
        "days.special.all", "days.special.some", "chart.goal.off", "chartOwn.addSeries", "chartOwn.removeSeries"};
    for (std::string_view identifier : identifiers)
        EXPECT_TRUE(document::trayControlChange(QString::fromLatin1(identifier.data(), qsizetype(identifier.size()))))
            << identifier;
    // The identifiers above are distinct and all resolve, so equal counts leave no room for a
    // table entry missing here.
    EXPECT_EQ(document::trayControlChanges().size(), std::size(identifiers));
    EXPECT_FALSE(document::trayControlChange(u"chart.makeRing"));
    // Lookup is by exact text, and the trailing space makes this an unknown control.
    EXPECT_FALSE(document::trayControlChange(u"hide "));
}

// The second toggle has to undo the first completely, which is why the whole layer is compared and
// not just its hidden flag.
TEST(LayerChanges, HidingTwiceRestoresTheLayer) {
    Doc::Layer layer = document::makeLayer(Kind::text);
    const Doc::Layer before = layer;
    document::layerHiddenToggle(layer);
    EXPECT_TRUE(layer.hidden);
    document::layerHiddenToggle(layer);
    EXPECT_EQ(layer, before);
}

// A text layer has no list, days or chart settings for these controls to write to. The update
// still returns true because the layer was found, and the change must not create the missing
// settings.
TEST(LayerChanges, AChangeIntoMissingSettingsStillFindsTheLayer) {
    QList<Doc::Layer> layers{document::makeLayer(Kind::text)};
    layers[0].id = QStringLiteral("T");
    const QList<Doc::Layer> before = layers;
    for (const char* control : {"list.fix.smaller", "days.special.some", "chartOwn.addSeries"}) {
        EXPECT_TRUE(document::updateLayer(QStringLiteral("T"), layers,
                                          *document::trayControlChange(QString::fromLatin1(control))))
            << control;
        EXPECT_EQ(layers, before) << control;
    }
}

// Setting targets across a small document: the value goes by target, place to every layer.
TEST(LayerChanges, SettingTargetsAcrossTheDocument) {
    Doc document = Doc::makeEmpty();
    Doc::Layer weather = document::makeLayer(Kind::text);
    weather.id = QStringLiteral("W");
    weather.binding = Doc::DataBinding::make(QStringLiteral("weather.temperature"));
    weather.binding->scope.reset();
    Doc::Layer calendar = document::makeLayer(Kind::calendar);
    calendar.id = QStringLiteral("C");
    Doc::Layer group = document::makeLayer(Kind::group);
    group.id = QStringLiteral("G");
    // The calendar sits inside a group so that a change reaching just the top level would be
    // caught.
    group.children = {calendar};
    Doc::Layer nameless = document::makeLayer(Kind::calendar);
    // Its empty id equals the unset layer id of a target, which would make it a false match if ids
    // were compared without a check for empty.
    nameless.id.clear();
    document.layers = {weather, group, nameless};
    const Doc::Place oslo{QStringLiteral("Oslo"), std::nullopt, 59.91, 10.75};

    // One live target naming neither layer: every weather reading and calendar gets the place.
    Doc::Setting::Target widget;
    widget.part = Doc::Setting::Part::widget;
    Doc placed = document;
    document::applySettingValue(placed, Doc::Setting::Kind::place, {widget},
                                JSONValue::object({{QStringLiteral("name"), QStringLiteral("Oslo")},
                                                   {QStringLiteral("latitude"), 59.91},
                                                   {QStringLiteral("longitude"), 10.75}}));
    EXPECT_EQ(placed.layers[0].binding->place, oslo);
    EXPECT_EQ(placed.layers[1].children[0].calendar->weatherPlace, oslo);
    // No live target: nothing, whatever the value.
    Doc untouched = placed;
    // Starts from the document that already has its places: an absent value would remove them if
    // the empty target list were not noticed, and the comparison would show it.
    document::applySettingValue(untouched, Doc::Setting::Kind::place, {}, std::nullopt);
    EXPECT_EQ(untouched, placed);
    // No value: the place goes everywhere.
    document::applySettingValue(placed, Doc::Setting::Kind::place, {widget}, std::nullopt);
    // Removal must restore the original document exactly, with no trace of the place left in the
    // binding or the nested calendar.
    EXPECT_EQ(placed, document);

    // The widget part writes the document's own names; a target without a layer id changes
    // nothing, not even a layer whose id is empty too.
    Doc::Setting::Target noLayer;
    Doc::Setting::Target calendarTarget;
    calendarTarget.layer = QStringLiteral("C");
    Doc named = document;
    // The target without a layer stands between two good ones, so the test also shows that it does
    // not stop those after it.
    document::applySettingValue(named, Doc::Setting::Kind::calendars, {widget, noLayer, calendarTarget},
                                JSONValue::array({QStringLiteral("Work")}));
    EXPECT_EQ(named.calendars, QStringList{QStringLiteral("Work")});
    EXPECT_EQ(named.layers[1].children[0].calendar->calendars, QStringList{QStringLiteral("Work")});
    EXPECT_EQ(named.layers[2], document.layers[2]);
    named.reminderLists = {QStringLiteral("Old")};
    // A single text is not a list of names. It does not become a list of one, and the old entry is
    // not kept either: "Old" gives way to an empty list.
    document::applySettingValue(named, Doc::Setting::Kind::lists, {widget}, JSONValue(QStringLiteral("Home")));
    EXPECT_EQ(named.reminderLists, QStringList{});
}

// A tap-look editor that records its calls and lands the edit on the layer's name, so that a test
// sees which branch ran.
class RecordingTapLooks final : public document::TapLookEditing {
public:
    // Mutable because the overridden methods are const and still have to record their calls.
    mutable QStringList calls;
    // Returns the layer untouched, so whatever differs afterwards comes from the edit itself.
    Doc::Layer applyingTapLook(const Doc::Layer& layer, const std::optional<Doc::TapTrigger>&) const override {
        calls.append(QStringLiteral("applying"));
        return layer;
    }
    // The edit runs on a copy that is then discarded, and the real layer receives a marker name. A
    // hidden flag on the real layer would therefore mean that the edit had bypassed this editor.
    void editInTapLook(const Doc::TapTrigger& trigger, const document::LayerChange& edit,
                       Doc::Layer& layer) const override {
        calls.append(QStringLiteral("edit ") + trigger.layer);
        Doc::Layer shown = applyingTapLook(layer, trigger);
        edit(shown);
        layer.name = QStringLiteral("tap look");
    }
};

// The look "look" exists on the layer and could take the edit, so the result shows that a tap
// trigger is preferred to it. Without an installed editor the edit is dropped and does not fall
// back to the look or the layer.
TEST(LayerChanges, TheTapTriggerWinsOverTheLookBeingEdited) {
    Doc::Layer layer = document::makeLayer(Kind::text);
    layer.id = QStringLiteral("L");
    layer.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}}};
    const auto hide = [](Doc::Layer& l) { l.hidden = true; };
    const std::optional<Doc::TapTrigger> tapped = Doc::TapTrigger::tapped(QStringLiteral("B"));

    // Nothing installed: a recorded tap takes nothing.
    QList<Doc::Layer> layers{layer};
    // Still true although nothing changes, because the layer "L" was found.
    ASSERT_TRUE(document::updateLayer(QStringLiteral("L"), layers,
                                      document::lookAwareChange(QStringLiteral("look"), tapped, hide)));
    EXPECT_EQ(layers[0], layer);

    RecordingTapLooks tapLooks;
    // Hands over the address of a local object, so the installation must end before this test
    // returns.
    document::installTapLookEditing(&tapLooks);
    ASSERT_TRUE(document::updateLayer(QStringLiteral("L"), layers,
                                      document::lookAwareChange(QStringLiteral("look"), tapped, hide)));
    // Removed before the results are examined, so later changes cannot reach the destroyed
    // recorder.
    document::installTapLookEditing(nullptr);
    // The order shows the path: the edit for trigger "B" comes first and asks for the tapped
    // appearance from within.
    EXPECT_EQ(tapLooks.calls, (QStringList{QStringLiteral("edit B"), QStringLiteral("applying")}));
    EXPECT_EQ(layers[0].name, QStringLiteral("tap look"));
    EXPECT_FALSE(layers[0].hidden);
    EXPECT_EQ(layers[0].looks, layer.looks);

    // No trigger: into the look; a look of another layer or none: onto the layer.
    struct Case {
        // An empty lookHides means that the look must hold no opinion on hiding, which is not the
        // same as holding false.
        std::optional<QString> look;
        bool layerHidden;
        std::optional<bool> lookHides;
    };
    // With the layer's own look the edit is stored there and the layer stays visible. An id the
    // layer does not have acts like no id at all: the layer itself is hidden and its look stays
    // untouched.
    const Case cases[] = {{QStringLiteral("look"), false, true},
                          {QStringLiteral("another layer's look"), true, std::nullopt},
                          {std::nullopt, true, std::nullopt}};
    for (const Case& c : cases) {
        QList<Doc::Layer> edited{layer};
        ASSERT_TRUE(document::updateLayer(QStringLiteral("L"), edited,
                                          document::lookAwareChange(c.look, std::nullopt, hide)));
        EXPECT_EQ(edited[0].hidden, c.layerHidden);
        EXPECT_EQ(edited[0].looks[0].change.hidden, c.lookHides);
    }
}

// Show-or-hide and smaller rows as ready-made edits: under a size look the row height goes into
// the look and `compact` onto the layer; under a data look of a plain layer both land on it.
TEST(LayerChanges, ReadyMadeEditsUnderLooks) {
    Doc::Layer list = document::makeLayer(Kind::list);
    // A starting height of 40 can be told from the 28 that smaller rows give, so each check below
    // shows where the new height landed.
    list.list->rowHeight = 40;
    list.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}}};
    list.sizeLooks = {Doc::SizeLook{QStringLiteral("size"), {QStringLiteral("small")}, {}}};

    Doc::Layer sized = list;
    document::editInLook(sized, QStringLiteral("size"), document::ReadyMadeEdit::smallerRows);
    EXPECT_TRUE(sized.list->compact);
    EXPECT_EQ(sized.list->rowHeight, 40.0);
    // The size look records the height 28 and nothing else of the list, while the layer keeps its
    // own 40.
    EXPECT_EQ(sized.sizeLooks[0].change.list, (Doc::ListChange{std::nullopt, std::nullopt, 28}));

    Doc::Layer data = list;
    document::editInLook(data, QStringLiteral("look"), document::ReadyMadeEdit::smallerRows);
    EXPECT_TRUE(data.list->compact);
    EXPECT_EQ(data.list->rowHeight, 28.0);
    // An empty change proves that the data look was not given a copy of the values written to the
    // layer.
    EXPECT_EQ(data.looks[0].change, Doc::LookChange{});

    Doc::Layer shown = list;
    document::editInLook(shown, QStringLiteral("look"), document::ReadyMadeEdit::showOrHide);
    EXPECT_FALSE(shown.hidden);
    EXPECT_EQ(shown.looks[0].change.hidden, true);
    // Toggling again removes the look's entry and does not store false, otherwise the layer would
    // differ from the original list.
    document::editInLook(shown, QStringLiteral("look"), document::ReadyMadeEdit::showOrHide);
    EXPECT_EQ(shown, list);
    // Without a look id the same edit goes straight to the layer.
    document::editInLook(shown, std::nullopt, document::ReadyMadeEdit::showOrHide);
    EXPECT_TRUE(shown.hidden);

    // Element edits carry looks of their own, and a binding made under one goes into that look.
    // The edit's own binding stays unset, so it is unaffected outside the look.
    Doc::ElementEdit element;
    element.looks = {Doc::Look{QStringLiteral("look"), QStringLiteral("Look"), {}, {}}};
    const Doc::DataBinding steps = Doc::DataBinding::make(QStringLiteral("health.stepCount"));
    document::bindElementInLook(element, QStringLiteral("look"), steps);
    EXPECT_FALSE(element.binding.has_value());
    EXPECT_EQ(element.looks[0].change.binding, steps);
}

}  // namespace

}  // namespace layer_changes_test
