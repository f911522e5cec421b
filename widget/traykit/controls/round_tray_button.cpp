/*
 * Paints a 40 by 40 disc with a bold symbol in its middle and gives PressButton the same outline
 * as its hit shape, so what is drawn and what can be pressed cover the same circle.
 */
#include "widget/traykit/controls/round_tray_button.h"

#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shadows.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"

#include <QPainter>

namespace traykit {

RoundTrayButton::RoundTrayButton(const QString& symbol, const QString& label, const QString& id,
                                 std::function<void()> action, EditorTheme theme, QWidget* parent)
    : PressButton(theme, parent), symbol_(symbol) {
    setObjectName(id);
    setFixedSize(40, 40);
    setAction(std::move(action));
    setAccessibility(this, accessible(label, AccessibilityTrait::button));
}

QPainterPath RoundTrayButton::hitShape() const { return capsulePath(QRectF(rect())); }

void RoundTrayButton::paintFace(QPainter& painter) {
    const EditorTheme t = theme();
    const QRectF circle(0, 0, 40, 40);
    const QPainterPath shape = capsulePath(circle);
    // Painted before the fill so that the white disc covers its inner part. The dark fill is white
    // at alpha 33 of 255, about 13 percent, which would not cover it.
    if (!t.dark) paintShadow(painter, shape, QColor(0, 0, 0, 20), 4, QPointF(0, 2));
    painter.fillPath(shape, t.dark ? QColor(255, 255, 255, 33) : QColor(Qt::white));
    strokeInside(painter, circle, -1, 0.5, t.hairline());
    paintSymbol(painter, symbol_, u"bold", 16, circle.center(), t.ink());
}

}  // namespace traykit
