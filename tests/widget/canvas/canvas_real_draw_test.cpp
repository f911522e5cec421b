// The canvas over a real draw: a page drawn by the editor's shared renderer in the engine, stored
// as the preview, shown at its fitted scale; a click on a drawn text selects it and a drag moves
// it (<build>/test-pictures/canvas/real-draw.png).
#include "platform/appearance/system_appearance.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/pages/editor_page_probes.h"
#include "widget/canvas/visual_widget_canvas.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/render/bridge/editor_draw.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/traykit/style/spring_animation.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace canvas_real_draw_test {
namespace {

// Builds one text layer in the document's JSON form, with the font size nested under style and the
// four box numbers under placement, ready for decodeDocument.
QJsonObject text(const QString& id, const QString& words, double size, double x, double y, double w, double h) {
    return QJsonObject{{"id", id},
                       {"kind", "text"},
                       {"text", words},
                       {"style", QJsonObject{{"size", size}}},
                       {"placement", QJsonObject{{"x", x}, {"y", y}, {"width", w}, {"height", h}}}};
}

// The id "title" is what the test searches for, clicks and drags, so it has to stay the same in
// both places. The decoded value is taken directly, so the JSON must remain a valid document.
VisualWidgetDocument fixture() {
    const QJsonArray layers{
        text("title", "Canvas", 30, 6, 8, 50, 34),
        text("note", "Drawn by the engine", 13, 6, 55, 60, 14),
        QJsonObject{{"id", "sun"}, {"kind", "icon"}, {"symbol", QJsonObject{{"name", "sun.max.fill"}}},
                    {"placement", QJsonObject{{"x", 70}, {"y", 10}, {"width", 22}, {"height", 44}}}},
    };
    const QJsonObject document{{"version", 2}, {"layers", layers},
                               {"background", QJsonObject{{"dark", QJsonObject{{"color", "#1C1C1E"}}}}}};
    return document::decodeDocument(document).value();
}

}  // namespace

// Draws the fixture first, then gives the same document and its preview to a headless model, and
// last drives the canvas with mouse events aimed by the drawn frame.
TEST(CanvasRealDraw, AClickOnADrawnTextSelectsIt) {
    traykit::SpringAnimation::setAnimationsEnabled(false);
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    // The pretend screen has 2 pixels a point, matching inputs.scale below.
    DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
    TemporaryContainer container;
    const VisualWidgetDocument document = fixture();
    const QString page = QString::fromUtf8(editor_page_probes::compiledPage(document));
    HTMLWidgetRenderer::EditorInputs inputs;
    // The lambda holds page by reference, so page has to outlive the draw. It does, as runTask
    // hands back the finished result within this scope.
    inputs.pageMaker = [&page] { return page; };
    inputs.key = QStringLiteral("canvas-real-draw");
    // Base64 is plain ASCII, so fromLatin1 loses nothing.
    inputs.doc = QString::fromLatin1(document::documentJSONText(document).value().toBase64());
    inputs.symbols = QStringLiteral("{}");
    inputs.appearance = QStringLiteral("dark");
    inputs.data = QStringLiteral("{}");
    inputs.scale = 2;
    inputs.size = HTMLWidgetSize::medium;
    const Result<HTMLWidgetRenderer::EditorDraw> drawn = runTask(HTMLWidgetRenderer::editor().drawEditor(inputs));
    // Put back before the ASSERT, which leaves the test at once on failure and would otherwise
    // carry the pretend screen into later tests.
    DeviceMetricsTesting::reset();
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();

    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
    model->setPreview(drawn->preview);
    // The picture was drawn from this very document, so the preview takes the model's current
    // revision.
    model->setPreviewRevision(model->revision());
    const auto title = std::find_if(drawn->preview.layerFrames.cbegin(), drawn->preview.layerFrames.cend(),
                                    [](const HTMLWidgetRenderer::LayerFrame& frame) { return frame.id == "title"; });
    ASSERT_NE(title, drawn->preview.layerFrames.cend());

    canvas::VisualWidgetCanvas view(model, {});
    view.resize(900, 500);
    view.show();
    const std::optional<canvas::CanvasLayout> layout = view.layout();
    ASSERT_TRUE(layout);
    // Events go straight to the picture widget, whose own coordinates start at its top-left
    // corner. A widget point therefore needs only the layout's scale, with no origin added.
    QWidget* picture = view.findChild<QWidget*>(QStringLiteral("canvas"));
    ASSERT_TRUE(picture);
    // Taken from the frame the engine reported, not from the fixture's placement, so the click
    // lands where the text really is.
    const QPointF centre(title->x + title->width / 2, title->y + title->height / 2);
    QTest::mouseClick(picture, Qt::LeftButton, {}, (centre * layout->scale).toPoint());
    EXPECT_EQ(model->selection(), VisualEditorModel::Selection::layer("title"));

    // A view of 900 × 500 gives 1800 × 1000 pixels. With the ratio set to 2, render still works in
    // view coordinates. DrawChildren leaves out the view's own background, so the fill shows
    // behind the picture.
    QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor("#101014"));
    view.render(&image, {}, {}, QWidget::DrawChildren);
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/canvas");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + QStringLiteral("/real-draw.png"), "PNG"));

    // A drag of the selected text moves it by the dragged widget points, in one edit.
    const double x = document::layerWithID("title", model->document().layers)->placement.x;
    const QPoint from = (centre * layout->scale).toPoint();
    QTest::mousePress(picture, Qt::LeftButton, {}, from);
    // Built by hand to look like a held drag: no button changed during this move, yet the left one
    // is still down.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 0)), picture->mapToGlobal(QPointF(from + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(picture, &move);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, from + QPoint(40, 0));
    // Only the direction is checked, since the distance depends on the fitted scale: 40 canvas
    // points would be 20 widget points at scale 2.
    EXPECT_GT(document::layerWithID("title", model->document().layers)->placement.x, x);
    // No new draw follows the release, so the preview still has the title at its old place and the
    // canvas keeps the settled move.
    EXPECT_TRUE(view.settled());
    SystemAppearance::setOverrideForTesting(std::nullopt);
}

}  // namespace canvas_real_draw_test
