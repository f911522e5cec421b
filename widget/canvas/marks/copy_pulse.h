// A rounded frame that flashes twice: four eased steps of 0.28 s through the phases 0, 1, 0, 1,
// 0, each after the delay; the list preview flashes a row with it.
#pragma once

#include <QRectF>

class QPainter;

namespace canvas {

struct CopyPulse {
    int trigger = 0;
    double delay = 0;

    // 4 × (delay + 0.28) seconds.
    double duration() const;
    // The phase (0 to 1) at that many seconds after the trigger changed; 0 before and after.
    double phase(double seconds) const;
};

// The pink ring and its glow at a phase.
void paintCopyPulse(QPainter& painter, const QRectF& rect, double phase);

}  // namespace canvas
