/*
 * Turns elapsed seconds into a flash strength and paints a ring of that strength. `setPulse`
 * notices a new trigger and runs a clock from 0 to the pulse's duration in seconds; each tick goes
 * through `CopyPulse::phase` into `phase_`, which the next paint event reads. At phase 0 nothing
 * is painted, which is also how the view looks at rest.
 */
#include "widget/canvas/marks/copy_pulse.h"

#include "widget/canvas/marks/cached_shadow.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/spring_animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace canvas {

namespace {
constexpr double kStep = 0.28;
}

double CopyPulse::duration() const { return 4 * (delay + kStep); }

// With a delay of 0.09 a step lasts 0.37 s, so 0.5 s falls in step 1, 0.04 s past its delay; the
// easing gives about 0.04 and the phase is about 0.96. During a delay the progress stays 0, which
// holds the phase at 0 before a rise and at 1 before a fall.
double CopyPulse::phase(double seconds) const {
    if (!(seconds > 0) || seconds >= duration()) return 0;
    const double stepLength = delay + kStep;
    const int step = int(std::floor(seconds / stepLength));
    const double into = seconds - step * stepLength - delay;
    const double progress = into <= 0 ? 0 : QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(into / kStep);
    // Steps 0 and 2 rise from 0 to 1, steps 1 and 3 fall back.
    return step % 2 == 0 ? progress : 1 - progress;
}

void paintCopyPulse(QPainter& painter, const QRectF& rect, double phase) {
    if (!(phase > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ring = traykit::roundedPath(rect, 12);
    ring.addPath(traykit::roundedPath(rect.adjusted(2, 2, -2, -2), 10));
    // With the odd-even rule the inner path cuts a hole in the outer one, leaving a band 2 points
    // wide.
    ring.setFillRule(Qt::OddEvenFill);
    paintCachedShadow(painter, QStringLiteral("pulse"), ring, traykit::EditorTheme::accentPinkAt(0.55 * phase), 8);
    painter.fillPath(ring, traykit::EditorTheme::accentPinkAt(0.85 * phase));
    painter.restore();
}

CopyPulseView::CopyPulseView(QWidget* parent) : QWidget(parent), clock_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    traykit::setAccessibility(this, traykit::accessibilityHidden());
    clock_->setStartValue(0.0);
    connect(clock_, &QVariantAnimation::valueChanged, this, [this](const QVariant& seconds) {
        phase_ = pulse_.phase(seconds.toDouble());
        update();
    });
}

void CopyPulseView::setPulse(CopyPulse pulse) {
    // Compared before `pulse_` is overwritten, since the old trigger is gone afterwards. A new
    // delay with the same trigger is stored but starts nothing.
    const bool replay = !started_ || pulse.trigger != pulse_.trigger;
    pulse_ = pulse;
    if (!started_) {
        // The first value only sets the rest state.
        started_ = true;
        return;
    }
    if (!replay) return;
    clock_->stop();
    phase_ = 0;
    // With animations off the phase stays 0, and the repaint clears whatever an interrupted flash
    // left on screen.
    if (!traykit::SpringAnimation::animationsEnabled()) {
        update();
        return;
    }
    // The end value is in seconds and the duration in milliseconds, so the animated value equals
    // the seconds elapsed.
    clock_->setEndValue(pulse_.duration());
    clock_->setDuration(int(pulse_.duration() * 1000));
    clock_->start();
}

bool CopyPulseView::playing() const { return clock_->state() == QAbstractAnimation::Running; }

void CopyPulseView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCopyPulse(painter, QRectF(rect()), phase_);
}

}  // namespace canvas
