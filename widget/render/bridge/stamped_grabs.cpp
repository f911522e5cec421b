#include "widget/render/bridge/stamped_grabs.h"

#include "platform/foundation/cancellation.h"
#include "widget/render/bridge/frame_stamp.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/pending_load.h"

#include <QPointer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>
#include <memory>

namespace {

using frame_stamp::Corner;

// Where the newest placement of the strip stands. Scripts run in the order they were sent, so
// placements are not awaited: an answer is noted for the next look.
struct Placing {
    bool answered = false;
    std::optional<Error> failed;
};

void place(PageScriptCalls& scripts, QJsonArray arguments, const std::shared_ptr<Placing>& placing) {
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

StampedGrabs::StampedGrabs(QWebEngineView* view, PageScriptCalls* scripts, QObject* parent)
    : QObject(parent), view_(view), scripts_(scripts) {}

Error StampedGrabs::failed() {
    return Error(QStringLiteral("snapshotFailed"), QStringLiteral("The page's picture couldn't be taken."));
}

QSize StampedGrabs::viewPixels() const {
    const double dpr = view_->devicePixelRatioF();
    return {int(std::lround(view_->width() * dpr)), int(std::lround(view_->height() * dpr))};
}

double StampedGrabs::viewScale() const { return view_->page()->zoomFactor() * view_->devicePixelRatioF(); }

QCoro::Task<Result<QImage>> StampedGrabs::grab(int& grabs) {
    const QPointer<StampedGrabs> self(this);
    const QSize pixels = viewPixels();
    const double scale = viewScale();
    const std::optional<frame_stamp::Layout> layout = frame_stamp::layoutFor(pixels);
    if (!layout)
        co_return failure(failed());

    // The strip goes to the top left corner, and two animation frames later to the bottom right
    // one with the next code, so that the two proven frames follow each other.
    auto placing = std::make_shared<Placing>();
    std::uint32_t topLeftCode = code_ = frame_stamp::nextCode(code_);
    const std::uint32_t bottomRightCode = code_ = frame_stamp::nextCode(code_);
    place(*scripts_,
          frame_stamp::placeArguments(*layout, {{Corner::topLeft, topLeftCode}, {Corner::bottomRight, bottomRightCode}},
                                      scale),
          placing);

    std::optional<QImage> topLeft;
    std::optional<QImage> bottomRight;
    bool placedAgain = false;
    Result<QImage> picture = failure(failed());
    for (int frame = 0; frame < maximumFrames; ++frame) {
        QCoro::Task<Result<void>> waiting = nextFrame();
        Result<void> waited = co_await waiting;
        if (!self)
            co_return failure(cancellationError());
        if (placing->failed) {
            picture = failure(*placing->failed);
            break;
        }
        if (!waited) {
            picture = failure(waited.error());
            break;
        }
        // The strip is drawn in a frame after its placement answered: a frame before that is not
        // worth a grab.
        if (!placing->answered)
            continue;
        ++grabs;
        QImage shown = view_->grab().toImage();
        if (!bottomRight && frame_stamp::readCode(shown, *layout, Corner::bottomRight) == bottomRightCode)
            bottomRight = std::move(shown);
        else if (!topLeft && frame_stamp::readCode(shown, *layout, Corner::topLeft) == topLeftCode)
            topLeft = std::move(shown);
        if (topLeft && bottomRight) {
            picture = frame_stamp::composite(std::move(*bottomRight), *topLeft, *layout, Corner::bottomRight);
            break;
        }
        if (bottomRight && !placedAgain) {
            // The view went from before the strip straight to its second corner: the strip goes
            // back to the first corner, with a fresh code.
            placedAgain = true;
            topLeftCode = code_ = frame_stamp::nextCode(code_);
            place(*scripts_, frame_stamp::placeArguments(*layout, {{Corner::topLeft, topLeftCode}}, scale), placing);
        }
    }
    // Later scripts run after this one, so nothing after the grab sees the strip.
    scripts_->call({}, frame_stamp::removeBody(), {}, [](Result<QString>) {}, PageScriptCalls::defaultTimeoutMs,
                   PageScriptCalls::World::isolated);
    co_return picture;
}

QCoro::Task<Result<void>> StampedGrabs::nextFrame() {
    auto wait = std::make_shared<PendingLoad>();
    // Queued, so that the grab runs after the view's scene has been drawn, not inside it.
    QMetaObject::Connection rendered;
    if (const auto* scene = view_->findChild<QQuickWidget*>())
        rendered = connect(scene->quickWindow(), &QQuickWindow::afterRendering, wait.get(),
                           [shown = wait.get()] { shown->settle({}); }, Qt::QueuedConnection);
    scripts_->call({}, frame_stamp::frameBody(), {},
                   [wait](Result<QString> result) {
                       if (result)
                           wait->settle({});
                       else
                           wait->settle(failure(result.error()));
                   },
                   PageScriptCalls::defaultTimeoutMs, PageScriptCalls::World::isolated);
    Result<void> outcome = co_await awaitSettled(wait);
    disconnect(rendered);
    co_return outcome;
}
