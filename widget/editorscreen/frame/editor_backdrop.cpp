/*
 * Fills the area with a flat base colour and lays three radial glows over it. Each glow is
 * strongest at its centre and fades to zero opacity at its rim, so the base stays visible beyond.
 */
#include "widget/editorscreen/frame/editor_backdrop.h"

#include "widget/traykit/style/editor_theme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QRectF>

namespace editorscreen {

namespace {

QColor at(const QColor& color, double opacity) {
    QColor faded = color;
    faded.setAlphaF(static_cast<float>(opacity));
    return faded;
}

}  // namespace

QList<BackdropGlow> backdropGlows(bool dark) {
    using traykit::EditorTheme;
    // The light theme weakens the glows: violet's 0.26 becomes 0.26 * 0.55 = 0.143.
    const double k = dark ? 1.0 : 0.55;
    return {
        {at(EditorTheme::accentOrange(), 0.2 * k), {-0.05, 1.0}, 0.95},
        {at(EditorTheme::accentViolet(), 0.26 * k), {1.05, 0.92}, 1.0},
        {at(EditorTheme::accentPink(), 0.2 * k), {0.55, 1.1}, 0.8},
    };
}

void paintScreenBackdrop(QPainter& painter, const QRectF& area, bool dark) {
    painter.fillRect(area, traykit::EditorTheme{dark}.backdrop());
    if (area.width() <= 0) return;
    for (const BackdropGlow& glow : backdropGlows(dark)) {
        // In an area 1000 wide at left 0, violet's centre lies at x = 1050, past the right edge.
        const QPointF center(area.left() + glow.center.x() * area.width(), area.top() + glow.center.y() * area.height());
        QRadialGradient gradient(center, glow.radius * area.width());
        gradient.setColorAt(0, glow.color);
        gradient.setColorAt(1, at(glow.color, 0));
        painter.fillRect(area, gradient);
    }
}

}  // namespace editorscreen
