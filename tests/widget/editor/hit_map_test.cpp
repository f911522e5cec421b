// The hit test over a real draw: a page of texts, icons, a ring, a group without background and
// a three-row list drawn by the editor's live page in the engine, stored as the preview, then
// every 2 × 2 point cell painted in a colour for the first hit over it; a see-through picture
// shows its mask at work (<build>/test-pictures/editor/hit-map.png).
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/pages/editor_page_probes.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/render/bridge/editor_draw.h"
#include "widget/renderstore/device_metrics.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPolygonF>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace hit_map_test {
namespace {

// The four numbers are percentages of the surrounding canvas or group, not points.
QJsonObject placed(double x, double y, double width, double height) {
    return QJsonObject{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// The font size sits inside the style object, while the placement is a key of the layer itself.
QJsonObject text(const QString& id, const QString& words, double size, const QJsonObject& placement) {
    return QJsonObject{{"id", id}, {"kind", "text"}, {"text", words}, {"style", QJsonObject{{"size", size}}},
                       {"placement", placement}};
}

// A see-through PNG: a filled triangle on a clear ground, as a data URL.
QString triangle() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing or the corners
    // might not be see-through.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor("#FFD60A"));
        // The triangle is narrow at the top, which leaves the two upper corners of its square
        // clear. Those corners are what the mask check at the end depends on.
        painter.drawPolygon(QPolygonF{QPointF(32, 2), QPointF(62, 62), QPointF(2, 62)});
    }
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before the image can be saved into it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

VisualWidgetDocument fixture() {
    // One template for every row: the item scope binds each part to the row's own entry, so the
    // field names must match the keys of the data given to the renderer.
    const QJsonArray rows{
        QJsonObject{{"id", "title"}, {"kind", "text"}, {"style", QJsonObject{{"size", 12}}},
                    {"binding", QJsonObject{{"field", "item.title"}, {"scope", "item"}}}},
        QJsonObject{{"id", "done"}, {"kind", "ring"}, {"slot", "end"},
                    {"binding", QJsonObject{{"field", "item.value"}, {"scope", "item"}}}},
    };
    const QJsonArray layers{
        text("big", "Hi", 44, placed(2, 2, 30, 40)),
        text("small", "Thin words", 13, placed(2, 45, 45, 12)),
        QJsonObject{{"id", "sun"}, {"kind", "icon"}, {"symbol", QJsonObject{{"name", "sun.max.fill"}}},
                    {"placement", placed(34, 4, 14, 30)}},
        QJsonObject{{"id", "badge"}, {"kind", "image"}, {"photo", "badge"}, {"placement", placed(34, 34, 14, 26)}},
        QJsonObject{{"id", "ring"}, {"kind", "ring"}, {"value", 70}, {"placement", placed(2, 62, 18, 36)}},
        QJsonObject{{"id", "cluster"}, {"kind", "group"},
                    {"arrangement", QJsonObject{{"arrange", "stacked"}, {"spacing", 2}, {"lineUp", "start"}}},
                    {"placement", placed(24, 62, 26, 36)},
                    {"children", QJsonArray{text("c1", "Grouped", 14, placed(0, 0, 100, 50)),
                                           QJsonObject{{"id", "c2"}, {"kind", "icon"},
                                                       {"symbol", QJsonObject{{"name", "heart.fill"}}}}}}},
        QJsonObject{{"id", "list"}, {"kind", "list"}, {"rows", rows},
                    {"list", QJsonObject{{"source", "events"}, {"limit", 3}, {"dividers", true}}},
                    {"placement", placed(54, 4, 44, 92)}},
    };
    // The photo is stored once under the name the image layer refers to; the two have to agree for
    // the picture to be drawn.
    const QJsonObject document{{"version", 2}, {"layers", layers}, {"photos", QJsonObject{{"badge", triangle()}}},
                               {"background", QJsonObject{{"dark", QJsonObject{{"color", "#1C1C1E"}}}}}};
    return document::decodeDocument(document).value();
}

QColor colourFor(const VisualEditorModel::Selection& hit) {
    // Built once, on first use. An id missing from the table is painted white, so a layer added to
    // the fixture needs a colour here to be told apart on the picture.
    static const QHash<QString, QColor> colours{
        {"big", QColor("#FF3B30")},   {"small", QColor("#FF9500")}, {"sun", QColor("#FFCC00")},
        {"ring", QColor("#34C759")},  {"cluster", QColor("#5AC8FA")}, {"c1", QColor("#007AFF")},
        {"c2", QColor("#AF52DE")},    {"list", QColor("#8E8E93")},  {"title", QColor("#FF2D55")},
        {"done", QColor("#30B0C7")}, {"badge", QColor("#FF00FF")},
    };
    return colours.value(hit.id, QColor("#FFFFFF"));
}

}  // namespace

TEST(HitMap, FirstHitsFollowTheDrawnShapes) {
    // The screen is fixed before anything is drawn, so the result does not depend on the display
    // of the machine running the test.
    DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
    TemporaryContainer container;
    const VisualWidgetDocument document = fixture();
    const QString page = QString::fromUtf8(editor_page_probes::compiledPage(document));

    HTMLWidgetRenderer renderer;
    HTMLWidgetRenderer::EditorInputs inputs;
    // The lambda holds the page by reference, so the string has to live until the draw has
    // finished.
    inputs.pageMaker = [&page] { return page; };
    inputs.key = QStringLiteral("hit-map");
    // The renderer gets the same document as the compiled page and the model further down. All
    // three must match, or the frames would carry ids the model does not know.
    inputs.doc = QString::fromLatin1(document::documentJSONText(document).value().toBase64());
    inputs.symbols = QStringLiteral("{}");
    inputs.appearance = QStringLiteral("dark");
    // The items are keyed by the id of the list layer. Three entries fill its limit of 3, and
    // title and value are the fields the row parts are bound to.
    inputs.data = QStringLiteral(
        R"({"items": {"list": [{"title": "Standup", "value": 30}, {"title": "Lunch", "value": 60},)"
        R"( {"title": "Review", "value": 90}]}})");
    inputs.scale = 2;
    inputs.size = HTMLWidgetSize::medium;
    const Result<HTMLWidgetRenderer::EditorDraw> drawn = runTask(renderer.drawEditor(inputs));
    // Reset before the assertion: a failed draw leaves the test at once, and the fixed screen
    // would otherwise stay in place for later tests.
    DeviceMetricsTesting::reset();
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();

    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
    model->setPreview(drawn->preview);
    const QSizeF points = drawn->preview.points;
    // With an empty canvas the loops below would not run a single time.
    ASSERT_GT(points.width(), 0);

    const auto badge = std::find_if(drawn->preview.layerFrames.cbegin(), drawn->preview.layerFrames.cend(),
                                  [](const HTMLWidgetRenderer::LayerFrame& each) { return each.id == "badge"; });
    // Both checks come before the iterator and the mask are used; an end iterator must not be
    // dereferenced.
    ASSERT_NE(badge, drawn->preview.layerFrames.cend());
    ASSERT_TRUE(badge->mask) << "a see-through picture has a mask";
    const QRectF badgeBox(badge->x, badge->y, badge->width, badge->height);

    // The conversion makes a separate image to paint on, in a format that can blend the half-clear
    // colours, so the stored preview stays as drawn.
    QImage map = drawn->preview.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QSet<QString> firstHits;
    qsizetype cellsInBadgeBox = 0;
    qsizetype badgeFirstInBox = 0;
    {
        // As with the triangle, the block ends the painter before the map is saved.
        QPainter painter(&map);
        for (double y = 0; y < points.height(); y += 2) {
            for (double x = 0; x < points.width(); x += 2) {
                // Each cell is tested at its middle: the cell at 0, 0 asks for the hits at 1, 1.
                const QPointF centre(x + 1, y + 1);
                const QList<VisualEditorModel::Selection> hits = model->hitsAt(centre);
                const bool inBadgeBox = badgeBox.contains(centre);
                // Counted before the empty case is skipped, so cells of the badge's box where
                // nothing is hit still belong to the total.
                cellsInBadgeBox += inBadgeBox ? 1 : 0;
                if (hits.isEmpty())
                    continue;
                firstHits.insert(hits.first().id);
                badgeFirstInBox += inBadgeBox && hits.first().id == "badge" ? 1 : 0;
                QColor colour = colourFor(hits.first());
                // A little over half opaque, so the drawn page stays visible beneath the colours.
                colour.setAlphaF(0.55f);
                painter.fillRect(QRectF(x, y, 2, 2), colour);
            }
        }
    }
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Saved ahead of the checks on the hits, so the picture is there to look at when one of them
    // fails.
    EXPECT_TRUE(map.save(folder + QStringLiteral("/hit-map.png"), "PNG"));

    // Every kind takes some clicks; texts and icons take their boxes, while the picture's mask
    // lets the clear corners of its box through to what lies below.
    for (const char* id : {"big", "small", "sun", "badge", "ring", "c1", "c2", "title", "list"})
        EXPECT_TRUE(firstHits.contains(QString::fromLatin1(id))) << id;
    // A box without cells would make the comparison below meaningless.
    ASSERT_GT(cellsInBadgeBox, 0);
    // Strictly fewer: if the whole box took clicks, the counts could be equal. The box also
    // overlaps the end of the text "small", so a clear spot there can give that layer instead.
    EXPECT_LT(badgeFirstInBox, cellsInBadgeBox);
}

}  // namespace hit_map_test
