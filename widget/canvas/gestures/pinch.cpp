/*
 * Turns wheel notches into a pinch: a turn multiplies the running magnification, reports it and
 * restarts the wait that ends the pinch.
 */
#include "widget/canvas/gestures/pinch.h"

#include "widget/canvas/gestures/delayed_call.h"

#include <algorithm>
#include <cmath>

namespace canvas {

double pinchZoom(double start, double magnification) {
    const double from = std::isfinite(start) ? start : kMinimumZoom;
    if (!std::isfinite(magnification) || magnification <= 0) return std::clamp(from, kMinimumZoom, kMaximumZoom);
    // A start of 2 with magnification 3 would be 6 and is held at 4.
    return std::min(kMaximumZoom, std::max(kMinimumZoom, magnification * from));
}

WheelPinch::WheelPinch(std::function<void(double)> changed, std::function<void()> ended, QObject* parent)
    : QObject(parent), changed_(std::move(changed)), ended_(std::move(ended)) {}

WheelPinch::~WheelPinch() {
    if (wait_) wait_->cancel();
}

void WheelPinch::turn(double notches) {
    if (!std::isfinite(notches) || notches == 0) return;
    // Two notches in give 1.21 and one back returns to 1.1, up to rounding.
    magnification_ = magnification_.value_or(1.0) * std::pow(kWheelNotchFactor, notches);
    if (changed_) changed_(*magnification_);
    const quint64 turn = ++turn_;
    if (wait_) wait_->cancel();
    wait_ = CancellationToken();
    callAfter(this, clock_, kWheelPinchEndSeconds, *wait_, [this, turn] { end(turn); });
}

void WheelPinch::end(quint64 turn) {
    // The turn number discards a wait that a later notch has replaced. The magnification is
    // cleared before ended_ runs, so running() is already false inside it.
    if (turn != turn_ || !magnification_) return;
    magnification_.reset();
    if (ended_) ended_();
}

}  // namespace canvas
