// The status line's four levels, the facts behind them, and the rounding of percentages.
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "widget/canvas/geometry/status_text.h"
#include "widget/editor/visual_editor_model.h"

#include <gtest/gtest.h>

using namespace canvas;
using namespace preview_fixtures;
using document::Layer;
using document::LayerKind;

namespace {

// A whole-widget container whose second page "Stats" holds a list drawn with `shown` of
// `wanted` rows.
QSharedPointer<VisualEditorModel> statsModel(qint64 shown, qint64 wanted) {
    // The list sits in the second page, so its row count can reach the status line only once that
    // page is opened below.
    Layer list = layerOf(LayerKind::list, "L");
    Layer main = layerOf(LayerKind::page, "P0");
    Layer stats = layerOf(LayerKind::page, "P1");
    stats.name = QStringLiteral("Stats");
    stats.children = {list};
    Layer container = layerOf(LayerKind::container, "C");
    container.whole = true;
    container.children = {main, stats};
    const auto model = VisualEditorModel::initHeadless(documentWith({container}));
    auto preview = drawnAt({338, 158});
    // One row rectangle is enough, as the counts are set by hand just after and not derived from
    // the rectangles.
    auto frame = listFrameOf("L", {{0, 0, 100, 20}});
    frame.shown = shown;
    frame.wanted = wanted;
    preview.listFrames = {frame};
    model->setPreview(preview);
    model->openPage(QStringLiteral("P1"));
    model->setAppearance(QStringLiteral("light"));
    model->setSampleData(true);
    model->setZoom(1.5);
    return model;
}

// Gives the whole line for comparison; the test of hidden rows reads the separate pieces instead.
QString line(const MetaText& text) { return text.text(); }

}  // namespace

TEST(StatusText, FourLevelsOfTheExample) {
    const auto model = statsModel(5, 5);
    const StatusFacts facts = statusFacts(*model, {338, 158}, 0.625);
    const QString page = model->editedPageTitle();
    const QString levels[] = {
        page + " · Medium, the main size · 338 × 158 pt · Showing light mode · Sample data · 5 rows · fitted to 63% · zoom 150%",
        page + " · Medium, the main size · 338 × 158 · Light mode · Sample data · 5 rows · at 63% · zoom 150%",
        "Page “Stats” · Medium, the main size · Light mode · Sample data · 5 rows",
        "Page “Stats” · Medium · 5 rows",
    };
    for (int level = 0; level < 4; ++level) EXPECT_EQ(line(metaText(level, facts)), levels[level]) << level;
}

TEST(StatusText, HiddenRowsAreEmphasisedBeforeThePercentages) {
    const auto model = statsModel(3, 5);
    // The size is cut to whole points, not rounded: 338.9 still reads 338. With 3 of 5 rows drawn,
    // 5 - 3 = 2 are reported as hidden.
    const MetaText text = metaText(1, statusFacts(*model, {338.9, 158.2}, 0.625));
    EXPECT_EQ(text.hidden, QStringLiteral("3 fit · 2 more hidden"));
    EXPECT_TRUE(text.plain.endsWith(QStringLiteral("338 × 158 · Light mode · Sample data")));
    // The tail carries its own leading separator, while the plain part ends without one, so the
    // emphasised piece can stand between them.
    EXPECT_EQ(text.tail, QStringLiteral(" · at 63% · zoom 150%"));
    const auto one = statsModel(1, 1);
    EXPECT_EQ(statusFacts(*one, {338, 158}, 1).rowsText, QStringLiteral("1 row"));
}

TEST(StatusText, PercentagesRoundHalfAwayWithinTheirBounds) {
    const auto model = VisualEditorModel::initHeadless(documentWith({}));
    struct Case {
        double fit;
        double zoom;
        std::optional<long long> fitPercent;
        std::optional<long long> upscalePercent;
        std::optional<long long> zoomPercent;
    };
    // A fit of 0.994 shows 99, but 0.995 rounds to 100 and is left out, as is 1.005 on the upper
    // side. A zoom of 1.01 is left out as well, although it would read 101. The halves 62.5 and
    // 112.5 go up to 63 and 113, where rounding to even would give 62 and 112.
    const Case cases[] = {
        {0.994, 1, 99, std::nullopt, std::nullopt},   {0.995, 1, std::nullopt, std::nullopt, std::nullopt},
        {1.006, 1, std::nullopt, 101, std::nullopt},  {1.005, 1, std::nullopt, std::nullopt, std::nullopt},
        {1, 1.01, std::nullopt, std::nullopt, std::nullopt}, {1, 1.125, std::nullopt, std::nullopt, 113},
        {0.625, 1, 63, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Zoom is read from the model, while the fit is passed in, so only the zoom has to be set
        // for each case.
        model->setZoom(c.zoom);
        const StatusFacts facts = statusFacts(*model, {100, 100}, c.fit);
        EXPECT_EQ(facts.fitPercent, c.fitPercent) << c.fit;
        EXPECT_EQ(facts.upscalePercent, c.upscalePercent) << c.fit;
        EXPECT_EQ(facts.zoomPercent, c.zoomPercent) << c.zoom;
    }
}

TEST(StatusText, SizesPageLabelsAndTryMode) {
    const auto plain = VisualEditorModel::initHeadless(documentWith({layerOf(LayerKind::text, "T")}));
    plain->setFamily(HTMLWidgetSize::extraLargePortrait);
    plain->setAppearance(QStringLiteral("dark"));
    // With a fit of 1 no percentage is due, and the dark appearance adds no words to the line.
    const StatusFacts facts = statusFacts(*plain, {100, 100}, 1);
    EXPECT_EQ(line(metaText(0, facts)), QStringLiteral("Extra Large · 100 × 100 pt · main size Medium"));
    EXPECT_EQ(line(metaText(3, facts)), QStringLiteral("Extra Large"));
    const auto model = statsModel(5, 5);
    // The page "Stats" is still the opened one, so trying the widget is what removes both forms of
    // the page label.
    model->setTrying(true);
    EXPECT_FALSE(statusFacts(*model, {338, 158}, 1).pageTitle);
    EXPECT_FALSE(statusFacts(*model, {338, 158}, 1).pageShort);
}
