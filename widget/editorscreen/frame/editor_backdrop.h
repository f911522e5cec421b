// The coloured ground of the editor screen: a flat base with three soft glows of the accent
// colours near the bottom edge, their radii following the width alone.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

class QPainter;
class QRectF;

namespace editorscreen {

// One glow: its centre as a unit point of the area (it may lie outside), its radius as a share
// of the area's width, its colour at its centre.
struct BackdropGlow {
    QColor color;
    QPointF center;
    double radius = 0;

    friend bool operator==(const BackdropGlow&, const BackdropGlow&) = default;
};

// The three glows, lowest first: orange, violet and pink at 0.2, 0.26 and 0.2 times 1 (dark) or
// 0.55 (light).
QList<BackdropGlow> backdropGlows(bool dark);

// Fills the area with the base colour, then the glows.
void paintScreenBackdrop(QPainter& painter, const QRectF& area, bool dark);

}  // namespace editorscreen
