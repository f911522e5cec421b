// Symbols on painted controls, always through the symbol pictures: in one colour, or filled with
// a brush (a gradient) by using the picture as a mask.
#pragma once

#include <QPointF>
#include <QStringView>

class QBrush;
class QColor;
class QPainter;

namespace traykit {

// The symbol `points` square, centred on `centre`; `weight` is the raw weight text ("bold").
void paintSymbol(QPainter& painter, QStringView name, QStringView weight, double points, QPointF centre,
                 const QColor& color);
// The same symbol filled with the brush across the symbol's square.
void paintSymbolFilled(QPainter& painter, QStringView name, QStringView weight, double points, QPointF centre,
                       const QBrush& brush);

}  // namespace traykit
