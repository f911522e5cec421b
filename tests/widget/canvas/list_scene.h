// The canvas over the list-and-groups editor of list_canvas_fixtures.h, shown offscreen at scale
// 1.5, with a painted picture of its frames, rows and parts, and presses on the picture.
#pragma once

#include "tests/widget/canvas/canvas_fixtures.h"
#include "tests/widget/canvas/list_canvas_fixtures.h"
#include "widget/canvas/marks/tag_pill.h"
#include "widget/canvas/visual_widget_canvas.h"

#include <QTest>

#include <memory>

namespace list_scene {

using list_canvas_fixtures::Renderer;

// The preview with a picture of its layer frames, then its rows and parts.
inline Renderer::Preview painted(Renderer::Preview preview) {
    // A copy, so the rows and parts added below are painted but never become layer frames of the
    // preview itself.
    QList<Renderer::LayerFrame> blocks = preview.layerFrames;
    for (const auto& list : preview.listFrames) {
        // Each row is drawn 1 point smaller on every side, which leaves a 2-point gap between rows
        // that touch.
        for (const auto& row : list.rows)
            blocks.append(preview_fixtures::layerFrame(list.id, row.x + 1, row.y + 1, row.width - 2, row.height - 2));
        for (const auto& part : list.parts)
            blocks.append(preview_fixtures::layerFrame(part.id, part.x, part.y, part.width, part.height));
    }
    preview.image = canvas_fixtures::paintedPicture(preview.points, blocks);
    return preview;
}

// Member order matters: the view is declared last and so destroyed first, while the editor and the
// clock it was given still exist.
struct ListScene {
    QSharedPointer<VisualEditorModel> editor;
    canvas_fixtures::ManualClock time;
    std::unique_ptr<canvas::VisualWidgetCanvas> view;

    // The model must already hold a preview, since it is dereferenced here. Set a custom preview
    // before building the scene; one set later would not get the painted picture.
    explicit ListScene(QSharedPointer<VisualEditorModel> model = list_canvas_fixtures::listModel(),
                       canvas::CanvasInputs inputs = {}, QSize area = {824, 560})
        : editor(std::move(model)) {
        editor->setAppearance(QStringLiteral("dark"));
        editor->setPreview(painted(*editor->preview()));
        // Read after the appearance and preview are set, so the preview is marked as matching the
        // editor's current revision.
        editor->setPreviewRevision(editor->revision());
        // Replaces whatever upscale the caller passed in.
        inputs.upscale = 1.5;
        view = std::make_unique<canvas::VisualWidgetCanvas>(editor, inputs);
        view->setClock(time.clock());
        view->resize(area);
        view->show();
    }
    ListScene(const ListScene&) = delete;
    ListScene& operator=(const ListScene&) = delete;

    QWidget* mark(const QString& name) const { return view->findChild<QWidget*>(name); }
    // A mark that was never created counts as not shown, the same as a hidden one.
    bool shows(const QString& name) const {
        const QWidget* widget = mark(name);
        return widget && widget->isVisible();
    }
    // The texts of the name tags on show.
    QStringList shownTags() const {
        QStringList tags;
        for (const auto* tag : view->findChildren<canvas::TagPillView*>())
            if (tag->isVisible()) tags.append(tag->pill().tag);
        return tags;
    }
    double scale() const { return view->layout()->scale; }

    QWidget* picture() const { return mark(QStringLiteral("canvas")); }
    // Converts widget points to the picture's own coordinates with the layout's current scale,
    // rounding to whole points: at 1.5, (180, 125) becomes (270, 188).
    QPoint at(QPointF widgetPoint) const { return (widgetPoint * scale()).toPoint(); }
    void press(QPointF widgetPoint) { QTest::mousePress(picture(), Qt::LeftButton, {}, at(widgetPoint)); }
    void moveTo(QPointF widgetPoint) {
        // The left button is passed as held, so the move continues the drag begun by press().
        canvas_fixtures::CanvasScene::mouseTo(picture(), at(widgetPoint), Qt::LeftButton);
    }
    void release(QPointF widgetPoint) { QTest::mouseRelease(picture(), Qt::LeftButton, {}, at(widgetPoint)); }
};

}  // namespace list_scene
