#include "widget/render/bridge/html_widget_renderer.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/numbers.h"
#include "widget/render/bridge/frame_stamp.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/pending_load.h"
#include "widget/render/fonts/font_read_lease.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/renderstore/platform_images.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QPixelFormat>
#include <QPointer>
#include <QQuickWidget>
#include <QQuickWindow>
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

// Where the newest placement of the frame stamp stands. Scripts run in the order they were
// sent, so placements are not awaited: an answer is noted for the next look.
struct StampPlacing {
    bool answered = false;
    std::optional<Error> failed;
};

void placeStamp(PageScriptCalls& scripts, QJsonArray arguments, const std::shared_ptr<StampPlacing>& placing) {
    placing->answered = false;
    scripts.call(
        frame_stamp::placeNames(), frame_stamp::placeBody(), arguments,
        [placing](Result<QString> placed) {
            placing->answered = true;
            if (!placed)
                placing->failed = placed.error();
        },
        PageScriptCalls::defaultTimeoutMs, PageScriptCalls::World::isolated);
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

QCoro::Task<Result<QImage>> HTMLWidgetRenderer::snapshot(double width, double height, double scale) {
    const QPointer<HTMLWidgetRenderer> self(this);
    const AwakeHold awake = keepAwake();
    QElapsedTimer clock;
    clock.start();

    // Qt ignores zoom factors outside 0.25–5: above the cap the picture is redrawn.
    const double dpr = webView_->devicePixelRatioF();
    const double usedScale = std::clamp(scale, minimumZoom * dpr, maximumZoom * dpr);
    const double zoom = usedScale / dpr;
    page_->setZoomFactor(zoom);
    // The view is the point size times the zoom, so the page's innerWidth is the point width.
    webView_->resize(int(std::lround(std::ceil(width) * zoom)), int(std::lround(std::ceil(height) * zoom)));

    // The grabs carry the frame stamp (frame_stamp.h). grab() gives the frame the view last
    // presented, which can lag behind the page's by several frames.
    const QSize grabSize(int(std::lround(webView_->width() * dpr)), int(std::lround(webView_->height() * dpr)));
    const std::optional<frame_stamp::Layout> layout = frame_stamp::layoutFor(grabSize);
    if (!layout)
        co_return failure(snapshotFailed());
    int frames = 0;
    QCoro::Task<Result<QImage>> grabbing = grabStamped(*layout, usedScale, frames);
    Result<QImage> grabbed = co_await grabbing;
    if (!self)
        co_return failure(cancellationError());
    // Later scripts run after this one, so nothing after the snapshot sees the strip.
    scripts_->call(QStringList(), frame_stamp::removeBody(), QJsonArray(), [](Result<QString>) {},
                   PageScriptCalls::defaultTimeoutMs, PageScriptCalls::World::isolated);
    if (!grabbed)
        co_return failure(grabbed.error());
    QImage picture = std::move(*grabbed);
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

Error HTMLWidgetRenderer::snapshotFailed() {
    return Error(QStringLiteral("snapshotFailed"), QStringLiteral("The page's picture couldn't be taken."));
}

QCoro::Task<Result<QImage>> HTMLWidgetRenderer::grabStamped(frame_stamp::Layout layout, double scale, int& frames) {
    using frame_stamp::Corner;
    const QPointer<HTMLWidgetRenderer> self(this);
    auto placing = std::make_shared<StampPlacing>();
    // The strip goes to the top left corner, and two animation frames later to the bottom right
    // one with the next code, so that the two proven frames follow each other.
    std::uint32_t topLeftCode = stampCode_ = frame_stamp::nextCode(stampCode_);
    const std::uint32_t bottomRightCode = stampCode_ = frame_stamp::nextCode(stampCode_);
    placeStamp(*scripts_,
               frame_stamp::placeArguments(layout, {{Corner::topLeft, topLeftCode}, {Corner::bottomRight, bottomRightCode}},
                                           scale),
               placing);
    std::optional<QImage> topLeft;
    std::optional<QImage> bottomRight;
    bool placedAgain = false;
    for (int frame = 0; frame < maximumStampFrames; ++frame) {
        QCoro::Task<Result<void>> waiting = nextFrame();
        Result<void> waited = co_await waiting;
        if (!self)
            co_return failure(cancellationError());
        if (placing->failed)
            co_return failure(*placing->failed);
        if (!waited)
            co_return failure(waited.error());
        // The strip is drawn in a frame after its placement answered: a frame before that is not
        // worth a grab.
        if (!placing->answered)
            continue;
        ++frames;
        QImage grab = webView_->grab().toImage();
        if (!bottomRight && frame_stamp::readCode(grab, layout, Corner::bottomRight) == bottomRightCode)
            bottomRight = std::move(grab);
        else if (!topLeft && frame_stamp::readCode(grab, layout, Corner::topLeft) == topLeftCode)
            topLeft = std::move(grab);
        if (topLeft && bottomRight)
            co_return frame_stamp::composite(std::move(*bottomRight), *topLeft, layout, Corner::bottomRight);
        // The view went from before the strip straight to its second corner: the strip goes back
        // to the first corner, with a fresh code.
        if (bottomRight && !placedAgain) {
            placedAgain = true;
            topLeftCode = stampCode_ = frame_stamp::nextCode(stampCode_);
            placeStamp(*scripts_, frame_stamp::placeArguments(layout, {{Corner::topLeft, topLeftCode}}, scale),
                       placing);
        }
    }
    co_return failure(snapshotFailed());
}

QCoro::Task<Result<void>> HTMLWidgetRenderer::nextFrame() {
    auto wait = std::make_shared<PendingLoad>();
    // Queued, so that the grab runs after the view's scene has been drawn, not inside it.
    QMetaObject::Connection rendered;
    if (const auto* scene = webView_->findChild<QQuickWidget*>())
        rendered = connect(scene->quickWindow(), &QQuickWindow::afterRendering, wait.get(),
                           [shown = wait.get()] { shown->settle({}); }, Qt::QueuedConnection);
    scripts_->call(QStringList(), frame_stamp::frameBody(), QJsonArray(),
                   [wait](Result<QString> result) {
                       if (result)
                           wait->settle({});
                       else
                           wait->settle(failure(result.error()));
                   },
                   PageScriptCalls::defaultTimeoutMs, PageScriptCalls::World::isolated);
    Result<void> outcome = co_await awaitLoad(wait);
    disconnect(rendered);
    co_return outcome;
}
