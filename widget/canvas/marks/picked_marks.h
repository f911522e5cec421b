// A layer picked for grouping: a dashed gradient frame 4 points outside it and its place in the
// pick order on a round badge over the frame's top-leading corner; and the mark's spoken label.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class VisualEditorModel;

namespace canvas {

// The badge's number: 10 points, heavy, every digit one width.
QFont pickedBadgeFont();
// `frame` is `pickedFrame`; `index` counts from 0.
void paintPickedMark(QPainter& painter, const QRectF& frame, int index);
// "Picked N: " and the layer's name, its kind's title, or "Layer" for an id the document lacks.
QString pickedMarkLabel(const VisualEditorModel& editor, int index, const QString& id);

}  // namespace canvas
