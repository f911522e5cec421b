// The one spring of every screen: a QVariantAnimation whose progress follows a damped spring
// given by response (seconds) and damping fraction. The model change it shows is applied at
// once by the caller; the animation only moves what is drawn. With animations off (tests, or
// reduce motion) it jumps to the end value in one step.
#pragma once

#include <QVariantAnimation>

namespace traykit {

class SpringAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    SpringAnimation(double response, double dampingFraction, QObject* parent = nullptr);

    double response() const { return response_; }
    double dampingFraction() const { return dampingFraction_; }

    // Moves from `from` to `to`; jumps there (one valueChanged, then finished) when animations are off.
    void animate(const QVariant& from, const QVariant& to);

    // The spring's position (0 at the start, 1 at rest) after `seconds`.
    static double springProgress(double response, double dampingFraction, double seconds);
    // Until the spring is within 0.1 % of rest, in milliseconds (at most 2 s).
    static int settleMilliseconds(double response, double dampingFraction);

    // The global switch: tests turn animations off. Reduce motion turns them off too.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

protected:
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;

private:
    double response_;
    double dampingFraction_;
};

}  // namespace traykit
