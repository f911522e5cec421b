// The canvas's marks that carry an identifier or take clicks, as child widgets over the painted
// canvas: transparent marks that only name themselves, and pointer surfaces (the picture, the
// resize knob) that hand their presses, moves, releases and hovering to the canvas.
#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace canvas {

// Paints nothing and, unless it takes clicks, lets every click through to what lies below.
class MarkWidget : public QWidget {
public:
    MarkWidget(const QString& name, QWidget* parent, bool takesClicks = false);
};

class PointerSurface : public MarkWidget {
public:
    struct Handlers {
        // Positions in the surface's own coordinates; moves come with the button held.
        std::function<void(QPointF)> press;
        std::function<void(QPointF)> move;
        std::function<void(QPointF)> release;
        // The pointer over the surface with no button held; none when it leaves.
        std::function<void(std::optional<QPointF>)> hover;
        std::function<void()> cancel;
    };
    PointerSurface(const QString& name, QWidget* parent, Handlers handlers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Handlers handlers_;
    bool pressed_ = false;
};

}  // namespace canvas
