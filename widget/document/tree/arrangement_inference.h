// How a new group should lay out layers from where they were drawn: side by side, stacked or
// overlapping, with the spacing and line-up that reproduce the drawing.
#pragma once

#include "widget/document/model/placement.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <utility>

namespace document {

struct InferredArrangement {
    Arrangement arrangement;
    // The ids in the order the group should hold them.
    QStringList order;

    friend bool operator==(const InferredArrangement& a, const InferredArrangement& b) = default;
};

// Rectangles in points, one per layer id, in the caller's order.
InferredArrangement inferArrangement(const QList<std::pair<QString, QRectF>>& drawn);

}  // namespace document
