// The widget sizes. Their raw texts key a layer's per-size placements and a size look's sizes,
// and name render files, defaults keys and job labels.
#pragma once

#include "widget/document/model/raw_text.h"

#include <QList>
#include <QSizeF>

enum class HTMLWidgetSize { small, medium, large, extraLarge, extraLargePortrait };

constexpr auto rawTable(HTMLWidgetSize) {
    return std::to_array<std::string_view>({"small", "medium", "large", "extraLarge", "extraLargePortrait"});
}

// The sizes a desktop offers, in case order: every size but extraLargePortrait.
inline QList<HTMLWidgetSize> desktopSizes() {
    return {HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large, HTMLWidgetSize::extraLarge};
}

// The built-in display size in points (width, height), used when no stored size applies.
constexpr QSizeF defaultDisplaySize(HTMLWidgetSize size) {
    switch (size) {
    case HTMLWidgetSize::small:
        return {164, 164};
    case HTMLWidgetSize::medium:
        return {344, 164};
    case HTMLWidgetSize::large:
        return {344, 344};
    case HTMLWidgetSize::extraLarge:
        return {704, 344};
    case HTMLWidgetSize::extraLargePortrait:
        return {344, 524};
    }
    return {164, 164};
}
