// Where the breadcrumb tag of a list selection goes (the whole list, the list's rows, or a
// layer in its first row): in the left margin beside a list at the picture's edge, clear of
// the row badges; else at the first free corner of the outline; and out of the picture above
// or below when that corner covers drawn content. Lengths in canvas points.
#pragma once

#include "widget/canvas/geometry/canvas_records.h"
#include "widget/canvas/geometry/picture_rooms.h"
#include "widget/canvas/geometry/tag_place.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class VisualEditorModel;

namespace canvas {

struct NameTagPlacement {
    // The layer whose breadcrumb the tag shows.
    QString id;
    // The named rectangle × s, grown by 3.
    QRectF outline;
    TagPlace place = TagPlace::topLeading;
    bool stacked = false;
    // The tag's shift from its standard position at `place`.
    double dy = 0;

    friend bool operator==(const NameTagPlacement&, const NameTagPlacement&) = default;
};

struct ShiftedTag {
    TagPlace place = TagPlace::leading;
    bool stacked = false;
    double dy = 0;

    friend bool operator==(const ShiftedTag&, const ShiftedTag&) = default;
};

// The left margin, for an outline reaching the picture's left edge: the inline size, else the
// stacked one, right edge 3 left of the picture, centred on the outline and moved up over the
// badges it meets; none when neither fits the margin or the tag leaves the outline or the area.
// `drawnHeight` is the picture's height in canvas points.
std::optional<ShiftedTag> leadingTagPlace(const QRectF& outline, QSizeF inlineSize, QSizeF stackedSize,
                                          const QList<QRectF>& badges, const PictureRooms& rooms, double drawnHeight);

// Above or below the picture, whichever allowed position lies nearer the outline's middle (above
// on a tie); a position is allowed with room for the tag and 6 points and no badge under it.
std::optional<ShiftedTag> outsideTagPlace(const QRectF& outline, QSizeF size, const QList<QRectF>& badges,
                                          const PictureRooms& rooms, double drawnHeight);

std::optional<NameTagPlacement> nameTagPlacement(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                                 const std::optional<Settled>& settled, double scale,
                                                 const PictureRooms& rooms);

}  // namespace canvas
