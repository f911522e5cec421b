// Widget sizes drawn small: the glyph proportions of each size and its letters ("S", "M", "L",
// "XL"), with a star before them for the main size.
#pragma once

#include "widget/document/model/html_widget_size.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace traykit {

// Width by height in points at scale 1: small 17 × 17, medium 30 × 16, large 24 × 24,
// extraLarge 32 × 22, extraLargePortrait 22 × 29.
QSizeF glyphSize(HTMLWidgetSize size);
QString sizeLetters(HTMLWidgetSize size);

// The letters in bold at 9.5 × scale points (white when on, else `ink`), centred in the frame;
// for the main size "star.fill" at 6.5 × scale points goes first, `scale` points away: above
// the letters when the glyph is taller than wide, else before them.
void paintSizeLetters(QPainter& painter, const QRectF& frame, HTMLWidgetSize size, bool main, bool on,
                      const QColor& ink, double scale);

}  // namespace traykit
