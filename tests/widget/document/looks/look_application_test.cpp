#include "widget/document/looks/chart_look_keys.h"
#include "widget/document/looks/look_application.h"
#include "widget/document/looks/look_change_parts.h"
#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

#include <limits>

namespace look_application_test {

namespace {

using Doc = VisualWidgetDocument;
using Kind = Doc::Layer::Kind;
using Part = document::LookChangePart;
using document::applyChange;

Doc::LookChange clearing(QStringList keys) {
    Doc::LookChange change;
    change.cleared = std::move(keys);
    return change;
}

Doc::Paint solid(const char* color) {
    return Doc::Paint::solid(QString::fromLatin1(color));
}

TEST(LookChangeParts, WhatEachChangeTouches) {
    struct Case {
        const char* name;
        Doc::LookChange change;
        bool progressLayer;
        QList<Part> parts;
    };
    Doc::LookChange binding;
    binding.binding = Doc::DataBinding{};
    Doc::LookChange opacity;
    opacity.style = Doc::Style{};
    opacity.style->opacity = 0.5;
    Doc::LookChange shows;
    shows.hidden = false;
    Doc::LookChange emptyParts;
    emptyParts.arrangement = Doc::Arrangement{};
    emptyParts.list = Doc::ListChange{};
    emptyParts.calendar = Doc::CalendarChange{};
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
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document::parts(c.change, c.progressLayer), c.parts);
    }
}

TEST(LookChangeParts, ClearingAPartTakesOutOnlyItsValuesAndKeys) {
    // Empty stays empty, style and cleared none.
    for (Part part : allCases<Part>()) {
        Doc::LookChange change;
        document::clearPart(change, part, false);
        EXPECT_EQ(change, Doc::LookChange{});
    }

    Doc::LookChange calendar = clearing({"calendar.todayColor"});
    document::clearPart(calendar, Part::calendar, false);
    EXPECT_FALSE(calendar.cleared.has_value());

    Doc::LookChange mixed = clearing({"style.padding", "text", "style.padding"});
    document::clearPart(mixed, Part::background, false);
    EXPECT_EQ(mixed.cleared, QStringList{"text"});

    Doc::LookChange opacity;
    opacity.style = Doc::Style{};
    opacity.style->opacity = 0.5;
    opacity.style->padding = 4;
    document::clearPart(opacity, Part::background, false);
    ASSERT_TRUE(opacity.style.has_value());
    EXPECT_EQ(opacity.style->opacity, 0.5);
    EXPECT_FALSE(opacity.style->padding.has_value());

    Doc::LookChange unknown = clearing({"style.effects"});
    for (Part part : allCases<Part>())
        document::clearPart(unknown, part, false);
    EXPECT_EQ(unknown.cleared, QStringList{"style.effects"});

    Doc::LookChange layout;
    layout.width = 10;
    layout.offset = Doc::Point{1, 2};
    layout.cleared = QStringList{"height", "offset"};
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
    EXPECT_FALSE(document::touchesPart(hidden, Part::hidden, false));
}

TEST(LookApplication, EmptyChangeChangesNothing) {
    Doc::Layer layer = document::makeLayer(Kind::group);
    layer.arrangement = Doc::Arrangement{};
    EXPECT_EQ(applyChange(layer, Doc::LookChange{}, true), layer);
    Doc::ElementEdit edit;
    edit.arrangement = Doc::Arrangement{};
    EXPECT_EQ(applyChange(edit, Doc::LookChange{}, true), edit);
    // Naming the arrangement drops an element edit's empty arrangement, not a layer's.
    EXPECT_FALSE(applyChange(edit, clearing({"arrangement.dots"}), true).arrangement.has_value());
    EXPECT_EQ(applyChange(layer, clearing({"arrangement.dots"}), true).arrangement, Doc::Arrangement{});
}

TEST(LookApplication, LayerKeysStyleAndLayout) {
    Doc::Layer layer = document::makeLayer(Kind::text);
    layer.binding = Doc::DataBinding{};
    layer.style.googleFont = GoogleFontSelection{};
    layer.style.effects.shadow = Doc::Shadow{};
    layer.style.effects.glow = Doc::Glow{};
    layer.style.effects.outline = Doc::Outline{};
    layer.style.opacity = 1;

    Doc::LookChange change = clearing({"binding", "text", "style.effects.glow"});
    change.binding = Doc::DataBinding{};
    change.style = Doc::Style{};
    change.style->font = Doc::FontStyle::serif;
    change.style->opacity = 0.5;
    change.width = 120;
    change.offset = Doc::Point{4, 0};
    change.fillWidth = true;

    const Doc::Layer data = applyChange(layer, change, false);
    EXPECT_FALSE(data.binding.has_value());
    EXPECT_EQ(data.text, layer.text);
    EXPECT_EQ(data.style.font, Doc::FontStyle::serif);
    EXPECT_FALSE(data.style.googleFont.has_value());
    EXPECT_EQ(data.style.opacity, 1.0);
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

    Doc::LookChange google;
    google.style = Doc::Style{};
    google.style->font = Doc::FontStyle::mono;
    google.style->googleFont = GoogleFontSelection{};
    const Doc::Layer both = applyChange(layer, google, false);
    EXPECT_TRUE(both.style.googleFont.has_value());
    EXPECT_FALSE(both.style.font.has_value());
}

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

TEST(LookApplication, CalendarChartAndListParts) {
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
    const Doc::Layer rows = applyChange(list, settings, true);
    EXPECT_EQ(rows.list->rowHeight, 40.0);
    EXPECT_EQ(applyChange(list, settings, false).list->rowHeight, std::nullopt);
    Doc::LookChange clearsHeight = settings;
    clearsHeight.cleared = QStringList{"list.rowHeight"};
    EXPECT_FALSE(applyChange(list, clearsHeight, true).list->rowHeight.has_value());

    Doc::Layer group = document::makeLayer(Kind::group);
    group.arrangement.reset();
    const Doc::Layer arranged = applyChange(group, clearing({"arrangement.spacing"}), true);
    EXPECT_EQ(arranged.arrangement, Doc::Arrangement{});
}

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

    Doc::Layer copy = edited;
    document::copyStructure(copy, base, false);
    EXPECT_EQ(copy.text, QStringLiteral("base"));
    EXPECT_EQ(copy.name, QStringLiteral("kept"));
    EXPECT_EQ(copy.width, 20.0);
    EXPECT_EQ(copy.style.opacity, 0.9);
    EXPECT_EQ(copy.calendar->title, Doc::CalendarTitle::month);
    EXPECT_EQ(copy.calendar->show, Doc::CalendarShow::month);
    // What no look carries stays with the edited layer.
    EXPECT_EQ(copy.calendar->countdownDay, QStringLiteral("day"));
    EXPECT_EQ(copy.calendar->countdownStyle, Doc::CountdownStyle::flip);

    document::copyStructure(copy, base, true);
    EXPECT_EQ(copy.width, 10.0);
    EXPECT_EQ(copy.calendar->show, Doc::CalendarShow::week);
}

Doc::ChartSpec chart(void (*set)(Doc::ChartSpec&)) {
    Doc::ChartSpec spec;
    set(spec);
    return spec;
}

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

    const QStringList cleared{"chart.palette", "chart.source", "chart.type", "calendar.type"};
    const Doc::ChartSpec dataCleared = document::applyingLook(base, std::nullopt, cleared, false);
    EXPECT_FALSE(dataCleared.palette.has_value());
    EXPECT_EQ(dataCleared.source, Doc::ChartSource::health);
    EXPECT_EQ(dataCleared.type, Doc::ChartType::line);
    EXPECT_FALSE(document::applyingLook(base, std::nullopt, cleared, true).type.has_value());

    // A change that cannot be written (NaN) sets nothing.
    Doc::ChartSpec broken;
    broken.lineWidth = std::numeric_limits<double>::quiet_NaN();
    broken.palette = QStringLiteral("mono");
    EXPECT_EQ(document::applyingLook(base, broken, {}, true), base);
}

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
    edited.palette.reset();
    edited.gradient.reset();
    auto [none, entries] = document::lookChange(base, edited, false);
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(entries, (QStringList{"chart.gradient", "chart.palette"}));

    edited = base;
    edited.highlight = Doc::ChartHighlight::max;
    edited.source = Doc::ChartSource::own;
    (*edited.colors)[1] = solid("#0000FF");
    auto [change, noEntries] = document::lookChange(base, edited, false);
    ASSERT_TRUE(change.has_value());
    EXPECT_TRUE(noEntries.isEmpty());
    Doc::ChartSpec expected;
    expected.highlight = Doc::ChartHighlight::max;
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
    const Doc::ChartSpec taken = document::takingLookKeys(own, other, false);
    EXPECT_EQ(taken, chart([](Doc::ChartSpec& c) {
                  c.source = Doc::ChartSource::health;
                  c.palette = QStringLiteral("mono");
              }));
}

}  // namespace

}  // namespace look_application_test
