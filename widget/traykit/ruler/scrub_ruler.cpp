/*
 * Turns drags, wheel scrolling and accessibility steps into a new value for one number, and draws
 * that value as ticks under a fixed needle. Each input goes through scrubValue, and hand passes
 * the result to the caller's `set` without changing the ruler itself. The display moves when the
 * caller answers with setValue, which rolls the caption, repaints the strip and renews the
 * accessibility text. Drags and wheel gestures measure their whole travel from the value at their
 * start, so setValue calls in between do not disturb them. Key pills work the other way round: a
 * click changes the selected key here first and then tells the caller.
 */
#include "widget/traykit/ruler/scrub_ruler.h"

#include "platform/foundation/continuous_clock.h"
#include "widget/traykit/ruler/ruler_caption.h"
#include "widget/traykit/scrolling/scroll_wheel_scrub.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/haptics.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace traykit {

namespace {

constexpr auto wheelPause = std::chrono::milliseconds(400);
constexpr double stripHeight = 32;

bool positiveFinite(double x) { return std::isfinite(x) && x > 0; }

// The tick is not tested here because it matters to drawing alone; visibleTicks checks it itself.
bool usable(const ScrubScale& scale) {
    return positiveFinite(scale.step) && positiveFinite(scale.pointsPerUnit) && std::isfinite(scale.lower) &&
           std::isfinite(scale.upper);
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// A key pill: the title on a capsule that is lit when the pill is on.
class KeyPill final : public QAbstractButton {
    Q_OBJECT
public:
    KeyPill(const QString& key, const QString& title, EditorTheme theme, QWidget* parent = nullptr)
        : QAbstractButton(parent), key_(key), theme_(theme) {
        setText(title);
        // The lit state lives in on_ and not in the button's checked state, so a click does not
        // toggle it; rebuildPills sets it from the selected key.
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
    }
    void setOn(bool on) {
        if (on_ == on) return;
        on_ = on;
        update();
    }
    const QString& key() const { return key_; }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(pillFont());
        return {int(std::ceil(metrics.horizontalAdvance(text()) + 22)), std::max(26, int(std::ceil(metrics.height())))};
    }

protected:
    bool hitButton(const QPoint& position) const override { return capsulePath(QRectF(rect())).contains(position); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (on_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme_.dark ? QColor(255, 255, 255, qRound(0.17 * 255)) : QColor(Qt::white));
            painter.drawPath(capsulePath(QRectF(rect())));
        }
        painter.setFont(pillFont());
        painter.setPen(on_ ? theme_.ink() : theme_.secondaryInk());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static QFont pillFont() { return textStyleFont(TextStyle::caption, QFont::DemiBold); }
    QString key_;
    EditorTheme theme_;
    bool on_ = false;
};

}  // namespace

// The ruler strip: ticks that slide under the centre needle; drags and the wheel land here.
class RulerStrip final : public QWidget {
public:
    RulerStrip(ScrubRuler* ruler) : QWidget(ruler), ruler_(ruler) {
        setFixedHeight(int(stripHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        new ScrollWheelScrub(this, [ruler](double distance) { ruler->scrub(distance); });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        pressed_ = event->position();
        dragging_ = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressed_) return;
        const QPointF moved = event->position() - *pressed_;
        // A press that moves less than one point never reaches the ruler. Once begun, the drag
        // goes on even back at the press point, where a translation of 0 gives the starting value,
        // snapped.
        if (!dragging_ && std::hypot(moved.x(), moved.y()) >= 1) dragging_ = true;
        if (dragging_) ruler_->drag(moved.x());
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (dragging_) ruler_->endDrag();
        pressed_.reset();
        dragging_ = false;
    }
    void paintEvent(QPaintEvent*) override {
        const ScrubScale& scale = ruler_->inputs_.scale;
        const EditorTheme theme = ruler_->theme_;
        const double w = width(), h = height();
        const double value = ruler_->inputs_.value;
        const qreal ratio = devicePixelRatioF();
        // The ticks get a layer of their own because the fade multiplies the alpha of all it
        // covers; painted straight onto the widget it would eat into the background too.
        QImage layer(QSize(qCeil(w * ratio), qCeil(h * ratio)), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(ratio);
        layer.fill(Qt::transparent);
        {
            QPainter ticks(&layer);
            ticks.setRenderHint(QPainter::Antialiasing);
            ticks.setPen(Qt::NoPen);
            if (const std::optional<TickSpan> span = visibleTicks(scale, value, w))
                for (long long i = span->first; i <= span->last; ++i) {
                    const bool major = isMajorTick(i);
                    const double tw = major ? 2 : 1.5, th = major ? 24 : 12;
                    const double x = tickCentre(scale, i, value, w);
                    ticks.setBrush(withOpacity(theme.ink(), major ? 0.7 : 0.32));
                    ticks.drawPath(roundedPath(QRectF(x - tw / 2, (h - th) / 2, tw, th), 1));
                }
            // Faded at both ends.
            QLinearGradient fade(0, 0, w, 0);
            fade.setColorAt(0, Qt::transparent);
            fade.setColorAt(0.22, Qt::black);
            fade.setColorAt(0.78, Qt::black);
            fade.setColorAt(1, Qt::transparent);
            // DestinationIn scales the ticks by the gradient's alpha, so black serves just as full
            // opacity: on a strip 200 wide, ticks are whole from 44 to 156.
            ticks.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            ticks.fillRect(QRectF(0, 0, w, h), fade);
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPointF(0, 0), layer);
        const QPainterPath needle = capsulePath(QRectF(w / 2 - 1.5, (h - 30) / 2, 3, 30));
        paintShadow(painter, needle, EditorTheme::accentPinkAt(0.9), 5, QPointF(0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(EditorTheme::accentGradient());
        painter.drawPath(needle);
    }

private:
    ScrubRuler* ruler_;
    std::optional<QPointF> pressed_;
    bool dragging_ = false;
};

std::optional<double> scrubValue(const ScrubScale& scale, double start, double distance) {
    if (!usable(scale) || !std::isfinite(start) || !std::isfinite(distance)) return std::nullopt;
    // Moving right lowers the value, as the strip follows the pointer. With step 5, range 0 to 12
    // and 2 points per unit, a start of 10 and a distance of -6 give 13, which snaps to 15 and
    // clamps to 12.
    const double snapped = std::round((start - distance / scale.pointsPerUnit) / scale.step) * scale.step;
    // In a reversed range this order returns upper, where std::clamp would be undefined.
    return std::min(std::max(snapped, scale.lower), scale.upper);
}

std::optional<double> adjustedValue(const ScrubScale& scale, double value, bool increment) {
    if (!usable(scale)) return std::nullopt;
    // A wide range moves in fiftieths: 0 to 100 goes by 2 with step 1, but by 5 with step 5.
    const double by = std::max(scale.step, (scale.upper - scale.lower) / 50);
    return scrubValue(scale, increment ? value + by : value - by, 0);
}

std::optional<TickSpan> visibleTicks(const ScrubScale& scale, double value, double width) {
    if (!usable(scale) || !positiveFinite(scale.tick) || !std::isfinite(value) || !std::isfinite(width))
        return std::nullopt;
    const double lowest = std::ceil(scale.lower / scale.tick), highest = std::floor(scale.upper / scale.tick);
    // Half the strip in value units. Value 50, tick 5, 4 points per unit and width 80 give a reach
    // of 10 and, in a range of 0 to 100, indices 7 to 13: ticks at 35 to 65 where 40 to 60 are in
    // view.
    const double reach = width / (2 * scale.pointsPerUnit);
    const double first = std::max(lowest, std::floor((value - reach - scale.tick) / scale.tick));
    const double last = std::min(std::ceil((value + reach + scale.tick) / scale.tick), highest);
    if (first > last) return std::nullopt;
    return TickSpan{static_cast<long long>(first), static_cast<long long>(last)};
}

// Index 0 is the value 0 and not the range's lower end, so major ticks stay at multiples of five
// ticks whatever the range.
bool isMajorTick(long long index) { return index % 5 == 0; }

double tickCentre(const ScrubScale& scale, long long index, double value, double width) {
    return (double(index) * scale.tick - value) * scale.pointsPerUnit + width / 2;
}

QString wholeNumberText(double value) {
    const double whole = std::round(value);
    // Rounding -0.3 gives -0.0, which equals 0 but carries a sign; the swap keeps a minus out of
    // the text.
    return QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
}

ScrubRuler::ScrubRuler(ScrubRulerInputs inputs, EditorTheme theme, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), theme_(theme), clock_(&ContinuousClock::now) {
    // Later calls use format without a check, so an empty one is replaced here.
    if (!inputs_.format) inputs_.format = wholeNumberText;
    setObjectName(inputs_.id + QStringLiteral(".ruler"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 2);
    column->setSpacing(4);
    pillRow_ = new QWidget;
    pillRow_->setObjectName(inputs_.id + QStringLiteral(".keys"));
    column->addWidget(pillRow_, 0, Qt::AlignHCenter);
    caption_ = new RulerCaption(theme_);
    column->addWidget(caption_);
    strip_ = new RulerStrip(this);
    strip_->setObjectName(inputs_.id + QStringLiteral(".scale"));
    column->addWidget(strip_);
    // The row has its parent by now, through the layout; making it visible without one would open
    // it as a window.
    rebuildPills();
    caption_->setTexts(inputs_.label, inputs_.format(inputs_.value));
    refreshAccessibility();
}

void ScrubRuler::rebuildPills() {
    pillRow_->setVisible(!inputs_.keys.isEmpty() && inputs_.selectedKey.has_value());
    // The pills are built once, from the keys given at construction; later calls update which one
    // is lit and whether the row shows.
    if (!pillRow_->layout()) {
        auto* row = new QHBoxLayout(pillRow_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (const auto& [key, title] : inputs_.keys) {
            auto* pill = new KeyPill(key, title, theme_);
            pill->setObjectName(inputs_.id + QStringLiteral(".key.") + key);
            connect(pill, &QAbstractButton::clicked, this, [this, key] {
                // A caller that answers with setSelectedKey finds the key already in place, so
                // there is no second haptic. The callback also runs for a pill that is already on.
                setSelectedKey(key);
                if (inputs_.setSelectedKey) inputs_.setSelectedKey(key);
            });
            row->addWidget(pill);
        }
    }
    for (KeyPill* pill : pillRow_->findChildren<KeyPill*>()) {
        const bool on = inputs_.selectedKey == pill->key();
        pill->setOn(on);
        AccessibilityTraits traits = AccessibilityTrait::button;
        if (on) traits |= AccessibilityTrait::selected;
        setAccessibility(pill, accessible(pill->text(), traits));
    }
}

void ScrubRuler::setSelectedKey(std::optional<QString> key) {
    if (key == inputs_.selectedKey) return;
    inputs_.selectedKey = std::move(key);
    Haptics::play(HapticFeedback::selection);
    rebuildPills();
}

void ScrubRuler::setValue(double value) {
    if (value == inputs_.value) return;
    // Growth is measured away from zero: -3 to -5 grows.
    const bool growing = std::abs(value) > std::abs(inputs_.value);
    inputs_.value = value;
    Haptics::play(HapticFeedback::selection);
    // Values that format alike, such as 2.2 and 2.4 as whole numbers, leave the caption as it is
    // while the strip still moves.
    caption_->rollTo(inputs_.format(value), growing);
    strip_->update();
    refreshAccessibility();
}

void ScrubRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(QRectF(rect()), 22), theme_.well());
}

void ScrubRuler::refreshAccessibility() {
    Accessibility a = accessible(inputs_.label, {}, QStringLiteral("Swipe up or down to change"),
                                 inputs_.format(inputs_.value));
    a.actions = {{QAccessibleActionInterface::increaseAction(), [this] { adjust(true); }},
                 {QAccessibleActionInterface::decreaseAction(), [this] { adjust(false); }}};
    setAccessibility(strip_, std::move(a));
}

void ScrubRuler::hand(std::optional<double> value) {
    if (value && inputs_.set) inputs_.set(*value);
}

void ScrubRuler::drag(double translation) {
    // The translation counts from the press, so the start is taken once and kept; going from the
    // current value would count the same travel again.
    if (!dragStart_) dragStart_ = inputs_.value;
    hand(scrubValue(inputs_.scale, *dragStart_, translation));
}

void ScrubRuler::adjust(bool increment) { hand(adjustedValue(inputs_.scale, inputs_.value, increment)); }

void ScrubRuler::scrub(double distance) {
    const std::chrono::nanoseconds now = clock_();
    // A gesture ends 0.4 s after its last event; the next event starts a new one from the value then.
    if (lastWheel_ && now - *lastWheel_ >= wheelPause) {
        wheelStart_.reset();
        wheelTravel_ = 0;
    }
    lastWheel_ = now;
    if (!wheelStart_) wheelStart_ = inputs_.value;
    // Small events add up before snapping. With step 1 and 10 points per unit, two events of 3
    // from 50 give 49.7 and then 49.4, which snap to 50 and then 49; snapped singly, both would be
    // lost.
    wheelTravel_ += distance;
    hand(scrubValue(inputs_.scale, *wheelStart_, wheelTravel_));
}

}  // namespace traykit

#include "scrub_ruler.moc"
