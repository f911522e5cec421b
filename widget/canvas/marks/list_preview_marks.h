// The list preview's painted marks over a list's rows (canvas points, picture coordinates): the
// draft's preview frame and "Preview" badge, row number badges, the row tag around the first
// row with rings around the same part in the other rows, and landing slots.
#pragma once

#include "widget/canvas/geometry/row_badges.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace canvas {

inline const QString kPreviewBadgeText = QStringLiteral("Preview");

// The list frame in widget points: the frame 3 points outside it, and the badge on its top
// edge near the trailing corner.
void paintDraftFrame(QPainter& painter, const QRectF& listFrame, double scale);
QRectF previewBadgeRect(const QRectF& listFrame, double scale);
void paintPreviewBadge(QPainter& painter, const QRectF& rect);

// A badge's number: 0.57 of its diameter, heavy, every digit one width.
QFont rowBadgeFont(double diameter);
// The 1-based number on its grey circle.
void paintRowBadge(QPainter& painter, const RowBadge& badge, int number, bool dark);

// The thin outline 3 points outside the first row (widget points).
QRectF rowTagRect(const QRectF& firstRow, double scale);
void paintRowTag(QPainter& painter, const QRectF& rect);
// The pink ring 2 points outside a part of another row (widget points).
void paintRowPartRing(QPainter& painter, const QRectF& part, double scale);

// A slot (widget points, `landingSlot`) at full strength in the first row, fainter below.
void paintLandingSlot(QPainter& painter, const QRectF& slot, double scale, bool firstRow);

}  // namespace canvas
