/*
 * Turns the editor's current selection into a ready description of its outline: rectangle, radius,
 * tag, tag placement and spoken texts. The background is handled first, from the layout alone. For
 * a layer or element, tagChoice decides which kind of tag applies, the ring is derived from its
 * frame, and the placement flags are worked out last because they depend on the ring and the tag
 * text. The model is only read.
 */
#include "widget/canvas/marks/selection_overlay.h"

#include "widget/canvas/geometry/outline_geometry.h"
#include "widget/canvas/geometry/tag_obstacles.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/visual_editor_model.h"

namespace canvas {

namespace {

using Selection = VisualEditorModel::Selection;

// What tagChoice found, read by selectionOverlay in this order: fixed text, path tag, named
// element. `strong` adds no tag; it only keeps the larger corner radius for a list that has none.
struct TagChoice {
    bool fixed = false;
    QString fixedText;
    bool strong = false;
    bool namedElement = false;
    std::optional<QString> pathTag;
};

const QString kEmptyMessage = QStringLiteral("Empty message");

TagChoice tagChoice(const VisualEditorModel& editor, const Selection& selection) {
    TagChoice choice;
    if (selection.kind == Selection::Case::element) {
        const auto element = editor.previewElement(selection.id);
        choice.namedElement = element && element->kind == HTMLWidgetRenderer::EditableElement::Kind::group;
        return choice;
    }
    const auto& layers = editor.document().layers;
    const std::optional<document::Layer> layer = document::layerWithID(selection.id, layers);
    if (!layer) return choice;
    // Only a group without a parent that can be located in the document shows its path; a nested
    // group falls through the chain with no tag.
    if (layer->kind == document::LayerKind::group && !document::parentLayer(editor.document(), layer->id) &&
        document::locateLayer(editor.document(), layer->id)) {
        choice.pathTag = editor.layerPathText(layer->id);
    } else if (layer->kind == document::LayerKind::list) {
        const auto frame = editor.previewListFrame(layer->id);
        // A list counts as empty when the preview lists it as such or its frame has no rows. While
        // the whole list is selected the message tag is left out, as the selection then means the
        // list and not its message.
        if (!editor.wholeList() && (editor.previewEmptyLists().contains(layer->id) || (frame && frame->rows.isEmpty()))) {
            choice.fixed = true;
            choice.fixedText = kEmptyMessage;
        }
        choice.strong = true;
    } else if (const std::optional<document::Layer> list = document::listLayerContaining(layer->id, layers)) {
        // Only the first layer of the list's empty storage gets the message tag; other layers
        // inside the list stay untagged.
        if (list->list && !list->list->emptyStorage.isEmpty() && list->list->emptyStorage.first().id == layer->id) {
            choice.fixed = true;
            choice.fixedText = kEmptyMessage;
        }
    }
    return choice;
}

// Builds the spoken name from the row title where there is one: "<row>, the whole list" or "<row>
// of <name>". Without a row title it is the plain selection name.
QString accessibleName(const VisualEditorModel& editor, const Selection& selection) {
    const std::optional<QString> row = editor.rowLayerTitle(selection);
    if (!row) return editor.selectionName(selection);
    if (editor.isWholeList(selection)) return *row + QStringLiteral(", the whole list");
    return *row + QStringLiteral(" of ") + editor.selectionName(selection);
}

}  // namespace

std::optional<SelectionOverlay> selectionOverlay(const VisualEditorModel& editor, const std::optional<QRectF>& frame,
                                                 const CanvasLayout& layout) {
    if (!editor.picking().isEmpty() || !editor.selection()) return std::nullopt;
    const Selection& selection = *editor.selection();
    SelectionOverlay overlay;
    if (selection.kind == Selection::Case::background) {
        overlay.background = true;
        // The ring lies 3 outside the picture on each side, so a 300 × 200 picture gives −3, −3,
        // 306 × 206. Adding the same 3 to the radius keeps both corners concentric. This branch
        // comes before the frame check because the background needs no frame.
        overlay.outlineRect = QRectF(-3, -3, layout.drawn.width() + 6, layout.drawn.height() + 6);
        overlay.outline.cornerRadius = layout.radius + 3;
        overlay.outline.tag = QStringLiteral("Widget background");
        overlay.label = QStringLiteral("Selected: Widget background");
        return overlay;
    }
    if (!frame) return std::nullopt;
    const QRectF outline = ringRect(*frame, layout.scale);
    const TagChoice choice = tagChoice(editor, selection);
    overlay.outlineRect = outline;
    overlay.outline.cornerRadius = 11;
    if (choice.fixed) overlay.outline.tag = choice.fixedText;
    else if (choice.pathTag) overlay.outline.tag = choice.pathTag;
    else if (choice.namedElement) overlay.outline.tag = editor.selectionTitle(selection);
    else if (!choice.strong) overlay.outline.cornerRadius = 8;
    // The collision is looked up only for a fixed tag whose ring starts at least 14 below the
    // picture's top; otherwise it counts as false.
    const bool collides = choice.fixed && outline.y() >= 14 &&
                          rowTagCollides(editor, choice.fixedText, editor.listLayerID(selection), *frame, layout.scale);
    const OutlineTagFlags flags = outlineTagFlags(outline, choice.fixed, choice.fixedText, layout.roomLeft, collides);
    overlay.outline.tagBelow = flags.below;
    overlay.outline.tagLeading = flags.leading;
    overlay.outline.narrow = flags.narrow;
    overlay.outline.tagShift = flags.shift;
    overlay.label = QStringLiteral("Selected: ") + accessibleName(editor, selection);
    overlay.hint = QStringLiteral("Drag to move it");
    return overlay;
}

}  // namespace canvas
