// The frost mask picture of a see-through page: when a script runs at all, the picture of the
// frosted shapes alone, and the page put back.
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/renderstore/device_metrics.h"

#include <QColor>
#include <QJsonDocument>
#include <QPainter>

namespace frost_snapshot_test {

QUrl frostFixture(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/draw/") + name);
}

// The container is declared before the renderer, so the renderer is destroyed first, while the
// container's folder still exists.
class FrostSnapshot : public ::testing::Test {
protected:
    // An ASSERT in a helper only leaves the helper: after a failed load the test body still runs
    // on, and its own checks then fail against an undrawn page.
    void loadAndDraw(const QString& page, const QString& data) {
        const Result<void> loaded = runTask(renderer.load(frostFixture(page)));
        ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
        DeviceMetrics metrics;
        const auto context = HTMLWidgetRenderer::PageContext::forJob(
            Instant::now(), std::nullopt, QStringLiteral("dark"), HTMLWidgetSize::small, 164, 164, metrics,
            RenderReason::preview, std::nullopt);
        const Result<HTMLWidgetRenderer::PageResult> drawn =
            runTask(renderer.draw(context, QStringLiteral("{}"), data, false, {}));
        ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    }
    // An expression that fails in the page becomes the text "failed", which matches none of the
    // expected values, so a script error shows up as an ordinary mismatch.
    QString inPage(const QString& expression) { return evaluateInPage(renderer, expression).value_or("failed"); }

    TemporaryContainer container;
    HTMLWidgetRenderer renderer;
};

TEST_F(FrostSnapshot, TwoFrostedShapesGiveOnePictureAndThePageIsPutBack) {
    loadAndDraw("frost.html", R"({"frosted":2})");
    ASSERT_TRUE(renderer.clear());
    const Result<QImage> widget = runTask(renderer.snapshot(164, 164, 2));
    ASSERT_TRUE(widget);
    savePicture(*widget, "frost-see-through");
    // The page leaves its glass clear: a card is half see-through; shown over its dark fill.
    EXPECT_GT(widget->pixelColor(2 * 90, 2 * 50).alpha(), 40);
    // Page points are doubled because the picture is taken at scale 2: point (90, 50) is pixel
    // (180, 100). Half see-through is an alpha near 128, and the two bounds leave room for
    // blending around it.
    EXPECT_LT(widget->pixelColor(2 * 90, 2 * 50).alpha(), 200);
    QImage shown(widget->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(0x1C, 0x2A, 0x3A));
    // The temporary painter ends with this statement, so the image is fully painted and free again
    // before it is saved.
    QPainter(&shown).drawImage(QRectF(QPointF(0, 0), QSizeF(widget->size())), *widget);
    savePicture(shown, "frost-see-through-over-fill");

    const Result<std::optional<QImage>> mask = runTask(renderer.snapshotFrost(164, 164, 2));
    ASSERT_TRUE(mask) << mask.error().message.toStdString();
    // Two layers are unwrapped: the Result says whether the snapshot failed, the optional whether
    // there was anything frosted to picture.
    ASSERT_TRUE(mask->has_value());
    const QImage& picture = **mask;
    savePicture(picture, "frost-mask");
    EXPECT_EQ(picture.size(), QSize(328, 328));
    // One call with true before the picture and one with false after it. A missing second call
    // would leave the page masked for the next ordinary snapshot.
    EXPECT_EQ(inPage("window.maskCalls"), "[true,false]");
    EXPECT_EQ(inPage("document.body.classList.contains('masked')"), "false");
    EXPECT_TRUE(renderer.lastSnapshot.startsWith("snapshot ")) << renderer.lastSnapshot;

    // Inside a frosted card: solid black, text and border gone; the green dot and the empty
    // corner are clear. On the widget picture the dot shows.
    const QColor card = picture.pixelColor(2 * 90, 2 * 50);
    // The same point was only partly opaque in the widget picture, so full black shows that the
    // mask replaces the card's fill instead of darkening it.
    EXPECT_EQ(card, QColor(0, 0, 0, 255));
    EXPECT_EQ(picture.pixelColor(2 * 130, 2 * 130).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(2 * 160, 2 * 4).alpha(), 0);
    EXPECT_GT(widget->pixelColor(2 * 130, 2 * 130).green(), 150);
}

TEST_F(FrostSnapshot, NothingFrostedOrNoMaskFunctionGivesNone) {
    loadAndDraw("frost.html", R"({"frosted":0})");
    const Result<std::optional<QImage>> none = runTask(renderer.snapshotFrost(164, 164, 2));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    // With nothing frosted there is no second call, yet the class is gone as well: the page is
    // left unmasked without being told to switch back.
    EXPECT_EQ(inPage("window.maskCalls"), "[true]");
    EXPECT_EQ(inPage("document.body.classList.contains('masked')"), "false");

    loadAndDraw("echo.html", R"({"seeThrough":{"dark":{"color":"#203040"}}})");
    // The page must be see-through here, or the empty answer below could come from the opaque case
    // instead of the absent mask function.
    ASSERT_TRUE(renderer.clear());
    const Result<std::optional<QImage>> unmasked = runTask(renderer.snapshotFrost(164, 164, 2));
    ASSERT_TRUE(unmasked);
    EXPECT_FALSE(unmasked->has_value());
}

TEST_F(FrostSnapshot, AnOpaquePageRunsNoScript) {
    loadAndDraw("frost.html", R"({"frosted":2})");
    // The draw left frosted shapes on the page; only the renderer's background is switched to
    // opaque, and that alone must keep the mask function from being called.
    renderer.setClear(false);
    const Result<std::optional<QImage>> none = runTask(renderer.snapshotFrost(164, 164, 2));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    EXPECT_EQ(inPage("window.maskCalls"), "[]");
}

TEST_F(FrostSnapshot, AFailingMaskFunctionFailsUnchanged) {
    loadAndDraw("frost.html", R"({"frosted":2})");
    // An assignment evaluates to its value, so the answer "true" confirms that the flag was set in
    // the page before the snapshot is tried.
    ASSERT_EQ(inPage("window.brokenMask = true"), "true");
    const Result<std::optional<QImage>> failed = runTask(renderer.snapshotFrost(164, 164, 2));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, "javaScriptException");
    EXPECT_EQ(failed.error().message, "Error: mask broke");
}

}  // namespace frost_snapshot_test
