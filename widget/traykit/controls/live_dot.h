// The live dot: an accent dot whose ring grows and fades three times when it comes on screen,
// then stays still. Decorative: hidden from assistive technologies.
#pragma once

#include <QRectF>
#include <QWidget>

class QVariantAnimation;

namespace traykit {

class LiveDot final : public QWidget {
    Q_OBJECT
public:
    explicit LiveDot(QWidget* parent = nullptr);

    // The 8-point dot inside the widget, which leaves room for the grown ring.
    QRectF dotRect() const;
    // False until the dot was first shown.
    bool pulse() const { return pulse_; }
    // Pulses begun so far (at most three).
    int pulsesBegun() const { return pulsesBegun_; }
    QVariantAnimation* pulseAnimation() const { return animation_; }
    QSize sizeHint() const override { return {20, 20}; }

Q_SIGNALS:
    void pulsesEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pulse_ = false;
    int pulsesBegun_ = 0;
    double ring_ = 0;
    QVariantAnimation* animation_;
};

}  // namespace traykit
