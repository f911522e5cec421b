/*
 * Draws a glowing dot and runs a short ring animation the first time the widget is shown. The
 * animation feeds its progress into ring_, and each step asks for a repaint in which paintEvent
 * derives the ring's size and opacity from that one number. When the loops end, or at once if
 * animations are off, ring_ rests at 1 and pulsesEnded is emitted.
 */
#include "widget/traykit/controls/live_dot.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/spring_animation.h"

#include <QGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace traykit {

namespace {

constexpr double dotSize = 8;
constexpr int pulseMilliseconds = 1800;
constexpr int pulseCount = 3;

}  // namespace

LiveDot::LiveDot(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setFixedSize(sizeHint());
    setAccessibility(this, accessibilityHidden());
    // 0 is the ring at 0.6 and opaque, 1 the ring at 2.2 and transparent.
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(pulseMilliseconds);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->setLoopCount(pulseCount);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        ring_ = value.toDouble();
        update();
    });
    // Loops count from 0 and the signal comes on a change, so the second pulse arrives as 1 and is
    // stored as 2. The first pulse is counted in showEvent.
    connect(animation_, &QAbstractAnimation::currentLoopChanged, this, [this](int loop) { pulsesBegun_ = loop + 1; });
    connect(animation_, &QAbstractAnimation::finished, this, [this] {
        ring_ = 1;
        update();
        Q_EMIT pulsesEnded();
    });
}

QRectF LiveDot::dotRect() const {
    const QPointF centre = QRectF(rect()).center();
    return QRectF(centre.x() - dotSize / 2, centre.y() - dotSize / 2, dotSize, dotSize);
}

void LiveDot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding and showing the dot again does not replay the pulses.
    if (pulse_) return;
    pulse_ = true;
    // Here pulsesEnded is emitted during the show event itself, so a listener must be connected
    // before the dot is shown.
    if (!SpringAnimation::animationsEnabled()) {
        pulsesBegun_ = pulseCount;
        ring_ = 1;
        Q_EMIT pulsesEnded();
        return;
    }
    pulsesBegun_ = 1;
    animation_->start();
}

void LiveDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot = dotRect();
    const QPainterPath circle = capsulePath(dot);
    const QColor glow = EditorTheme::accentPinkAt(0.9);
    paintShadow(painter, circle, glow, 3);
    painter.fillPath(circle, EditorTheme::accentGradient());
    const double opacity = 1 - ring_;
    if (opacity <= 0) return;
    // Halfway, at 0.5, the scale is 1.4 and the ring 11.2 points across at alpha 0.35. At the end
    // it would reach 17.6 points, within the 20-point widget.
    const double scale = 0.6 + (2.2 - 0.6) * ring_;
    painter.save();
    // Moving the origin to the dot's centre and back keeps the ring concentric while it scales.
    painter.translate(dot.center());
    painter.scale(scale, scale);
    painter.translate(-dot.center());
    const QColor ring = EditorTheme::accentPinkAt(0.7 * opacity);
    strokeInside(painter, dot, -1, 1.5, ring);
    painter.restore();
}

}  // namespace traykit
