// Preview draws in the real engine: sizes in order, an empty size list, a stored fractional
// size, cancellation between sizes, inspection on and off, the pictures' scale, and see-through
// designs composed over a wallpaper piece and over their fill.
#include "platform/defaults/defaults_store.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/widget_page.h"
#include "widget/render/bridge/preview_draw.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/platform_images.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/see_through_wallpaper.h"

#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace preview_draw_test {

using Renderer = HTMLWidgetRenderer;

// The name serves as both the page's id and its file name under the draw fixtures. The other
// fields keep their default values.
WidgetPage fixturePage(const QString& name) {
    WidgetPage page;
    page.id = name;
    page.fileURL = QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/draw/") + name;
    return page;
}

struct Drawn {
    HTMLWidgetSize size;
    Renderer::Preview preview;
};

class PreviewDraw : public ::testing::Test {
protected:
    // The screen is fixed so that sizes do not depend on the machine: small is 164 by 164 points
    // here, and scale 2 turns that into a picture of 328 by 328 pixels. The setting is static and
    // would reach later tests, so TearDown takes it back.
    void SetUp() override { DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2); }
    void TearDown() override { DeviceMetricsTesting::reset(); }

    // Runs a draw to its end and gathers what the callback delivers in drawn. The data is handed
    // over as JSON text and no variant is named. The label "test" is what the log checks look for.
    Result<void> preview(const WidgetPage& page, QList<HTMLWidgetSize> sizes, const QString& data,
                         std::optional<QString> appearance = QStringLiteral("light"), bool inspect = false,
                         std::optional<double> minimumScale = std::nullopt,
                         std::optional<CancellationToken> tie = std::nullopt, std::function<void()> afterEach = {}) {
        // A test may draw twice. Clearing first makes drawn[0] belong to the latest run, as the
        // light check in SeeThroughOverTheGradientFill needs.
        drawn.clear();
        return runTask(renderer.drawPreviews(
            page, std::nullopt, [](HTMLWidgetSize, const std::optional<QString>&) { return QStringLiteral("{}"); },
            QStringLiteral("test"), sizes, inspect, appearance, Renderer::PreviewData::given(data), minimumScale,
            [this, afterEach](HTMLWidgetSize size, const Renderer::Preview& preview) {
                // The size is recorded before afterEach runs. A token cancelled in afterEach
                // therefore still leaves the size just drawn in the list, which is why the
                // cancellation test counts one.
                drawn.append(Drawn{size, preview});
                if (afterEach)
                    afterEach();
            },
            tie));
    }

    TemporaryContainer container;
    Renderer renderer;
    QList<Drawn> drawn;
};

// Matches the log line as a whole: clock time, two spaces, the label, the total, then the data
// time and one time for each size in drawing order. "09:15:02.123  previewed test in 95ms: data
// 3ms, small 60ms, medium 32ms" would fit.
const QRegularExpression kTwoSizes(
    QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  previewed test in \\d+ms: data \\d+ms, small \\d+ms, medium \\d+ms$"));

TEST_F(PreviewDraw, TwoSizesInOrderAndTheLogLine) {
    const Result<void> done = preview(fixturePage("echo.html"), {HTMLWidgetSize::small, HTMLWidgetSize::medium}, "{}");
    ASSERT_TRUE(done) << done.error().message.toStdString();
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_EQ(drawn[0].size, HTMLWidgetSize::small);
    EXPECT_EQ(drawn[0].preview.points, QSizeF(164, 164));
    EXPECT_EQ(drawn[0].preview.image.size(), QSize(328, 328));
    EXPECT_EQ(drawn[1].size, HTMLWidgetSize::medium);
    EXPECT_EQ(drawn[1].preview.points, QSizeF(344, 164));
    EXPECT_TRUE(drawn[1].preview.elements.isEmpty());
    EXPECT_TRUE(drawn[1].preview.layerFrames.isEmpty());
    savePicture(drawn[1].preview.image, "preview-medium");
    EXPECT_TRUE(kTwoSizes.match(readRefreshLog().value(0)).hasMatch()) << readRefreshLog().value(0).toStdString();
    // The page still holds the last draw, so it must name medium. evaluateInPage answers in JSON
    // text, hence the quotes inside the expected string.
    EXPECT_EQ(evaluateInPage(renderer, "window.drawn.family").value_or(""), "\"medium\"");
    EXPECT_EQ(evaluateInPage(renderer, "window.drawn.reason").value_or(""), "\"preview\"");
}

TEST_F(PreviewDraw, AnEmptySizeListStillLogs) {
    ASSERT_TRUE(preview(fixturePage("echo.html"), {}, "{}"));
    EXPECT_TRUE(drawn.isEmpty());
    const QString line = readRefreshLog().value(0);
    EXPECT_TRUE(line.contains(QStringLiteral("previewed test in ")));
    // With no sizes to join, the line stops right after the separator that follows the data time.
    EXPECT_TRUE(line.endsWith(QStringLiteral("ms, "))) << line.toStdString();
}

TEST_F(PreviewDraw, AStoredFractionalSizeAndTheMinimumScale) {
    ASSERT_TRUE(DefaultsStore::shared().setValue(QStringLiteral("displaySize.small"), QJsonArray{155.5, 155.5}));
    // The stored pair replaces the 164 points the screen would give, and the minimum scale 3 is
    // above the screen's 2, so 3 decides the pixels. 155.5 times 3 is 466.5, so the expected width
    // is taken from pixelLength, which settles the rounding.
    ASSERT_TRUE(preview(fixturePage("echo.html"), {HTMLWidgetSize::small}, "{}", "dark", true, 3.0));
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0].preview.points, QSizeF(155.5, 155.5));
    EXPECT_EQ(drawn[0].preview.image.width(), Platform::pixelLength(155.5, 3));
    // The page is told the exact 155.5, while the viewport, which innerWidth reports, is the next
    // whole number, 156.
    EXPECT_EQ(evaluateInPage(renderer, "window.drawn.width").value_or(""), "155.5");
    EXPECT_EQ(evaluateInPage(renderer, "innerWidth").value_or(""), "156");
    // Inspection on: the card's texts are listed; lists and readings never are.
    EXPECT_FALSE(drawn[0].preview.elements.isEmpty());
    EXPECT_TRUE(drawn[0].preview.listFrames.isEmpty());
    EXPECT_TRUE(drawn[0].preview.readings.isEmpty());
}

TEST_F(PreviewDraw, CancellationBetweenSizesStopsTheDraw) {
    const QStringList before = readRefreshLog();
    const CancellationToken leaving;
    // The token is tied to the draw and cancelled right after small is delivered. The draw must
    // notice this before medium: it ends with the cancellation error, small stays delivered, and
    // the log is as it was before.
    const Result<void> stopped = preview(fixturePage("echo.html"), {HTMLWidgetSize::small, HTMLWidgetSize::medium},
                                         "{}", "light", false, std::nullopt, leaving, [&] { leaving.cancel(); });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), cancellationError());
    EXPECT_EQ(drawn.size(), 1);
    EXPECT_EQ(readRefreshLog(), before);
}

TEST_F(PreviewDraw, AFailingDrawFailsWithoutALogLine) {
    const Result<void> failed =
        preview(fixturePage("echo.html"), {HTMLWidgetSize::small}, R"({"fail":"throw"})");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(drawn.isEmpty());
    EXPECT_TRUE(readRefreshLog().isEmpty());
}

TEST_F(PreviewDraw, SampleAndLiveDataForms) {
    FakeOptions device;
    device.key = QStringLiteral("device");
    device.payload = QJsonObject{{"level", 0.5}};
    const ScopedApplicationDataHub hub(
        WidgetDataHub({makeFake(device).source}, TimelinePolicy::application(), std::chrono::seconds(8)));
    // Goes past the preview helper, since that hands over fixed data and names no variant. Both
    // forms must bring the fake device source's level into the page; its value is not compared.
    for (const Renderer::PreviewData& form : {Renderer::PreviewData::sample(), Renderer::PreviewData::live()}) {
        drawn.clear();
        const Result<void> done = runTask(renderer.drawPreviews(
            fixturePage("echo.html"), QStringLiteral("night"), {}, QStringLiteral("forms"), {HTMLWidgetSize::small},
            false, std::nullopt, form, std::nullopt,
            [this](HTMLWidgetSize size, const Renderer::Preview& preview) { drawn.append(Drawn{size, preview}); }));
        ASSERT_TRUE(done) << done.error().message.toStdString();
        EXPECT_EQ(drawn.size(), 1);
        EXPECT_TRUE(evaluateInPage(renderer, "JSON.stringify(window.drawn.data)").value_or("").contains("level"));
        EXPECT_EQ(evaluateInPage(renderer, "window.drawn.variant").value_or(""), "\"night\"");
    }
}

// A wallpaper piece of diagonal orange and purple stripes and a flat pale blue frosted piece.
void writeWallpaperPieces() {
    QImage sharp(328, 328, QImage::Format_RGB32);
    QPainter painter(&sharp);
    painter.fillRect(sharp.rect(), QColor(0x6A, 0x2C, 0x91));
    painter.setPen(QPen(QColor(0xF2, 0x8C, 0x28), 16));
    for (int offset = -328; offset < 656; offset += 48)
        painter.drawLine(offset, 0, offset + 328, 328);
    painter.end();
    const auto sharpPath = SeeThroughWallpaper::piecePath("dark", HTMLWidgetSize::small, 0, 0, false);
    ASSERT_TRUE(sharpPath);
    // PNG keeps the pixels exact, which the corner check needs because it compares whole colours.
    // The frosted piece can be a JPEG because its colour is checked against lower bounds.
    ASSERT_TRUE(writeFileAtomically(*sharpPath, *Platform::pngData(sharp)));
    QImage frosted(164, 164, QImage::Format_RGB32);
    frosted.fill(QColor(0xB4, 0xD2, 0xF0));
    const auto frostPath = SeeThroughWallpaper::piecePath("dark", HTMLWidgetSize::small, 0, 0, true);
    ASSERT_TRUE(writeFileAtomically(*frostPath, *Platform::jpegData(frosted, 0.95)));
}

TEST_F(PreviewDraw, SeeThroughOverTheWallpaperPiece) {
    writeWallpaperPieces();
    ASSERT_TRUE(preview(fixturePage("frost.html"), {HTMLWidgetSize::small}, R"({"frosted":2})", "dark"));
    ASSERT_EQ(drawn.size(), 1);
    const QImage& picture = drawn[0].preview.image;
    savePicture(picture, "preview-see-through-over-wallpaper");
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.size(), QSize(328, 328));
    // Under a frosted card the frosted piece shows through the glass: pale and blue.
    const QColor card = picture.pixelColor(2 * 130, 2 * 30);
    // The frosted piece is #B4D2F0, with red 180 and blue 240. Blue above 200 rules out both
    // stripe colours, whose blue is 145 and 40. Red above 180 means the card has to lighten the
    // glass beyond the piece itself.
    EXPECT_GT(card.blue(), 200) << card.name().toStdString();
    EXPECT_GT(card.red(), 180) << card.name().toStdString();
    // Outside the cards, the sharp stripes.
    const QColor corner = picture.pixelColor(2 * 80, 2 * 155);
    EXPECT_TRUE(corner == QColor(0x6A, 0x2C, 0x91) || corner == QColor(0xF2, 0x8C, 0x28)) << corner.name().toStdString();
}

TEST_F(PreviewDraw, SeeThroughOverTheGradientFill) {
    // The same draw as over the wallpaper, but this test writes no pieces first, so the fill has
    // to stand behind the design.
    ASSERT_TRUE(preview(fixturePage("frost.html"), {HTMLWidgetSize::small}, R"({"frosted":2})", "dark"));
    ASSERT_EQ(drawn.size(), 1);
    const QImage& picture = drawn[0].preview.image;
    savePicture(picture, "preview-see-through-over-fill");
    EXPECT_FALSE(picture.hasAlphaChannel());
    // 135 degrees: from #1C2A3A at the top left to #3A5068 at the bottom right.
    const QColor start = picture.pixelColor(1, 1);
    const QColor end = picture.pixelColor(326, 326);
    EXPECT_NEAR(start.red(), 0x1C, 3);
    EXPECT_NEAR(end.red(), 0x3A, 3);
    EXPECT_NEAR(end.blue(), 0x68, 3);

    // In light, the light fill.
    ASSERT_TRUE(preview(fixturePage("frost.html"), {HTMLWidgetSize::small}, R"({"frosted":0})", "light"));
    EXPECT_EQ(drawn[0].preview.image.pixelColor(2 * 80, 2 * 155), QColor(0xDC, 0xE6, 0xF0));
}

TEST_F(PreviewDraw, ComposingWithoutAPieceUsesTheFillsOverBlack) {
    QImage clearSnapshot(20, 20, QImage::Format_ARGB32_Premultiplied);
    clearSnapshot.fill(Qt::transparent);
    clearSnapshot.setDevicePixelRatio(2);
    SeeThroughFills fills;
    fills.dark = SeeThroughFill{QStringLiteral("#102030"), std::nullopt, std::nullopt};
    // No light fill: the dark one serves light too.
    QImage light = composeSeeThrough(clearSnapshot, QSizeF(10, 10), std::nullopt, fills, "light", HTMLWidgetSize::small);
    EXPECT_EQ(light.size(), QSize(20, 20));
    EXPECT_EQ(light.pixelColor(5, 5), QColor(0x10, 0x20, 0x30));
    fills.light = SeeThroughFill{QStringLiteral("#FF000080"), std::nullopt, std::nullopt};
    // Half-transparent red over black.
    const QColor halfRed = composeSeeThrough(clearSnapshot, QSizeF(10, 10), std::nullopt, fills, "light",
                                             HTMLWidgetSize::small)
                               .pixelColor(5, 5);
    // The colour text puts alpha last, as CSS does: #FF000080 is red 255 with alpha 128. Over
    // black that gives 255 * 128 / 255 = 128, or 0x80. Qt's own order, alpha first, would read it
    // as an opaque dark blue with no red.
    EXPECT_NEAR(halfRed.red(), 0x80, 2);
    EXPECT_EQ(halfRed.green(), 0);
}

}  // namespace preview_draw_test
