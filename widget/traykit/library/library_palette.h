// The library look's colours: the dark values in the dark appearance, the light ones in any
// other, and the stage's dot grid.
#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

class QWidget;

namespace traykit {

struct LibraryColors {
    QColor backdropBase;
    QColor stageBase;
    QColor statusWarning;
    QColor statusGood;
    QColor smallButtonText;
    QColor smallButtonFill;
    QColor hairline;
    QColor stageDots;
    QColor vignetteOuter;
    QColor violetGlow;
    QColor pinkGlow;

    static LibraryColors forScheme(bool dark);
};

// The colour at an opacity (its own alpha times `opacity`).
QColor withOpacityOf(QColor color, double opacity);

// Whether the application's appearance is dark ("dark"; anything else is light).
bool libraryDark();
// The colours of the current appearance.
LibraryColors currentLibraryColors();
// Repaints the widget whenever the appearance changes.
void repaintOnAppearanceChange(QWidget* widget);

// The top-left corners of the stage's dots for a canvas: every 16 points from 12 while
// inside the canvas.
QList<QPointF> stageDotCorners(QSizeF canvas);
// Every dot of the canvas (a circle in the 2-point square at each corner) in one path.
QPainterPath stageDotPath(QSizeF canvas);

}  // namespace traykit
