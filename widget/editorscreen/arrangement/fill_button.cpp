// The fill button's face.
#include "widget/editorscreen/arrangement/fill_button.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/traykit/style/tray_glass.h"

#include <QPainter>

namespace editorscreen {

// Draws a 36-point glass circle with an arrow symbol and hands its presses to the action it was
// built with. The direction, texts and action are set only here, so a changed state needs a new
// button. `PanelColumn::replaceButton` tells when by comparing `filled()`, the object name and the
// accessible name.
FillButton::FillButton(bool filled, const FillButtonTexts& texts, std::function<void()> action,
                       traykit::EditorTheme theme, QWidget* parent)
    : PressButton(theme, parent), filled_(filled) {
    setObjectName(texts.identifier);
    setToolTip(texts.help);
    setAccessibleName(texts.label);
    traykit::setAccessibility(this, traykit::accessible(texts.label, traykit::AccessibilityTrait::button));
    setAction(std::move(action));
    setFixedSize(36, 36);
}

QString FillButton::symbol(bool filled) {
    return filled ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                  : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

// Paints from back to front: glass, then a translucent tint (alpha 140 of 255 when dark, 127 when
// light) that lets the glass show through, then the symbol in its ink.
void FillButton::paintFace(QPainter& painter) {
    const bool dark = theme().dark;
    const QRectF circle(0, 0, 36, 36);
    const QPainterPath shape = traykit::capsulePath(circle);
    traykit::paintTrayGlass(painter, shape, dark, false);
    painter.fillPath(shape, dark ? QColor(0x16, 0x16, 0x1F, int(0.55 * 255)) : QColor(255, 255, 255, int(0.5 * 255)));
    const QColor ink = dark ? QColor(255, 255, 255, int(0.62 * 255)) : QColor(0x3C, 0x3C, 0x43, int(0.74 * 255));
    traykit::paintSymbol(painter, symbol(filled_), u"bold", traykit::textStylePoints(traykit::TextStyle::subheadline),
                         circle.center(), ink);
}

// The same capsule as the face; with equal sides it is a circle of radius 18, so the corners of
// the square widget lie outside it.
QPainterPath FillButton::hitShape() const { return traykit::capsulePath(QRectF(0, 0, 36, 36)); }

}  // namespace editorscreen
