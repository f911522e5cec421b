// The render loop in the real engine: the first pass inside the opening call, one draw per key
// change, appearance changes during a draw, sample data toggled, failed draws shown and retried
// on an injected clock, headless models and models closed while a report waits. The stored
// previews of a new widget (dark) and of a fixture document (light) are written under
// <build>/test-pictures/editor/.
#include "platform/appearance/system_appearance.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/shared_result.h"
#include "tests/support/event_wait.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/editor/editor_fixtures.h"
#include "widget/document/coding/document_reader.h"
#include "widget/editor/preview/preview_seams.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace render_loop_test {
namespace {

using namespace std::chrono_literals;
using Duration = EditorClock::Duration;

// Sleeps that end only when the test releases them, oldest first.
struct ManualSleeps {
    struct Pending {
        Duration duration;
        SharedResult<bool> gate;
    };
    std::shared_ptr<QList<Pending>> pending = std::make_shared<QList<Pending>>();
    std::shared_ptr<QList<Duration>> asked = std::make_shared<QList<Duration>>();

    static QCoro::Task<Result<void>> sleep(std::shared_ptr<QList<Pending>> pending,
                                           std::shared_ptr<QList<Duration>> asked, Duration duration) {
        const SharedResult<bool> gate;
        pending->append(Pending{duration, gate});
        asked->append(duration);
        co_await gate.value();
        co_return Result<void>{};
    }
    EditorClock clock() const {
        return EditorClock{[] { return Duration(100s); },
                           [pending = pending, asked = asked](Duration duration, CancellationToken) {
                               return sleep(pending, asked, duration);
                           }};
    }
    // Ends the oldest waiting sleep and lets what it started run.
    void releaseOldest() const {
        const Pending oldest = pending->takeFirst();
        oldest.gate.fulfil(true);
        waitForQueuedWork();
    }
};

class RenderLoop : public ::testing::Test {
protected:
    void SetUp() override {
        SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
        // Another draw may have left the live page loaded under the same key.
        HTMLWidgetRenderer::editor().editorLoaded = std::nullopt;
    }
    void TearDown() override { SystemAppearance::setOverrideForTesting(std::nullopt); }

    // A model whose warm start has ended without drawing, with the manual clock.
    QSharedPointer<VisualEditorModel> quietModel(std::optional<QString> html = std::nullopt) {
        QSharedPointer<VisualEditorModel> model;
        {
            CountedRenderLoop counted;
            model = VisualEditorModel::init(std::nullopt, std::move(html), true);
        }
        model->setClock(sleeps.clock());
        return model;
    }
    static bool idle(const VisualEditorModel& model) { return !model.renderLoopRunning() && !model.isRendering(); }
    static bool waitIdle(const VisualEditorModel& model) {
        return QTest::qWaitFor([&] { return idle(model); }, kEventWaitMs);
    }
    static void savePreview(const VisualEditorModel& model, const QString& name) {
        const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/editor");
        QDir().mkpath(folder);
        ASSERT_TRUE(model.preview());
        EXPECT_TRUE(model.preview()->image.save(folder + QLatin1Char('/') + name, "PNG"));
    }

    TemporaryContainer container;
    ManualSleeps sleeps;
};

VisualWidgetDocument everyKind() {
    QFile file(QStringLiteral(PAGES_FIXTURES "/editor/every-kind.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return document::decodeDocument(QJsonDocument::fromJson(file.readAll()).object()).value();
}

}  // namespace

TEST_F(RenderLoop, TheFirstPassRunsInsideTheOpeningAndStoresANewWidget) {
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(std::nullopt, std::nullopt, true);
    EXPECT_TRUE(model->renderLoopRunning());
    EXPECT_TRUE(model->isRendering());
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_FALSE(model->error()) << model->error()->toStdString();
    ASSERT_TRUE(model->preview());
    EXPECT_FALSE(model->preview()->image.isNull());
    EXPECT_EQ(model->previewRevision(), model->revision());
    ASSERT_TRUE(model->dataCache());
    EXPECT_TRUE(model->dataCache()->key.endsWith(QStringLiteral("|true")));
    EXPECT_TRUE(QFile::exists(container.path(QStringLiteral("Drafts/visual-editor-data.html"))));
    EXPECT_EQ(model->renderFailures(), 0);
    savePreview(*model, QStringLiteral("preview-new-widget-dark.png"));
}

TEST_F(RenderLoop, AFixtureDocumentDrawsInTheLightAppearance) {
    const QSharedPointer<VisualEditorModel> model = quietModel();
    model->setDocument(everyKind());
    model->setAppearance(QStringLiteral("light"));
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_FALSE(model->error()) << model->error()->toStdString();
    ASSERT_TRUE(model->preview());
    EXPECT_FALSE(model->preview()->layerFrames.isEmpty());
    savePreview(*model, QStringLiteral("preview-fixture-light.png"));
}

TEST_F(RenderLoop, OneDrawPerKeyChangeAndNoneForAChangeTakenBack) {
    const QSharedPointer<VisualEditorModel> model = quietModel();
    QSignalSpy draws(model.get(), &VisualEditorModel::previewChanged);

    // A change during the draw: one more draw.
    model->setAppearance(QStringLiteral("light"));
    ASSERT_TRUE(model->isRendering());
    model->setAppearance(QStringLiteral("dark"));
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_EQ(draws.count(), 2);

    // A change taken back before the draw ends: none.
    model->setAppearance(QStringLiteral("light"));
    model->setAppearance(QStringLiteral("dark"));
    model->setAppearance(QStringLiteral("light"));
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_EQ(draws.count(), 3);

    // Properties outside the key draw nothing.
    model->setZoom(2);
    model->setShowGuides(true);
    EXPECT_TRUE(idle(*model));
    EXPECT_EQ(draws.count(), 3);
}

TEST_F(RenderLoop, SampleDataToggledLoadsTheDataAgain) {
    const QSharedPointer<VisualEditorModel> model = quietModel();
    QSignalSpy loads(model.get(), &VisualEditorModel::dataCacheChanged);
    model->ensureRenderLoop();
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_TRUE(model->dataCache()->key.endsWith(QStringLiteral("|true")));

    model->setSampleData(false);
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_TRUE(model->dataCache()->key.endsWith(QStringLiteral("|false")));
    EXPECT_EQ(loads.count(), 2);
    EXPECT_FALSE(model->error());

    // Another draw with the same needs loads nothing.
    model->setFamily(HTMLWidgetSize::large);
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_EQ(loads.count(), 2);

    // Reloading drops the cache and draws once more with fresh data.
    const qint64 generation = model->dataGeneration();
    model->reloadData();
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_EQ(model->dataGeneration(), generation + 1);
    EXPECT_EQ(loads.count(), 4);
}

TEST_F(RenderLoop, AThrowingPageIsRetriedThreeTimesButNotAFourth) {
    const QString throwing = QStringLiteral(
        "<!doctype html><html><head><title>Broken</title></head><body>"
        "<script>window.renderWidget = function (W) { throw new Error('draw broke'); };</script></body></html>");
    const QSharedPointer<VisualEditorModel> model = quietModel(throwing);
    VisualWidgetDocument document = model->document();
    document.base = document::Base{};
    model->setDocument(document);
    QSignalSpy draws(model.get(), &VisualEditorModel::previewChanged);

    model->ensureRenderLoop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->renderFailures() == 1; }, kEventWaitMs));
    ASSERT_TRUE(model->error());
    EXPECT_TRUE(model->error()->startsWith(QStringLiteral("The page's script failed: "))) << model->error()->toStdString();
    EXPECT_TRUE(model->error()->contains(QStringLiteral("draw broke")));

    // Each of the first three failures waits 0.6 s, starts the loop and shows the text 3.4 s
    // more; the fourth waits 4 s and starts nothing.
    for (qint64 failures = 2; failures <= 4; ++failures) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(*model) && !sleeps.pending->isEmpty(); }, kEventWaitMs));
        EXPECT_EQ(sleeps.pending->last().duration, Duration(600ms));
        sleeps.pending->move(sleeps.pending->size() - 1, 0);
        sleeps.releaseOldest();
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->renderFailures() == failures && idle(*model); }, kEventWaitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return sleeps.pending->size() == 4; }, kEventWaitMs));
    EXPECT_EQ(sleeps.pending->last().duration, Duration(4s));
    while (!sleeps.pending->isEmpty())
        sleeps.releaseOldest();
    EXPECT_TRUE(idle(*model));
    EXPECT_EQ(model->renderFailures(), 4);
    EXPECT_FALSE(model->error());
    EXPECT_EQ(draws.count(), 0);
    EXPECT_EQ(sleeps.asked->count(Duration(600ms)), 3);
    EXPECT_EQ(sleeps.asked->count(Duration(4s)), 1);
}

TEST_F(RenderLoop, AReportOfAClosedModelTouchesNothing) {
    SharedContainer::setUnavailableForTesting();
    QSharedPointer<VisualEditorModel> model = quietModel();
    model->ensureRenderLoop();
    ASSERT_TRUE(idle(*model));
    EXPECT_EQ(model->renderFailures(), 1);
    ASSERT_EQ(sleeps.pending->size(), 1);
    const QWeakPointer<VisualEditorModel> gone = model;
    model.reset();
    EXPECT_TRUE(gone.isNull());
    sleeps.releaseOldest();
    EXPECT_TRUE(sleeps.pending->isEmpty());
}

TEST_F(RenderLoop, BoundValuesAndListInfosAreStoredOnlyFromAWholeAnswer) {
    const QSharedPointer<VisualEditorModel> model = quietModel();
    document::Layer battery = layerOf(document::LayerKind::text, "B");
    document::DataBinding binding;
    binding.field = QStringLiteral("device.battery");
    battery.binding = binding;
    model->setDocument(documentWith({battery, layerOf(document::LayerKind::list, "L")}));
    QSignalSpy keys(model.get(), &VisualEditorModel::boundValuesKeyChanged);

    // Until the list preview script is installed, no list info is evaluated.
    model->ensureRenderLoop();
    ASSERT_TRUE(waitIdle(*model));
    ASSERT_EQ(model->boundValues().size(), 1);
    EXPECT_FALSE(model->boundValues().value(binding).isEmpty());
    EXPECT_TRUE(model->boundValuesKey());
    EXPECT_FALSE(model->listInfoKey());
    EXPECT_TRUE(model->listInfo().isEmpty());

    // A draw whose key holds evaluates nothing again.
    model->setFamily(HTMLWidgetSize::large);
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_EQ(keys.count(), 1);

    // A script answering the wrong shape stores nothing; a whole answer is stored.
    editor::previewSeams().listPreviewScript = [](const QList<document::Layer>&, const QList<document::PhotoSet>&) {
        return std::optional(QStringLiteral("return JSON.stringify({L: {count: 'many'}});"));
    };
    model->reloadData();
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_FALSE(model->listInfoKey());
    editor::previewSeams().listPreviewScript = [](const QList<document::Layer>&, const QList<document::PhotoSet>&) {
        return std::optional(QStringLiteral("return JSON.stringify({L: {count: 3, items: 2}});"));
    };
    model->reloadData();
    ASSERT_TRUE(waitIdle(*model));
    editor::previewSeams().listPreviewScript = nullptr;
    ASSERT_TRUE(model->listInfoKey());
    EXPECT_EQ(model->listInfo().value(QStringLiteral("L")).count, 3);
    EXPECT_EQ(model->listInfo().value(QStringLiteral("L")).items, 2);

    // Without shown lists the infos empty at every draw.
    VisualWidgetDocument noLists = model->document();
    noLists.layers.removeLast();
    model->setDocument(noLists);
    model->reloadData();
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_TRUE(model->listInfo().isEmpty());
    EXPECT_FALSE(model->listInfoKey());
    // Bound values stay when the last binding goes.
    model->setDocument(documentWith({}));
    model->reloadData();
    ASSERT_TRUE(waitIdle(*model));
    EXPECT_EQ(model->boundValues().size(), 1);
}

TEST_F(RenderLoop, AHeadlessModelNeverDraws) {
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(everyKind());
    model->setAppearance(QStringLiteral("light"));
    model->reloadData();
    model->ensureRenderLoop();
    EXPECT_FALSE(model->renderLoopRunning());
    EXPECT_FALSE(model->isRendering());
    EXPECT_FALSE(model->preview());
}

}  // namespace render_loop_test
