/*
 * Turns a pointer's press, moves and release into drag, click and long-press calls. start_ is set
 * while a press is running, and moves, releases and cancels without one do nothing. A release
 * reports a last move, ends the drag and then clicks however far the pointer went, while cancel
 * ends the drag without a click.
 */
#include "widget/canvas/gestures/press_tracker.h"

#include "widget/canvas/gestures/delayed_call.h"

#include <cmath>

namespace canvas {

PressTracker::PressTracker(Handlers handlers, QObject* parent) : QObject(parent), handlers_(std::move(handlers)) {}

PressTracker::~PressTracker() {
    if (wait_) wait_->cancel();
}

void PressTracker::press(QPointF location) {
    if (start_) cancel();
    start_ = location;
    farthest_ = 0;
    const quint64 press = ++press_;
    if (wait_) wait_->cancel();
    wait_ = CancellationToken();
    callAfter(this, clock_, kLongPressSeconds, *wait_, [this, press] { longPressDue(press); });
    if (start_ && handlers_.dragChanged) handlers_.dragChanged(location, location, {});
}

void PressTracker::move(QPointF location) {
    if (!start_) return;
    const QPointF translation = location - *start_;
    // Keeps the greatest distance, so going past the limit and coming back still rules out the
    // long press.
    farthest_ = std::max(farthest_, std::hypot(translation.x(), translation.y()));
    if (handlers_.dragChanged) handlers_.dragChanged(*start_, location, translation);
}

void PressTracker::release(QPointF location) {
    if (!start_) return;
    move(location);
    // Cleared before the handlers run, so a cancel() from inside one cannot end the drag twice.
    start_.reset();
    if (wait_) wait_->cancel();
    if (handlers_.dragEnded) handlers_.dragEnded();
    if (handlers_.click) handlers_.click(location);
}

void PressTracker::cancel() {
    if (!start_) return;
    start_.reset();
    if (wait_) wait_->cancel();
    if (handlers_.dragEnded) handlers_.dragEnded();
}

void PressTracker::longPressDue(quint64 press) {
    if (press != press_ || !start_ || farthest_ > kLongPressMovement) return;
    if (handlers_.longPress) handlers_.longPress();
}

}  // namespace canvas
