#include "widget/traykit/controls/press_scale.h"

#include "widget/traykit/style/spring_animation.h"

#include <QPainter>

namespace traykit {

PressButton::PressButton(EditorTheme theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), spring_(new SpringAnimation(0.3, 0.6, this)) {
    setFocusPolicy(Qt::TabFocus);
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toDouble();
        update();
    });
    const auto pressChanged = [this](bool down) {
        if (!pressScales_) return;
        spring_->animate(scale_, down ? pressedScale : 1.0);
    };
    connect(this, &QAbstractButton::pressed, this, [pressChanged] { pressChanged(true); });
    connect(this, &QAbstractButton::released, this, [pressChanged] { pressChanged(false); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) {
            const auto action = action_;
            action();
        }
    });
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

bool PressButton::hitButton(const QPoint& position) const { return hitShape().contains(QPointF(position)); }

void PressButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (scale_ != 1) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale_, scale_);
        painter.translate(-centre);
    }
    paintFace(painter);
}

}  // namespace traykit
