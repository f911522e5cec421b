/*
 * Pictures the page while its own script has it masked down to the frosted shapes. The mask call
 * answers a shape count, a positive count leads to a snapshot, and a second call lifts the mask;
 * each step is awaited before the next.
 */
#include "widget/render/bridge/html_widget_renderer.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/json_values.h"
#include "widget/render/bridge/page_script_calls.h"

#include <QJsonArray>
#include <QPointer>
#include <QStringList>

QCoro::Task<Result<std::optional<QImage>>> HTMLWidgetRenderer::snapshotFrost(double width, double height,
                                                                             double scale) {
    // Only a page whose last draw reported see-through fills can have frosted shapes.
    if (!clear_)
        co_return std::optional<QImage>();
    // The renderer may be destroyed during a wait, so this pointer is checked after each one
    // before members are used again.
    const QPointer<HTMLWidgetRenderer> self(this);

    const QString maskScript = QStringLiteral("return window.__veFrostMask ? window.__veFrostMask(true) : 0;");
    const Result<QString> masked = co_await scripts_->run(QStringList(), maskScript, QJsonArray());
    if (!self)
        co_return failure(cancellationError());
    if (!masked)
        co_return failure(masked.error());
    const std::optional<QJsonValue> count = PageScriptCalls::answerValue(*masked);
    const std::optional<qint64> shapes = count ? jsonInteger(*count) : std::nullopt;
    // An answer that is no integer counts like zero: success without a picture.
    if (!shapes || *shapes <= 0)
        co_return std::optional<QImage>();

    // On failure the page stays masked until its next draw, whose runtime puts it back.
    Result<QImage> picture = co_await snapshot(width, height, scale);
    if (!self)
        co_return failure(cancellationError());
    if (!picture)
        co_return failure(picture.error());

    // Needs no test for the function, since a positive count came from it. The picture is returned
    // only if this call succeeds too.
    const QString restoreScript = QStringLiteral("window.__veFrostMask(false); return true;");
    const Result<QString> restored = co_await scripts_->run(QStringList(), restoreScript, QJsonArray());
    if (!self)
        co_return failure(cancellationError());
    if (!restored)
        co_return failure(restored.error());
    co_return std::optional<QImage>(std::move(*picture));
}
