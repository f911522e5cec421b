// The inspector's tabs, in the order the inspector offers them, with the title and symbol the
// dock shows for each, and the tabs a layer gets by its kind.
#pragma once

#include "platform/foundation/raw_text.h"

#include <QList>
#include <QString>

#include <array>
#include <string_view>

namespace document {
struct Layer;
}

enum class InspectorTab {
    content, icon, shape, text, color, progress, arrangement, effects, position, background, photo, drawing, list,
    item, addToRow, more, looks, calendar, days, chart, chartData, chartStyle, chartAxes, tap, pages
};
constexpr auto rawTable(InspectorTab) {
    return std::to_array<std::string_view>({"content", "icon", "shape", "text", "color", "progress", "arrangement",
                                            "effects", "position", "background", "photo", "drawing", "list", "item",
                                            "addToRow", "more", "looks", "calendar", "days", "chart", "chartData",
                                            "chartStyle", "chartAxes", "tap", "pages"});
}

// `InspectorTab.title` and `InspectorTab.symbol`.
QString title(InspectorTab tab);
QString symbol(InspectorTab tab);

// The base tabs of a layer by its kind; a group made from a drawing starts with `drawing`.
QList<InspectorTab> tabsForKind(const document::Layer& layer);
