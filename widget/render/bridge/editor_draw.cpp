/*
 * Draws the visual editor's document in a live web page and answers with the picture, the page
 * elements, the frames and the timings. Each editor draw is chained behind the previous preview
 * work. It either updates the loaded page in place with a single script call, or writes the page
 * file, loads it, then draws and inspects in separate calls. The choice rests on editorLoaded, the
 * key and size of the page last loaded, which a failed editor draw clears. The static coroutines
 * hold the renderer through a QPointer and test it again after an await before they touch it.
 */
#include "widget/render/bridge/editor_draw.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"
#include "widget/fonts/page_fonts.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/preview_draw.h"
#include "widget/render/bridge/preview_queue.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/display_size.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

// What one in-place call brought back. The three times stay 0 when the page's answer carries no
// full set of them.
struct HTMLWidgetRenderer::InPlaceDraw {
    PageResult drawn;
    Found found;
    double updateMs = 0;
    double drawMs = 0;
    double findMs = 0;
};

namespace {

// Cuts off the fraction: 12.9 ms counts as 12.
qint64 editorWaitMilliseconds(ContinuousClock::Duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// The statements that bring the live page up to date, with their names and arguments.
struct UpdateScript {
    // Names and arguments run in parallel: the argument at an index is the value of the name at
    // that index, so both must grow together.
    QStringList names;
    QJsonArray arguments;
    QString body;
};

// Without a font configuration both the argument and the statement that uses it are left out, so
// this update leaves the page's fonts alone. With one, the fonts are set before the document is
// updated.
UpdateScript editorUpdate(const QString& doc, const QString& symbols, const std::optional<QString>& fontConfig) {
    UpdateScript script{{QStringLiteral("doc"), QStringLiteral("symbols")}, {doc, symbols}, {}};
    if (fontConfig) {
        script.names.append(QStringLiteral("fontConfig"));
        script.arguments.append(*fontConfig);
        script.body = QString::fromLatin1(EditorLivePage::setFonts);
    }
    script.body += QString::fromLatin1(EditorLivePage::update);
    return script;
}

// Runs the live page's update alone in the page's world.
QCoro::Task<Result<QString>> runEditorUpdate(PageScriptCalls& scripts, QString doc, QString symbols,
                                             std::optional<QString> fontConfig) {
    const UpdateScript update = editorUpdate(doc, symbols, fontConfig);
    // The update statements are no function of their own, so the closing return gives this call
    // its answer.
    QCoro::Task<Result<QString>> running = scripts.run(update.names, update.body + QStringLiteral("return true;"),
                                                       update.arguments, PageScriptCalls::World::page);
    co_return co_await running;
}

// The update, the render script and the inspection script in one body, each after the one
// before has ended; it answers both scripts' texts and the page's times at each step's end.
QString inPlaceBody(const QString& update, const QString& draw) {
    // The draw and inspection scripts each sit in an async function of their own, so a return
    // inside them ends only that step and its value can be kept. The update is pasted in bare: a
    // return there would end the whole body before anything is drawn. The clock is read four
    // times, once at the start and once after each step.
    return QStringLiteral("const veTimes = [performance.now()];\n") + update +
           QStringLiteral("\nveTimes.push(performance.now());\nconst veDrawn = await (async () => {\n") + draw +
           QStringLiteral("\n})();\nveTimes.push(performance.now());\nconst veFound = await (async () => {\n") +
           HTMLWidgetRenderer::inspectionScript() +
           QStringLiteral("\n})();\nveTimes.push(performance.now());\n"
                          "return { drawn: veDrawn, found: veFound, times: veTimes };");
}

// Reads the current time on each call, so a settling draw gets a later moment than the draw it
// follows.
HTMLWidgetRenderer::PageContext editorPageContext(const QString& appearance, HTMLWidgetSize size, QSizeF points,
                                                  const DeviceMetrics& metrics) {
    return HTMLWidgetRenderer::PageContext::forJob(Instant::now(), std::nullopt, appearance, size, points.width(),
                                                   points.height(), metrics, RenderReason::preview, std::nullopt);
}

// Each step: its name and the whole milliseconds since the previous step ended.
struct StepClock {
    // The lap timer has to be started before the first record, since restart needs a running
    // timer; drawEditorSteps does so.
    QElapsedTimer lap;
    QStringList steps;
    void record(const QString& name) {
        steps.append(QStringLiteral("%1 %2").arg(name).arg(lap.restart()));
    }
    // The steps of one in-place call: draw and find as the page timed them, the update with the
    // rest of the call's time (the trip to the page and back).
    void record(const HTMLWidgetRenderer::InPlaceDraw& call) {
        // Restarting here closes the lap for all three steps at once, so the next record measures
        // from the end of the call.
        const qint64 whole = lap.restart();
        const qint64 draw = std::llround(call.drawMs);
        const qint64 find = std::llround(call.findMs);
        // With a whole lap of 48 ms, a draw of 20.6 and a find of 5.4, the steps read update 22,
        // draw 21, find 5. Rounding can push the sum past the lap (10 whole, 6.5 and 3.5 become 7
        // and 4), hence the floor at 0. If the page gave no times, the whole lap counts as update.
        steps.append(QStringLiteral("update %1").arg(std::max<qint64>(0, whole - draw - find)));
        steps.append(QStringLiteral("draw %1").arg(draw));
        steps.append(QStringLiteral("find %1").arg(find));
    }
};

}  // namespace

namespace {

// A configuration given by the caller wins, even an empty one; only a missing one is worked out
// from the document.
QString inputsFontConfiguration(const HTMLWidgetRenderer::EditorInputs& inputs) {
    return inputs.fontConfig ? *inputs.fontConfig : GoogleFontHTML::fontConfigurationText(inputs.doc);
}

}  // namespace

// Prepares a draw, puts its script behind the update and in front of the inspection, and runs all
// three in one trip to the page. The caller must have made sure that a live page is loaded, as
// nothing here loads one.
QCoro::Task<Result<HTMLWidgetRenderer::InPlaceDraw>> HTMLWidgetRenderer::drawInPlace(
    QPointer<HTMLWidgetRenderer> self, QString doc, QString symbols, std::optional<QString> fontConfig,
    PageContext context, QString data) {
    if (!self)
        co_return failure(cancellationError());
    QCoro::Task<Result<DrawCall>> preparing =
        self->prepareDraw(std::move(context), QStringLiteral("{}"), std::move(data), false, {});
    const Result<DrawCall> call = co_await preparing;
    if (!self)
        co_return failure(cancellationError());
    if (!call)
        co_return failure(call.error());

    const UpdateScript update = editorUpdate(doc, symbols, fontConfig);
    // The update's arguments come first and the draw's after them, the same order in which the
    // names are joined below; swapping one without the other would bind values to the wrong names.
    QJsonArray arguments = update.arguments;
    for (const QJsonValue& argument : call->arguments)
        arguments.append(argument);
    QCoro::Task<Result<QString>> running = self->scripts_->run(
        update.names + call->names, inPlaceBody(update.body, call->body), arguments, PageScriptCalls::World::page);
    const Result<QString> answer = co_await running;
    if (!self)
        co_return failure(cancellationError());
    if (!answer)
        co_return failure(answer.error());

    // An answer that is not an object is treated as an empty one: the draw is then read from an
    // empty JSON object, and the inspection counts as having found nothing.
    const std::optional<QJsonValue> value = PageScriptCalls::answerValue(*answer);
    const QJsonObject parts = value && value->isObject() ? value->toObject() : QJsonObject();
    const QJsonValue drawnText = parts.value(QStringLiteral("drawn"));
    Result<PageResult> drawn =
        self->readDrawAnswer(*call, drawnText.isString() ? drawnText.toString() : QStringLiteral("{}"));
    if (!drawn)
        co_return failure(drawn.error());
    InPlaceDraw result;
    result.drawn = std::move(*drawn);
    result.found = Found::fromAnswer(parts.value(QStringLiteral("found")));
    const QJsonArray times = parts.value(QStringLiteral("times")).toArray();
    // Differences of neighbouring readings: 100, 112, 140, 146 give update 12, draw 28, find 6.
    if (times.size() == 4) {
        result.updateMs = times.at(1).toDouble() - times.at(0).toDouble();
        result.drawMs = times.at(2).toDouble() - times.at(1).toDouble();
        result.findMs = times.at(3).toDouble() - times.at(2).toDouble();
    }
    co_return result;
}

QCoro::Task<Result<HTMLWidgetRenderer::EditorDraw>> HTMLWidgetRenderer::drawEditor(EditorInputs inputs) {
    // Not tied to the caller: once queued, the draw and its settling run to their end.
    const AwakeHold awake = keepAwake();
    // Taken before the work is queued, so that the first step can tell how long the draw waited
    // its turn.
    const ContinuousClock::Duration requested = ContinuousClock::now();
    const QPointer<HTMLWidgetRenderer> self(this);
    // Has to be read before previewTail is replaced below, or this draw would wait for its own
    // settling.
    std::optional<SharedResult<bool>> previous = previewTail;
    const SharedResult<Result<EditorDraw>> outcome;
    PreviewWork<EditorDraw> work = [self, requested, inputs](CancellationToken) {
        return drawEditorWork(self, requested, inputs);
    };
    // A fresh token that nobody else holds, and the work ignores the one it is handed, so the
    // queued draw is not cancelled from here.
    preview_queue::runWork<EditorDraw>(std::move(previous), std::move(work), CancellationToken(), outcome);
    const SharedResult<bool> settled;
    settleEditorDraw(self, outcome, inputs, settled);
    // The tail is the end of the settling, not of the draw. The caller gets its picture as soon as
    // the outcome is there, while the next draw waits until the page has settled.
    previewTail = settled;
    QCoro::Task<Result<EditorDraw>> waiting = outcome.value();
    co_return co_await waiting;
}

QCoro::Task<Result<HTMLWidgetRenderer::EditorDraw>> HTMLWidgetRenderer::drawEditorWork(
    QPointer<HTMLWidgetRenderer> self, ContinuousClock::Duration requested, EditorInputs inputs) {
    const QStringList steps{QStringLiteral("wait %1").arg(editorWaitMilliseconds(ContinuousClock::now() - requested))};
    QCoro::Task<Result<EditorDraw>> drawing = drawEditorSteps(self, std::move(inputs), steps);
    Result<EditorDraw> drawn = co_await drawing;
    // Any failure makes the next editor draw load the page again.
    if (!drawn && self)
        self->editorLoaded.reset();
    co_return drawn;
}

QCoro::Task<Result<HTMLWidgetRenderer::EditorDraw>> HTMLWidgetRenderer::drawEditorSteps(
    QPointer<HTMLWidgetRenderer> self, EditorInputs inputs, QStringList steps) {
    // Starts once the draw's turn has come, so the reported total leaves out the queue wait, which
    // appears only as the first step.
    QElapsedTimer total;
    total.start();
    StepClock clock;
    clock.lap.start();
    clock.steps = std::move(steps);
    if (!self)
        co_return failure(cancellationError());

    const DeviceMetrics metrics = DeviceMetrics::current();
    const QSizeF points = displaySize(inputs.size);
    bool reloaded = false;
    std::optional<PageResult> drawn;
    std::optional<Found> found;
    // The document itself is not compared: with the same key and size, a changed document is
    // brought in by the update. Another key or size, or a view without a page, takes the full
    // load.
    if (self->editorLoaded && self->editorLoaded->key == inputs.key && self->editorLoaded->size == points &&
        !self->webView_->url().isEmpty()) {
        QCoro::Task<Result<InPlaceDraw>> updating =
            drawInPlace(self, inputs.doc, inputs.symbols, inputsFontConfiguration(inputs),
                        editorPageContext(inputs.appearance, inputs.size, points, metrics), inputs.data);
        Result<InPlaceDraw> updated = co_await updating;
        if (!self)
            co_return failure(cancellationError());
        if (!updated)
            co_return failure(updated.error());
        clock.record(*updated);
        drawn = std::move(updated->drawn);
        found = std::move(updated->found);
    } else {
        const Result<QString> root = SharedContainer::root();
        if (!root)
            co_return failure(FileErrors::fileNoSuchFile(QString::fromLatin1(SharedContainer::groupIdentifier)));
        const QString folder = QDir(*root).filePath(QString::fromLatin1(EditorLivePage::folder));
        if (Result<void> made = makeFolder(folder); !made)
            co_return failure(made.error());
        const QString path = QDir(folder).filePath(QString::fromLatin1(EditorLivePage::fileName));
        // The page text is made only on this path; without a maker an empty page is written and
        // loaded.
        const QString html = inputs.pageMaker ? inputs.pageMaker() : QString();
        if (Result<void> written = writeFileAtomically(path, html.toUtf8()); !written)
            co_return failure(written.error());
        // Sized before loading, so the page is first laid out at the size that editorLoaded
        // records. The in-place path sets no size and relies on that match.
        self->setViewFrame(points.width(), points.height());
        QCoro::Task<Result<void>> loading = self->load(QUrl::fromLocalFile(path));
        const Result<void> loaded = co_await loading;
        if (!self)
            co_return failure(cancellationError());
        if (!loaded)
            co_return failure(loaded.error());
        // Set as soon as the load succeeds, before the draw and inspection. Should one of those
        // fail, drawEditorWork clears it again.
        self->editorLoaded = EditorLoaded{inputs.key, points};
        reloaded = true;
        // This lap also covers making the page text and writing the file, not just the load.
        clock.record(QStringLiteral("load"));

        QCoro::Task<Result<PageResult>> drawing =
            self->draw(editorPageContext(inputs.appearance, inputs.size, points, metrics), QStringLiteral("{}"),
                       inputs.data, false, {});
        Result<PageResult> drawnAfterLoad = co_await drawing;
        if (!self)
            co_return failure(cancellationError());
        if (!drawnAfterLoad)
            co_return failure(drawnAfterLoad.error());
        clock.record(QStringLiteral("draw"));
        drawn = std::move(*drawnAfterLoad);

        QCoro::Task<Result<Found>> inspecting = self->inspectPage();
        Result<Found> foundAfterLoad = co_await inspecting;
        if (!self)
            co_return failure(cancellationError());
        if (!foundAfterLoad)
            co_return failure(foundAfterLoad.error());
        clock.record(QStringLiteral("find"));
        found = std::move(*foundAfterLoad);
    }

    // The wanted scale can raise the device's but not lower it: device 2 with wanted 3 gives 3,
    // with wanted 1 gives 2. With deviceScaleOnly the wanted scale is ignored.
    const double scale = inputs.deviceScaleOnly ? metrics.scale : std::max(metrics.scale, inputs.scale);
    QCoro::Task<Result<QImage>> snapshotting =
        composedSnapshot(self, points, scale, drawn->seeThrough, inputs.appearance, inputs.size);
    Result<QImage> picture = co_await snapshotting;
    // The renderer is not used past this point, so it needs no further test.
    if (!picture)
        co_return failure(picture.error());
    QImage image = std::move(*picture);
    clock.record(QStringLiteral("snapshot"));

    EditorDraw answer;
    answer.preview.image = std::move(image);
    answer.preview.hotspots = drawn->hotspots;
    answer.preview.points = points;
    answer.preview.elements = std::move(found->elements);
    answer.preview.layerFrames = std::move(found->layers);
    // Lists or readings that the page did not report become empty ones, so the preview does not
    // tell the two cases apart.
    answer.preview.listFrames = found->lists.value_or(QList<ListFrame>());
    answer.preview.readings = found->readings.value_or(QMap<QString, QMap<QString, LookReading>>());
    answer.reloaded = reloaded;
    answer.milliseconds = total.elapsed();
    answer.steps = clock.steps.join(QStringLiteral(", "));
    co_return answer;
}

// Waits for the draw and then marks the work as settled. A failed draw, or one made in place, goes
// straight to the end.
QCoro::Task<void> HTMLWidgetRenderer::settleEditorDraw(QPointer<HTMLWidgetRenderer> self,
                                                       SharedResult<Result<EditorDraw>> work, EditorInputs inputs,
                                                       SharedResult<bool> settled) {
    QCoro::Task<Result<EditorDraw>> waiting = work.value();
    const Result<EditorDraw> drawn = co_await waiting;
    // After a draw that loaded the page, the same document once more, so that the next work
    // finds the page settled; every failure is dropped.
    if (drawn && drawn->reloaded && self) {
        QCoro::Task<Result<QString>> updating = runEditorUpdate(
            *self->scripts_, inputs.doc, inputs.symbols, inputsFontConfiguration(inputs));
        const Result<QString> updated = co_await updating;
        Q_UNUSED(updated);
        if (self) {
            const PageContext context =
                editorPageContext(inputs.appearance, inputs.size, drawn->preview.points, DeviceMetrics::current());
            QCoro::Task<Result<PageResult>> drawing = self->draw(context, QStringLiteral("{}"), inputs.data, false, {});
            const Result<PageResult> redrawn = co_await drawing;
            Q_UNUSED(redrawn);
        }
        if (self) {
            QCoro::Task<Result<Found>> inspecting = self->inspectPage();
            const Result<Found> found = co_await inspecting;
            Q_UNUSED(found);
        }
    }
    // Reached after failures too, and when the renderer is gone: the next editor draw is given
    // this result as the one to wait for.
    settled.fulfil(true);
}

QCoro::Task<Result<std::optional<HTMLWidgetRenderer::EditorFrames>>> HTMLWidgetRenderer::readEditorFrames(
    QString doc, QString symbols, QString appearance, QString data, HTMLWidgetSize size, double scale,
    std::optional<CancellationToken> tie) {
    PreviewWork<std::optional<EditorFrames>> work =
        [self = QPointer<HTMLWidgetRenderer>(this), doc = std::move(doc), symbols = std::move(symbols),
         appearance = std::move(appearance), data = std::move(data), size, scale](CancellationToken token) {
            return readEditorFramesWork(self, token, doc, symbols, appearance, data, size, scale);
        };
    QCoro::Task<Result<std::optional<EditorFrames>>> queued =
        queuePreview<std::optional<EditorFrames>>(std::move(work), std::move(tie));
    co_return co_await queued;
}

// Answers an empty optional, not a failure, when no page of this size is live. The given document
// replaces the one in the live page while editorLoaded keeps its key, so the next in-place draw
// has to bring its own document back, as it does with each update. A failure here leaves
// editorLoaded as it was.
QCoro::Task<Result<std::optional<HTMLWidgetRenderer::EditorFrames>>> HTMLWidgetRenderer::readEditorFramesWork(
    QPointer<HTMLWidgetRenderer> self, CancellationToken token, QString doc, QString symbols, QString appearance,
    QString data, HTMLWidgetSize size, double scale) {
    // The token is looked at only here; once the drawing has begun, only the loss of the renderer
    // cancels it.
    if (Result<void> live = token.check(); !live || !self)
        co_return failure(cancellationError());
    const DeviceMetrics metrics = DeviceMetrics::current();
    const QSizeF points = displaySize(size);
    // The key is not compared: any live page at this size will do.
    if (!self->editorLoaded || self->editorLoaded->size != points || self->webView_->url().isEmpty())
        co_return std::optional<EditorFrames>();

    // No font configuration is passed, so the page keeps the fonts it has.
    QCoro::Task<Result<InPlaceDraw>> drawing = drawInPlace(self, doc, symbols, std::nullopt,
                                                           editorPageContext(appearance, size, points, metrics), data);
    Result<InPlaceDraw> drawn = co_await drawing;
    if (!self)
        co_return failure(cancellationError());
    if (!drawn)
        co_return failure(drawn.error());

    // Taken at exactly the given scale, without raising it to the device's as drawEditorSteps can.
    QCoro::Task<Result<QImage>> snapshotting = self->snapshot(points.width(), points.height(), scale);
    Result<QImage> picture = co_await snapshotting;
    if (!self)
        co_return failure(cancellationError());
    if (!picture)
        co_return failure(picture.error());
    // Of the inspection only the layer frames are kept; elements, lists and readings are dropped.
    co_return std::optional<EditorFrames>(EditorFrames{std::move(*picture), std::move(drawn->found.layers)});
}
