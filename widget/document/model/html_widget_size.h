// The widget sizes. Their raw texts key a layer's per-size placements and a size look's sizes.
#pragma once

#include "widget/document/model/raw_text.h"

enum class HTMLWidgetSize { small, medium, large, extraLarge, extraLargePortrait };

constexpr auto rawTable(HTMLWidgetSize) {
    return std::to_array<std::string_view>({"small", "medium", "large", "extraLarge", "extraLargePortrait"});
}
