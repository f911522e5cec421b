/*
 * Paints a glass panel in layers, from the bottom up: an optional shadow, a base colour and the
 * theme's translucent tint.
 */
#include "widget/traykit/style/tray_glass.h"

#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shadows.h"

#include <QPainter>
#include <QPainterPath>

namespace traykit {

void paintTrayGlass(QPainter& painter, const QPainterPath& shape, bool dark, bool shadow) {
    // Drawn first so that the panel covers it; alpha 89 is about 35 % and 26 about 10 %.
    if (shadow) paintShadow(painter, shape, QColor(0, 0, 0, dark ? 89 : 26), 16, QPointF(0, 8));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The material: a frosted base under the appearance's tint.
    painter.fillPath(shape, dark ? QColor(0x24, 0x24, 0x2E, 200) : QColor(0xF6, 0xF5, 0xFA, 200));
    painter.fillPath(shape, EditorTheme{dark}.glassTint());
    painter.restore();
}

}  // namespace traykit
