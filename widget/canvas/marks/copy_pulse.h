// A rounded frame that flashes twice: four eased steps of 0.28 s through the phases 0, 1, 0, 1,
// 0, each after the delay; the list preview flashes a row with it.
#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;
class QVariantAnimation;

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

// The pulse as a view filling its frame, hidden from assistive technologies and taking no
// clicks; it plays again only when the trigger changes, and rests invisible in between.
class CopyPulseView : public QWidget {
public:
    explicit CopyPulseView(QWidget* parent = nullptr);

    void setPulse(CopyPulse pulse);
    const CopyPulse& pulse() const { return pulse_; }
    bool playing() const;
    double phase() const { return phase_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CopyPulse pulse_;
    bool started_ = false;
    double phase_ = 0;
    QVariantAnimation* clock_;
};

}  // namespace canvas
