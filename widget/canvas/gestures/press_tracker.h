// One press on the picture fed to the canvas's gestures as they combine: every change of the
// press is a drag change (from the press itself, distance 0), the release ends the drag and then
// clicks (count 1), and a press held 0.45 s without moving more than 10 points is a long press.
// Times come from the injected clock.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

namespace canvas {

inline constexpr double kLongPressSeconds = 0.45;
inline constexpr double kLongPressMovement = 10;

class PressTracker : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        // Start location, current location and translation, in the picture's coordinates.
        std::function<void(QPointF, QPointF, QPointF)> dragChanged;
        std::function<void()> dragEnded;
        std::function<void(QPointF)> click;
        std::function<void()> longPress;
    };

    PressTracker(Handlers handlers, QObject* parent = nullptr);
    ~PressTracker() override;

    void setClock(ReplaceableClock clock) { clock_ = std::move(clock); }

    void press(QPointF location);
    void move(QPointF location);
    void release(QPointF location);
    // The press is gone without a release (the window lost the pointer): the drag ends, no click.
    void cancel();
    bool pressed() const { return start_.has_value(); }

private:
    void longPressDue(quint64 press);

    Handlers handlers_;
    ReplaceableClock clock_;
    std::optional<QPointF> start_;
    double farthest_ = 0;
    quint64 press_ = 0;
    std::optional<CancellationToken> wait_;
};

}  // namespace canvas
