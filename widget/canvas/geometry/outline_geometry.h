// Where the selection's marks go on the canvas (canvas points, picture coordinates): the
// outline 3 points outside a frame, its corner dots and resize knob, the tap marker dot, and
// the flags that place a fixed tag on the outline.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace canvas {

// The frame × s, at least 4 × 4, grown by 3 on every side: the outline, the hover ring and
// the rectangle whose corners the handle points are.
QRectF ringRect(const QRectF& frame, double scale);
// Top-leading, top-trailing and bottom-leading corners: the three corner dots.
QList<QPointF> cornerDotCentres(const QRectF& outline);
// The 44 × 44 box centred on the outline's bottom-trailing corner.
QRectF knobRect(const QRectF& outline);
// The 9 × 9 tap marker over the rectangle's top-trailing corner.
QRectF tapMarkerRect(const QRectF& frame, double scale);
// The knob's click point in widget points (the click in the knob's own coordinates).
QPointF knobClickPoint(const QRectF& outline, QPointF inKnob, double scale);

// Character-count estimate of a fixed tag: 5.3 points a character.
double estimatedTagWidth(const QString& text);

struct OutlineTagFlags {
    bool below = false;
    bool leading = false;
    bool narrow = false;
    double shift = 0;
};
// `collides`: the overlap test's answer for a fixed tag above the outline.
OutlineTagFlags outlineTagFlags(const QRectF& outline, bool fixed, const QString& fixedText, double roomLeft,
                                bool collides);

}  // namespace canvas
