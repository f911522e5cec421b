// The pinch: a trackpad's zoom gesture, or Ctrl + the scroll wheel as the same pinch (each notch
// multiplies the magnification by 1.1; the pinch ends 0.3 s after the last notch).
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"

#include <QObject>

#include <functional>
#include <optional>

namespace canvas {

inline constexpr double kMinimumZoom = 1;
inline constexpr double kMaximumZoom = 4;
inline constexpr double kWheelNotchFactor = 1.1;
inline constexpr double kWheelPinchEndSeconds = 0.3;
// A pinch that ends below this zoom springs back to 1.
inline constexpr double kSpringBackBelow = 1.05;

// The magnification times the zoom the pinch began at, kept within 1 to 4; a magnification
// that is not a positive finite number leaves the start zoom (kept within the bounds).
double pinchZoom(double start, double magnification);

class WheelPinch : public QObject {
    Q_OBJECT
public:
    WheelPinch(std::function<void(double magnification)> changed, std::function<void()> ended,
               QObject* parent = nullptr);
    ~WheelPinch() override;

    void setClock(ReplaceableClock clock) { clock_ = std::move(clock); }
    // Notches turned (120 eighths of a degree each); positive zooms in.
    void turn(double notches);
    bool running() const { return magnification_.has_value(); }

private:
    void end(quint64 turn);

    std::function<void(double)> changed_;
    std::function<void()> ended_;
    ReplaceableClock clock_;
    std::optional<double> magnification_;
    quint64 turn_ = 0;
    std::optional<CancellationToken> wait_;
};

}  // namespace canvas
