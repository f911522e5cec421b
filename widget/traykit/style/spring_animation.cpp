/*
 * Runs a value along a damped spring. The constructor derives the duration from the spring's
 * settling time, the base class advances a linear progress over it, and interpolated turns that
 * progress into seconds and then into the spring's position. animate is the entry point: it either
 * starts this run or, with animations off, reports the end value at once.
 */
#include "widget/traykit/style/spring_animation.h"

#include "platform/appearance/system_appearance.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace traykit {

namespace {

std::atomic<bool> animationsOn{true};

}  // namespace

// The lower limits keep the divisions by response and damping finite. The easing stays linear
// because interpolated applies the whole curve itself.
SpringAnimation::SpringAnimation(double response, double dampingFraction, QObject* parent)
    : QVariantAnimation(parent), response_(std::max(response, 0.01)), dampingFraction_(std::max(dampingFraction, 0.01)) {
    setEasingCurve(QEasingCurve::Linear);
    setDuration(settleMilliseconds(response_, dampingFraction_));
}

void SpringAnimation::animate(const QVariant& from, const QVariant& to) {
    stop();
    if (!animationsEnabled()) {
        {
            // Setting the values would report them on their own; one report says where it lands.
            const QSignalBlocker quiet(this);
            setStartValue(to);
            setEndValue(to);
        }
        Q_EMIT valueChanged(to);
        Q_EMIT finished();
        return;
    }
    setStartValue(from);
    setEndValue(to);
    start();
}

double SpringAnimation::springProgress(double response, double dampingFraction, double seconds) {
    if (seconds <= 0) return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    // Damping of 1 or more follows the critically damped curve; the formula below would divide by
    // zero at 1 and take the root of a negative number above it.
    if (zeta >= 1) return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-zeta * omega * seconds) *
                   (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

int SpringAnimation::settleMilliseconds(double response, double dampingFraction) {
    const double omega = 2 * std::numbers::pi / response;
    // Solves exp(-damping * omega * t) = 1/1000 for t. Response 0.5 and damping 0.8 give about
    // 0.687 s, so 688 ms.
    const double seconds = std::log(1000.0) / (std::min(dampingFraction, 1.0) * omega);
    return int(std::ceil(std::min(seconds, 2.0) * 1000));
}

void SpringAnimation::setAnimationsEnabled(bool enabled) { animationsOn = enabled; }

bool SpringAnimation::animationsEnabled() { return animationsOn && !systemReduceMotion(); }

QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const {
    // The spring is still slightly off at the end of the duration, more so when the 2 s limit cuts
    // it short, so the last step returns the exact target.
    if (progress >= 1) return to;
    const double p = springProgress(response_, dampingFraction_, progress * duration() / 1000.0);
    // With damping below 1, p passes 1 for a while, and these three types follow it beyond the
    // target.
    if (from.metaType() == QMetaType::fromType<double>() && to.metaType() == QMetaType::fromType<double>())
        return from.toDouble() + (to.toDouble() - from.toDouble()) * p;
    if (from.metaType() == QMetaType::fromType<QPointF>() && to.metaType() == QMetaType::fromType<QPointF>())
        return from.toPointF() + (to.toPointF() - from.toPointF()) * p;
    if (from.metaType() == QMetaType::fromType<QRectF>() && to.metaType() == QMetaType::fromType<QRectF>()) {
        const QRectF a = from.toRectF();
        const QRectF b = to.toRectF();
        return QRectF(a.topLeft() + (b.topLeft() - a.topLeft()) * p,
                      a.size() + (b.size() - a.size()) * p);
    }
    // Other types, such as colours, go through Qt's interpolation with p held to 0...1, so they do
    // not overshoot.
    return QVariantAnimation::interpolated(from, to, std::clamp(p, 0.0, 1.0));
}

}  // namespace traykit
