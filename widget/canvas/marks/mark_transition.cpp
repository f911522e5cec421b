/*
 * Eases a mark's visibility between 0 and 1 with one reused animation, whose ticks store the
 * progress and then call `changed_`, so the callback already reads the new value.
 */
#include "widget/canvas/marks/mark_transition.h"

#include "widget/traykit/style/spring_animation.h"

#include <QEasingCurve>
#include <QVariantAnimation>

namespace canvas {

MarkTransition::MarkTransition(int milliseconds, std::function<void()> changed, QObject* parent)
    : QObject(parent), animation_(new QVariantAnimation(this)), changed_(std::move(changed)) {
    animation_->setDuration(milliseconds);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        if (changed_) changed_();
    });
}

void MarkTransition::setPresent(bool present) {
    if (present == present_) return;
    present_ = present;
    animation_->stop();
    const double target = present ? 1.0 : 0.0;
    // With animations off, the progress jumps to its end without calling `changed_`.
    if (!traykit::SpringAnimation::animationsEnabled()) {
        progress_ = target;
        return;
    }
    // Starting from the current progress avoids a jump when the mark turns round midway: one that
    // goes at 0.4 fades from 0.4 to 0.
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

}  // namespace canvas
