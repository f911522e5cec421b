// The whole-list resize frame and handle: when a list worked on from inside is offered a
// handle for its whole size, where the frame and handle go, and the push that keeps the handle
// off the selection's own resize knob. Lengths in canvas points, picture coordinates.
#pragma once

#include "widget/canvas/geometry/canvas_records.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class VisualEditorModel;

namespace canvas {

// Knob and handle closer than this on both axes push the handle aside.
inline constexpr double kListHandleClearance = 39;

struct ListResizePlacement {
    QString listID;
    // The list's drawn rectangle × s, grown by 3.
    QRectF outline;
    QPointF handle;
    QPointF nudge;

    friend bool operator==(const ListResizePlacement&, const ListResizePlacement&) = default;
};

// The push for a handle at the outline's bottom-trailing corner against the selection knob at
// `knob`: along the bottom edge, else up the trailing edge, else past the knob's right side;
// zero when they are apart on either axis.
QPointF listHandleNudge(const QRectF& outline, QPointF knob);

// None while picking, while a change waits to be drawn, without a list worked on from inside,
// for an open draft of the list, an undrawn list or one without rows when the list itself is
// selected, and during any drag but the list's own resize. During that drag the frame follows
// the live size and keeps the drag's push.
std::optional<ListResizePlacement> listResizePlacement(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                                       const std::optional<Settled>& settled, double scale);

// The points a tag must keep clear of: the whole-list handle, when there is one, then the
// corners of the selection's outline.
QList<QPointF> handlePoints(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                            const std::optional<Settled>& settled, double scale);

}  // namespace canvas
