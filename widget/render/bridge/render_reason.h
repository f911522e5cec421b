// Why a widget page is drawn: the nine reasons in their fixed order, whose texts the page reads
// as `W.reason` and the render log prints.
#pragma once

#include "platform/foundation/raw_text.h"

#include <QString>

#include <cstdint>

// One byte.
enum class RenderReason : std::uint8_t { app, manual, bgRefresh, tap, silentPush, dataChange, widgetReload, preview, pageEdit };

constexpr auto rawTable(RenderReason) {
    return std::to_array<std::string_view>(
        {"app", "manual", "bg-refresh", "tap", "silent push", "data change", "widget reload", "preview", "page edit"});
}

inline QString renderReasonText(RenderReason reason) { return rawValue(reason); }
