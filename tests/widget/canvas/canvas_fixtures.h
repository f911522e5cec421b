// A headless editor over a small widget with a drawn preview (a picture painted from the layer
// frames), a clock the test steps itself, and pointer events for the canvas.
#pragma once

#include "platform/foundation/continuous_clock.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "widget/canvas/visual_widget_canvas.h"
#include "widget/editor/visual_editor_model.h"

#include <QCoroFuture>
#include <QCoreApplication>
#include <QFuture>
#include <QImage>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QPromise>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace canvas_fixtures {

using Duration = ContinuousClock::Duration;

// Time that moves only when the test says; sleeps end when it passes their deadline.
class ManualClock {
public:
    ReplaceableClock clock() {
        return {[this] { return now_; },
                [this](Duration duration, CancellationToken token) { return sleep(duration, std::move(token)); }};
    }
    void advance(double seconds) {
        now_ += durationFromSeconds(seconds);
        for (auto& waiter : waiters_) {
            if (!waiter->done && waiter->until <= now_) finish(*waiter);
        }
        // The sleepers resume from the event loop.
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    }
    std::size_t sleeping() const {
        std::size_t count = 0;
        for (const auto& waiter : waiters_) count += waiter->done ? 0 : 1;
        return count;
    }

private:
    struct Waiter {
        Duration until{};
        QPromise<void> promise;
        bool done = false;
        bool cancelled = false;
    };
    static void finish(Waiter& waiter) {
        waiter.done = true;
        waiter.promise.finish();
    }
    QCoro::Task<Result<void>> sleep(Duration duration, CancellationToken token) {
        auto waiter = std::make_shared<Waiter>();
        waiter->until = now_ + duration;
        waiter->promise.start();
        QFuture<void> future = waiter->promise.future();
        waiters_.push_back(waiter);
        token.onCancel([waiter] {
            if (waiter->done) return;
            waiter->cancelled = true;
            finish(*waiter);
        });
        co_await future;
        if (waiter->cancelled) co_return std::unexpected(cancellationError());
        co_return Result<void>{};
    }

    Duration now_{std::chrono::seconds(1000)};
    std::vector<std::shared_ptr<Waiter>> waiters_;
};

inline QColor layerColor(int index) {
    static const QColor colors[] = {QColor("#34C759"), QColor("#0A84FF"), QColor("#FF9F0A"), QColor("#BF5AF2"),
                                    QColor("#FF375F")};
    return colors[index % 5];
}

// The preview picture: a dark card with one rounded block per frame, at 2 pixels a point.
inline QImage paintedPicture(QSizeF points, const QList<HTMLWidgetRenderer::LayerFrame>& frames) {
    if (!(points.width() > 0 && points.height() > 0 && points.width() < 10000 && points.height() < 10000)) return {};
    QImage image((points * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor("#1C1C28"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < frames.size(); ++i) {
        const auto& frame = frames[i];
        painter.setBrush(layerColor(i));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(frame.x, frame.y, frame.width, frame.height), 6, 6);
    }
    return image;
}

// A layer at a placement (percent of the 200 × 100 widget) and its frame in points.
struct Placed {
    document::Layer layer;
    QRectF frame;
};

inline Placed placedText(const QString& id, double x, double y, double width, double height) {
    document::Layer layer = placed(document::LayerKind::text, id, document::Placement{x / 2, y, width / 2, height});
    return {layer, QRectF(x, y, width, height)};
}

inline HTMLWidgetRenderer::LayerFrame frameOf(const QString& id, const QRectF& rect) {
    return preview_fixtures::layerFrame(id, rect.x(), rect.y(), rect.width(), rect.height());
}

// A 200 × 100 widget: texts A (10, 10, 40 × 20), B (120, 50, 40 × 20) and C over B's right part
// (150, 55, 30 × 10), drawn in that order.
struct CanvasScene {
    QSharedPointer<VisualEditorModel> editor;
    ManualClock time;
    std::unique_ptr<canvas::VisualWidgetCanvas> view;
    int outside = 0;

    explicit CanvasScene(QList<Placed> layers = {}, QSize area = {824, 434}) {
        if (layers.isEmpty())
            layers = {placedText("A", 10, 10, 40, 20), placedText("B", 120, 50, 40, 20),
                      placedText("C", 150, 55, 30, 10)};
        QList<document::Layer> tree;
        QList<HTMLWidgetRenderer::LayerFrame> frames;
        for (const Placed& p : layers) {
            tree.append(p.layer);
            frames.append(frameOf(p.layer.id, p.frame));
        }
        editor = VisualEditorModel::initHeadless(documentWith(tree));
        editor->setAppearance(QStringLiteral("dark"));
        draw(frames);
        canvas::VisualWidgetCanvas::Inputs inputs;
        inputs.tapOutside = [this] { ++outside; };
        inputs.upscale = 2;  // the 200 × 100 widget is shown at scale 2
        view = std::make_unique<canvas::VisualWidgetCanvas>(editor, inputs);
        view->setClock(time.clock());
        view->resize(area);
        view->show();
    }

    // The clock and the click catcher hold the scene's address.
    CanvasScene(const CanvasScene&) = delete;
    CanvasScene& operator=(const CanvasScene&) = delete;

    void draw(const QList<HTMLWidgetRenderer::LayerFrame>& frames, QSizeF points = {200, 100}) {
        auto preview = preview_fixtures::drawnAt(points, frames);
        preview.image = paintedPicture(points, frames);
        editor->setPreview(preview);
        editor->setPreviewRevision(editor->revision());
    }

    QWidget* mark(const char* name) const { return view->findChild<QWidget*>(QString::fromLatin1(name)); }
    QWidget* picture() const { return mark("canvas"); }
    double scale() const { return view->layout()->scale; }
    // A widget point as a point of the picture's widget.
    QPoint at(QPointF widgetPoint) const { return (widgetPoint * scale()).toPoint(); }

    void press(QPointF widgetPoint) { QTest::mousePress(picture(), Qt::LeftButton, {}, at(widgetPoint)); }
    void moveTo(QPointF widgetPoint) { mouseTo(picture(), at(widgetPoint), Qt::LeftButton); }
    void release(QPointF widgetPoint) { QTest::mouseRelease(picture(), Qt::LeftButton, {}, at(widgetPoint)); }
    // Canvas-point steps, relative to a press at a widget point.
    void pressAndMove(QPointF widgetPoint, QPointF canvasStep) {
        press(widgetPoint);
        last = at(widgetPoint) + canvasStep.toPoint();
        mouseTo(picture(), last, Qt::LeftButton);
    }
    // Lets go where the last move of `pressAndMove` went.
    void releaseThere() { QTest::mouseRelease(picture(), Qt::LeftButton, {}, last); }
    QPoint last;

    static void mouseTo(QWidget* widget, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::NoButton,
                          buttons, {});
        QCoreApplication::sendEvent(widget, &event);
    }

    void pinch(Qt::NativeGestureType type, double value = 0) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(10, 10), QPointF(10, 10),
                                  QPointF(10, 10), value, QPointF(), 1);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    void ctrlWheel(int notches) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &event);
    }
};

}  // namespace canvas_fixtures
