// The glowing frame that marks a layer on the canvas, with an optional name tag on one of its
// edges, and the plain tag pill that it and a plain `TagPill` draw alike.
#pragma once

#include "widget/canvas/geometry/tag_place.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace canvas {

QList<TagPlace> allTagPlaces();

struct SelectionOutline {
    double cornerRadius = 8;
    std::optional<QString> tag;
    bool tagBelow = false;
    bool thin = false;
    bool tagLeading = false;
    double tagShift = 0;
    bool narrow = false;
    std::optional<TagPlace> place;

    friend bool operator==(const SelectionOutline&, const SelectionOutline&) = default;
};

// Fill, frame line and glow over the frame, then the tag.
void paintSelectionOutline(QPainter& painter, const SelectionOutline& outline, const QRectF& frame);
// Where the outline's tag of that size goes for the frame (canvas points).
QRectF outlineTagRect(const SelectionOutline& outline, const QRectF& frame, QSizeF tagSize);

// The plain pill: 9-point extra-bold white text padded 7 and 2.5 on the accent stripe's capsule.
QSizeF plainPillSize(const QString& text);
void paintPlainPill(QPainter& painter, const QRectF& rect, const QString& text);

}  // namespace canvas
