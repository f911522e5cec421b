// The last draw of a widget at one size: where each layer landed, in points. The layer tree
// edits read it to keep layers where they were seen when they change parent.
#pragma once

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace document {

struct Drawn {
    // The drawn widget's size in points.
    QSizeF widget;
    // The raw text of the widget size that was drawn.
    QString family;
    // The document's main size ("medium" when the document names none).
    QString main;
    // Layer id to where the layer was drawn, origin at the top left, y downward.
    QHash<QString, QRectF> frames;
    // Layer id to where its content was drawn, clipped to its frame.
    QHash<QString, QRectF> contents;
    // Layer id to the font size a text was drawn at.
    QHash<QString, double> fontSizes;

    // The draw seen from inside the layer: its frame becomes the widget and every rectangle
    // moves with it. Unchanged without an id, or when the layer has no frame with an area.
    Drawn rebased(const std::optional<QString>& id) const;

    friend bool operator==(const Drawn& a, const Drawn& b) = default;
};

// Whether every edge of the rectangle is a finite number. Rectangles that are not never reach
// a stored placement.
bool isFiniteRect(const QRectF& rect);

// The width (horizontal) or height the editor proposes for a layer, in percent of its
// container, rounded down to a half.
double suggestedGrowPercent(bool horizontal, const QRectF& frame, double containerWidth, double containerHeight);

}  // namespace document
