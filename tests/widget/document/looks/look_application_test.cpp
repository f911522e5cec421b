/*
 * Checks what happens when a look change, a sparse set of new values plus a list of cleared dotted
 * keys, meets a layer, an element edit or chart settings. The first tests sort a change into parts
 * and take single parts out of it. The next apply changes to documents built in place and copy
 * look keys from one layer to another. The chart tests go both ways: they apply a change to chart
 * settings and record one by comparing two settings through their written JSON form. A boolean
 * runs through nearly all applying, copying and recording calls and decides whether layout keys,
 * such as width or chart type, take part.
 */
#include "widget/document/looks/chart_look_keys.h"
#include "widget/document/looks/look_application.h"
#include "widget/document/looks/look_change_parts.h"
#include "widget/document/model/visual_widget_document.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace look_application_test {

namespace {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;
using Part = document::LookChangePart;
using document::applyChange;

// Leaves every other field absent, so the result names keys to clear and sets nothing. Tests that
// need a key both set and cleared add values to the returned change afterwards.
Doc::LookChange clearing(QStringList keys) {
    Doc::LookChange change;
    change.cleared = std::move(keys);
    return change;
}

Doc::Paint solid(const char* color) {
    return Doc::Paint::solid(QString::fromLatin1(color));
}

// The expected lists also pin the order of the parts, because comparing two QLists depends on
// order. In the last case the cleared keys start with offset and style.padding, yet content comes
// first and position only after chart.
TEST(LookChangeParts, WhatEachChangeTouches) {
    struct Case {
        const char* name;
        Doc::LookChange change;
        // Decides where a binding belongs: with true it counts as progress, with false as content.
        // The two binding cases share one change and differ only here.
        bool progressLayer;
        QList<Part> parts;
    };
    Doc::LookChange binding;
    binding.binding = Doc::DataBinding{};
    Doc::LookChange opacity;
    // A style with nothing but opacity touches no part, since opacity is not a key that a look
    // carries. The style being present is therefore not enough to report a part.
    opacity.style = Doc::Style{};
    opacity.style->opacity = 0.5;
    Doc::LookChange shows;
    // Presence counts, not truth: a change that sets hidden to false still touches the hidden
    // part.
    shows.hidden = false;
    Doc::LookChange emptyParts;
    // Unlike the style above, these three groups count as touched as soon as they are present,
    // even with every field inside absent.
    emptyParts.arrangement = Doc::Arrangement{};
    emptyParts.list = Doc::ListChange{};
    emptyParts.calendar = Doc::CalendarChange{};
    // A cleared key has to match in full. The group names chart, calendar and style.effects stand
    // for no single key, so they yield no part, while calendar.todayColor yields calendar.
    const Case cases[] = {
        {"empty", Doc::LookChange{}, false, {}},
        {"binding on text", binding, false, {Part::content}},
        {"binding on ring", binding, true, {Part::progress}},
        {"cleared calendar colour", clearing({"calendar.todayColor"}), false, {Part::calendar}},
        {"style with only opacity", opacity, false, {}},
        {"hidden false", shows, false, {Part::hidden}},
        {"present but empty parts", emptyParts, false, {Part::calendar, Part::arrangement, Part::list}},
        {"unknown cleared keys", clearing({"style.effects", "chart", "calendar"}), false, {}},
        {"cleared of several parts", clearing({"offset", "style.padding", "text", "chart.type", "list.rowHeight"}),
         false, {Part::content, Part::background, Part::chart, Part::position, Part::list}},
    };
    for (const Case& c : cases) {
        // All cases fail at the same source line, so the trace puts the case name into the
        // message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document::parts(c.change, c.progressLayer), c.parts);
    }
}

// clearPart edits the change in place and has to remove a part from both places it can live in:
// the set values and the cleared keys. What belongs to another part, or to none, has to survive.
TEST(LookChangeParts, ClearingAPartTakesOutOnlyItsValuesAndKeys) {
    // Empty stays empty, style and cleared none.
    for (Part part : allCases<Part>()) {
        // A fresh change for each part shows that clearing does not leave an empty style or an
        // empty cleared list behind. An optional holding an empty value is not equal to an absent
        // one, so the comparison would catch either.
        Doc::LookChange change;
        document::clearPart(change, part, false);
        EXPECT_EQ(change, Doc::LookChange{});
    }

    Doc::LookChange calendar = clearing({"calendar.todayColor"});
    document::clearPart(calendar, Part::calendar, false);
    // Once its last key is gone the list itself becomes absent, so the change compares equal to
    // one that never cleared anything.
    EXPECT_FALSE(calendar.cleared.has_value());

    // The key is listed twice on purpose: both copies of style.padding have to go, leaving just
    // text.
    Doc::LookChange mixed = clearing({"style.padding", "text", "style.padding"});
    document::clearPart(mixed, Part::background, false);
    EXPECT_EQ(mixed.cleared, QStringList{"text"});

    Doc::LookChange opacity;
    opacity.style = Doc::Style{};
    // Opacity belongs to no part, so it has to stay when the background part takes padding out of
    // the same style. Dropping the whole style would lose the 0.5.
    opacity.style->opacity = 0.5;
    opacity.style->padding = 4;
    document::clearPart(opacity, Part::background, false);
    ASSERT_TRUE(opacity.style.has_value());
    EXPECT_EQ(opacity.style->opacity, 0.5);
    EXPECT_FALSE(opacity.style->padding.has_value());

    // No part owns this key, so even clearing every part in turn leaves it in the list.
    Doc::LookChange unknown = clearing({"style.effects"});
    for (Part part : allCases<Part>())
        document::clearPart(unknown, part, false);
    EXPECT_EQ(unknown.cleared, QStringList{"style.effects"});

    // Size and position are separate parts with values and cleared keys side by side. Clearing
    // size removes width 10 and the key height but keeps the offset; clearing position does the
    // reverse.
    Doc::LookChange layout;
    layout.width = 10;
    layout.offset = Doc::Point{1, 2};
    layout.cleared = QStringList{"height", "offset"};
    // The copy is taken before the first call because clearPart changes its argument, and both
    // directions need the same start.
    Doc::LookChange sized = layout;
    document::clearPart(sized, Part::size, false);
    EXPECT_EQ(sized.offset, (Doc::Point{1, 2}));
    EXPECT_FALSE(sized.width.has_value());
    EXPECT_EQ(sized.cleared, QStringList{"offset"});
    document::clearPart(layout, Part::position, false);
    EXPECT_EQ(layout.width, 10.0);
    EXPECT_EQ(layout.cleared, QStringList{"height"});

    // Content on a progress layer keeps the binding; progress elsewhere does too.
    Doc::LookChange binding = clearing({"binding"});
    // The binding is now both set and cleared, so each call below has to treat the two entries
    // alike: keep both or remove both.
    binding.binding = Doc::DataBinding{};
    Doc::LookChange onRing = binding;
    document::clearPart(onRing, Part::content, true);
    EXPECT_EQ(onRing, binding);
    document::clearPart(binding, Part::progress, false);
    EXPECT_TRUE(binding.binding.has_value());
    document::clearPart(binding, Part::progress, true);
    EXPECT_EQ(binding, Doc::LookChange{});

    Doc::LookChange hidden;
    hidden.hidden = false;
    document::clearPart(hidden, Part::hidden, false);
    // The false value set above counts as touching the part until clearPart makes the field absent
    // again.
    EXPECT_FALSE(document::touchesPart(hidden, Part::hidden, false));
}

// Uses a present but empty arrangement as the delicate case: with no key named, neither target may
// have it tidied away, even when layout keys are open.
TEST(LookApplication, EmptyChangeChangesNothing) {
    Doc::Layer layer = document::makeLayer(Kind::group);
    layer.arrangement = Doc::Arrangement{};
    EXPECT_EQ(applyChange(layer, Doc::LookChange{}, true), layer);
    Doc::ElementEdit edit;
    edit.arrangement = Doc::Arrangement{};
    EXPECT_EQ(applyChange(edit, Doc::LookChange{}, true), edit);
    // Naming the arrangement drops an element edit's empty arrangement, not a layer's.
    EXPECT_FALSE(applyChange(edit, clearing({"arrangement.dots"}), true).arrangement.has_value());
    // The key named here has nothing to clear, yet the layer still ends with an arrangement that
    // is present and empty.
    EXPECT_EQ(applyChange(layer, clearing({"arrangement.dots"}), true).arrangement, Doc::Arrangement{});
}

// Applies one change with the layout flag off and then on. It mixes plain keys, a key that is set
// and cleared at once, a value no look carries and layout values, so each rule shows up in its own
// check.
TEST(LookApplication, LayerKeysStyleAndLayout) {
    Doc::Layer layer = document::makeLayer(Kind::text);
    layer.binding = Doc::DataBinding{};
    layer.style.googleFont = GoogleFontSelection{};
    layer.style.effects.shadow = Doc::Shadow{};
    layer.style.effects.glow = Doc::Glow{};
    layer.style.effects.outline = Doc::Outline{};
    // Differs from the 0.5 in the change below. The result has to keep 1, because opacity is not
    // taken over from a look.
    layer.style.opacity = 1;

    // Clearing wins over setting: binding is listed here and also set on the next line, and the
    // result has none. Clearing text has no effect on a layer, while an element edit does lose its
    // text.
    Doc::LookChange change = clearing({"binding", "text", "style.effects.glow"});
    change.binding = Doc::DataBinding{};
    change.style = Doc::Style{};
    // The layer already has a Google font. Setting a plain font has to drop it, because the two
    // are one choice.
    change.style->font = Doc::FontStyle::serif;
    change.style->opacity = 0.5;
    // Width, offset and fillWidth are layout values. The first call has to ignore them and the
    // second has to take them.
    change.width = 120;
    change.offset = Doc::Point{4, 0};
    change.fillWidth = true;

    const Doc::Layer data = applyChange(layer, change, false);
    EXPECT_FALSE(data.binding.has_value());
    EXPECT_EQ(data.text, layer.text);
    EXPECT_EQ(data.style.font, Doc::FontStyle::serif);
    EXPECT_FALSE(data.style.googleFont.has_value());
    EXPECT_EQ(data.style.opacity, 1.0);
    // Effects are cleared one by one, so removing the glow leaves the shadow and the outline in
    // place.
    EXPECT_FALSE(data.style.effects.glow.has_value());
    EXPECT_TRUE(data.style.effects.shadow.has_value());
    EXPECT_TRUE(data.style.effects.outline.has_value());
    EXPECT_FALSE(data.width.has_value());
    EXPECT_FALSE(data.offset.has_value());
    EXPECT_FALSE(data.fillWidth);

    const Doc::Layer sized = applyChange(layer, change, true);
    EXPECT_EQ(sized.width, 120.0);
    EXPECT_EQ(sized.offset, (Doc::Point{4, 0}));
    EXPECT_TRUE(sized.fillWidth);

    // When one change sets both kinds of font, the Google font wins and the plain one ends up
    // absent.
    Doc::LookChange google;
    google.style = Doc::Style{};
    google.style->font = Doc::FontStyle::mono;
    google.style->googleFont = GoogleFontSelection{};
    const Doc::Layer both = applyChange(layer, google, false);
    EXPECT_TRUE(both.style.googleFont.has_value());
    EXPECT_FALSE(both.style.font.has_value());
}

// Text behaves differently from a layer here: clearing it makes it absent. The change also carries
// photo, a key used for layers, which must not disturb how text and width are handled.
TEST(LookApplication, ElementEditHonoursTextAndItsOwnKeysOnly) {
    Doc::ElementEdit edit;
    edit.text = QStringLiteral("Hello");
    Doc::LookChange change = clearing({"text", "photo"});
    change.photo = QStringLiteral("key");
    change.width = 50;
    const Doc::ElementEdit data = applyChange(edit, change, false);
    EXPECT_FALSE(data.text.has_value());
    EXPECT_FALSE(data.width.has_value());
    EXPECT_EQ(applyChange(edit, change, true).width, 50.0);
}

// Settings for calendars, charts and lists are changed only where the target already has them. The
// test then separates keys that are open at all times, keys that need the layout flag and keys
// that no look carries.
TEST(LookApplication, CalendarChartAndListParts) {
    // A text layer has none of the three settings, and applying values for them must not create
    // any, even with the layout flag on.
    Doc::Layer plain = document::makeLayer(Kind::text);
    Doc::LookChange settings;
    settings.calendar = Doc::CalendarChange{};
    settings.calendar->title = Doc::CalendarTitle::month;
    settings.chart = Doc::ChartSpec{};
    settings.chart->palette = QStringLiteral("mono");
    settings.list = Doc::ListChange{};
    settings.list->rowHeight = 40;
    const Doc::Layer unchanged = applyChange(plain, settings, true);
    EXPECT_FALSE(unchanged.calendar.has_value());
    EXPECT_FALSE(unchanged.chart.has_value());
    EXPECT_FALSE(unchanged.list.has_value());

    Doc::Layer calendar = document::makeLayer(Kind::calendar);
    Doc::LookChange week;
    week.calendar = Doc::CalendarChange{};
    // The three values follow three rules. weekStart waits for the layout flag, countdownStyle
    // stays at number with either flag, and titleColor is applied without the flag.
    week.calendar->weekStart = Doc::WeekStart::monday;
    week.calendar->countdownStyle = Doc::CountdownStyle::flip;
    week.calendar->titleColor = solid("#FF0000");
    week.cleared = QStringList{"calendar.todayColor"};
    calendar.calendar->todayColor = solid("#00FF00");
    const Doc::Layer data = applyChange(calendar, week, false);
    EXPECT_EQ(data.calendar->weekStart, Doc::WeekStart::automatic);
    EXPECT_EQ(data.calendar->countdownStyle, Doc::CountdownStyle::number);
    EXPECT_EQ(data.calendar->titleColor, solid("#FF0000"));
    EXPECT_FALSE(data.calendar->todayColor.has_value());
    EXPECT_EQ(applyChange(calendar, week, true).calendar->weekStart, Doc::WeekStart::monday);
    EXPECT_EQ(applyChange(calendar, week, true).calendar->countdownStyle, Doc::CountdownStyle::number);

    Doc::Layer list = document::makeLayer(Kind::list);
    // The same change carries calendar and chart values too. On a list layer the row height of 40
    // is taken with the layout flag and left absent without it.
    const Doc::Layer rows = applyChange(list, settings, true);
    EXPECT_EQ(rows.list->rowHeight, 40.0);
    EXPECT_EQ(applyChange(list, settings, false).list->rowHeight, std::nullopt);
    // The row height is set to 40 and cleared in the same change, and clearing wins here as it
    // does for a binding.
    Doc::LookChange clearsHeight = settings;
    clearsHeight.cleared = QStringList{"list.rowHeight"};
    EXPECT_FALSE(applyChange(list, clearsHeight, true).list->rowHeight.has_value());

    Doc::Layer group = document::makeLayer(Kind::group);
    // Starts without an arrangement so that clearing one of its keys shows the result for a layer:
    // a present, empty arrangement instead of an absent one.
    group.arrangement.reset();
    const Doc::Layer arranged = applyChange(group, clearing({"arrangement.spacing"}), true);
    EXPECT_EQ(arranged.arrangement, Doc::Arrangement{});
}

// copyStructure writes into its first argument the look keys of the second. The two layers differ
// in look keys, layout keys and values outside looks, so each group shows which side it comes
// from.
TEST(LookApplication, CopyStructureTakesLookKeysAndKeepsTheRest) {
    Doc::Layer base = document::makeLayer(Kind::calendar);
    base.text = QStringLiteral("base");
    base.width = 10;
    base.style.opacity = 0.2;
    base.calendar->title = Doc::CalendarTitle::month;
    base.calendar->show = Doc::CalendarShow::week;
    Doc::Layer edited = document::makeLayer(Kind::calendar);
    edited.text = QStringLiteral("edited");
    edited.name = QStringLiteral("kept");
    edited.width = 20;
    edited.style.opacity = 0.9;
    edited.calendar->title = Doc::CalendarTitle::short_;
    edited.calendar->countdownDay = QStringLiteral("day");
    edited.calendar->countdownStyle = Doc::CountdownStyle::flip;

    // Works on a copy because the first argument is changed in place.
    Doc::Layer copy = edited;
    document::copyStructure(copy, base, false);
    EXPECT_EQ(copy.text, QStringLiteral("base"));
    EXPECT_EQ(copy.name, QStringLiteral("kept"));
    EXPECT_EQ(copy.width, 20.0);
    EXPECT_EQ(copy.style.opacity, 0.9);
    EXPECT_EQ(copy.calendar->title, Doc::CalendarTitle::month);
    // This month is what makeLayer gave the edited layer, as the test never set it. The base's
    // week is a layout value and stays out without the flag.
    EXPECT_EQ(copy.calendar->show, Doc::CalendarShow::month);
    // What no look carries stays with the edited layer.
    EXPECT_EQ(copy.calendar->countdownDay, QStringLiteral("day"));
    EXPECT_EQ(copy.calendar->countdownStyle, Doc::CountdownStyle::flip);

    // Runs on the result of the first call, so the width going from 20 to 10 and show going to
    // week come from the flag alone.
    document::copyStructure(copy, base, true);
    EXPECT_EQ(copy.width, 10.0);
    EXPECT_EQ(copy.calendar->show, Doc::CalendarShow::week);
}

// Takes a plain function pointer, so lambdas passed to it cannot capture anything. It lets a test
// build const settings in one expression.
Doc::ChartSpec chart(void (*set)(Doc::ChartSpec&)) {
    Doc::ChartSpec spec;
    set(spec);
    return spec;
}

// Chart keys fall into three groups: shared keys such as source and range stay with the base,
// layout keys such as type need the flag, and the rest are open at all times.
TEST(ChartLookKeys, OpenKeysOnly) {
    const Doc::ChartSpec base = chart([](Doc::ChartSpec& c) {
        c.type = Doc::ChartType::line;
        c.source = Doc::ChartSource::health;
        c.palette = QStringLiteral("vivid");
    });
    const Doc::ChartSpec change = chart([](Doc::ChartSpec& c) {
        c.type = Doc::ChartType::pie;
        c.source = Doc::ChartSource::own;
        c.range = QStringLiteral("week");
        // Lies above the limit on purpose: the applied line width comes out as 8, not 20.
        c.lineWidth = 20;
    });
    const Doc::ChartSpec data = document::applyingLook(base, change, {}, false);
    EXPECT_EQ(data.type, Doc::ChartType::line);
    EXPECT_EQ(data.source, Doc::ChartSource::health);
    EXPECT_FALSE(data.range.has_value());
    EXPECT_EQ(data.lineWidth, 8.0);
    const Doc::ChartSpec sized = document::applyingLook(base, change, {}, true);
    EXPECT_EQ(sized.type, Doc::ChartType::pie);
    EXPECT_EQ(sized.source, Doc::ChartSource::health);

    // Without the flag just one of these four has an effect. chart.palette is cleared,
    // chart.source is shared, chart.type waits for the layout flag and calendar.type lacks the
    // chart prefix.
    const QStringList cleared{"chart.palette", "chart.source", "chart.type", "calendar.type"};
    const Doc::ChartSpec dataCleared = document::applyingLook(base, std::nullopt, cleared, false);
    EXPECT_FALSE(dataCleared.palette.has_value());
    EXPECT_EQ(dataCleared.source, Doc::ChartSource::health);
    EXPECT_EQ(dataCleared.type, Doc::ChartType::line);
    EXPECT_FALSE(document::applyingLook(base, std::nullopt, cleared, true).type.has_value());

    // A change that cannot be written (NaN) sets nothing.
    Doc::ChartSpec broken;
    // JSON has no NaN, and a chart change goes through its written form. One such value voids the
    // whole change, so even the valid palette below is not applied and the base keeps vivid.
    broken.lineWidth = std::numeric_limits<double>::quiet_NaN();
    broken.palette = QStringLiteral("mono");
    EXPECT_EQ(document::applyingLook(base, broken, {}, true), base);
}

// lookChange returns two things: the settings that got a new value, if there are any, and the
// dotted keys that lost theirs. Equal inputs give an absent change and an empty list.
TEST(ChartLookKeys, RecordingAChartEdit) {
    const Doc::ChartSpec base = chart([](Doc::ChartSpec& c) {
        c.palette = QStringLiteral("vivid");
        c.gradient = true;
        c.source = Doc::ChartSource::health;
        c.highlight = Doc::ChartHighlight::last;
        c.colors = QList<std::optional<Doc::Paint>>{solid("#FF0000"), solid("#00FF00")};
    });
    EXPECT_EQ(document::lookChange(base, base, true), std::make_pair(std::optional<Doc::ChartSpec>(), QStringList()));

    Doc::ChartSpec edited = base;
    // Palette is removed before gradient, but the entries come back in sorted order, with
    // chart.gradient first.
    edited.palette.reset();
    edited.gradient.reset();
    auto [none, entries] = document::lookChange(base, edited, false);
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(entries, (QStringList{"chart.gradient", "chart.palette"}));

    // Starts again from the base so that the two removed values are back and do not show up as
    // cleared entries.
    edited = base;
    edited.highlight = Doc::ChartHighlight::max;
    edited.source = Doc::ChartSource::own;
    (*edited.colors)[1] = solid("#0000FF");
    auto [change, noEntries] = document::lookChange(base, edited, false);
    ASSERT_TRUE(change.has_value());
    EXPECT_TRUE(noEntries.isEmpty());
    Doc::ChartSpec expected;
    expected.highlight = Doc::ChartHighlight::max;
    // The list of colours is one key. Changing just its second entry records the whole list, the
    // untouched first colour included. The edited source is missing from the expected change
    // because it is shared.
    expected.colors = edited.colors;
    EXPECT_EQ(*change, expected);
}

TEST(ChartLookKeys, TakingLookKeysKeepsSharedKeys) {
    const Doc::ChartSpec own = chart([](Doc::ChartSpec& c) {
        c.source = Doc::ChartSource::health;
        c.highlight = Doc::ChartHighlight::last;
    });
    const Doc::ChartSpec other = chart([](Doc::ChartSpec& c) {
        c.source = Doc::ChartSource::own;
        c.palette = QStringLiteral("mono");
    });
    // A look key absent in the other settings is removed, not kept: highlight goes although only
    // own has it. Palette is taken over, while source stays health because it is a shared key.
    const Doc::ChartSpec taken = document::takingLookKeys(own, other, false);
    EXPECT_EQ(taken, chart([](Doc::ChartSpec& c) {
                  c.source = Doc::ChartSource::health;
                  c.palette = QStringLiteral("mono");
              }));
}

// Chart settings from their written form; every key must be read.
Doc::ChartSpec chartFromJSON(const char* json) {
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(json)).object();
    const std::optional<Doc::ChartSpec> chart = document::chartFromKeyValues(object);
    // A function that returns a value cannot use ASSERT, so the check is a non-fatal one and empty
    // settings stand in when reading fails.
    EXPECT_TRUE(chart.has_value()) << json;
    // Writing the settings again shows whether the reader dropped a key. QJsonObject returns its
    // keys sorted, so the order in the text does not matter.
    EXPECT_EQ(document::chartKeyValues(chart.value_or(Doc::ChartSpec{})).keys(), object.keys()) << json;
    return chart.value_or(Doc::ChartSpec{});
}

// Every one of the 43 keys set, and every one set to another value.
constexpr char kEveryChartKey[] = R"({
  "type": "line", "source": "health", "metric": "steps", "range": "week", "compare": false,
  "calendars": ["c1"], "lists": ["l1"], "activities": ["run"],
  "own": {"names": ["Value"], "rows": [{"id": "r1", "label": "A", "values": [1]}]},
  "web": {"request": "w1"}, "also": [{"source": "health", "metric": "sleep"}], "scales": "auto",
  "style": "steps", "curve": "smooth", "area": false, "points": false, "lineWidth": 2, "horizontal": false,
  "stacked": false, "barWidth": 50, "barRadius": 4, "hole": 40, "rose": false, "pieLabels": "none",
  "center": "total", "centerText": "x", "highlight": "last", "goal": 10, "labels": "none", "xAxis": true,
  "yAxis": true, "grid": true, "axisColor": {"color": "#FFFFFF", "angle": 180}, "min": 0, "max": 100,
  "zero": true, "legend": "auto", "short": false, "decimals": 0, "unit": true, "palette": "vivid",
  "colors": [{"color": "#FF0000", "angle": 180}, null], "gradient": false})";
// Has the same keys as the set above, each with another value, since a key with equal values would
// prove nothing. An empty list for also still counts as a set key.
constexpr char kEveryChartKeyChanged[] = R"({
  "type": "bar", "source": "own", "metric": "sleep", "range": "month", "compare": true,
  "calendars": ["c2"], "lists": ["l2"], "activities": ["swim"],
  "own": {"names": ["Other"], "rows": [{"id": "r2", "label": "B", "values": [2]}]},
  "web": {"request": "w2"}, "also": [], "scales": "each",
  "style": "bars", "curve": "step", "area": true, "points": true, "lineWidth": 3, "horizontal": true,
  "stacked": true, "barWidth": 60, "barRadius": 5, "hole": 50, "rose": true, "pieLabels": "inside",
  "center": "latest", "centerText": "y", "highlight": "max", "goal": 11, "labels": "all", "xAxis": false,
  "yAxis": false, "grid": false, "axisColor": {"color": "#000000", "angle": 90}, "min": 1, "max": 99,
  "zero": false, "legend": "top", "short": true, "decimals": 2, "unit": false, "palette": "mono",
  "colors": [null], "gradient": true})";

// For each key in turn, one copy of the settings gets another value and one copy loses the key.
// Recording against the original has to report just that key, and only when it is open.
TEST(ChartLookKeys, ChangeBetweenComparesOnlyTheOpenKeys) {
    const Doc::ChartSpec before = chartFromJSON(kEveryChartKey);
    const QJsonObject beforeValues = document::chartKeyValues(before);
    const QJsonObject otherValues = document::chartKeyValues(chartFromJSON(kEveryChartKeyChanged));
    // The 43 keys split into 16 shared keys, 16 layout keys and 11 that are open with either flag.
    ASSERT_EQ(beforeValues.size(), 43);
    EXPECT_EQ(document::chartSharedKeys(),
              (QSet<QString>{"source", "metric", "range", "calendars", "lists", "activities", "own", "web", "also",
                             "scales", "style", "goal", "min", "max", "zero", "unit"}));
    EXPECT_EQ(document::chartLayoutKeys(),
              (QSet<QString>{"type", "curve", "area", "horizontal", "stacked", "hole", "rose", "compare", "legend",
                             "labels", "pieLabels", "center", "xAxis", "yAxis", "short", "decimals"}));
    EXPECT_EQ(document::changeBetween(before, before, true),
              std::make_pair(std::optional<Doc::ChartSpec>(), QStringList()));

    for (const QString& key : beforeValues.keys()) {
        // Equal values would make the checks for closed keys pass without testing anything, so the
        // test stops here.
        ASSERT_NE(beforeValues.value(key), otherValues.value(key)) << key.toStdString();
        QJsonObject changedValues = beforeValues;
        changedValues.insert(key, otherValues.value(key));
        QJsonObject removedValues = beforeValues;
        removedValues.remove(key);
        const Doc::ChartSpec changed = document::chartFromKeyValues(changedValues).value();
        const Doc::ChartSpec removed = document::chartFromKeyValues(removedValues).value();
        // Settings holding this one key are what the recorded change has to equal. Any other value
        // in the change would make the two differ.
        const Doc::ChartSpec onlyChanged =
            document::chartFromKeyValues(QJsonObject{{key, otherValues.value(key)}}).value();
        for (const bool layout : {false, true}) {
            // Shared keys are closed with either flag and layout keys need it. So palette is open
            // in both rounds, type only in the second and goal in neither.
            const bool open = !document::chartSharedKeys().contains(key) &&
                              (layout || !document::chartLayoutKeys().contains(key));
            // The two directions must not mix: a new value gives no cleared entry, and a removed
            // key gives no change.
            const auto [change, noEntries] = document::changeBetween(before, changed, layout);
            const auto [noChange, entries] = document::changeBetween(before, removed, layout);
            EXPECT_TRUE(noEntries.isEmpty()) << key.toStdString();
            EXPECT_FALSE(noChange.has_value()) << key.toStdString();
            if (open) {
                EXPECT_EQ(change, onlyChanged) << key.toStdString() << " layout " << layout;
                EXPECT_EQ(entries, QStringList{QStringLiteral("chart.") + key}) << key.toStdString();
            } else {
                EXPECT_FALSE(change.has_value()) << key.toStdString() << " layout " << layout;
                EXPECT_TRUE(entries.isEmpty()) << key.toStdString() << " layout " << layout;
            }
        }
    }
}

// Compares two written forms key by key in sorted order. The cases cover the order of cleared
// entries, numbers written differently, layout keys without the flag and values beyond the
// reader's limits.
TEST(ChartLookKeys, ChangeBetweenWalksTheSortedUnionAndDecodesBack) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        bool layout;
        const char* change;  // written form of the recorded change, or none
        QStringList entries;
        // Sets values no reader would give, as an edit may hold them.
        void (*editAfter)(Doc::ChartSpec&) = nullptr;
    };
    // In the first case grid is equal on both sides and is left out, points and colors are new,
    // and four keys are gone. In the second, 2 and 2.0 are the same number, while gradient set to
    // false is recorded because it was absent before.
    const Case cases[] = {
        {"cleared entries follow the sorted keys, not the declaration order",
         R"({"type": "pie", "axisColor": {"color": "#FFFFFF", "angle": 180}, "palette": "vivid", "gradient": true,
             "grid": true})",
         R"({"points": true, "colors": [null], "grid": true})", true, R"({"points": true, "colors": [null]})",
         {"chart.axisColor", "chart.gradient", "chart.palette", "chart.type"}},
        {"equal written values are skipped", R"({"lineWidth": 2, "palette": "vivid"})",
         R"({"lineWidth": 2.0, "palette": "vivid", "gradient": false})", false, R"({"gradient": false})", {}},
        {"a layout key cleared only with the flag", R"({"type": "pie", "hole": 40})", R"({})", false, nullptr, {}},
        {"the change is read back with the reader's limits", R"({"palette": "vivid"})", R"({"palette": "vivid"})",
         true,
         R"({"lineWidth": 8, "decimals": 3, "barWidth": 15})", {},
         [](Doc::ChartSpec& c) {
             // Line width 20 comes back as 8, decimals 7 as 3 and bar width 1 as 15, so the limits
             // hold at both ends. These values are set after reading because the reader would
             // already have limited them.
             c.lineWidth = 20;
             c.decimals = 7;
             c.barWidth = 1;
         }},
        {"only cleared entries record no change", R"({"palette": "vivid", "source": "own"})",
         R"({"source": "health"})", true, nullptr, {"chart.palette"}},
    };
    for (const Case& c : cases) {
        Doc::ChartSpec before = document::chartFromKeyValues(QJsonDocument::fromJson(c.before).object()).value();
        Doc::ChartSpec after = document::chartFromKeyValues(QJsonDocument::fromJson(c.after).object()).value();
        if (c.editAfter)
            c.editAfter(after);
        const auto [change, entries] = document::changeBetween(before, after, c.layout);
        EXPECT_EQ(entries, c.entries) << c.name;
        // A null pointer means that no change is expected, so there is no JSON to parse for the
        // comparison below.
        if (!c.change) {
            EXPECT_FALSE(change.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(change.has_value()) << c.name;
        EXPECT_EQ(document::chartKeyValues(*change), QJsonDocument::fromJson(c.change).object()) << c.name;
    }
}

// With a NaN inside, settings have no written form and compare as if they held no keys, whichever
// side they are on.
TEST(ChartLookKeys, ChartSettingsThatCannotBeWrittenCountAsEmpty) {
    Doc::ChartSpec written;
    written.palette = QStringLiteral("vivid");
    written.type = Doc::ChartType::bar;
    written.source = Doc::ChartSource::own;
    Doc::ChartSpec unwritable = written;
    unwritable.lineWidth = std::numeric_limits<double>::quiet_NaN();

    const auto [none, entries] = document::changeBetween(written, unwritable, false);
    EXPECT_FALSE(none.has_value());
    // Type and source disappear from the written form as well, but type is a layout key with the
    // flag off and source is shared, so the palette is the single cleared entry.
    EXPECT_EQ(entries, QStringList{QStringLiteral("chart.palette")});

    // In the other direction everything open looks new. With the flag on that is palette and type,
    // and source still stays out.
    const auto [change, noEntries] = document::changeBetween(unwritable, written, true);
    EXPECT_TRUE(noEntries.isEmpty());
    Doc::ChartSpec expected;
    expected.palette = QStringLiteral("vivid");
    expected.type = Doc::ChartType::bar;
    EXPECT_EQ(change, expected);
}

}  // namespace

}  // namespace look_application_test
