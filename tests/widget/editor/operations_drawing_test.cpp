// A duplicate and an arrange over real draws: a fixture drawn by the editor's live page in the
// engine, its preview stored in the model, then a text duplicated and a card brought in front
// of the one it overlaps, and drawn again (<build>/test-pictures/editor/operations-before.png
// and operations-after.png).
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/pages/editor_page_probes.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/render/bridge/editor_draw.h"
#include "widget/renderstore/device_metrics.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

namespace operations_drawing_test {
namespace {

// The four numbers are percents of the page, while the frames read back after a draw are in
// points.
QJsonObject placedAt(double x, double y, double width, double height) {
    return QJsonObject{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

QJsonObject card(const QString& id, const QString& name, const QString& color, const QJsonObject& placement) {
    return QJsonObject{{"id", id}, {"kind", "shape"}, {"name", name},
                       {"style", QJsonObject{{"color", QJsonObject{{"color", color}}}, {"cornerRadius", 8}}},
                       {"placement", placement}};
}

// A red card under a blue one that overlaps it, a green card apart, and a title.
VisualWidgetDocument fixture() {
    // Later layers are drawn over earlier ones, so red starts under blue. Red covers x 6 to 36 and
    // y 20 to 65, blue x 22 to 52 and y 40 to 85; they share x 22 to 36 and y 40 to 65. Green
    // begins at x 70 and touches neither, although it stands between them in the order.
    const QJsonArray layers{
        card("red", "Red", "#FF453A", placedAt(6, 20, 30, 45)),
        card("green", "Green", "#30D158", placedAt(70, 55, 22, 35)),
        card("blue", "Blue", "#0A84FF", placedAt(22, 40, 30, 45)),
        QJsonObject{{"id", "title"}, {"kind", "text"}, {"name", "Title"}, {"text", "Hello"},
                    {"style", QJsonObject{{"size", 10}}}, {"placement", placedAt(58, 6, 20, 8)}},
    };
    const QJsonObject document{{"version", 2}, {"layers", layers},
                               {"background", QJsonObject{{"dark", QJsonObject{{"color", "#1C1C1E"}}}}}};
    // The value is taken without a check, so the fixture has to stay readable for the decoder.
    return document::decodeDocument(document).value();
}

Result<HTMLWidgetRenderer::EditorDraw> draw(HTMLWidgetRenderer& renderer, const VisualWidgetDocument& document,
                                            const QString& key) {
    // The page is compiled once and captured by value, so the maker returns the same text whenever
    // the renderer calls it.
    const QString page = QString::fromUtf8(editor_page_probes::compiledPage(document));
    HTMLWidgetRenderer::EditorInputs inputs;
    inputs.pageMaker = [page] { return page; };
    inputs.key = key;
    // The document travels as Base64 of its JSON. That is plain ASCII, so Latin-1 is enough to
    // turn it into a string.
    inputs.doc = QString::fromLatin1(document::documentJSONText(document).value().toBase64());
    // Shapes and plain text need neither symbols nor data, so both are empty JSON objects.
    inputs.symbols = QStringLiteral("{}");
    // The fixture defines a background for dark only, so it is drawn in that appearance.
    inputs.appearance = QStringLiteral("dark");
    inputs.data = QStringLiteral("{}");
    inputs.scale = 2;
    inputs.size = HTMLWidgetSize::medium;
    return runTask(renderer.drawEditor(inputs));
}

std::optional<QRectF> frameOf(const HTMLWidgetRenderer::Preview& preview, const QString& id) {
    // A layer that was not drawn gives no frame, so callers check the result before using it.
    const auto found = std::find_if(preview.layerFrames.cbegin(), preview.layerFrames.cend(),
                                    [&id](const HTMLWidgetRenderer::LayerFrame& frame) { return frame.id == id; });
    if (found == preview.layerFrames.cend())
        return std::nullopt;
    return QRectF(found->x, found->y, found->width, found->height);
}

// The picture's colour at a point of the page.
QColor colorAt(const HTMLWidgetRenderer::Preview& preview, QPointF point) {
    // The scale is worked out from the picture itself: at 2 pixels per point, the point 100, 50 is
    // read at pixel 200, 100. The width serves for both directions, and the point has to lie on
    // the page.
    const double scale = preview.image.width() / preview.points.width();
    return preview.image.pixelColor(int(point.x() * scale), int(point.y() * scale));
}

}  // namespace

TEST(OperationsDrawing, ACopyBesideItsSourceAndACardBroughtToTheFront) {
    // Fixed screen metrics keep the pictures independent of the machine's display, so they are set
    // before the first draw.
    DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
    TemporaryContainer container;
    HTMLWidgetRenderer renderer;
    const Result<HTMLWidgetRenderer::EditorDraw> before = draw(renderer, fixture(), QStringLiteral("operations-before"));
    ASSERT_TRUE(before) << before.error().message.toStdString();

    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(fixture());
    // A headless model draws nothing itself, so the measured frames have to be put in before the
    // two operations.
    model->setPreview(before->preview);
    model->duplicateLayer(QStringLiteral("title"));
    // The test stops here if no copy was made, since the index used next would then be out of
    // range.
    ASSERT_EQ(model->message()->text, QStringLiteral("Added “Title copy”, a copy"));
    // The fixture's four layers hold indexes 0 to 3, so the copy is at 4. Its id is read before
    // arrange, which changes the order of the layers.
    const QString copyID = model->document().layers.at(4).id;
    model->arrange(QStringLiteral("red"), true, false);
    EXPECT_EQ(model->message()->text, QStringLiteral("In front of “Blue”"));

    const Result<HTMLWidgetRenderer::EditorDraw> after = draw(renderer, model->document(), QStringLiteral("operations-after"));
    // The metrics are put back right after the last draw, ahead of the assertion that could end
    // the test.
    DeviceMetricsTesting::reset();
    ASSERT_TRUE(after) << after.error().message.toStdString();

    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    // mkpath also succeeds when the folder exists, and it is needed because saving a picture
    // creates no folders.
    ASSERT_TRUE(QDir().mkpath(folder));
    // The pictures are saved before positions and colours are checked, so they are there to look
    // at when a check fails.
    EXPECT_TRUE(before->preview.image.save(folder + QStringLiteral("/operations-before.png"), "PNG"));
    EXPECT_TRUE(after->preview.image.save(folder + QStringLiteral("/operations-after.png"), "PNG"));

    // The copy is drawn 12 points right of and 10 below its source.
    const std::optional<QRectF> source = frameOf(after->preview, QStringLiteral("title"));
    const std::optional<QRectF> copy = frameOf(after->preview, copyID);
    ASSERT_TRUE(source && copy);
    // Half a point is allowed for rounding on the way from percents to drawn pixels.
    EXPECT_NEAR(copy->x() - source->x(), 12, 0.5);
    EXPECT_NEAR(copy->y() - source->y(), 10, 0.5);

    // Where the red and blue cards overlap, blue showed before and red shows now.
    const std::optional<QRectF> red = frameOf(before->preview, QStringLiteral("red"));
    // Both frames come from the first draw. Arranging changes the order and not the place, so the
    // same point serves both pictures.
    const std::optional<QRectF> blue = frameOf(before->preview, QStringLiteral("blue"));
    ASSERT_TRUE(red && blue);
    // The centre of the overlap, about 29 % across and 52.5 % down, keeps clear of the edges and
    // rounded corners, where colours mix.
    const QPointF common = red->intersected(*blue).center();
    // Blue's colour has a blue part of 255 and red's one of 58, so 200 and 120 tell them apart
    // with room for small shifts in colour.
    EXPECT_GT(colorAt(before->preview, common).blue(), 200);
    EXPECT_GT(colorAt(after->preview, common).red(), 200);
    EXPECT_LT(colorAt(after->preview, common).blue(), 120);
}

}  // namespace operations_drawing_test
