// The hit test over a real draw: a page of texts, icons, a ring, a group without background and
// a three-row list drawn by the editor's live page in the engine, stored as the preview, then
// every 2 × 2 point cell painted in a colour for the first hit over it
// (<build>/test-pictures/editor/hit-map.png).
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/pages/editor_page_probes.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/render/bridge/editor_draw.h"
#include "widget/renderstore/device_metrics.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace hit_map_test {
namespace {

QJsonObject placed(double x, double y, double width, double height) {
    return QJsonObject{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

QJsonObject text(const QString& id, const QString& words, double size, const QJsonObject& placement) {
    return QJsonObject{{"id", id}, {"kind", "text"}, {"text", words}, {"style", QJsonObject{{"size", size}}},
                       {"placement", placement}};
}

VisualWidgetDocument fixture() {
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
    const QJsonObject document{{"version", 2}, {"layers", layers},
                               {"background", QJsonObject{{"dark", QJsonObject{{"color", "#1C1C1E"}}}}}};
    return document::decodeDocument(document).value();
}

QColor colourFor(const VisualEditorModel::Selection& hit) {
    static const QHash<QString, QColor> colours{
        {"big", QColor("#FF3B30")},   {"small", QColor("#FF9500")}, {"sun", QColor("#FFCC00")},
        {"ring", QColor("#34C759")},  {"cluster", QColor("#5AC8FA")}, {"c1", QColor("#007AFF")},
        {"c2", QColor("#AF52DE")},    {"list", QColor("#8E8E93")},  {"title", QColor("#FF2D55")},
        {"done", QColor("#30B0C7")},
    };
    return colours.value(hit.id, QColor("#FFFFFF"));
}

}  // namespace

TEST(HitMap, FirstHitsFollowTheDrawnShapes) {
    DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
    TemporaryContainer container;
    const VisualWidgetDocument document = fixture();
    const QString page = QString::fromUtf8(editor_page_probes::compiledPage(document));

    HTMLWidgetRenderer renderer;
    HTMLWidgetRenderer::EditorInputs inputs;
    inputs.pageMaker = [&page] { return page; };
    inputs.key = QStringLiteral("hit-map");
    inputs.doc = QString::fromLatin1(document::documentJSONText(document).value().toBase64());
    inputs.symbols = QStringLiteral("{}");
    inputs.appearance = QStringLiteral("dark");
    inputs.data = QStringLiteral(
        R"({"items": {"list": [{"title": "Standup", "value": 30}, {"title": "Lunch", "value": 60},)"
        R"( {"title": "Review", "value": 90}]}})");
    inputs.scale = 2;
    inputs.size = HTMLWidgetSize::medium;
    const Result<HTMLWidgetRenderer::EditorDraw> drawn = runTask(renderer.drawEditor(inputs));
    DeviceMetricsTesting::reset();
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();

    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
    model->setPreview(drawn->preview);
    const QSizeF points = drawn->preview.points;
    ASSERT_GT(points.width(), 0);

    const auto big = std::find_if(drawn->preview.layerFrames.cbegin(), drawn->preview.layerFrames.cend(),
                                  [](const HTMLWidgetRenderer::LayerFrame& each) { return each.id == "big"; });
    ASSERT_NE(big, drawn->preview.layerFrames.cend());
    const QRectF bigBox(big->x, big->y, big->width, big->height);

    QImage map = drawn->preview.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QSet<QString> firstHits;
    qsizetype cellsInBigBox = 0;
    qsizetype bigFirstInBox = 0;
    {
        QPainter painter(&map);
        for (double y = 0; y < points.height(); y += 2) {
            for (double x = 0; x < points.width(); x += 2) {
                const QPointF centre(x + 1, y + 1);
                const QList<VisualEditorModel::Selection> hits = model->hitsAt(centre);
                const bool inBigBox = bigBox.contains(centre);
                cellsInBigBox += inBigBox ? 1 : 0;
                if (hits.isEmpty())
                    continue;
                firstHits.insert(hits.first().id);
                bigFirstInBox += inBigBox && hits.first().id == "big" ? 1 : 0;
                QColor colour = colourFor(hits.first());
                colour.setAlphaF(0.55f);
                painter.fillRect(QRectF(x, y, 2, 2), colour);
            }
        }
    }
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(map.save(folder + QStringLiteral("/hit-map.png"), "PNG"));

    // Every kind takes some clicks; a glyph mask leaves most of a large text's box to what lies
    // below it.
    for (const char* id : {"big", "small", "sun", "ring", "c1", "c2", "title", "list"})
        EXPECT_TRUE(firstHits.contains(QString::fromLatin1(id))) << id;
    ASSERT_GT(cellsInBigBox, 0);
    EXPECT_LT(bigFirstInBox, cellsInBigBox);
}

}  // namespace hit_map_test
