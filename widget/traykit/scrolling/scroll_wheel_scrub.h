// Lets the scroll wheel or the trackpad move a value while the pointer rests over a control: an
// event filter on the control, there only between the pointer's entering and leaving, turns each
// wheel event into a distance in points for the control's callback.
#pragma once

#include <QObject>

#include <functional>
#include <optional>

class QWheelEvent;
class QWidget;

namespace traykit {

// One wheel event's outcome: the distance handed to the callback (none: nothing is called) and
// whether the event stops at the control.
struct WheelScrubStep {
    std::optional<double> distance;
    bool swallowed = false;
    friend bool operator==(const WheelScrubStep&, const WheelScrubStep&) = default;
};

// Precise (pixel) deltas scrub only when mostly horizontal, strictly, and pass on otherwise.
// Wheel lines are worth 12 points: 12 × dx when |dy| < |dx|, else −12 × dy, always swallowed.
WheelScrubStep wheelScrubStep(double dx, double dy, bool precise);
// The deltas the step reads from a Qt event: its pixel delta when it has pixels or a scroll phase
// (precise), else its angle delta in lines (120 to a line), signs as Qt gives them: a wheel turned away from the user
// has dy > 0.
WheelScrubStep wheelScrubStep(const QWheelEvent& event);

class ScrollWheelScrub final : public QObject {
    Q_OBJECT
public:
    // Watches `control` (and ends with it); `scrub` gets each distance.
    ScrollWheelScrub(QWidget* control, std::function<void(double)> scrub);

    // Whether the wheel filter is on the control now.
    bool monitoring() const { return monitor_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startMonitor();
    void stopMonitor();

    QWidget* control_;
    std::function<void(double)> scrub_;
    QObject* monitor_ = nullptr;
};

}  // namespace traykit
