// Why a render happens. Every draw states its reason: the text goes into the page's draw context
// and into refresh-log lines, and a tap render waits ahead of all others.
#pragma once

#include "platform/foundation/raw_text.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

enum class RenderReason : std::uint8_t {
    app,
    manual,
    bgRefresh,
    tap,
    silentPush,
    dataChange,
    widgetReload,
    preview,
    pageEdit,
};

constexpr auto rawTable(RenderReason) {
    return std::to_array<std::string_view>({"app", "manual", "bg-refresh", "tap", "silent push", "data change",
                                            "widget reload", "preview", "page edit"});
}

QString renderReasonText(RenderReason reason);
