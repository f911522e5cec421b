/*
 * Provides see-through child widgets and turns Qt's mouse events into plain callbacks. `pressed_`
 * ties the events together: a left press sets it, moves go to `move` while it is set and to
 * `hover` otherwise, and a release or hiding clears it. Each handler may be left empty.
 */
#include "widget/canvas/marks/mark_widgets.h"

#include <QMouseEvent>

namespace canvas {

MarkWidget::MarkWidget(const QString& name, QWidget* parent, bool takesClicks) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesClicks);
}

PointerSurface::PointerSurface(const QString& name, QWidget* parent, Handlers handlers)
    : MarkWidget(name, parent, true), handlers_(std::move(handlers)) {
    // Without tracking, Qt sends moves only while a button is down, and `hover` would get no
    // positions.
    setMouseTracking(true);
}

void PointerSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    pressed_ = true;
    if (handlers_.press) handlers_.press(event->position());
}

void PointerSurface::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (pressed_) {
        if (handlers_.move) handlers_.move(event->position());
    } else if (handlers_.hover) {
        handlers_.hover(event->position());
    }
}

void PointerSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    event->accept();
    pressed_ = false;
    if (handlers_.release) handlers_.release(event->position());
}

void PointerSurface::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Leaving during a press is not reported, since the drag goes on outside the surface.
    if (!pressed_ && handlers_.hover) handlers_.hover(std::nullopt);
}

void PointerSurface::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A surface hidden mid-press ends the gesture with `cancel`. Clearing the flag first means a
    // later release no longer reaches `release`, so a press gets one ending, not both.
    if (pressed_) {
        pressed_ = false;
        if (handlers_.cancel) handlers_.cancel();
    }
}

}  // namespace canvas
