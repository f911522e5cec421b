/*
 * Draws two capsule buttons by hand on QAbstractButton, which supplies the pressed state and the
 * clicks. At each paint a style turns that state into a look, and capsuleRect says where the
 * capsule lies. Hit testing differs: the small button accepts clicks beyond its drawn capsule,
 * while the primary one accepts them on the capsule but not on the shadow's margin around it. The
 * primary button's size hint, capsule and hit area all rest on shadowMargins, so they move
 * together.
 */
#include "widget/traykit/library/library_buttons.h"

#include "platform/appearance/system_appearance.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QGradient>
#include <QPainter>

#include <cmath>

namespace traykit {

namespace {

QFont smallFont() { return textStyleFont(TextStyle::caption, QFont::DemiBold); }
QFont primaryFont() { return textStyleFont(TextStyle::headline); }

QSizeF paddedText(const QFont& font, const QString& text, double side, double topBottom) {
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text) + 2 * side, metrics.height() + 2 * topBottom);
}

void drawLabel(QPainter& painter, const QRectF& area, const QFont& font, const QColor& color, const QString& text) {
    painter.setPen(color);
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text);
}

}  // namespace

LibrarySmallButtonStyle::Look LibrarySmallButtonStyle::look(bool pressed, bool dark) const {
    const double opacity = pressed ? pressedOpacity : 1;
    // The prominent look returns before the palette is read, so `dark` has no effect on it.
    if (prominent) return {Qt::white, QBrush(EditorTheme::accentStripe()), opacity};
    const LibraryColors colors = LibraryColors::forScheme(dark);
    return {colors.smallButtonText, QBrush(colors.smallButtonFill), opacity};
}

LibraryPrimaryButtonStyle::Look LibraryPrimaryButtonStyle::look(bool pressed, bool reduceMotion) {
    // Reduced motion drops only the shrinking; a press still fades the button and weakens its
    // shadow.
    return {EditorTheme::accentPinkAt(pressed ? 0.12 : 0.25), pressed ? pressedOpacity : 1,
            pressed && !reduceMotion ? pressedScale : 1};
}

LibrarySmallButton::LibrarySmallButton(const QString& title, bool prominent, QWidget* parent)
    : QAbstractButton(parent), style_{prominent} {
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibility(this, accessible(title, AccessibilityTrait::button));
    repaintOnAppearanceChange(this);
}

// Only the height has a floor: a label 50 by 15 pads to 74 by 31, and the button becomes 74 by 44.
QSize LibrarySmallButton::sizeHint() const {
    const QSizeF capsule = paddedText(smallFont(), text(), LibrarySmallButtonStyle::sidePadding,
                                      LibrarySmallButtonStyle::topBottomPadding);
    return QSize(int(std::ceil(capsule.width())),
                 int(std::ceil(std::max(capsule.height(), LibrarySmallButtonStyle::minimumHeight))));
}

QRectF LibrarySmallButton::capsuleRect() const {
    QRectF capsule(QPointF(), paddedText(smallFont(), text(), LibrarySmallButtonStyle::sidePadding,
                                         LibrarySmallButtonStyle::topBottomPadding));
    capsule.moveCenter(QRectF(rect()).center());
    return capsule;
}

// Clicks count over a capsule as large as the whole button, not only the drawn one.
bool LibrarySmallButton::hitButton(const QPoint& position) const {
    // A position names a pixel's top-left corner; the half step tests the pixel's centre.
    return capsulePath(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void LibrarySmallButton::paintEvent(QPaintEvent*) {
    const LibrarySmallButtonStyle::Look look = style_.look(isDown(), libraryDark());
    const QRectF capsule = capsuleRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    painter.fillPath(capsulePath(capsule), look.fill);
    drawLabel(painter, capsule, smallFont(), look.text, text());
}

LibraryPrimaryButton::LibraryPrimaryButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibility(this, accessible(title, AccessibilityTrait::button));
    // The pressed scale depends on this setting, so a change needs a repaint.
    connect(&SystemAppearance::shared(), &SystemAppearance::reduceMotionChanged, this, [this] { update(); });
}

QMargins LibraryPrimaryButton::shadowMargins() {
    const int reach = int(LibraryPrimaryButtonStyle::shadowRadius);
    const int drop = int(LibraryPrimaryButtonStyle::shadowDrop);
    // The shadow falls 5 lower, so room moves from top to bottom: 12 - 5 = 7 above and 12 + 5 = 17
    // below, 24 in all. The drop must not exceed the radius, or the top margin turns negative.
    return QMargins(reach, reach - drop, reach, reach + drop);
}

QSize LibraryPrimaryButton::sizeHint() const {
    const QSizeF capsule = paddedText(primaryFont(), text(), LibraryPrimaryButtonStyle::sidePadding,
                                      LibraryPrimaryButtonStyle::topBottomPadding);
    return QSize(int(std::ceil(capsule.width())), int(std::ceil(capsule.height()))).grownBy(shadowMargins());
}

// A layout may shrink an expanding width down to this minimum, so it must hold the whole label and
// shadow.
QSize LibraryPrimaryButton::minimumSizeHint() const { return sizeHint(); }

QRectF LibraryPrimaryButton::capsuleRect() const { return QRectF(rect().marginsRemoved(shadowMargins())); }

bool LibraryPrimaryButton::hitButton(const QPoint& position) const {
    // Uses the unscaled capsule, so the target stays put while the press shrinks the drawing.
    return capsulePath(capsuleRect()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void LibraryPrimaryButton::paintEvent(QPaintEvent*) {
    const LibraryPrimaryButtonStyle::Look look = LibraryPrimaryButtonStyle::look(isDown(), systemReduceMotion());
    const QRectF capsule = capsuleRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look.opacity);
    const QPointF centre = capsule.center();
    // Scales about the capsule's centre; without the two moves it would shrink toward the widget's
    // top-left corner. At 0.98 a capsule 200 wide draws in by 2 at each end.
    painter.translate(centre);
    painter.scale(look.scale, look.scale);
    painter.translate(-centre);
    const QPainterPath shape = capsulePath(capsule);
    paintShadow(painter, shape, look.shadow, LibraryPrimaryButtonStyle::shadowRadius,
                QPointF(0, LibraryPrimaryButtonStyle::shadowDrop));
    painter.fillPath(shape, QBrush(EditorTheme::accentStripe()));
    drawLabel(painter, capsule, primaryFont(), Qt::white, text());
}

}  // namespace traykit
