// The tray control for one number: a caption with the value over a ruler of ticks that slides
// under a fixed needle. Dragging, the scroll wheel and the adjust action all compute the new value
// from the gesture's start, snap it to the step, clamp it to the range and hand it to `set`;
// optional key pills choose which quantity the ruler edits.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace traykit {

class RulerCaption;

// The numbers behind every update. A step, points per unit or tick that is not a positive finite
// number draws no ticks and sets nothing.
struct ScrubScale {
    double lower = 0;
    double upper = 1;
    double step = 1;
    double pointsPerUnit = 1;
    double tick = 1;
};

// clamp(round((start − distance / pointsPerUnit) / step) × step): halves away from zero, clamped
// after snapping (so range ends that are not multiples of the step are reachable).
std::optional<double> scrubValue(const ScrubScale& scale, double start, double distance);
// The adjust action's move: max(step, range / 50), then snapped and clamped like the above.
std::optional<double> adjustedValue(const ScrubScale& scale, double value, bool increment);

// Tick indices drawn for a strip `width` wide: those in the range that are visible, plus one on
// each side; none when there are none.
struct TickSpan {
    long long first = 0;
    long long last = 0;
    friend bool operator==(TickSpan, TickSpan) = default;
};
std::optional<TickSpan> visibleTicks(const ScrubScale& scale, double value, double width);
bool isMajorTick(long long index);
// The tick's centre on the strip: the value sits under the middle.
double tickCentre(const ScrubScale& scale, long long index, double value, double width);

// The value rounded to a whole number (halves away from zero), in plain digits.
QString wholeNumberText(double value);

struct ScrubRulerInputs {
    QString label;
    double value = 0;
    ScrubScale scale;
    std::function<QString(double)> format = wholeNumberText;
    QString id;
    QList<QPair<QString, QString>> keys;  // key, title
    std::optional<QString> selectedKey;
    std::function<void(std::optional<QString>)> setSelectedKey;
    std::function<void(double)> set;
};

class ScrubRuler final : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    ScrubRuler(ScrubRulerInputs inputs, EditorTheme theme, QWidget* parent = nullptr);

    double value() const { return inputs_.value; }
    // The caller passes back what `set` received.
    void setValue(double value);
    std::optional<QString> selectedKey() const { return inputs_.selectedKey; }
    void setSelectedKey(std::optional<QString> key);

    // The ruler strip (drags and the wheel land here).
    QWidget* strip() const { return strip_; }
    // The caption, whose digits roll to each new value.
    RulerCaption* caption() const { return caption_; }
    // The clock that ends a wheel gesture 0.4 s after its last event (the continuous clock unless
    // a test replaces it).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The wheel handler: `distance` points of scrolling in the running gesture.
    void scrub(double distance);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class RulerStrip;
    void drag(double translation);
    void endDrag() { dragStart_.reset(); }
    void adjust(bool increment);
    void hand(std::optional<double> value);
    void refreshAccessibility();
    void rebuildPills();

    ScrubRulerInputs inputs_;
    EditorTheme theme_;
    QWidget* pillRow_ = nullptr;
    RulerCaption* caption_ = nullptr;
    QWidget* strip_ = nullptr;
    Clock clock_;
    std::optional<double> dragStart_;
    std::optional<double> wheelStart_;
    double wheelTravel_ = 0;
    std::optional<std::chrono::nanoseconds> lastWheel_;
};

}  // namespace traykit
