// The whole widget as one value: an optional base page with edits of its elements, the layer
// tree, the page background, embedded pictures, web requests, photo sets, settings, picked
// calendars and reminder lists, the main size and a little editor-only preview state.
// Copies are independent and cheap (implicitly shared containers).
#pragma once

#include "widget/document/model/base_page.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/chart_spec.h"
#include "widget/document/model/drawn.h"
#include "widget/document/model/google_font_selection.h"
#include "widget/document/model/html_widget_size.h"
#include "widget/document/model/json_value.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/list_layout.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/model/look.h"
#include "widget/document/model/moment_style.h"
#include "widget/document/model/page_background.h"
#include "widget/document/model/photo_set.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/reading.h"
#include "widget/document/model/setting.h"
#include "widget/document/model/style.h"
#include "widget/document/model/tap.h"
#include "widget/document/model/value_compare.h"
#include "widget/document/model/visual_list_source.h"
#include "widget/document/model/web_request.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct VisualWidgetDocument {
    // Root.
    using PageBackground = document::PageBackground;
    using EditorLook = document::EditorLook;
    // Layers.
    using Layer = document::Layer;
    // Style, paints and effects.
    using Paint = document::Paint;
    using Style = document::Style;
    using Effects = document::Effects;
    using Shadow = document::Shadow;
    using ShadowPreset = document::ShadowPreset;
    using Glow = document::Glow;
    using Outline = document::Outline;
    using Background = document::Background;
    using Symbol = document::Symbol;
    using ShapeKind = document::ShapeKind;
    using FontWeight = document::FontWeight;
    using FontStyle = document::FontStyle;
    using TextAlignment = document::TextAlignment;
    // Placement and arrangement.
    using Placement = document::Placement;
    using Point = document::Point;
    using Arrangement = document::Arrangement;
    using Arrange = document::Arrange;
    using Fill = document::Fill;
    using LineUp = document::LineUp;
    using DrawingScene = document::DrawingScene;
    using PhotoFit = document::PhotoFit;
    // Bindings and places.
    using DataBinding = document::DataBinding;
    using DataRange = document::DataRange;
    using Scope = document::Scope;
    using Place = document::Place;
    // Looks.
    using Look = document::Look;
    using SizeLook = document::SizeLook;
    using LookChange = document::LookChange;
    using ListChange = document::ListChange;
    using CalendarChange = document::CalendarChange;
    using Condition = document::Condition;
    using Reading = document::Reading;
    using ReadingKind = document::ReadingKind;
    // Lists.
    using ListSpec = document::ListSpec;
    using RowSlot = document::RowSlot;
    using ListLayout = document::ListLayout;
    // Calendars.
    using CalendarSpec = document::CalendarSpec;
    using CalendarShow = document::CalendarShow;
    using WeekStart = document::WeekStart;
    using CalendarTitle = document::CalendarTitle;
    using DayNames = document::DayNames;
    using OtherDays = document::OtherDays;
    using TodayMark = document::TodayMark;
    using CalendarUnder = document::CalendarUnder;
    using CalendarBehind = document::CalendarBehind;
    using PastDays = document::PastDays;
    using CalendarNote = document::CalendarNote;
    using YearStyle = document::YearStyle;
    using CalendarBeside = document::CalendarBeside;
    using CountdownStyle = document::CountdownStyle;
    using CountdownSource = document::CountdownSource;
    using ReadyMadeDay = document::ReadyMadeDay;
    using CountdownUnits = document::CountdownUnits;
    // Base page.
    using Base = document::Base;
    using ElementEdit = document::ElementEdit;
    // Charts.
    using ChartSpec = document::ChartSpec;
    using ChartType = document::ChartType;
    using ChartSource = document::ChartSource;
    using ChartScales = document::ChartScales;
    using ChartCurve = document::ChartCurve;
    using ChartPieLabels = document::ChartPieLabels;
    using ChartCenter = document::ChartCenter;
    using ChartHighlight = document::ChartHighlight;
    using ChartLabels = document::ChartLabels;
    using ChartLegend = document::ChartLegend;
    using ChartAxisSide = document::ChartAxisSide;
    using ChartOwn = document::ChartOwn;
    using ChartRow = document::ChartRow;
    using ChartAlso = document::ChartAlso;
    template <typename T>
    using ChartLenient = document::ChartLenient<T>;
    // Photo sets.
    using PhotoSet = document::PhotoSet;
    using PhotoFilters = document::PhotoFilters;
    using Coordinate = document::Coordinate;
    using HourSpan = document::HourSpan;
    using YearSpan = document::YearSpan;
    using PhotoPick = document::PhotoPick;
    // Web requests.
    using WebRequest = document::WebRequest;
    using WebPick = document::WebPick;
    using WebSummary = document::WebSummary;
    using WebRows = document::WebRows;
    using WebFilter = document::WebFilter;
    using WebMath = document::WebMath;
    using WebChart = document::WebChart;
    using WebSeries = document::WebSeries;
    using WebList = document::WebList;
    // Settings and taps.
    using Setting = document::Setting;
    using Tap = document::Tap;
    using TapTrigger = document::TapTrigger;
    using TapLook = document::TapLook;
    using EditorTap = document::EditorTap;
    // The last draw of the widget at one size (editor geometry, never stored).
    using Drawn = document::Drawn;

    std::optional<Base> base;
    // Element edits by the element's CSS selector in the base page.
    QMap<QString, ElementEdit> overrides;
    QList<Layer> layers;
    std::optional<PageBackground> background;
    // Picture key to the picture as a data URL.
    QMap<QString, QString> photos;
    QMap<QString, QString> photoNames;
    bool editorPreview = false;
    std::optional<EditorLook> editorLook;
    // Condition pretend key to the pretended result.
    std::optional<QMap<QString, bool>> editorPretend;
    std::optional<EditorTap> editorTap;
    QList<WebRequest> webRequests;
    QList<PhotoSet> photoSets;
    QList<Setting> settings;
    QStringList calendars;
    QStringList reminderLists;
    // The raw text of the size whose layout is every layer's main placement; none: "medium".
    std::optional<QString> mainSize;

    // A new widget: one "Title" text layer reading "My widget" and the default background.
    static VisualWidgetDocument makeNew();
    // Nothing at all: no layers and no background.
    static VisualWidgetDocument makeEmpty();

    auto fields() const {
        return std::tie(base, overrides, layers, background, photos, photoNames, editorPreview, editorLook,
                        editorPretend, editorTap, webRequests, photoSets, settings, calendars, reminderLists,
                        mainSize);
    }
    friend bool operator==(const VisualWidgetDocument& a, const VisualWidgetDocument& b);
};
