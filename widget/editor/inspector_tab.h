// The inspector's tabs, in the order the inspector offers them.
#pragma once

#include "platform/foundation/raw_text.h"

#include <array>
#include <string_view>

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
