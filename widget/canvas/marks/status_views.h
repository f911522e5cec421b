// The canvas's status views: the one-line status text at the first level that fits, the
// placeholder before the first picture, the Updating spinner and the error banner.
#pragma once

#include "widget/canvas/geometry/status_text.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace canvas {

QFont statusFont();
// White at 0.42 when dark, "#3C3C43" at 0.5 otherwise.
QColor statusColor(bool dark);

struct FittedStatus {
    int level = 3;
    MetaText text;
    // 1, or down to 0.7 for level 3 when even that does not fit.
    double shrink = 1;
    QSizeF size;
};
// The first of the four levels whose text fits the width on one line (padding 12 each side
// included).
FittedStatus fitStatusLine(const StatusFacts& facts, double width);
// Centred in the rectangle: the plain text, then the emphasised hidden text in "#FF6F9C".
void paintStatusLine(QPainter& painter, const QRectF& rect, const FittedStatus& status, bool dark, double opacity);

inline const QString kDrawingText = QStringLiteral("Drawing your widget…");
// The spinner over the text, centred on the point; `angle` turns the spinner.
void paintDrawingPlaceholder(QPainter& painter, QPointF centre, bool dark, double angle);
// The small spinner with its 10-point padding, its top-right corner at the point.
QRectF updatingBadgeRect(QPointF topRight);
void paintUpdatingBadge(QPainter& painter, const QRectF& rect, double angle);
// The banner's rectangle, centred on `bottomCentre` with its bottom there, for a width.
QRectF errorBannerRect(const QString& text, QPointF bottomCentre, double width);
void paintErrorBanner(QPainter& painter, const QRectF& rect, const QString& text);

}  // namespace canvas
