/*
 * Turns the desktop host's list of placed widgets into render jobs, filtering by kind and size and
 * resolving each widget's target.
 */
#include "widget/render/desktop/installed_render_jobs.h"

#include "platform/foundation/logging.h"
#include "platform/widgetcenter/widget_center.h"
#include "widget/pages/widget_targets.h"
#include "widget/renderstore/see_through_wallpaper.h"

QList<RenderJob> installedRenderJobs() {
    // The registry reader checks every content id before it can name a file.
    int invalidContent = 0;
    const Result<QList<WidgetCenter::WidgetInfo>> configurations = WidgetCenter::currentConfigurations(invalidContent);
    if (!configurations) {
        // Callers get the same empty list as when no widget is placed; only this warning tells the
        // two apart.
        qCWarning(lcRender) << "installed widgets unreadable:" << configurations.error().message;
        return {};
    }
    if (invalidContent > 0)
        qCWarning(lcRender, "%d installed widgets with an invalid page or variant id skipped", invalidContent);

    QList<RenderJob> jobs;
    for (const WidgetCenter::WidgetInfo& widget : *configurations) {
        if (widget.kind != QLatin1String(SeeThroughWallpaper::widgetKind))
            continue;
        // A family without a matching size is skipped with no warning, unlike invalid ids.
        const std::optional<HTMLWidgetSize> size = WidgetCenter::sizeOfFamily(widget.family);
        if (!size)
            continue;
        const WidgetTarget target =
            widget.content ? WidgetTargets::withDefaultVariant(widget.content->pageID, widget.content->variant)
                           : WidgetTargets::defaultTarget();
        const RenderJob job{target, *size};
        // Widgets with equal target and size share one job: placements A, B, A give A, B.
        if (!jobs.contains(job))
            jobs.append(job);
    }
    return jobs;
}
