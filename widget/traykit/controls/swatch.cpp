/*
 * Paints a round tile and fits its caption underneath, both inside one press button. The diameter
 * drives the geometry: the tile is the circle plus 4 on each side, the caption wraps at that tile
 * width, and the size hint adds the two. The on state reaches the screen in two ways: at once as
 * ring, caption ink and accessibility traits, and over time as `lift_`, which the spring changes
 * step by step with a repaint each time.
 */
#include "widget/traykit/controls/swatch.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/spring_animation.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace traykit {

namespace {

constexpr double tilePadding = 4;
constexpr double captionSpacing = 6;
constexpr int captionLineLimit = 2;
constexpr double captionMinimumScale = 0.75;
constexpr double onScale = 1.04;

QFont captionFont(double scale) {
    QFont font = textStyleFont(TextStyle::caption2, QFont::DemiBold);
    // Sizes are taken as 96 to the inch and turned into the 72 to the inch that QFont expects: 12
    // at scale 0.75 is 9, which becomes 6.75.
    if (scale != 1) font.setPointSizeF(textStylePoints(TextStyle::caption2) * scale * 72.0 / 96.0);
    return font;
}

// The text broken into lines at a width; `complete` says whether it all fitted in the limit.
QStringList breakLines(const QString& text, const QFont& font, double width, bool* complete) {
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int end = 0;
    *complete = true;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // Two separate failures. A third line means the text is too long, and it is dropped before
        // being added. A single word wider than the tile is not split by WordWrap; its line is
        // kept, but the caller learns that it did not fit.
        if (lines.size() == captionLineLimit || line.naturalTextWidth() > width + 0.01) {
            *complete = false;
            if (lines.size() == captionLineLimit) break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (end < text.size()) *complete = false;
    return lines;
}

}  // namespace

Swatch::Swatch(const QString& title, bool on, const QString& id, std::optional<QBrush> fill, std::optional<QString> hint,
               std::function<void()> action, SwatchFace face, EditorTheme theme, QWidget* parent)
    : PressButton(theme, parent), title_(title), on_(on), fill_(std::move(fill)), hint_(hint.value_or(QString())),
      face_(std::move(face)), lift_(on ? onScale : 1), spring_(new SpringAnimation(0.35, 0.65, this)) {
    setObjectName(id);
    setAction(std::move(action));
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        lift_ = value.toDouble();
        update();
    });
    updateAccessibility();
}

void Swatch::updateAccessibility() {
    setAccessibility(this, accessible(title_, on_ ? AccessibilityTrait::button | AccessibilityTrait::selected
                                                  : AccessibilityTraits(AccessibilityTrait::button), hint_));
}

void Swatch::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    // Starts from the current lift, not from 1 or 1.04, so a change in mid-animation does not
    // jump.
    spring_->animate(lift_, on ? onScale : 1.0);
    updateAccessibility();
    update();
}

void Swatch::setDiameter(double diameter) {
    if (diameter == diameter_) return;
    diameter_ = diameter;
    updateGeometry();
    update();
}

QRectF Swatch::circleRect() const {
    const double tile = diameter_ + 2 * tilePadding;
    return QRectF((width() - tile) / 2 + tilePadding, tilePadding, diameter_, diameter_);
}

// Tries scales 1, 0.95 and so on down to 0.75; the 1e-9 keeps the last step despite rounding from
// repeated subtraction. `font` is set on every path and belongs to the returned lines, since
// callers measure and draw with it.
QStringList Swatch::captionLines(QFont* font) const {
    const double width = diameter_ + 2 * tilePadding;
    bool complete = true;
    QStringList lines;
    // Wrap to two lines first, then shrink, then cut the last line.
    for (double scale = 1; scale >= captionMinimumScale - 1e-9; scale -= 0.05) {
        *font = captionFont(scale);
        lines = breakLines(title_, *font, width, &complete);
        if (complete) return lines;
    }
    *font = captionFont(captionMinimumScale);
    lines = breakLines(title_, *font, width, &complete);
    if (!lines.isEmpty()) {
        // Finds where the last line begins in the title. Each earlier line counts one more for the
        // space trimmed at the break: with "Ocean" on the first line, the second starts at 5 + 1 =
        // 6. The whole remainder from there is elided, so the ellipsis stands for the text that
        // did not fit.
        const qsizetype shownBefore = [&] {
            qsizetype count = 0;
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) count += lines[i].size() + 1;
            return count;
        }();
        lines.back() = QFontMetricsF(*font).elidedText(title_.mid(shownBefore), Qt::ElideRight, width);
    }
    return lines;
}

QSize Swatch::sizeHint() const {
    QFont font;
    const QStringList lines = captionLines(&font);
    const double tile = diameter_ + 2 * tilePadding;
    const double caption = QFontMetricsF(font).height() * double(lines.size());
    return QSize(int(std::ceil(tile)), int(std::ceil(tile + captionSpacing + caption)));
}

void Swatch::paintFace(QPainter& painter) {
    const EditorTheme t = theme();
    const QRectF circle = circleRect();
    const QRectF tile = circle.adjusted(-tilePadding, -tilePadding, tilePadding, tilePadding);
    painter.save();
    const QPointF centre = tile.center();
    // Scales about the tile's centre, so the circle grows evenly and the caption, drawn after the
    // restore, keeps its size and place.
    painter.translate(centre);
    painter.scale(lift_, lift_);
    painter.translate(-centre);
    const QPainterPath round = capsulePath(circle);
    paintShadow(painter, round, QColor(0, 0, 0, t.dark ? 77 : 20), 4, QPointF(0, 2));
    painter.save();
    // Clipping holds the fill and the caller's face within the circle; the inner restore lifts the
    // clip so that the ring, which lies outside the circle, can be drawn.
    painter.setClipPath(round);
    painter.fillPath(round, fill_ ? *fill_ : QBrush(t.tileGradient()));
    if (face_) face_(painter, circle);
    painter.restore();
    QLinearGradient gloss(0, 0, 0, 1);
    gloss.setCoordinateMode(QGradient::ObjectBoundingMode);
    gloss.setColorAt(0, QColor(255, 255, 255, t.dark ? 51 : 230));
    gloss.setColorAt(1, QColor(255, 255, 255, 5));
    strokeInside(painter, circle, -1, 1, gloss);
    strokeInside(painter, circle, -1, 0.5, t.hairline());
    if (on_) {
        const QColor glow = EditorTheme::accentPinkAt(0.55);
        QPainterPath ring = capsulePath(tile);
        ring.addEllipse(tile.adjusted(2.5, 2.5, -2.5, -2.5));
        paintShadow(painter, ring, glow, 6);
        strokeInside(painter, tile, -1, 2.5, EditorTheme::accentGradient());
    }
    painter.restore();
    QFont font;
    const QStringList lines = captionLines(&font);
    painter.setFont(font);
    painter.setPen(on_ ? t.ink() : t.secondaryInk());
    const double lineHeight = QFontMetricsF(font).height();
    double y = tile.bottom() + captionSpacing;
    for (const QString& line : lines) {
        painter.drawText(QRectF(tile.left(), y, tile.width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

}  // namespace traykit
