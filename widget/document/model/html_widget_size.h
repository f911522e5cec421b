// The widget sizes. Their raw texts key a layer's per-size placements and a size look's sizes,
// and name render files, defaults keys and job labels.
#pragma once

#include "widget/document/model/raw_text.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

enum class HTMLWidgetSize { small, medium, large, extraLarge, extraLargePortrait };

constexpr auto rawTable(HTMLWidgetSize) {
    return std::to_array<std::string_view>({"small", "medium", "large", "extraLarge", "extraLargePortrait"});
}

// The sizes a desktop offers, in case order: every size but extraLargePortrait.
inline QList<HTMLWidgetSize> desktopSizes() {
    return {HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large, HTMLWidgetSize::extraLarge};
}

// Sorts size keys in place, stably, in case order; keys that name no size go last in their
// own order.
void sortSizeKeys(QStringList& keys);

// The name of a size key. The two extra-large sizes are told apart ("wide", "tall") only when
// both are offered; a key that names no size is shown as itself.
QString sizeTitle(const QString& key, const QStringList& offered);

// "Small", "Medium", "Large", and "Extra Large" for both extra-large sizes.
QString sizeName(HTMLWidgetSize size);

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
