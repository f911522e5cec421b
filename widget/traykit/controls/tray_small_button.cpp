/*
 * Sizes and paints a capsule button with a single line of text. The size hints and the painting
 * share one font and one side space, so the ideal width is what the title needs when drawn in
 * full. A layout may squeeze the button to the width the title takes at 0.7 of its size, and the
 * same scale is given to the text drawing as its lower limit.
 */
#include "widget/traykit/controls/tray_small_button.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace traykit {

namespace {

constexpr double sideSpace = 12;
constexpr double buttonHeight = 32;
constexpr double minimumTextScale = 0.7;

QFont faceFont() { return textStyleFont(TextStyle::footnote, QFont::DemiBold); }

}  // namespace

TraySmallButton::TraySmallButton(const QString& title, bool primary, const QString& id, std::function<void()> action,
                                 EditorTheme theme, QWidget* parent)
    : PressButton(theme, parent), primary_(primary) {
    setText(title);
    setObjectName(id);
    setAction(std::move(action));
    // Preferred lets the width go down to the minimum hint, while Fixed holds the height at 32.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibility(this, accessible(title, AccessibilityTrait::button));
}

QSize TraySmallButton::sizeHint() const {
    // Rounded up so the title never lacks a fraction of a unit: a title 60.3 wide gives 84.3 and
    // so 85.
    const double width = QFontMetricsF(faceFont()).horizontalAdvance(text()) + 2 * sideSpace;
    return QSize(int(std::ceil(width)), int(buttonHeight));
}

QSize TraySmallButton::minimumSizeHint() const {
    // Only the text is scaled, not the side space: a title 60.3 wide gives 42.21 + 24, so 67.
    const double width = QFontMetricsF(faceFont()).horizontalAdvance(text()) * minimumTextScale + 2 * sideSpace;
    return QSize(int(std::ceil(width)), int(buttonHeight));
}

// The same capsule that paintFace fills, so the corners outside it are not part of the shape.
QPainterPath TraySmallButton::hitShape() const { return capsulePath(QRectF(rect())); }

void TraySmallButton::paintFace(QPainter& painter) {
    const QRectF bounds(rect());
    const QPainterPath capsule = capsulePath(bounds);
    if (primary_) {
        const QColor glow = EditorTheme::accentPinkAt(0.45);
        // Painted before the fill, which then covers the part of the glow that lies under the
        // button.
        paintShadow(painter, capsule, glow, 6, QPointF(0, 3));
        painter.fillPath(capsule, EditorTheme::accentStripe());
        painter.setPen(Qt::white);
    } else {
        painter.fillPath(capsule, theme().dark ? QColor(255, 255, 255, 36) : QColor(0, 0, 0, 15));
        painter.setPen(theme().ink());
    }
    drawFittedLine(painter, bounds.adjusted(sideSpace, 0, -sideSpace, 0), text(), faceFont(), minimumTextScale);
}

}  // namespace traykit
