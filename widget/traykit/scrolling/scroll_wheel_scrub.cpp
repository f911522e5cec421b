#include "widget/traykit/scrolling/scroll_wheel_scrub.h"

#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace traykit {

namespace {

constexpr double pointsPerLine = 12;
constexpr double angleUnitsPerLine = 120;

// Installed on the control while the pointer is over it; takes the wheel events only.
class WheelMonitor final : public QObject {
public:
    WheelMonitor(QObject* parent, std::function<void(double)>* scrub) : QObject(parent), scrub_(scrub) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const WheelScrubStep step = wheelScrubStep(*wheel);
        if (step.distance && *scrub_) (*scrub_)(*step.distance);
        if (!step.swallowed) return false;
        // Accepted, so the event goes no further up the widget tree.
        wheel->accept();
        return true;
    }

private:
    std::function<void(double)>* scrub_;
};

}  // namespace

WheelScrubStep wheelScrubStep(double dx, double dy, bool precise) {
    if (precise) {
        if (std::abs(dx) > std::abs(dy)) return {dx, true};
        return {std::nullopt, false};
    }
    if (std::abs(dy) < std::abs(dx)) return {pointsPerLine * dx, true};
    // + 0.0: no line gives 0, not −0.
    return {-pointsPerLine * dy + 0.0, true};
}

WheelScrubStep wheelScrubStep(const QWheelEvent& event) {
    // A trackpad's events carry pixels or a phase (its begin and end events carry no pixels).
    const QPoint pixels = event.pixelDelta();
    if (!pixels.isNull() || event.phase() != Qt::NoScrollPhase) return wheelScrubStep(pixels.x(), pixels.y(), true);
    const QPoint angle = event.angleDelta();
    return wheelScrubStep(angle.x() / angleUnitsPerLine, angle.y() / angleUnitsPerLine, false);
}

ScrollWheelScrub::ScrollWheelScrub(QWidget* control, std::function<void(double)> scrub)
    : QObject(control), control_(control), scrub_(std::move(scrub)) {
    control_->installEventFilter(this);
}

bool ScrollWheelScrub::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter: startMonitor(); break;
    case QEvent::Leave:
    case QEvent::Hide: stopMonitor(); break;
    default: break;
    }
    return false;
}

void ScrollWheelScrub::startMonitor() {
    if (monitor_) return;
    monitor_ = new WheelMonitor(this, &scrub_);
    control_->installEventFilter(monitor_);
}

void ScrollWheelScrub::stopMonitor() {
    if (!monitor_) return;
    control_->removeEventFilter(monitor_);
    delete monitor_;
    monitor_ = nullptr;
}

}  // namespace traykit
