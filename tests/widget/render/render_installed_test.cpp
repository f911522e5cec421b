// Rendering the installed widgets in the real engine: request keys, joined and separate requests
// with their refresh-log lines, no widgets, a failing job in the middle, a render put off by a tap,
// a tap overtaken by a later one, the timeline reload, and the current test at its age boundary.
#include "platform/widgetcenter/widget_center.h"
#include "tests/support/run_task.h"
#include "tests/widget/render/render_road_support.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/render_output.h"
#include "widget/renderstore/render_manifest.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

namespace render_installed_test {

using namespace render_road;
using Outputs = QList<HTMLWidgetRenderer::Output>;

// Keeps the order of the outputs, so the tests can check the drawing order too.
QStringList labelsOf(const Outputs& outputs) {
    QStringList labels;
    for (const HTMLWidgetRenderer::Output& output : outputs)
        labels.append(output.id());
    return labels;
}

// Keeps the event loop running for the given time, so started requests, timers and the page engine
// go on. A plain sleep would hold up all of them.
void spin(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The key is "tap" for taps and nothing otherwise, then "quick" or "full", then the labels. Jobs b
// and a in that order give "a~v/medium,b/small", so the order of the request does not matter.
TEST(RenderRequestKey, JoinsTapQuickAndSortedLabels) {
    const RenderJob b{WidgetTarget{"b", std::nullopt}, HTMLWidgetSize::small};
    const RenderJob a{WidgetTarget{"a", QStringLiteral("v")}, HTMLWidgetSize::medium};
    struct Case {
        bool tap;
        bool quick;
        // No value asks for whatever is installed and is written "installed" instead of labels.
        std::optional<QList<RenderJob>> targets;
        const char* key;
    };
    const QList<Case> cases{
        {false, false, std::nullopt, "full installed"},
        {true, true, QList<RenderJob>{RenderJob{WidgetTarget{"A1B2", std::nullopt}, HTMLWidgetSize::small}},
         "tap quick A1B2/small"},
        {false, true, QList<RenderJob>{b, a}, "quick a~v/medium,b/small"},
        {true, false, QList<RenderJob>{a, b}, "tap full a~v/medium,b/small"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLWidgetRenderer::renderRequestKey(c.tap, c.quick, c.targets), QString::fromLatin1(c.key));
}

class RenderInstalled : public RenderRoadTest {
protected:
    // New for each test, so no turn or waiting request is carried over.
    HTMLWidgetRenderer renderer;
};

// The test takes the turn itself, so the first request has to wait and the second finds it
// waiting. The two have different reasons, but the reason is not in the request key, so they still
// join.
TEST_F(RenderInstalled, RequestsWaitingForTheTurnJoinTheFirst) {
    placeSmallWidgets({"p-alpha", "p-beta"});
    runTask(renderer.takeTurn(false, std::nullopt));
    // Read before any request runs, to count the reloads from here.
    const qint64 generation = WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget"));

    // A QCoro task starts running when it is called and goes on to its first suspension, here the
    // wait for the turn. That is why it counts as waiting on the next line.
    QCoro::Task<Result<Outputs>> first = renderer.renderInstalled(RenderReason::app, std::nullopt, true, false, std::nullopt);
    EXPECT_TRUE(renderer.isWaiting(QStringLiteral("full installed")));
    QCoro::Task<Result<Outputs>> second =
        renderer.renderInstalled(RenderReason::dataChange, std::nullopt, true, false, std::nullopt);
    // Has to come before the tasks are run to their end, because the test's own turn is what both
    // wait for.
    renderer.finishTurn();

    const Result<Outputs> firstResult = runTask(std::move(first));
    const Result<Outputs> secondResult = runTask(std::move(second));
    ASSERT_TRUE(firstResult) << firstResult.error().message.toStdString();
    ASSERT_TRUE(secondResult);
    // The joined request gets the outputs of the one that ran, not a drawing of its own.
    EXPECT_EQ(*firstResult, *secondResult);
    EXPECT_EQ(labelsOf(*firstResult), QStringList({"p-alpha/small", "p-beta/small"}));
    EXPECT_FALSE(renderer.isWaiting(QStringLiteral("full installed")));
    EXPECT_FALSE(renderer.rendering());

    // One line, named by the request that ran; one timeline reload.
    const QStringList log = refreshLogTexts();
    ASSERT_EQ(log.filter(QStringLiteral("rendered via")).size(), 1) << log.join('\n').toStdString();
    // Matches the whole line, with both widgets in the order they were placed.
    static const QRegularExpression line(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(rendered via app in \d+ms: p-alpha/small \d+ img \d+ms, p-beta/small \d+ img \d+ms)")));
    EXPECT_TRUE(line.match(log.first()).hasMatch()) << log.first().toStdString();
    // Two requests were made and the generation rises by one.
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget")), generation + 1);
}

// Joining needs a stored request that is still waiting. The first part shows that one already
// drawing is not joined, the second that taps with an action are not, even while they wait.
TEST_F(RenderInstalled, RequestsAfterTheFirstBeganDrawingRunOnTheirOwn) {
    placeSmallWidgets({"p-alpha"});
    // Nothing holds the turn: the first takes it at once and no longer waits.
    QCoro::Task<Result<Outputs>> first =
        renderer.renderInstalled(RenderReason::dataChange, std::nullopt, false, false, std::nullopt);
    EXPECT_FALSE(renderer.isWaiting(QStringLiteral("full installed")));
    QCoro::Task<Result<Outputs>> second =
        renderer.renderInstalled(RenderReason::dataChange, std::nullopt, false, false, std::nullopt);
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_TRUE(runTask(std::move(second)));

    // Requests with an action are never stored, so never joined: of two waiting "ve-" taps on
    // one widget the first gives way to the second.
    runTask(renderer.takeTurn(false, std::nullopt));
    // Both taps carry the same action for the same widget, so their request keys are equal too,
    // and what keeps them apart is the action alone.
    QCoro::Task<Result<Outputs>> tapA =
        renderer.renderInstalled(RenderReason::tap, QStringLiteral("ve-next"), false, true, QList{smallJob("p-alpha")});
    QCoro::Task<Result<Outputs>> tapB =
        renderer.renderInstalled(RenderReason::tap, QStringLiteral("ve-next"), false, true, QList{smallJob("p-alpha")});
    // Both taps are in fact waiting for the turn, but a request with an action is not entered
    // under its key.
    EXPECT_FALSE(renderer.isWaiting(QStringLiteral("tap quick p-alpha/small")));
    renderer.finishTurn();
    const Result<Outputs> a = runTask(std::move(tapA));
    const Result<Outputs> b = runTask(std::move(tapB));
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    const QStringList log = refreshLogTexts();
    // The two full requests each drew and logged a line of their own.
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^rendered via data change in "))).size(), 2)
        << log.join('\n').toStdString();
    // The first tap gave way to the second, which drew.
    EXPECT_TRUE(a->isEmpty());
    // The tap that gave way succeeds with an empty list instead of an error, and says so in a log
    // line of its own.
    EXPECT_EQ(log.count(QStringLiteral("tap 've-next' (quick): a later tap on the widget draws it")), 1)
        << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^rendered via tap 've-next' \\(quick\\) in \\d+ms: p-alpha/small 1 img"))).size(), 1);
}

TEST_F(RenderInstalled, NoWidgetsInstalledSucceedsWithNoWidgets) {
    const Result<Outputs> result =
        runTask(renderer.renderInstalled(RenderReason::app, std::nullopt, false, false, std::nullopt));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isEmpty());
    static const QRegularExpression line(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(rendered via app in \d+ms: no widgets)")));
    // Reading with value gives an empty text when the log is empty, so the check fails instead of
    // reading past the end.
    EXPECT_TRUE(line.match(refreshLogTexts().value(0)).hasMatch()) << refreshLogTexts().value(0).toStdString();
}

// The jobs run in order and the second one breaks. The first keeps its saved manifest, the third
// is not reached, and no timeline reload follows, though one picture did change.
TEST_F(RenderInstalled, AFailingJobEndsTheRequestWithOneLine) {
    const qint64 generation = WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget"));
    const QList<RenderJob> jobs{smallJob("p-alpha"), smallJob("p-broken"), smallJob("p-beta")};
    const Result<Outputs> result = runTask(renderer.renderInstalled(RenderReason::manual, std::nullopt, true, false, jobs));
    ASSERT_FALSE(result);
    EXPECT_TRUE(RenderManifest::load(jobs[0]));
    EXPECT_FALSE(RenderManifest::load(jobs[2]));
    const QStringList log = refreshLogTexts();
    EXPECT_EQ(log.first(), QStringLiteral("render via manual failed: The page's script failed: Error: broken"));
    EXPECT_TRUE(log.filter(QStringLiteral("rendered via")).isEmpty());
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget")), generation);
    // The turn has to be given back on failure too, or later requests would wait for good.
    EXPECT_FALSE(renderer.rendering());
}

TEST_F(RenderInstalled, ARenderThatIsNotATapIsPutOffByATap) {
    // The slow source keeps the edit loading for 400 ms, so the tap that comes after about 100 ms
    // finds it still under way.
    useSource(std::chrono::milliseconds(400));
    const QList<RenderJob> job{smallJob("p-alpha")};
    QCoro::Task<Result<Outputs>> edit = renderer.renderInstalled(RenderReason::pageEdit, std::nullopt, true, false, job);
    spin(100);
    QCoro::Task<Result<Outputs>> tap = renderer.renderInstalled(RenderReason::tap, std::nullopt, false, true, job);
    // The edit is run to its end first: it has to stop and free the turn before the tap can draw.
    const Result<Outputs> edited = runTask(std::move(edit));
    const Result<Outputs> tapped = runTask(std::move(tap));
    ASSERT_FALSE(edited);
    // A render put off by a tap ends in this error, unlike a tap overtaken by a later tap, which
    // succeeds with no outputs.
    EXPECT_TRUE(HTMLWidgetRenderer::SteppedAside::matches(edited.error()));
    ASSERT_TRUE(tapped) << tapped.error().message.toStdString();
    const QStringList log = refreshLogTexts();
    EXPECT_EQ(log.count(QStringLiteral("render via page edit put off: a tap came in")), 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^rendered via tap \\(quick\\) in "))).size(), 1);
}

// A job is current when it has a manifest, the manifest's key is the one a draw would have now,
// the render is marked complete and it is under ten minutes old. Each part is broken alone.
TEST_F(RenderInstalled, CurrentNeedsTheKeyACompleteRenderAndUnderTenMinutes) {
    const RenderJob job = smallJob("p-alpha");
    EXPECT_FALSE(runTask(HTMLWidgetRenderer::isCurrent(job)));
    ASSERT_TRUE(runTask(renderer.renderInstalled(RenderReason::app, std::nullopt, false, false, QList{job})));
    EXPECT_TRUE(runTask(HTMLWidgetRenderer::isCurrent(job)));

    // Each case starts from this real manifest, so nothing but the changed fields can decide.
    const RenderManifest drawn = *RenderManifest::load(job);
    struct Case {
        double age;
        std::optional<bool> complete;
        bool current;
    };
    // Ages 599 and 601 lie one second either side of the 600 second limit. The first leaves a
    // second for saving and checking. At age 10 a false or absent complete mark is enough to make
    // the job not current.
    for (const Case& c : QList<Case>{{599, true, true}, {601, true, false}, {10, false, false}, {10, std::nullopt, false}}) {
        RenderManifest changed = drawn;
        changed.renderedAt = Instant::now().addingSeconds(-c.age);
        changed.complete = c.complete;
        ASSERT_TRUE(RenderManifest::save({}, changed, job));
        EXPECT_EQ(runTask(HTMLWidgetRenderer::isCurrent(job)), c.current) << c.age;
    }
    // Recent and complete as drawn, so the key alone decides this one.
    RenderManifest otherKey = drawn;
    otherKey.key = QStringLiteral("000000000000000000000000");
    ASSERT_TRUE(RenderManifest::save({}, otherKey, job));
    EXPECT_FALSE(runTask(HTMLWidgetRenderer::isCurrent(job)));
}

}  // namespace render_installed_test
