/*
 * Gathers what a page needs to know about one draw and turns it into JSON text. forJob fills a
 * context in one go from the job's values, the device metrics and the current locale and calendar;
 * json() later serializes those stored values without reading the surroundings again. Two helpers
 * work apart from the context: one compares an earlier load with the draw at hand, the other logs
 * failed data sources.
 */
#include "widget/render/bridge/page_context.h"

#include "WidgetDataKit/data_snapshot.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/locale_text.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/pages/widget_page.h"

#include <QJsonObject>
#include <QStringList>

HTMLWidgetRenderer::PageContext HTMLWidgetRenderer::PageContext::forJob(
    Instant renderedAt, const std::optional<QString>& action, const std::optional<QString>& appearance,
    HTMLWidgetSize family, double width, double height, const DeviceMetrics& metrics, RenderReason reason,
    const std::optional<QString>& variant) {
    PageContext context;
    context.family = rawValue(family);
    context.width = width;
    context.height = height;
    context.scale = metrics.scale;
    // An appearance passed in wins, and the device's own is only the fallback.
    context.appearance = appearance.value_or(metrics.appearance);
    context.locale = currentLocaleTag();
    context.firstWeekday = WidgetCalendar::current().firstWeekday();
    context.reason = renderReasonText(reason);
    context.action = action;
    context.variant = variant;
    context.renderedAt = renderedAt;
    return context;
}

Result<QString> HTMLWidgetRenderer::PageContext::json() const {
    QJsonObject object{
        {QStringLiteral("family"), family},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("scale"), scale},
        {QStringLiteral("appearance"), appearance},
        {QStringLiteral("locale"), locale},
        {QStringLiteral("firstWeekday"), firstWeekday},
        {QStringLiteral("reason"), reason},
        // Milliseconds as the date's seconds times 1000, unrounded.
        {QStringLiteral("renderedAt"), renderedAt.secondsSince1970 * 1000.0},
    };
    if (action)
        object.insert(QStringLiteral("action"), *action);
    if (variant)
        object.insert(QStringLiteral("variant"), *variant);
    Result<QByteArray> bytes = JsonWriter::compact(object);
    if (!bytes)
        return failure(bytes.error());
    return QString::fromUtf8(*bytes);
}

bool HTMLWidgetRenderer::isLoaded(const std::optional<RenderLoaded>& loaded, const WidgetPage& page,
                                  const QString& key, QSizeF size) {
    // Width and height are compared exactly, because QSizeF's own == is fuzzy and would accept a
    // slightly different size. With no earlier load the test stops at the first term.
    return loaded && loaded->url == QUrl::fromLocalFile(page.fileURL) && loaded->key == key &&
           loaded->size.width() == size.width() && loaded->size.height() == size.height();
}

void logFailedSources(const WidgetDataSnapshot& snapshot) {
    if (snapshot.errors.isEmpty())
        return;
    // QMap keeps its keys in ascending order.
    QStringList failed;
    // The two-argument arg() fills both places in one pass, so a "%2" inside a key stays plain
    // text. Errors b=x and a=y give "data: a failed (y), b failed (x)".
    for (auto it = snapshot.errors.cbegin(); it != snapshot.errors.cend(); ++it)
        failed.append(QStringLiteral("%1 failed (%2)").arg(it.key(), it.value()));
    appendRefreshLog(QStringLiteral("data: ") + failed.join(QStringLiteral(", ")));
}
