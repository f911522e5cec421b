/*
 * Gives buttons a springy press and a replaceable click action. Each mouse or key handler lets
 * QAbstractButton update its state first and then calls followDown, which starts the spring if
 * that state changed; the spring's values drive scale_ and repaints. paintEvent applies the scale
 * and leaves the drawing to the subclass's paintFace.
 */
#include "widget/traykit/controls/press_scale.h"

#include "widget/traykit/style/spring_animation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace traykit {

PressButton::PressButton(EditorTheme theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), spring_(new SpringAnimation(0.3, 0.6, this)) {
    // Focus comes by the Tab key; a click does not take it.
    setFocusPolicy(Qt::TabFocus);
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) {
            // Running a copy lets the action call setAction without destroying the function being
            // run.
            const auto action = action_;
            action();
        }
    });
}

// QAbstractButton lets go of a press outside the button without `released`, so the held state is
// read after every event that can change it.
void PressButton::followDown() {
    // Repeated move events while held must not restart the spring.
    if (isDown() == shownDown_) return;
    shownDown_ = isDown();
    // Starts from the current scale, so a release at 0.96 springs back from there without a jump.
    spring_->animate(scale_, shownDown_ ? pressedScale : 1.0);
}

void PressButton::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    followDown();
}

void PressButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    followDown();
}

void PressButton::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    followDown();
}

void PressButton::keyPressEvent(QKeyEvent* event) {
    QAbstractButton::keyPressEvent(event);
    followDown();
}

void PressButton::keyReleaseEvent(QKeyEvent* event) {
    QAbstractButton::keyReleaseEvent(event);
    followDown();
}

void PressButton::setTheme(EditorTheme theme) {
    if (theme == theme_) return;
    theme_ = theme;
    update();
}

QPainterPath PressButton::hitShape() const {
    QPainterPath path;
    path.addRect(QRectF(rect()));
    return path;
}

// Tests against the unscaled shape, so the shrunken face loses no clicks at its edges.
bool PressButton::hitButton(const QPoint& position) const { return hitShape().contains(QPointF(position)); }

void PressButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (scale_ != 1) {
        const QPointF centre = QRectF(rect()).center();
        // Scales about the centre: at 0.93 a 34-point face is 31.62 wide, with 1.19 free on either
        // side.
        painter.translate(centre);
        painter.scale(scale_, scale_);
        painter.translate(-centre);
    }
    paintFace(painter);
}

}  // namespace traykit
