// A short white text on a capsule, sized to the text with its padding: the "Preview" badge of a
// list draft and the "Lands inside" pill of a group landing.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QBrush;
class QPainter;

namespace canvas {

// 8.5-point extra-bold system font.
QFont smallPillFont();
QSizeF textPillSize(const QString& text, const QFont& font, double padX, double padY);
void paintTextPill(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                   const QBrush& back);

}  // namespace canvas
