// The editor's live page in the real engine: load, then update in place; a new size or a failed
// draw loads it again; the picture's scale; the frame readings; the settling after a load.
#include "platform/foundation/shared_container.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/editor_draw.h"
#include "widget/renderstore/device_metrics.h"

#include <QFile>
#include <QRegularExpression>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace editor_draw_test {

using Renderer = HTMLWidgetRenderer;

// The live page the page maker writes.
QString livePage() {
    // A fixture that can't be opened gives a null string and no failure of its own, so a wrong
    // fixtures folder shows up in the expectations of the tests that draw.
    QFile file(QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/draw/editor_live.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The title goes in without JSON escaping, so it must hold no quote or backslash. "One" becomes
// {"title":"One"}, 15 bytes, and then the 20 characters eyJ0aXRsZSI6Ik9uZSJ9.
QString docText(const QString& title) {
    return QString::fromLatin1(QStringLiteral("{\"title\":\"%1\"}").arg(title).toUtf8().toBase64());
}

// Each test gets a new fixture object, so its container, its renderer and the count of pages made
// start fresh. The container is declared before the renderer and is therefore destroyed after it.
class EditorDraw : public ::testing::Test {
protected:
    // The picture sizes expected below rest on this screen's ratio of 2: a small widget of 164
    // points gives 328 pixels. The setting is static and would outlive the fixture, so TearDown
    // takes it back.
    void SetUp() override { DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2); }
    void TearDown() override { DeviceMetricsTesting::reset(); }

    // Builds inputs that differ only in what a test varies. The key and the size decide between a
    // load and an update; the title and the data change only what is drawn.
    Renderer::EditorInputs inputs(const QString& key, HTMLWidgetSize size, const QString& title,
                                  const QString& data = QStringLiteral("{}")) {
        Renderer::EditorInputs in;
        // The count goes up only when the renderer asks for a page, so it tells loads from
        // updates. The closure holds the fixture's pointer and must not be called after the test
        // ends.
        in.pageMaker = [this] {
            ++pagesMade;
            return livePage();
        };
        in.key = key;
        in.doc = docText(title);
        in.symbols = QStringLiteral("{}");
        in.appearance = QStringLiteral("light");
        in.data = data;
        // On this screen a scale of 1 still gives two pixels a point in drawEditor, as the
        // 328-pixel picture of the first test shows.
        in.scale = 1;
        in.size = size;
        return in;
    }
    // Results come back as JSON text: a number is bare ("2") and a string keeps its quotes
    // ("\"Two\""). An expression that already uses JSON.stringify is therefore quoted twice. A
    // failed evaluation gives "failed", which none of the expectations accept.
    QString inPage(const QString& expression) { return evaluateInPage(renderer, expression).value_or("failed"); }

    TemporaryContainer container;
    Renderer renderer;
    int pagesMade = 0;
};

// The times vary from run to run, so only the names and order of the steps are fixed. The second
// word tells the two paths apart: "load" for a new page, "update" for one already there.
const QRegularExpression kLoadSteps(QStringLiteral("^wait \\d+, load \\d+, draw \\d+, find \\d+, snapshot \\d+$"));
const QRegularExpression kUpdateSteps(QStringLiteral("^wait \\d+, update \\d+, draw \\d+, find \\d+, snapshot \\d+$"));

// Follows one page through two draws with the same key and size. The first must load it and leave
// a record of what is loaded; the second must find that record and change only the document.
TEST_F(EditorDraw, LoadsOnceThenUpdatesInPlace) {
    const Result<Renderer::EditorDraw> first = runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::small, "One")));
    ASSERT_TRUE(first) << first.error().message.toStdString();
    EXPECT_TRUE(first->reloaded);
    EXPECT_TRUE(kLoadSteps.match(first->steps).hasMatch()) << first->steps.toStdString();
    EXPECT_EQ(first->preview.points, QSizeF(164, 164));
    EXPECT_EQ(first->preview.image.size(), QSize(328, 328));
    EXPECT_EQ(pagesMade, 1);
    ASSERT_EQ(first->preview.layerFrames.size(), 1);
    EXPECT_EQ(first->preview.layerFrames[0].id, "title");
    EXPECT_EQ(first->preview.layerFrames[0].font, 20);
    EXPECT_GE(first->milliseconds, 0);
    ASSERT_TRUE(renderer.editorLoaded);
    // This record is what the next draw is held against: the same key at the same size in points
    // means the page can stay.
    EXPECT_EQ(*renderer.editorLoaded, (Renderer::EditorLoaded{"a", QSizeF(164, 164)}));
    const QString livePath = container.path(QStringLiteral("Drafts/visual-editor-live.html"));
    QFile live(livePath);
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    // The file in the container must be the page maker's text byte for byte, with nothing added by
    // the renderer.
    EXPECT_EQ(live.readAll(), livePage().toUtf8());
    savePicture(first->preview.image, "editor-live-first");

    const Result<Renderer::EditorDraw> second = runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::small, "Two")));
    ASSERT_TRUE(second) << second.error().message.toStdString();
    EXPECT_FALSE(second->reloaded);
    EXPECT_TRUE(kUpdateSteps.match(second->steps).hasMatch()) << second->steps.toStdString();
    EXPECT_EQ(pagesMade, 1);
    // The first draw's settling pushed its document once more; then the second draw's.
    EXPECT_EQ(inPage("window.updates.length"), "2");
    EXPECT_EQ(inPage("window.doc.title"), "\"Two\"");
    // One entry for each of the two pushes counted above. Both are empty lists, since no
    // configuration was given and these documents name no fonts.
    EXPECT_EQ(inPage("JSON.stringify(window.fontConfigurations)"), "\"[[],[]]\"");
    EXPECT_EQ(inPage("document.querySelector('[data-ve-layer=title]').textContent"), "\"Two\"");
    // Settling after the first draw drew again: load draw, settling draw, second draw.
    EXPECT_EQ(inPage("window.draws"), "3");
}

TEST_F(EditorDraw, AGivenFontConfigurationGoesToThePageAsItIs) {
    ASSERT_TRUE(runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::small, "One"))));
    Renderer::EditorInputs given = inputs("a", HTMLWidgetSize::small, "Two");
    given.fontConfig = QStringLiteral(R"([{"family":"Given"}])");
    ASSERT_TRUE(runTask(renderer.drawEditor(given)));
    // Only the last entry is looked at, because the first draw's settling has already pushed a
    // configuration of its own.
    EXPECT_EQ(inPage("JSON.stringify(window.fontConfigurations[window.fontConfigurations.length - 1])"),
              "\"[{\\\"family\\\":\\\"Given\\\"}]\"");
}

// The page count traces the path: 1 for small, 2 for medium, still 2 after the failed draw, which
// reuses the medium page, and 3 for the draw after it.
TEST_F(EditorDraw, ANewSizeOrAFailedDrawLoadsAgain) {
    ASSERT_TRUE(runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::small, "One"))));
    const Result<Renderer::EditorDraw> medium = runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::medium, "One")));
    ASSERT_TRUE(medium);
    EXPECT_TRUE(medium->reloaded);
    EXPECT_EQ(medium->preview.points, QSizeF(344, 164));
    EXPECT_EQ(pagesMade, 2);

    // Key and size match the loaded page, so this goes the update way and the error arises in the
    // page's own drawing. Its text must reach the caller unchanged.
    const Result<Renderer::EditorDraw> failed =
        runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::medium, "One", QStringLiteral(R"({"fail":true})"))));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "Error: draw broke");
    // With the record cleared, the next draw can't take a page in an unknown state for a good one,
    // even though its key and size would match.
    EXPECT_FALSE(renderer.editorLoaded);

    const Result<Renderer::EditorDraw> again = runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::medium, "One")));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->reloaded);
    EXPECT_EQ(pagesMade, 3);

    // Another key loads again too; a doc that is not Base64 still updates, with no fonts.
    EXPECT_TRUE(runTask(renderer.drawEditor(inputs("b", HTMLWidgetSize::medium, "One")))->reloaded);
    Renderer::EditorInputs broken = inputs("b", HTMLWidgetSize::medium, "One");
    broken.doc = QStringLiteral("not base64!");
    const Result<Renderer::EditorDraw> updated = runTask(renderer.drawEditor(broken));
    ASSERT_TRUE(updated);
    EXPECT_FALSE(updated->reloaded);
    EXPECT_EQ(inPage("JSON.stringify(window.updates.at(-1))"), "\"\\\"not base64!\\\"\"");
}

// The small widget is 164 points wide. A scale of 3 gives 492 pixels; with the flag set the scale
// is still 3, but the screen's ratio of 2 decides and the width is 328.
TEST_F(EditorDraw, TheDeviceScaleOnlyFlag) {
    Renderer::EditorInputs in = inputs("a", HTMLWidgetSize::small, "One");
    in.scale = 3;
    const Result<Renderer::EditorDraw> larger = runTask(renderer.drawEditor(in));
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->preview.image.width(), 164 * 3);
    in.deviceScaleOnly = true;
    const Result<Renderer::EditorDraw> device = runTask(renderer.drawEditor(in));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->preview.image.width(), 164 * 2);
}

TEST_F(EditorDraw, WithoutAContainerTheDrawFails) {
    SharedContainer::setUnavailableForTesting();
    const Result<Renderer::EditorDraw> failed = runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::small, "One")));
    // The setting is static, so it is put back before the first ASSERT, which would leave the test
    // early and pass the missing container on to later tests.
    SharedContainer::resetForTesting();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, "fileNoSuchFile");
    // The draw gives up before it asks for a page, so no work is spent on one that has nowhere to
    // go.
    EXPECT_EQ(pagesMade, 0);
}

// A reading only borrows the page that a draw has loaded. Without one at the asked size it
// succeeds with an empty optional, so callers must tell "nothing to read" from an error.
TEST_F(EditorDraw, FrameReadingsNeedTheLivePageAtTheSize) {
    Result<std::optional<Renderer::EditorFrames>> none = runTask(renderer.readEditorFrames(
        docText("One"), "{}", "light", "{}", HTMLWidgetSize::medium, 2));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    // The view still has no address: asking for a reading must not start a load.
    EXPECT_TRUE(renderer.webView()->url().isEmpty());

    ASSERT_TRUE(runTask(renderer.drawEditor(inputs("a", HTMLWidgetSize::medium, "One"))));
    // Whatever the key, at the loaded size.
    Result<std::optional<Renderer::EditorFrames>> frames = runTask(renderer.readEditorFrames(
        docText("Three"), "{}", "light", "{}", HTMLWidgetSize::medium, 1));
    ASSERT_TRUE(frames) << frames.error().message.toStdString();
    ASSERT_TRUE(frames->has_value());
    // Here a scale of 1 means one pixel a point, 344 by 164, whatever the screen's ratio.
    EXPECT_EQ((*frames)->first.size(), QSize(344, 164));
    ASSERT_EQ((*frames)->second.size(), 1);
    // A reading puts its own document into the live page and leaves it there, so the page no
    // longer shows what the last draw gave it.
    EXPECT_EQ(inPage("window.doc.title"), "\"Three\"");
    // No font configuration pushed by a reading.
    EXPECT_EQ(inPage("window.fontConfigurations.length"), "1");

    none = runTask(renderer.readEditorFrames(docText("One"), "{}", "light", "{}", HTMLWidgetSize::small, 2));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());

    // A cancelled caller's reading fails with the cancellation error.
    const CancellationToken cancelled;
    // Cancelled before the call, and at the size that is loaded, so the same reading would
    // otherwise have succeeded as it did above.
    cancelled.cancel();
    const Result<std::optional<Renderer::EditorFrames>> stopped = runTask(renderer.readEditorFrames(
        docText("One"), "{}", "light", "{}", HTMLWidgetSize::medium, 1, cancelled));
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), cancellationError());
}

// Both draws are started before either is awaited. The second must queue behind the first and then
// find its page loaded, which is why only the first reports a reload.
TEST_F(EditorDraw, SettlingWaitsForTwoQueuedDrawsAndTheirFollowUps) {
    QCoro::Task<Result<Renderer::EditorDraw>> first = renderer.drawEditor(inputs("a", HTMLWidgetSize::small, "One"));
    QCoro::Task<Result<Renderer::EditorDraw>> second = renderer.drawEditor(inputs("a", HTMLWidgetSize::small, "Two"));
    runTask(renderer.settlePreviews());
    EXPECT_EQ(inPage("window.doc.title"), "\"Two\"");
    // The same three draws as when the two calls are awaited one after the other.
    EXPECT_EQ(inPage("window.draws"), "3");
    const Result<Renderer::EditorDraw> one = runTask(std::move(first));
    const Result<Renderer::EditorDraw> two = runTask(std::move(second));
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_TRUE(one->reloaded);
    EXPECT_FALSE(two->reloaded);
}

TEST_F(EditorDraw, ASeeThroughDesignIsComposedOverItsFill) {
    Renderer::EditorInputs in =
        inputs("a", HTMLWidgetSize::small, "Glass", QStringLiteral(R"({"seeThrough":{"dark":{"color":"#2050A0"}}})"));
    // The data gives a fill for the dark appearance only, so the light default of the inputs would
    // not select it.
    in.appearance = QStringLiteral("dark");
    const Result<Renderer::EditorDraw> drawn = runTask(renderer.drawEditor(in));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    const QImage& picture = drawn->preview.image;
    savePicture(picture, "editor-see-through-over-fill");
    EXPECT_FALSE(picture.hasAlphaChannel());
    // Pixel (300, 300) of 328 is point (150, 150) of 164, near the lower right corner, where the
    // fill must come through exactly.
    EXPECT_EQ(picture.pixelColor(300, 300), QColor(0x20, 0x50, 0xA0));
}

}  // namespace editor_draw_test
