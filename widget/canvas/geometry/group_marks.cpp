/*
 * Collects what the canvas draws about groups around the selected layer: frames of its children,
 * the group that encloses it and a corner for that group's tag. groupMarks fills one record in
 * stages and returns early, so a later field is set only when the earlier stages allowed it. Drawn
 * frames come from the editor's preview, and a layer without one is left out.
 */
#include "widget/canvas/geometry/group_marks.h"

#include "widget/canvas/geometry/list_resize_placement.h"
#include "widget/canvas/geometry/mark_frames.h"
#include "widget/canvas/geometry/outline_geometry.h"
#include "widget/canvas/geometry/tag_corners.h"
#include "widget/canvas/geometry/tag_obstacles.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

#include <QSet>

namespace canvas {

namespace {

using Selection = VisualEditorModel::Selection;

}  // namespace

// The 14 is added on top of the text estimate: a title of 10 characters gives 53 + 14 = 67.
double groupTagWidth(const QString& title) { return estimatedTagWidth(title) + 14; }

std::optional<GroupMarks> groupMarks(const VisualEditorModel& editor, const std::optional<Drag>& drag,
                                     const std::optional<Settled>& settled, double scale,
                                     const PictureRooms& rooms) {
    const std::optional<Selection>& selection = editor.selection();
    if (!selection || !selection->isLayer() || drag || settled) return std::nullopt;
    const QList<document::Layer>& layers = editor.document().layers;
    GroupMarks marks;
    marks.selectedID = selection->id;
    const std::optional<document::Layer> selected = document::layerWithID(selection->id, layers);
    if (selected && selected->kind == document::LayerKind::group) {
        for (const document::Layer& child : selected->children) {
            if (child.hidden) continue;
            if (const auto frame = editor.previewFrame(Selection::layer(child.id)))
                marks.children.append({child.id, *frame});
        }
    }
    if (std::optional<document::Layer> group = editor.parentGroup(selection->id)) {
        if (const auto frame = editor.previewFrame(Selection::layer(group->id)))
            marks.group = EnclosingGroup{std::move(*group), *frame};
    }
    if (!marks.group) return marks;
    // The outline is set before the list test below, so a selection in a list still gets its group
    // outlined, with `place` left empty.
    marks.outline = scaledOutset(marks.group->frame, scale, 5);
    const bool inRows = document::listLayerContaining(selection->id, layers).has_value();
    const bool isList = selected && selected->kind == document::LayerKind::list;
    if (inRows || isList) return marks;

    // The group and its descendants are named as left out, because the outline surrounds them and
    // they would otherwise count against its own corners.
    QSet<QString> leftOut{marks.group->layer.id};
    QList<document::Layer> below;
    document::appendDescendants(marks.group->layer, below);
    for (const document::Layer& layer : below) leftOut.insert(layer.id);
    // Without a preview the size is empty, so the picture height given to tagBounds must not be
    // taken as positive.
    const QSizeF points = editor.preview() ? editor.preview()->points : QSizeF();
    marks.place = cornerTagPlace(marks.outline, groupTagWidth(editor.layerPathText(selection->id)),
                                 handlePoints(editor, drag, settled, scale), tagObstacles(editor, leftOut, scale),
                                 tagBounds(rooms, points.height() * scale));
    return marks;
}

}  // namespace canvas
