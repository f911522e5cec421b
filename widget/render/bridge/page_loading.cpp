#include "widget/render/bridge/html_widget_renderer.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/numbers.h"
#include "widget/render/bridge/pending_load.h"
#include "widget/render/bridge/stamped_grabs.h"
#include "widget/render/fonts/font_read_lease.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/renderstore/platform_images.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QPixelFormat>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {

// The platform's alpha-info number for a Qt image format (docs/ARCHITECTURE.md has the table).
int alphaInfoNumber(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return 0;  // none
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64_Premultiplied:
        return 1;  // premultiplied last
    case QImage::Format_ARGB32_Premultiplied:
        return 2;  // premultiplied first
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA64:
        return 3;  // last
    case QImage::Format_ARGB32:
        return 4;  // first
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBX64:
        return 5;  // none, skip last
    case QImage::Format_RGB32:
        return 6;  // none, skip first
    case QImage::Format_Alpha8:
        return 7;  // alpha only
    default:
        return 0;
    }
}

int bitsPerComponent(const QImage& image) {
    const QPixelFormat format = image.pixelFormat();
    // A grey format has one component, which QPixelFormat keeps in the first field, not the
    // brightness field.
    if (format.colorModel() == QPixelFormat::Grayscale)
        return format.bitsPerPixel();
    if (format.colorModel() == QPixelFormat::Alpha)
        return format.alphaSize();
    return std::max<int>(format.redSize(), format.alphaSize());
}

// Whether every pixel is opaque (a page that paints its whole area).
bool isOpaque(const QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return !image.hasAlphaChannel();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (!std::all_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

}  // namespace

QString HTMLWidgetRenderer::imageSummary(const QImage& image) {
    if (image.isNull())
        return QStringLiteral("0x0 0bit alpha 0");
    return QStringLiteral("%1x%2 %3bit alpha %4")
        .arg(image.width())
        .arg(image.height())
        .arg(bitsPerComponent(image))
        .arg(alphaInfoNumber(image.format()));
}

bool HTMLWidgetRenderer::hasChartsMarker(const QUrl& pageURL) {
    QFile file(pageURL.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size > 0) {
        if (const uchar* mapped = file.map(0, size)) {
            const QByteArrayView bytes(reinterpret_cast<const char*>(mapped), size);
            return bytes.contains(QByteArrayView("data-ve-echarts="));
        }
    }
    return file.readAll().contains("data-ve-echarts=");
}

QUrl HTMLWidgetRenderer::pageURLWithFonts(const QUrl& pageURL) {
    if (const std::optional<QString> copy = GoogleFontCache::preparePage(pageURL.toLocalFile()))
        return QUrl::fromLocalFile(*copy);
    return pageURL;
}

QCoro::Task<Result<void>> HTMLWidgetRenderer::load(QUrl pageURL) {
    const QPointer<HTMLWidgetRenderer> self(this);
    const AwakeHold awake = keepAwake();
    std::shared_ptr<GoogleFontReadLease> lease = co_await GoogleFontCache::waitForReadLease();
    if (!self)
        co_return failure(cancellationError());
    // Replacing the lease an earlier load left releases it.
    pendingFontLease = std::move(lease);
    if (!pendingFontLease)
        co_return failure(Error(QStringLiteral("fontsLocked"), QStringLiteral("Fonts are being saved. Try rendering again.")));

    QFuture<QUrl> prepared = QtConcurrent::run(&HTMLWidgetRenderer::pageURLWithFonts, pageURL);
    const QUrl url = co_await prepared;
    if (!self)
        co_return failure(cancellationError());

    editorLoaded.reset();
    renderLoaded.reset();
    // The newer load wins.
    cancelPendingLoad();
    setChartsInjected(hasChartsMarker(url));
    auto wait = std::make_shared<PendingLoad>();
    startNavigation(wait, url);
    Result<void> outcome = co_await awaitLoad(wait);
    if (!outcome && self)
        pendingFontLease.reset();
    co_return outcome;
}

HTMLWidgetRenderer::SnapshotView HTMLWidgetRenderer::snapshotView(double width, double height, double scale) const {
    // Qt ignores zoom factors outside 0.25–5: above the cap the picture is redrawn.
    const double dpr = webView_->devicePixelRatioF();
    const double usedScale = std::clamp(scale, minimumZoom * dpr, maximumZoom * dpr);
    const double zoom = usedScale / dpr;
    // The view is the point size times the zoom, so the page's innerWidth is the point width.
    return {zoom, QSize(int(std::lround(std::ceil(width) * zoom)), int(std::lround(std::ceil(height) * zoom))),
            usedScale};
}

std::optional<PageScriptCalls::FollowUp> HTMLWidgetRenderer::armSnapshot(const std::optional<SnapshotFrame>& pictured) {
    if (pictured) {
        const SnapshotView view = snapshotView(pictured->width, pictured->height, pictured->scale);
        if (page_->zoomFactor() == view.zoom && webView_->size() == view.size)
            return stampedGrabs_->arm();
    }
    stampedGrabs_->disarm();
    return std::nullopt;
}

void HTMLWidgetRenderer::dropArmedSnapshot() { stampedGrabs_->disarm(); }

QCoro::Task<Result<QImage>> HTMLWidgetRenderer::snapshot(double width, double height, double scale) {
    const QPointer<HTMLWidgetRenderer> self(this);
    const AwakeHold awake = keepAwake();
    QElapsedTimer clock;
    clock.start();

    const SnapshotView view = snapshotView(width, height, scale);
    const double usedScale = view.usedScale;
    page_->setZoomFactor(view.zoom);
    webView_->resize(view.size);

    // A grab gives the frame the view last presented, which can lag behind the page's by several
    // frames: the frame stamp proves it (stamped_grabs.h).
    int frames = 0;
    QCoro::Task<Result<QImage>> grabbing = stampedGrabs_->grab(frames);
    Result<QImage> grabbed = co_await grabbing;
    if (!self)
        co_return failure(cancellationError());
    if (!grabbed)
        co_return failure(grabbed.error());
    QImage picture = std::move(*grabbed);
    if (!clear_ && !isOpaque(picture)) {
        // The view is see-through (the constructor); an opaque picture is the page over the
        // window colour, as the engine would draw it over an opaque background.
        QImage opaque(picture.size(), QImage::Format_ARGB32_Premultiplied);
        opaque.fill(webView_->palette().color(QPalette::Window));
        {
            QPainter painter(&opaque);
            painter.drawImage(0, 0, picture);
        }
        picture = std::move(opaque);
    }
    picture.setDevicePixelRatio(usedScale);
    QString steps = QStringLiteral("snapshot %1 %2 frames %3").arg(clock.elapsed()).arg(imageSummary(picture)).arg(frames);
    if (usedScale != scale)
        steps += QStringLiteral(" at scale ") + jsNumberText(usedScale);

    const int wantedWidth = Platform::pixelLength(width, scale);
    const int wantedHeight = Platform::pixelLength(height, scale);
    if (picture.width() != wantedWidth || picture.height() != wantedHeight) {
        picture = Platform::rasterizeImage(!clear_, picture, QSizeF(width, height), scale, QSizeF(width, height));
        steps += QStringLiteral(" redrawn %1 %2").arg(clock.elapsed()).arg(imageSummary(picture));
    }
    lastSnapshot = steps;
    co_return picture;
}
