// The page context of one draw, the top level of the page's `W`, with the renderer's two small
// services around a draw: whether the page is already loaded for it, and the refresh-log line
// that names the data sources that failed.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "widget/document/model/html_widget_size.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/render_reason.h"

#include <QString>

#include <optional>

struct DeviceMetrics;
struct WidgetDataSnapshot;

struct HTMLWidgetRenderer::PageContext {
    // The size's raw name ("small" … "extraLargePortrait").
    QString family;
    // Points.
    double width = 0;
    double height = 0;
    double scale = 1;
    // "light" or "dark".
    QString appearance;
    // BCP 47 with the region ("en-US").
    QString locale;
    // 1 = Sunday … 7 = Saturday.
    int firstWeekday = 1;
    QString reason;
    std::optional<QString> action;
    std::optional<QString> variant;
    Instant renderedAt;

    // The context of a draw for these values; locale and first weekday are read now.
    static PageContext forJob(Instant renderedAt, const std::optional<QString>& action,
                              const std::optional<QString>& appearance, HTMLWidgetSize family, double width,
                              double height, const DeviceMetrics& metrics, RenderReason reason,
                              const std::optional<QString>& variant);

    // The JSON text the page parses: every field under its own name, `action` and `variant`
    // left out when absent, `renderedAt` in milliseconds since 1970 (a fraction kept), numbers
    // as JavaScript prints them. Fails on a number JSON cannot hold.
    Result<QString> json() const;

    friend bool operator==(const PageContext&, const PageContext&) = default;
};

// Writes "data: <key> failed (<error>), …" to the refresh log, sources sorted by key; nothing
// when no source failed.
void logFailedSources(const WidgetDataSnapshot& snapshot);
