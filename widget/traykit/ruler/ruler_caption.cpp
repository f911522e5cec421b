/*
 * Draws a label beside a value and animates the value's text from one string to the next. rollTo
 * pairs the characters of the old and new text into places, and a spring then drives progress_
 * from 0 to 1 while paintEvent draws the places at that progress. An empty places_ means rest, and
 * value_ is then drawn as plain text; the spring's finished signal and setTexts both return to
 * that state. value_ holds the new text from the start of a roll, so the size hint already
 * measures the target.
 */
#include "widget/traykit/ruler/ruler_caption.h"

#include "widget/traykit/style/spring_animation.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace traykit {

namespace {

constexpr double rollResponse = 0.18;
constexpr double rollDamping = 0.85;
constexpr double captionGap = 8;

bool isWheelDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Where the first run of digits ends; the text's end when it has none.
qsizetype firstDigitsEnd(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && !isWheelDigit(text[i])) ++i;
    while (i < text.size() && isWheelDigit(text[i])) ++i;
    return i;
}

// x mod 10 in [0, 10).
double wheelTurns(double x) {
    const double r = std::fmod(x, 10);
    // fmod keeps the sign of x: -3 gives -3, which becomes 7.
    return r < 0 ? r + 10 : r;
}

// Floor comes before the wrap, so positions below zero read correctly: -0.3 floors to -1 and shows
// 9.
QChar wheelDigit(double position) { return QChar(u'0' + int(wheelTurns(std::floor(position)))); }

QFont captionLabelFont() { return textStyleFont(TextStyle::subheadline, QFont::DemiBold); }
QFont captionValueFont() { return withTabularDigits(textStyleFont(TextStyle::title2, QFont::Bold)); }

double charAdvance(const QFontMetricsF& metrics, QChar c) { return c.isNull() ? 0 : metrics.horizontalAdvance(c); }

}  // namespace

bool RollingPlace::turnsWheel() const { return isWheelDigit(from) && isWheelDigit(to); }

QList<RollingPlace> rollingPlaces(const QString& from, const QString& to, bool growing, const QList<double>& wheelsNow) {
    // The character i of `from` stands at place i + shift of `to`; the two spans always touch.
    const qsizetype shift = firstDigitsEnd(to) - firstDigitsEnd(from);
    // From "9" to "10" the shift is 1 and the places run from 0 to 1: a new 1, then 9 over 0. From
    // "100" to "99" the shift is -1, so they start at -1, where the old 1 has no partner.
    const qsizetype first = std::min<qsizetype>(0, shift);
    const qsizetype last = std::max(to.size(), from.size() + shift);
    // Positions count only when there is one per character of the old text; otherwise each wheel
    // starts at its digit.
    const bool continuing = wheelsNow.size() == from.size();
    QList<RollingPlace> places;
    places.reserve(last - first);
    for (qsizetype j = first; j < last; ++j) {
        RollingPlace place;
        const qsizetype i = j - shift;
        if (i >= 0 && i < from.size()) place.from = from[i];
        if (j >= 0 && j < to.size()) place.to = to[j];
        if (place.turnsWheel()) {
            const double start =
                continuing && std::isfinite(wheelsNow[i]) ? wheelsNow[i] : double(place.from.digitValue());
            const double target = place.to.digitValue();
            place.fromWheel = start;
            // The wheel goes round in the asked direction by less than one full turn. Growing from
            // 9 to 0 gives 9 + 1 = 10; shrinking from 0 to 9 gives 0 - 1 = -1, which also shows 9.
            // A wheel caught at 9.4 and sent forward to 1 goes to 11.
            place.toWheel = growing ? start + wheelTurns(target - start) : start - wheelTurns(start - target);
        }
        places << place;
    }
    return places;
}

RulerCaption::RulerCaption(EditorTheme theme, QWidget* parent)
    : QWidget(parent), theme_(theme), spring_(new SpringAnimation(rollResponse, rollDamping, this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        progress_ = progress.toDouble();
        update();
    });
    connect(spring_, &QAbstractAnimation::finished, this, [this] {
        places_.clear();
        progress_ = 1;
        update();
    });
}

void RulerCaption::setTexts(const QString& label, const QString& value) {
    // Stopping first keeps an old roll from moving progress_ off 1 afterwards.
    spring_->stop();
    places_.clear();
    progress_ = 1;
    label_ = label;
    value_ = value;
    updateGeometry();
    update();
}

void RulerCaption::rollTo(const QString& value, bool growing) {
    if (value == value_) return;
    // A roll that is still running hands its wheels on where they stand.
    QList<double> wheelsNow;
    // The places with a `to` spell out value_, the text now being left, so this yields one entry
    // per character of it. At rest the list stays empty.
    for (const RollingPlace& place : std::as_const(places_))
        if (!place.to.isNull())
            wheelsNow << (place.turnsWheel() ? place.wheelAt(progress_) : double(place.to.digitValue()));
    places_ = rollingPlaces(value_, value, growing, wheelsNow);
    growing_ = growing;
    value_ = value;
    updateGeometry();
    spring_->animate(0.0, 1.0);
    // Setting the spring's ends may report a value from the run it replaced; the roll starts at 0.
    if (spring_->state() == QAbstractAnimation::Running) progress_ = 0;
    update();
}

QSize RulerCaption::sizeHint() const {
    const QFontMetricsF label(captionLabelFont()), value(captionValueFont());
    return {int(std::ceil(label.horizontalAdvance(label_) + captionGap + value.horizontalAdvance(value_))),
            int(std::ceil(value.height()))};
}

// A zero minimum width lets a layout squeeze the caption; paintEvent then scales the text and
// elides or clips what still does not fit.
QSize RulerCaption::minimumSizeHint() const { return {0, sizeHint().height()}; }

void RulerCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSize natural = sizeHint();
    // With a natural width of 200, a width of 160 gives 0.8, while 100 would give 0.5 and is held
    // at 0.7.
    const double scale = std::clamp(double(width()) / std::max(1, natural.width()), 0.7, 1.0);
    QFont label = captionLabelFont(), value = captionValueFont();
    label.setPixelSize(std::max(1, qRound(label.pixelSize() * scale)));
    value.setPixelSize(std::max(1, qRound(value.pixelSize() * scale)));
    const QFontMetricsF labelMetrics(label), valueMetrics(value);
    const double labelWidth = labelMetrics.horizontalAdvance(label_) + captionGap;

    // Each place is as wide as its characters, passing from the old one's width to the new one's.
    const double t = std::clamp(progress_, 0.0, 1.0);
    QList<double> widths;
    double valueWidth = 0;
    if (places_.isEmpty()) {
        valueWidth = valueMetrics.horizontalAdvance(value_);
    } else {
        for (const RollingPlace& place : std::as_const(places_)) {
            // Widths follow the clamped t, so a spring running past 1 cannot overshoot them;
            // wheels and slides below use progress_ itself. A missing character counts as zero
            // width, so its place opens or closes.
            widths << charAdvance(valueMetrics, place.from) + (charAdvance(valueMetrics, place.to) - charAdvance(valueMetrics, place.from)) * t;
            valueWidth += widths.last();
        }
    }
    const double x = std::max(0.0, (width() - labelWidth - valueWidth) / 2);
    const double baseline = (height() + valueMetrics.ascent() - valueMetrics.descent()) / 2;
    painter.setFont(label);
    painter.setPen(theme_.secondaryInk());
    painter.drawText(QPointF(x, baseline), label_);
    painter.setFont(value);
    painter.setPen(theme_.ink());
    const double valueX = x + labelWidth;
    if (places_.isEmpty()) {
        painter.drawText(QPointF(valueX, baseline),
                         valueMetrics.elidedText(value_, Qt::ElideRight, std::max(0.0, width() - valueX)));
        return;
    }

    // Rolling: characters move by whole lines inside the value's line and fade as they leave it.
    const double line = valueMetrics.height();
    painter.setClipRect(QRectF(valueX, baseline - valueMetrics.ascent(), std::max(0.0, width() - valueX), line));
    double left = valueX;
    for (qsizetype i = 0; i < places_.size(); ++i) {
        const RollingPlace& place = places_[i];
        const auto glyph = [&](QChar c, double offset) {
            const double opacity = std::clamp(1 - std::abs(offset) / line, 0.0, 1.0);
            if (c.isNull() || opacity <= 0) return;
            painter.setOpacity(opacity);
            painter.drawText(QPointF(left + (widths[i] - charAdvance(valueMetrics, c)) / 2, baseline + offset), QString(c));
        };
        if (place.turnsWheel()) {
            // Higher digits lie below: a wheel turning forward moves up.
            const double position = place.wheelAt(progress_);
            const double turned = position - std::floor(position);
            // At position 9.25 the 9 sits a quarter line up at opacity 0.75 and the 0 three
            // quarters of a line down at 0.25.
            glyph(wheelDigit(position), -turned * line);
            glyph(wheelDigit(position + 1), (1 - turned) * line);
        } else if (place.slides()) {
            const double direction = growing_ ? -1 : 1;
            glyph(place.from, direction * progress_ * line);
            glyph(place.to, -direction * (1 - progress_) * line);
        } else {
            glyph(place.to, 0);
        }
        left += widths[i];
    }
}

}  // namespace traykit
