// How a selected layer sits among groups: the drawn children of a selected group, the drawn
// group around the selected layer, and the corner of that group's outline where its name tag
// goes, clear of the handle points and of other drawn layers. Widget points unless said.
#pragma once

#include "widget/canvas/geometry/canvas_records.h"
#include "widget/canvas/geometry/picture_rooms.h"
#include "widget/canvas/geometry/tag_place.h"
#include "widget/document/model/layer.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class VisualEditorModel;

namespace canvas {

struct ChildFrame {
    QString id;
    QRectF frame;

    friend bool operator==(const ChildFrame&, const ChildFrame&) = default;
};

struct EnclosingGroup {
    document::Layer layer;
    QRectF frame;
};

struct GroupMarks {
    QString selectedID;
    QList<ChildFrame> children;
    std::optional<EnclosingGroup> group;
    // The group's rectangle × s grown by 5, in canvas points, and the tag's corner (none: no
    // tag).
    QRectF outline;
    std::optional<TagPlace> place;
};

// The estimate of a group tag's width: characters × 5.3 + 14.
double groupTagWidth(const QString& title);

// None unless a layer is selected with no drag under way and no change waiting to be drawn.
std::optional<GroupMarks> groupMarks(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                     const std::optional<Settled>& settled, double scale,
                                     const PictureRooms& rooms);

}  // namespace canvas
