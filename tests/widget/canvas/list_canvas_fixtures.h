// A headless editor over a list and nested groups, with a preview that draws them: list "L"
// (three rows 100 × 20 at the picture's top-left, row part "T" in each) and groups "Outer"
// (holding "A" and group "Inner", which holds "C"), on a 300 × 200 widget.
#pragma once

#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "widget/editor/visual_editor_model.h"

namespace list_canvas_fixtures {

using document::Layer;
using document::LayerKind;
using preview_fixtures::Renderer;

inline Layer listLayer() {
    Layer list = layerOf(LayerKind::list, "L");
    Layer text = layerOf(LayerKind::text, "T");
    text.name = QStringLiteral("Title");
    list.rows = {text};
    list.name = QStringLiteral("Events");
    if (list.list) list.list->emptyStorage = {Layer::makeEmptyMessage(QStringLiteral("Nothing to show"))};
    return list;
}

inline Layer groupsLayer() {
    Layer inner = layerOf(LayerKind::group, "Inner");
    inner.name = QStringLiteral("Inner");
    inner.children = {layerOf(LayerKind::text, "C")};
    Layer hidden = layerOf(LayerKind::text, "Hid");
    hidden.hidden = true;
    Layer outer = layerOf(LayerKind::group, "Outer");
    outer.name = QStringLiteral("Outer");
    outer.children = {layerOf(LayerKind::shape, "A"), inner, hidden, layerOf(LayerKind::text, "Undrawn")};
    return outer;
}

// Rows `width` × 20 from the top of the list at (x, y); the part "T" 40 × 16 in each, `partX`
// in from the row's left edge.
inline Renderer::ListFrame listRecord(double x, double y, int rows = 3, double width = 100, double partX = 5) {
    QList<Renderer::ListFrame::Box> boxes;
    QList<Renderer::ListFrame::Part> parts;
    for (int i = 0; i < rows; ++i) {
        boxes.append({x, y + 20.0 * i, width, 20});
        parts.append(preview_fixtures::listPart("T", i, x + partX, y + 20.0 * i + 2, 40, 16));
    }
    return preview_fixtures::listFrameOf("L", boxes, parts);
}

// The list at (listX, listY), `width` × 60; the groups lower right.
inline Renderer::Preview drawnPreview(double listX = 0, double listY = 0, double width = 100, double partX = 5) {
    using preview_fixtures::layerFrame;
    Renderer::Preview preview = preview_fixtures::drawnAt(
        {300, 200}, {layerFrame("L", listX, listY, width, 60), layerFrame("Outer", 150, 100, 120, 80),
                     layerFrame("A", 160, 110, 40, 30), layerFrame("Inner", 210, 120, 50, 50),
                     layerFrame("C", 215, 125, 30, 20), layerFrame("Hid", 160, 150, 10, 10)});
    preview.listFrames = {listRecord(listX, listY, 3, width, partX)};
    return preview;
}

inline QSharedPointer<VisualEditorModel> listModel(double listX = 0, double listY = 0) {
    const auto model = VisualEditorModel::initHeadless(documentWith({listLayer(), groupsLayer()}));
    model->setPreview(drawnPreview(listX, listY));
    return model;
}

inline void selectLayer(VisualEditorModel& model, const QString& id) {
    model.setSelection(VisualEditorModel::Selection::layer(id));
}

}  // namespace list_canvas_fixtures
