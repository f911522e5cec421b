// The last preview as the layer tree edits read it: where each layer and each part of a list's
// first row was drawn, what its content covered, and the font sizes of texts.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/model/drawn.h"
#include "widget/render/bridge/draw_records.h"

std::optional<document::Drawn> VisualEditorModel::drawnSnapshot() const {
    const std::optional<Preview>& preview = preview_.get();
    if (!preview)
        return std::nullopt;
    document::Drawn drawn;
    drawn.widget = preview->points;
    drawn.family = rawValue(family_.get());
    drawn.main = mainSizeKey();
    for (const HTMLWidgetRenderer::LayerFrame& frame : preview->layerFrames) {
        const QRectF box(frame.x, frame.y, frame.width, frame.height);
        drawn.frames.insert(frame.id, box);
        QRectF content = box;
        if (frame.content) {
            const QRectF cut = box.intersected(
                QRectF(frame.content->x, frame.content->y, frame.content->width, frame.content->height));
            if (!cut.isNull() && !cut.isEmpty())
                content = cut;
        }
        drawn.contents.insert(frame.id, content);
        if (frame.font)
            drawn.fontSizes.insert(frame.id, *frame.font);
    }
    for (const HTMLWidgetRenderer::ListFrame& list : preview->listFrames)
        for (const HTMLWidgetRenderer::ListFrame::Part& part : list.parts)
            if (part.row == 0)
                drawn.frames.insert(part.id, QRectF(part.x, part.y, part.width, part.height));
    return drawn;
}
