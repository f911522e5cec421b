#include "widget/render/bridge/stamped_grabs.h"

#include "platform/foundation/cancellation.h"
#include "widget/render/bridge/frame_stamp.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/pending_load.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QTimerEvent>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

using frame_stamp::Corner;

namespace {

// The device pixels `area` of what the view shows now. The scene's last drawn frame is painted
// straight into a picture of that area; without a scene at whole pixels, the widget is grabbed.
QImage shownPixels(QWebEngineView& view, const QRect& area) {
    QQuickWidget* scene = view.findChild<QQuickWidget*>();
    if (!scene || view.devicePixelRatioF() != 1)
        return view.grab().toImage().copy(area);
    QImage pixels(area.size(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    scene->render(&pixels, QPoint(), QRegion(area), QWidget::RenderFlags());
    return pixels;
}

// Whether the older frame's patch shows something where the newer frame is clear, in the margin
// around the strip's area that both frames show unstamped: a view can keep pixels of an earlier
// frame where a page turned clear, and such a patch is not of the page as it is.
bool keepsEarlierPixels(const QImage& olderPatch, const QImage& newer, const QRect& patchArea, const QRect& stripArea) {
    const QImage older = olderPatch.convertToFormat(QImage::Format_ARGB32);
    const QImage current = newer.copy(patchArea).convertToFormat(QImage::Format_ARGB32);
    if (older.size() != current.size())
        return true;
    const QRect strip = stripArea.translated(-patchArea.topLeft());
    for (int y = 0; y < current.height(); ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(older.constScanLine(y));
        const auto* is = reinterpret_cast<const QRgb*>(current.constScanLine(y));
        for (int x = 0; x < current.width(); ++x) {
            if (!strip.contains(x, y) && qAlpha(is[x]) == 0 && qAlpha(was[x]) != 0)
                return true;
        }
    }
    return false;
}

// The view's scene batches updates: a page frame that reaches it is drawn only when the scene's
// 5 ms update timer runs out, and the engine draws its next frame only once the scene has taken
// this one. A proof waits for two frames, so the scene is drawn as soon as a frame arrives: the
// engine hands a frame over as a queued call to the scene's items, and right after that call the
// update timer's own event is sent, which is all its timeout does. A scene without such a timer
// is left to its own pace.
class PromptSceneDraw final : public QObject {
public:
    static constexpr int sceneUpdateDelayMs = 5;

    explicit PromptSceneDraw(QQuickWidget* scene) : QObject(scene), scene_(scene) {}

    // Watches the items the scene has now; again after the page's view replaced its item.
    void watchItems(QQuickItem* root) {
        if (!root)
            return;
        root->installEventFilter(this);
        for (QQuickItem* child : root->childItems())
            watchItems(child);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall && !queued_) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    queued_ = false;
                    drawNow();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void drawNow() {
        const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(scene_->thread());
        if (!dispatcher)
            return;
        for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(scene_)) {
            if (timer.interval == sceneUpdateDelayMs && timer.timerType == Qt::PreciseTimer) {
                QTimerEvent due(timer.timerId);
                QCoreApplication::sendEvent(scene_, &due);
                return;
            }
        }
    }

    QQuickWidget* scene_;
    bool queued_ = false;
};

}  // namespace

// Where the newest placement of the strip stands. Scripts run in the order they were sent, so
// placements are not awaited: a failure is noted for the next look.
struct StampedGrabs::Placing {
    std::optional<Error> failed;
};

void StampedGrabs::send(const QStringList& names, const QString& body, const QJsonArray& arguments,
                        std::function<void(Result<QString>)> done) {
    ++waiting_;
    const QPointer<StampedGrabs> self(this);
    scripts_->call(
        names, body, arguments,
        [self, done = std::move(done)](Result<QString> answer) {
            if (self && --self->waiting_ == 0)
                Q_EMIT self->answered();
            done(std::move(answer));
        },
        PageScriptCalls::defaultTimeoutMs, PageScriptCalls::World::isolated);
}

void StampedGrabs::place(const QJsonArray& arguments, const std::shared_ptr<Placing>& placing) {
    send(frame_stamp::placeNames(), frame_stamp::placeBody(), arguments, [placing](Result<QString> placed) {
        if (!placed)
            placing->failed = placed.error();
    });
}

StampedGrabs::StampedGrabs(QWebEngineView* view, PageScriptCalls* scripts, QObject* parent)
    : QObject(parent), view_(view), scripts_(scripts) {
    issued_.fill(std::numeric_limits<std::uint32_t>::max());
}

Error StampedGrabs::failed() {
    return Error(QStringLiteral("snapshotFailed"), QStringLiteral("The page's picture couldn't be taken."));
}

QSize StampedGrabs::viewPixels() const {
    const double dpr = view_->devicePixelRatioF();
    return {int(std::lround(view_->width() * dpr)), int(std::lround(view_->height() * dpr))};
}

double StampedGrabs::viewScale() const { return view_->page()->zoomFactor() * view_->devicePixelRatioF(); }

std::optional<PageScriptCalls::FollowUp> StampedGrabs::arm() {
    disarm();
    const QSize pixels = viewPixels();
    const double scale = viewScale();
    const std::optional<frame_stamp::Layout> layout = frame_stamp::layoutFor(pixels);
    if (!layout)
        return std::nullopt;
    // A new page never got the armed strip.
    if (QWebEnginePage* page = view_->page(); page != navigationWatched_) {
        navigationWatched_ = page;
        const auto forget = [this] { armed_.reset(); };
        connect(page, &QWebEnginePage::loadStarted, this, forget);
        connect(page, &QWebEnginePage::renderProcessTerminated, this, forget);
    }
    Armed armed;
    armed.pixels = pixels;
    armed.scale = scale;
    armed.layout = *layout;
    armed.topLeftCode = freshCode();
    armed.bottomRightCode = freshCode();
    armed.renders = watchRenders();
    armed.window = watched_;
    armed.generation = ++armings_;
    armed_ = armed;
    const QPointer<StampedGrabs> self(this);
    return PageScriptCalls::FollowUp{
        frame_stamp::placeNames(), frame_stamp::placeBody(),
        frame_stamp::placeArguments(
            *layout, {{Corner::topLeft, armed.topLeftCode}, {Corner::bottomRight, armed.bottomRightCode}}, scale),
        [self, generation = armed.generation](bool ran, std::uint64_t number) {
            if (self)
                self->armedCallSettled(generation, ran, number);
        }};
}

void StampedGrabs::armedCallSettled(std::uint64_t generation, bool ran, std::uint64_t number) {
    if (armed_ && armed_->generation == generation) {
        if (ran)
            armed_->placedBy = number;
        else
            armed_.reset();
        return;
    }
    // Dropped while its call was on its way: the strip it placed leaves the page, unless a grab
    // is on, whose own placement has replaced it and whose removal takes it out.
    if (ran && !grabbing_)
        sendRemoval();
}

void StampedGrabs::disarm() {
    if (!armed_)
        return;
    const bool placed = armed_->placedBy.has_value();
    armed_.reset();
    if (placed)
        sendRemoval();
}

void StampedGrabs::sendRemoval() {
    scripts_->send({}, frame_stamp::removeBody(), {}, PageScriptCalls::World::isolated);
}

std::uint32_t StampedGrabs::freshCode() {
    code_ = frame_stamp::nextCode(code_);
    issued_[issuedNext_] = code_;
    issuedNext_ = (issuedNext_ + 1) % issued_.size();
    return code_;
}

bool StampedGrabs::showsIssuedCode(const QImage& patch, const frame_stamp::Layout& layout, Corner corner) const {
    const std::optional<std::uint32_t> code = frame_stamp::readCode(patch, layout, corner);
    return code && std::find(issued_.cbegin(), issued_.cend(), *code) != issued_.cend();
}

QCoro::Task<Result<QImage>> StampedGrabs::grab(int& grabs) {
    const QPointer<StampedGrabs> self(this);
    const QSize pixels = viewPixels();
    const double scale = viewScale();
    const std::optional<frame_stamp::Layout> layout = frame_stamp::layoutFor(pixels);
    // An armed placement serves when its call placed the strip and was the last script sent, at
    // these pixels and scale; any other leaves to the placement below, which replaces its strip.
    const std::optional<Armed> armed = std::exchange(armed_, std::nullopt);
    const bool useArmed = layout && armed && armed->placedBy && *armed->placedBy == scripts_->sentCount() &&
                          armed->pixels == pixels && armed->scale == scale;
    if (!layout) {
        if (armed && armed->placedBy)
            sendRemoval();
        co_return failure(failed());
    }
    grabbing_ = true;
    struct Grabbing {
        QPointer<StampedGrabs> grabs;
        ~Grabbing() {
            if (grabs)
                grabs->grabbing_ = false;
        }
    } const grabbing{self};

    // The strip goes to the top left corner, and two animation frames later to the bottom right
    // one with the next code, so that the two proven frames follow each other.
    auto placing = std::make_shared<Placing>();
    std::uint32_t topLeftCode = 0;
    std::uint32_t bottomRightCode = 0;
    if (useArmed) {
        topLeftCode = armed->topLeftCode;
        bottomRightCode = armed->bottomRightCode;
    } else {
        topLeftCode = freshCode();
        bottomRightCode = freshCode();
        place(frame_stamp::placeArguments(*layout,
                                          {{Corner::topLeft, topLeftCode}, {Corner::bottomRight, bottomRightCode}},
                                          scale),
              placing);
    }

    // The view is read only when its scene drew a frame it has not been read at; then first
    // only at the corners, and in whole once the bottom right one proves the frame. With an
    // armed placement the frames count from the arm on, and one drawn since is read at once: the
    // first corner may have reached the view while the call's answer travelled.
    std::uint64_t rendersRead = watchRenders();
    const bool counted = watched_;
    bool lookNow = false;
    if (useArmed) {
        const bool sameScene = counted && armed->window == watched_;
        if (sameScene)
            rendersRead = armed->renders;
        lookNow = !sameScene || renders_ != rendersRead;
    }
    const QRect whole(QPoint(0, 0), pixels);
    std::optional<QImage> bottomRight;
    // The bottom right patch of the frame proven by the top left strip: clean there.
    std::optional<QImage> cleanCorner;
    bool placedAgain = false;
    bool answering = true;
    Result<QImage> picture = failure(failed());
    for (int frame = 0; frame < maximumFrames; ++frame) {
        if (!std::exchange(lookNow, false)) {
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
                answering = false;
                break;
            }
            // A look needs no answer of the placement: only a frame drawn after it can carry its
            // code.
            if (counted && renders_ == rendersRead)
                continue;
        }
        rendersRead = renders_;
        ++grabs;
        // Each proven frame must show the strip in its own corner only: a view can keep the pixels
        // of a strip where a see-through page turned clear again, and such a frame proves nothing.
        const QImage bottomRightPatch = shownPixels(*view_, layout->patch(pixels, Corner::bottomRight));
        const QImage topLeftPatch = shownPixels(*view_, layout->patch(pixels, Corner::topLeft));
        if (!bottomRight && frame_stamp::readCode(bottomRightPatch, *layout, Corner::bottomRight) == bottomRightCode) {
            if (!showsIssuedCode(topLeftPatch, *layout, Corner::topLeft))
                bottomRight = shownPixels(*view_, whole);
        } else if (!cleanCorner && frame_stamp::readCode(topLeftPatch, *layout, Corner::topLeft) == topLeftCode &&
                   !showsIssuedCode(bottomRightPatch, *layout, Corner::bottomRight)) {
            cleanCorner = bottomRightPatch;
        }
        if (cleanCorner && bottomRight &&
            keepsEarlierPixels(*cleanCorner, *bottomRight, layout->patch(pixels, Corner::bottomRight),
                               layout->area(pixels, Corner::bottomRight))) {
            // The first corner's frame is not of the page as the second one shows it: the strip
            // goes back to the first corner with a fresh code, for a frame of its own again.
            cleanCorner.reset();
            placedAgain = false;
        }
        if (cleanCorner && bottomRight) {
            picture = frame_stamp::composite(std::move(*bottomRight), *cleanCorner, *layout, Corner::bottomRight);
            break;
        }
        if (bottomRight && !cleanCorner && !placedAgain) {
            // The view went from before the strip straight to its second corner: the strip goes
            // back to the first corner, with a fresh code.
            placedAgain = true;
            topLeftCode = freshCode();
            place(frame_stamp::placeArguments(*layout, {{Corner::topLeft, topLeftCode}}, scale), placing);
        }
    }
    // Later scripts run after this one, so nothing after the grab sees the strip. The removal
    // posts no answer; those of the placements and of the page's frame waits it ends are awaited
    // (one round trip, only when the view has no scene to count): an answer still on its way when
    // the page changes would reach the next page's channel, which never asked for it. A page that
    // stopped answering is not waited for.
    sendRemoval();
    if (answering && waiting_ > 0) {
        co_await qCoro(this, &StampedGrabs::answered);
        if (!self)
            co_return failure(cancellationError());
    }
    co_return picture;
}

std::uint64_t StampedGrabs::watchRenders() {
    QQuickWidget* scene = view_->findChild<QQuickWidget*>();
    QQuickWindow* window = scene ? scene->quickWindow() : nullptr;
    if (window != watched_) {
        disconnect(rendered_);
        watched_ = window;
        if (window)
            rendered_ = connect(window, &QQuickWindow::afterRendering, this, [this] { ++renders_; },
                                Qt::DirectConnection);
    }
    if (scene && window) {
        if (!promptDraw_ || promptDraw_->parent() != scene)
            promptDraw_ = new PromptSceneDraw(scene);
        static_cast<PromptSceneDraw*>(promptDraw_.data())->watchItems(window->contentItem());
    }
    return renders_;
}

QCoro::Task<Result<void>> StampedGrabs::nextFrame() {
    auto wait = std::make_shared<PendingLoad>();
    QList<QMetaObject::Connection> watching;
    if (const auto* scene = view_->findChild<QQuickWidget*>()) {
        // Queued, so that the grab runs after the view's scene has been drawn, not inside it. A
        // page that draws nothing is looked at again after a while; no page script waits, so
        // none is left for the strip's removal to answer.
        watching.append(connect(scene->quickWindow(), &QQuickWindow::afterRendering, wait.get(),
                                [shown = wait.get()] { shown->settle({}); }, Qt::QueuedConnection));
        QWebEnginePage* page = view_->page();
        watching.append(connect(page, &QWebEnginePage::loadStarted, wait.get(),
                                [left = wait.get()] { left->settle(failure(PageScriptCalls::navigatedError())); }));
        watching.append(connect(page, &QWebEnginePage::renderProcessTerminated, wait.get(), [ended = wait.get()] {
            ended->settle(failure(PageScriptCalls::processEndedError()));
        }));
        QTimer::singleShot(quietLookMs, wait.get(), [quiet = wait.get()] { quiet->settle({}); });
    } else {
        send({}, frame_stamp::frameBody(), {}, [wait](Result<QString> result) {
            if (result)
                wait->settle({});
            else
                wait->settle(failure(result.error()));
        });
    }
    Result<void> outcome = co_await awaitSettled(wait);
    for (const QMetaObject::Connection& connection : watching)
        disconnect(connection);
    co_return outcome;
}
