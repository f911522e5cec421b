/*
 * Draws a saved page at a list of sizes and builds the picture of each. drawPreviews packs its
 * arguments into one piece of work for the preview queue. Once started, drawPreviewsWork gets the
 * data a single time, then for each size in turn sizes the view, loads the page, draws it,
 * inspects it if asked and takes its picture through composedSnapshot. For a see-through design
 * that picture is layered by composeSeeThrough over wallpaper or a fill. The sizes share the
 * renderer's one web view, so a size must be finished before the next begins. The renderer is held
 * by a QPointer, which turns null when it is destroyed.
 */
#include "widget/render/bridge/preview_draw.h"

#include "WidgetDataKit/data_loading.h"
#include "WidgetDataKit/data_snapshot.h"
#include "platform/foundation/shared_container.h"
#include "widget/pages/page_data_request.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/bridge/preview_queue.h"
#include "widget/render/bridge/sample_page_data.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/display_size.h"
#include "widget/renderstore/platform_images.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/see_through_wallpaper.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>

namespace {

// The sharp wallpaper piece of the Home Screen's first spot at the scale, or none.
std::optional<QImage> firstSpotPiece(const QString& appearance, HTMLWidgetSize size, double scale) {
    // No path and an unreadable file both end as none, which makes composeSeeThrough paint the
    // fill instead of failing.
    const std::optional<QString> path = SeeThroughWallpaper::piecePath(appearance, size, 0, 0, false);
    if (!path)
        return std::nullopt;
    const Result<QByteArray> bytes = readFile(*path);
    if (!bytes)
        return std::nullopt;
    return Platform::imageFromData(*bytes, scale);
}

// Leaves the box opaque whatever the fill holds: a gradient when both colours parse, a flat colour
// when only the first does, and plain black when the first does not.
void paintSeeThroughFill(QPainter& painter, const QRectF& box, const SeeThroughFills& fills,
                         const QString& appearance) {
    // Black goes down first so that a partly transparent fill colour still ends in an opaque
    // picture.
    painter.fillRect(box, Qt::black);
    // The light fill is used only when the appearance is "light" and the design has one; a light
    // appearance without it falls back to the dark fill.
    const SeeThroughFill& fill =
        appearance == QLatin1String("light") && fills.light ? *fills.light : fills.dark;
    const QColor color = parseHexColor(fill.color).toQColor();
    if (!color.isValid())
        return;
    if (fill.gradientTo) {
        const QColor to = parseHexColor(*fill.gradientTo).toQColor();
        // A second colour that does not parse drops the gradient and leads to the flat fill below.
        if (to.isValid()) {
            // The end points are worked out from the width and height alone, so they suit a box
            // whose origin is 0,0, as composeSeeThrough passes.
            const auto [start, end] = SeeThroughFill::gradientPoints(fill.angle, box.width(), box.height());
            QLinearGradient gradient(start, end);
            gradient.setSpread(QGradient::PadSpread);
            gradient.setColorAt(0, color);
            gradient.setColorAt(1, to);
            painter.fillRect(box, gradient);
            return;
        }
    }
    painter.fillRect(box, color);
}

}  // namespace

// Paints from back to front: the sharp piece, the frosted piece cut to the mask, then the
// snapshot, whose transparent places let the layers below show.
QImage composeSeeThrough(const QImage& snapshot, QSizeF points, const std::optional<QImage>& frost,
                         const SeeThroughFills& fills, const QString& appearance, HTMLWidgetSize size) {
    // The pixel scale is read back from the snapshot: 728 pixels across 364 points gives 2. A null
    // snapshot or a width of zero or less gives 1, which avoids a division by zero.
    const double scale = snapshot.isNull() || points.width() <= 0 ? 1 : snapshot.width() / points.width();
    const QRectF box(QPointF(0, 0), points);
    return Platform::drawBitmap(true, points, scale, [&](QPainter& painter) {
        if (const std::optional<QImage> piece = firstSpotPiece(appearance, size, scale)) {
            painter.drawImage(box, *piece);
            // The frosted piece is fetched only when there is a mask; without either of them the
            // sharp piece stands alone.
            const std::optional<QImage> frosted = frost ? SeeThroughWallpaper::piece(appearance, size, 0, 0)
                                                        : std::nullopt;
            if (frosted) {
                // The frosted piece stays only where the page's frost mask paints.
                QImage layer(Platform::pixelLength(points.width(), scale), Platform::pixelLength(points.height(), scale),
                             QImage::Format_ARGB32_Premultiplied);
                // With the ratio set, the layer is painted in points like the outer painter, so
                // the same box covers all its pixels.
                layer.setDevicePixelRatio(scale);
                // A new QImage holds uninitialised pixels, so it must be cleared before anything
                // is blended into it.
                layer.fill(Qt::transparent);
                QPainter group(&layer);
                group.setRenderHint(QPainter::SmoothPixmapTransform);
                group.drawImage(box, *frosted);
                // DestinationIn multiplies what is already in the layer by the alpha of what is
                // drawn next: mask alpha 0 removes the frosted pixel, 255 keeps it, and values
                // between fade it into the sharp piece. The mask's colours play no part.
                group.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                group.drawImage(box, *frost);
                // The layer's painter has to finish before the layer is drawn as an image.
                group.end();
                painter.drawImage(box, layer);
            }
        } else {
            paintSeeThroughFill(painter, box, fills, appearance);
        }
        painter.drawImage(box, snapshot);
    });
}

QCoro::Task<Result<QImage>> composedSnapshot(QPointer<HTMLWidgetRenderer> self, QSizeF points, double scale,
                                             std::optional<SeeThroughFills> seeThrough, QString appearance,
                                             HTMLWidgetSize size) {
    if (!self)
        co_return failure(cancellationError());
    QCoro::Task<Result<QImage>> snapshotting = self->snapshot(points.width(), points.height(), scale);
    Result<QImage> picture = co_await snapshotting;
    // The renderer may have been destroyed during the wait, so it is tested before the next use.
    if (!self)
        co_return failure(cancellationError());
    // A failed snapshot and a design without see-through fills both go back as they are, with no
    // frost taken.
    if (!picture || !seeThrough)
        co_return picture;
    // The mask is taken at the same points and scale as the picture, so the two line up when
    // composed. A result that holds no mask is not a failure; it only leaves out the frosted
    // layer.
    QCoro::Task<Result<std::optional<QImage>>> frosting = self->snapshotFrost(points.width(), points.height(), scale);
    const Result<std::optional<QImage>> frost = co_await frosting;
    if (!self)
        co_return failure(cancellationError());
    if (!frost)
        co_return failure(frost.error());
    co_return composeSeeThrough(*picture, points, *frost, *seeThrough, appearance, size);
}

QString previewLogLine(const QString& label, qint64 totalMs, qint64 dataMs, const QStringList& steps) {
    return QStringLiteral("previewed %1 in %2ms: data %3ms, %4").arg(label).arg(totalMs).arg(dataMs).arg(steps.join(QStringLiteral(", ")));
}

void HTMLWidgetRenderer::setViewFrame(double width, double height) {
    const double zoom = page_->zoomFactor();
    webView_->resize(int(std::lround(std::ceil(width) * zoom)), int(std::lround(std::ceil(height) * zoom)));
}

QCoro::Task<Result<void>> HTMLWidgetRenderer::drawPreviews(WidgetPage page, std::optional<QString> variant,
                                                           PreviewStateFor stateFor, QString label,
                                                           QList<HTMLWidgetSize> sizes, bool inspect,
                                                           std::optional<QString> appearance, PreviewData data,
                                                           std::optional<double> minimumScale, OnPreview onPreview,
                                                           std::optional<CancellationToken> tie) {
    // The work may start long after this call, so it owns its arguments by value and holds the
    // renderer only weakly. The bool it yields carries no meaning and is dropped below.
    PreviewWork<bool> work = [self = QPointer<HTMLWidgetRenderer>(this), page = std::move(page),
                              variant = std::move(variant), stateFor = std::move(stateFor), label = std::move(label),
                              sizes = std::move(sizes), inspect, appearance = std::move(appearance),
                              data = std::move(data), minimumScale, onPreview = std::move(onPreview)](
                                 CancellationToken token) {
        return drawPreviewsWork(self, token, page, variant, stateFor, label, sizes, inspect, appearance, data,
                                minimumScale, onPreview);
    };
    QCoro::Task<Result<bool>> queued = queuePreview<bool>(std::move(work), std::move(tie));
    const Result<bool> outcome = co_await queued;
    if (!outcome)
        co_return failure(outcome.error());
    co_return Result<void>();
}

// Cancellation is looked at on entry and before each size, so a cancel during a size takes effect
// only at the next one. The first failure ends the whole run, but sizes already handed to
// onPreview stay delivered.
QCoro::Task<Result<bool>> HTMLWidgetRenderer::drawPreviewsWork(
    QPointer<HTMLWidgetRenderer> self, CancellationToken token, WidgetPage page, std::optional<QString> variant,
    PreviewStateFor stateFor, QString label, QList<HTMLWidgetSize> sizes, bool inspect,
    std::optional<QString> appearance, PreviewData data, std::optional<double> minimumScale, OnPreview onPreview) {
    if (Result<void> live = token.check(); !live || !self)
        co_return failure(cancellationError());
    QElapsedTimer clock;
    clock.start();
    const DeviceMetrics metrics = DeviceMetrics::current();

    // Without a variant the manifest's first one is used; if the manifest can't be read or lists
    // none, the variant stays empty.
    if (!variant) {
        if (const std::optional<WidgetPage::Manifest> manifest = WidgetPages::readManifest(page);
            manifest && !manifest->variants.isEmpty())
            variant = manifest->variants.first().id;
    }

    QString dataText;
    // The data is loaded once, ahead of the loop, so every size shows the same data.
    switch (data.form) {
    case PreviewData::Form::given:
        dataText = data.text;
        break;
    case PreviewData::Form::live: {
        const std::shared_ptr<WidgetDataLoading> loading = dataLoadingForPage(page, false);
        QCoro::Task<WidgetDataSnapshot> loaded = loading->snapshot();
        const WidgetDataSnapshot snapshot = co_await loaded;
        stampDataLoading(loading, page);
        dataText = snapshot.json;
        break;
    }
    case PreviewData::Form::sample: {
        QCoro::Task<QString> sample = loadPageData(page);
        dataText = co_await sample;
        break;
    }
    }
    if (!self)
        co_return failure(cancellationError());
    // Counted from the start of the work, so it includes the manifest read but not the time spent
    // in the queue.
    const qint64 dataMs = clock.elapsed();

    const QString shownAppearance = appearance.value_or(metrics.appearance);
    // The minimum can only raise the scale: a device at 2 with a minimum of 3 draws at 3, with a
    // minimum of 1 it stays at 2.
    const double scale = std::max(metrics.scale, minimumScale.value_or(0));
    QStringList steps;
    for (const HTMLWidgetSize size : sizes) {
        if (Result<void> live = token.check(); !live)
            co_return failure(live.error());
        QElapsedTimer sizeClock;
        sizeClock.start();
        const QSizeF points = displaySize(size);
        // The view gets its size before the load, so the page is laid out at this size from the
        // start.
        self->setViewFrame(points.width(), points.height());

        QCoro::Task<Result<void>> loading = self->load(QUrl::fromLocalFile(page.fileURL));
        const Result<void> loaded = co_await loading;
        if (!self)
            co_return failure(cancellationError());
        if (!loaded)
            co_return failure(loaded.error());

        // The context is built anew for each size, with its own current time and dimensions.
        const PageContext context = PageContext::forJob(Instant::now(), std::nullopt, shownAppearance, size,
                                                        points.width(), points.height(), metrics,
                                                        RenderReason::preview, variant);
        QCoro::Task<Result<PageResult>> drawing =
            self->draw(context, stateFor ? stateFor(size, variant) : QStringLiteral("{}"), dataText, false, {});
        const Result<PageResult> drawn = co_await drawing;
        if (!self)
            co_return failure(cancellationError());
        if (!drawn)
            co_return failure(drawn.error());

        Preview preview;
        preview.hotspots = drawn->hotspots;
        preview.points = points;
        // Inspection comes after the draw, so it sees the page as drawn for this size.
        if (inspect) {
            QCoro::Task<Result<Found>> inspecting = self->inspectPage();
            Result<Found> found = co_await inspecting;
            if (!self)
                co_return failure(cancellationError());
            if (!found)
                co_return failure(found.error());
            preview.elements = std::move(found->elements);
            preview.layerFrames = std::move(found->layers);
        }

        QCoro::Task<Result<QImage>> snapshotting =
            composedSnapshot(self, points, scale, drawn->seeThrough, shownAppearance, size);
        Result<QImage> picture = co_await snapshotting;
        if (!picture)
            co_return failure(picture.error());
        preview.image = std::move(*picture);

        // Handed over before the next size starts, so a caller can show the first picture while
        // the others are still to be drawn.
        if (onPreview)
            onPreview(size, preview);
        steps.append(QStringLiteral("%1 %2ms").arg(rawValue(size)).arg(sizeClock.elapsed()));
    }
    // Reached only when all sizes succeeded; a cancelled or failed run leaves no line here.
    appendRefreshLog(previewLogLine(label, clock.elapsed(), dataMs, steps));
    co_return true;
}
