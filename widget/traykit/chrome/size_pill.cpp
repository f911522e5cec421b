/*
 * Builds a size button whose state is fixed at construction: the flags for selected, main and
 * covered by the look go into the tooltip, the accessibility text and the face. PressButton
 * handles clicks and calls paintFace, which draws back to front: glow and fill, then letters, then
 * border. A change of state needs a new pill, as there are no setters for the flags.
 */
#include "widget/traykit/chrome/size_pill.h"

#include "widget/traykit/controls/size_letters.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"

#include <QPainter>

#include <cmath>

namespace traykit {

namespace {

constexpr double frameHeight = 34;
constexpr double cornerRadius = 6;

}  // namespace

// The leading colons pick the global function; without them the call would find this member and
// recurse without end.
QString SizePill::sizeName(HTMLWidgetSize size) { return ::sizeName(size); }

QString SizePill::tooltipText(HTMLWidgetSize size, bool main) {
    return sizeName(size) + (main ? QStringLiteral(" \u00B7 the main size") : QString());
}

QString SizePill::accessibilityLabel(HTMLWidgetSize size, bool main, bool inLook) {
    QString label = sizeName(size);
    if (size == HTMLWidgetSize::extraLargePortrait) label += QStringLiteral(", portrait");
    if (main) label += QStringLiteral(", the main size");
    if (inLook) label += QStringLiteral(", in the size look");
    return label;
}

QString SizePill::accessibilityHint(bool main) {
    return main ? QStringLiteral("The size the widget was built on") : QString();
}

SizePill::SizePill(HTMLWidgetSize size, bool on, bool main, bool inLook, EditorTheme theme,
                   std::function<void()> action, QWidget* parent)
    : PressButton(theme, parent), size_(size), on_(on), main_(main), inLook_(inLook) {
    setObjectName(QStringLiteral("editor.size.") + rawValue(size));
    setAction(std::move(action));
    setToolTip(tooltipText(size, main));
    setAccessibility(this, accessible(accessibilityLabel(size, main, inLook),
                                      on ? AccessibilityTrait::button | AccessibilityTrait::selected
                                         : AccessibilityTraits(AccessibilityTrait::button),
                                      accessibilityHint(main)));
    // Needs size_ to be set already, which the initialiser list has done, because sizeHint
    // measures that size's glyph.
    setFixedSize(sizeHint());
}

// Rounds the width up so that a fractional glyph is not cut off: 20.4 gives 21, and glyphRect then
// leaves 0.3 on either side.
QSize SizePill::sizeHint() const { return QSize(int(std::ceil(glyphSize(size_).width())), int(frameHeight)); }

QRectF SizePill::glyphRect() const {
    const QSizeF glyph = glyphSize(size_);
    return QRectF((width() - glyph.width()) / 2, (height() - glyph.height()) / 2, glyph.width(), glyph.height());
}

void SizePill::paintFace(QPainter& painter) {
    const EditorTheme t = theme();
    const QRectF glyph = glyphRect();
    const QPainterPath shape = roundedPath(glyph, cornerRadius);
    // Being selected wins over being covered by the look, so a pill that is both gets the full
    // accent fill and no wash.
    if (on_) {
        const QColor glow = EditorTheme::accentPinkAt(0.6);
        paintShadow(painter, shape, glow, 5, QPointF(0, 2));
        painter.fillPath(shape, EditorTheme::accentStripe());
    } else if (inLook_) {
        painter.fillPath(shape, EditorTheme::accentWash());
    }
    paintSizeLetters(painter, glyph, size_, main_, on_, t.secondaryInk(), 1);
    // The filled pill has no border; the other two states tell themselves apart by an accent or a
    // faint ink outline.
    if (on_) return;
    if (inLook_) {
        strokeInside(painter, glyph, cornerRadius, 1.5, EditorTheme::accentGradient());
    } else {
        QColor border = t.ink();
        border.setAlphaF(0.35f);
        strokeInside(painter, glyph, cornerRadius, 1.5, border);
    }
}

}  // namespace traykit
