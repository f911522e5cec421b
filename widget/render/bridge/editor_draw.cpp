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
#include <QJsonParseError>
#include <QWebEngineView>

#include <chrono>

namespace {

qint64 editorWaitMilliseconds(ContinuousClock::Duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// Runs one of the live page's update scripts in the page's world.
QCoro::Task<Result<QString>> runEditorUpdate(PageScriptCalls& scripts, QString doc, QString symbols,
                                             std::optional<QString> fontConfig) {
    QStringList names{QStringLiteral("doc"), QStringLiteral("symbols")};
    QJsonArray arguments{doc, symbols};
    QString body = QString::fromLatin1(EditorLivePage::updateWithoutFonts);
    if (fontConfig) {
        names.append(QStringLiteral("fontConfig"));
        arguments.append(*fontConfig);
        body = QString::fromLatin1(EditorLivePage::updateWithFonts);
    }
    QCoro::Task<Result<QString>> running = scripts.run(names, body, arguments, PageScriptCalls::World::page);
    co_return co_await running;
}

HTMLWidgetRenderer::PageContext editorPageContext(const QString& appearance, HTMLWidgetSize size, QSizeF points,
                                                  const DeviceMetrics& metrics) {
    return HTMLWidgetRenderer::PageContext::forJob(Instant::now(), std::nullopt, appearance, size, points.width(),
                                                   points.height(), metrics, RenderReason::preview, std::nullopt);
}

// Each step: its name and the whole milliseconds since the previous step ended.
struct StepClock {
    QElapsedTimer lap;
    QStringList steps;
    void record(const QString& name) {
        steps.append(QStringLiteral("%1 %2").arg(name).arg(lap.restart()));
    }
};

}  // namespace

QString EditorLivePage::fontConfiguration(const QString& doc) {
    const std::optional<QByteArray> bytes = strictBase64Decode(doc);
    if (!bytes)
        return QStringLiteral("[]");
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("[]");
    return jsonText(GoogleFontHTML::fontUses(document.object()));
}

QCoro::Task<Result<HTMLWidgetRenderer::EditorDraw>> HTMLWidgetRenderer::drawEditor(EditorInputs inputs) {
    // Not tied to the caller: once queued, the draw and its settling run to their end.
    const AwakeHold awake = keepAwake();
    const ContinuousClock::Duration requested = ContinuousClock::now();
    const QPointer<HTMLWidgetRenderer> self(this);
    std::optional<SharedResult<bool>> previous = previewTail;
    const SharedResult<Result<EditorDraw>> outcome;
    PreviewWork<EditorDraw> work = [self, requested, inputs](CancellationToken) {
        return drawEditorWork(self, requested, inputs);
    };
    preview_queue::runWork<EditorDraw>(std::move(previous), std::move(work), CancellationToken(), outcome);
    const SharedResult<bool> settled;
    settleEditorDraw(self, outcome, inputs, settled);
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
    if (self->editorLoaded && self->editorLoaded->key == inputs.key && self->editorLoaded->size == points &&
        !self->webView_->url().isEmpty()) {
        QCoro::Task<Result<QString>> updating = runEditorUpdate(
            *self->scripts_, inputs.doc, inputs.symbols, EditorLivePage::fontConfiguration(inputs.doc));
        const Result<QString> updated = co_await updating;
        if (!self)
            co_return failure(cancellationError());
        if (!updated)
            co_return failure(updated.error());
        clock.record(QStringLiteral("update"));
    } else {
        const Result<QString> root = SharedContainer::root();
        if (!root)
            co_return failure(FileErrors::fileNoSuchFile(QString::fromLatin1(SharedContainer::groupIdentifier)));
        const QString folder = QDir(*root).filePath(QString::fromLatin1(EditorLivePage::folder));
        if (Result<void> made = makeFolder(folder); !made)
            co_return failure(made.error());
        const QString path = QDir(folder).filePath(QString::fromLatin1(EditorLivePage::fileName));
        const QString html = inputs.pageMaker ? inputs.pageMaker() : QString();
        if (Result<void> written = writeFileAtomically(path, html.toUtf8()); !written)
            co_return failure(written.error());
        self->setViewFrame(points.width(), points.height());
        QCoro::Task<Result<void>> loading = self->load(QUrl::fromLocalFile(path));
        const Result<void> loaded = co_await loading;
        if (!self)
            co_return failure(cancellationError());
        if (!loaded)
            co_return failure(loaded.error());
        self->editorLoaded = EditorLoaded{inputs.key, points};
        reloaded = true;
        clock.record(QStringLiteral("load"));
    }

    QCoro::Task<Result<PageResult>> drawing =
        self->draw(editorPageContext(inputs.appearance, inputs.size, points, metrics), QStringLiteral("{}"),
                   inputs.data, false, {});
    const Result<PageResult> drawn = co_await drawing;
    if (!self)
        co_return failure(cancellationError());
    if (!drawn)
        co_return failure(drawn.error());
    clock.record(QStringLiteral("draw"));

    QCoro::Task<Result<Found>> inspecting = self->inspectPage();
    Result<Found> found = co_await inspecting;
    if (!self)
        co_return failure(cancellationError());
    if (!found)
        co_return failure(found.error());
    clock.record(QStringLiteral("find"));

    const double scale = inputs.deviceScaleOnly ? metrics.scale : std::max(metrics.scale, inputs.scale);
    QCoro::Task<Result<QImage>> snapshotting =
        composedSnapshot(self, points, scale, drawn->seeThrough, inputs.appearance, inputs.size);
    Result<QImage> picture = co_await snapshotting;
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
    answer.preview.listFrames = found->lists.value_or(QList<ListFrame>());
    answer.preview.readings = found->readings.value_or(QMap<QString, QMap<QString, LookReading>>());
    answer.reloaded = reloaded;
    answer.milliseconds = total.elapsed();
    answer.steps = clock.steps.join(QStringLiteral(", "));
    co_return answer;
}

QCoro::Task<void> HTMLWidgetRenderer::settleEditorDraw(QPointer<HTMLWidgetRenderer> self,
                                                       SharedResult<Result<EditorDraw>> work, EditorInputs inputs,
                                                       SharedResult<bool> settled) {
    QCoro::Task<Result<EditorDraw>> waiting = work.value();
    const Result<EditorDraw> drawn = co_await waiting;
    // After a draw that loaded the page, the same document once more, so that the next work
    // finds the page settled; every failure is dropped.
    if (drawn && drawn->reloaded && self) {
        QCoro::Task<Result<QString>> updating = runEditorUpdate(
            *self->scripts_, inputs.doc, inputs.symbols, EditorLivePage::fontConfiguration(inputs.doc));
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

QCoro::Task<Result<std::optional<HTMLWidgetRenderer::EditorFrames>>> HTMLWidgetRenderer::readEditorFramesWork(
    QPointer<HTMLWidgetRenderer> self, CancellationToken token, QString doc, QString symbols, QString appearance,
    QString data, HTMLWidgetSize size, double scale) {
    if (Result<void> live = token.check(); !live || !self)
        co_return failure(cancellationError());
    const DeviceMetrics metrics = DeviceMetrics::current();
    const QSizeF points = displaySize(size);
    // The key is not compared: any live page at this size will do.
    if (!self->editorLoaded || self->editorLoaded->size != points || self->webView_->url().isEmpty())
        co_return std::optional<EditorFrames>();

    QCoro::Task<Result<QString>> updating = runEditorUpdate(*self->scripts_, doc, symbols, std::nullopt);
    const Result<QString> updated = co_await updating;
    if (!self)
        co_return failure(cancellationError());
    if (!updated)
        co_return failure(updated.error());

    QCoro::Task<Result<PageResult>> drawing =
        self->draw(editorPageContext(appearance, size, points, metrics), QStringLiteral("{}"), data, false, {});
    const Result<PageResult> drawn = co_await drawing;
    if (!self)
        co_return failure(cancellationError());
    if (!drawn)
        co_return failure(drawn.error());

    QCoro::Task<Result<Found>> inspecting = self->inspectPage();
    Result<Found> found = co_await inspecting;
    if (!self)
        co_return failure(cancellationError());
    if (!found)
        co_return failure(found.error());

    QCoro::Task<Result<QImage>> snapshotting = self->snapshot(points.width(), points.height(), scale);
    Result<QImage> picture = co_await snapshotting;
    if (!self)
        co_return failure(cancellationError());
    if (!picture)
        co_return failure(picture.error());
    co_return std::optional<EditorFrames>(EditorFrames{std::move(*picture), std::move(found->layers)});
}
