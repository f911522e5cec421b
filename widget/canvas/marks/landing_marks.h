// Where something dragged over the widget will land (canvas points, picture coordinates): the
// "Lands here" badge, never smaller than 44 × 18, and the "A list lands here" card, with one
// ring for each appearance and no least size.
#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace canvas {

inline const QString kLandsHereText = QStringLiteral("Lands here");
inline const QString kListLandsText = QStringLiteral("A list lands here");

// `rect` is `landingBadgeRect`.
void paintLandingBadge(QPainter& painter, const QRectF& rect);
// `rect` is the landing rectangle × s.
void paintListLandingCard(QPainter& painter, const QRectF& rect, bool dark);

}  // namespace canvas
