// The render loop of one editor: draws the preview document on the editor's renderer back to
// back while the render key moves, stores the picture and its readings, refreshes the bound
// values and list infos, and shows and retries failed draws.
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/logging.h"
#include "widget/catalog/script_quoting.h"
#include "widget/document/coding/document_text_cache.h"
#include "widget/editor/preview/preview_seams.h"
#include "widget/fonts/page_fonts.h"
#include "widget/pages/page_compiler.h"
#include "widget/render/bridge/editor_draw.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_script_calls.h"

#include <QJsonObject>

#include <chrono>

// Log category for the one debug line a finished draw writes, naming its revision, whether the
// page was loaded anew and the steps it took.
WIDGET_LOGGING_CATEGORY(lcEditor, "editor")

namespace {

using namespace std::chrono_literals;

constexpr auto retryAfter = 600ms;
// Added to `retryAfter` this gives 600 + 3400 = 4000 ms, the same as `shownFor`, so a failure
// shows equally long with or without a retry unless something clears it sooner.
constexpr auto retriedShownFor = 3400ms;
constexpr auto shownFor = 4s;
// Failed draws in a row that are still retried.
constexpr qint64 retriedFailures = 3;

}  // namespace

// Static and given a weak pointer so that the loop itself does not own the model. The strong
// reference is taken anew on each pass: it keeps the model alive through one draw, and a model
// nobody else holds by then ends the loop.
QCoro::Task<void> VisualEditorModel::renderLoop(QWeakPointer<VisualEditorModel> weak) {
    while (true) {
        QSharedPointer<VisualEditorModel> model = weak.toStrongRef();
        if (!model)
            co_return;
        // Read before the draw, because the document can change while the draw is suspended. Key A
        // before and B after means another pass; B before and after ends the loop. A failed draw
        // ends it the same way, and its retry comes from `reportRenderFailure`.
        const QString key = model->renderKey();
        QCoro::Task<void> drawing = model->renderOnce();
        co_await drawing;
        if (model->renderKey() == key)
            co_return;
    }
}

QCoro::Task<void> VisualEditorModel::renderOnce() {
    // Taken before the first wait. The preview document is built only after the data has arrived,
    // so a change made meanwhile may be in the picture while `previewRevision_` still gets this
    // earlier number.
    const qint64 revision = revision_.get();
    const HTMLWidgetSize size = family_.get();
    const QString needs = previewDataNeeds();
    const QString key = dataKeyFor(needs);
    setIsRendering(true);

    QCoro::Task<Result<QString>> refreshing = refreshDataCache(needs);
    const Result<QString> data = co_await refreshing;
    if (!data) {
        renderFailed(data.error());
        co_return;
    }

    const VisualWidgetDocument preview = previewDocument();
    const pages::PageContributors contributors = pageContributors();
    HTMLWidgetRenderer::EditorInputs inputs;
    // The closure holds copies and no `this`, so it gives the same page whenever the renderer
    // calls it, whatever happens to the model meanwhile.
    inputs.pageMaker = [preview, name = name_.get(), html = sourceHTML_, contributors] {
        return pages::pageHTML(preview, name, html, contributors);
    };
    inputs.key = key;
    // The document's JSON object serves its text and its font configuration, so that the draw
    // never reads the text back.
    const document::EncodedDocument encoded = previewTexts_.encode(preview);
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing. When the encoding gives no
    // text, both this and the font configuration stay empty.
    inputs.doc = encoded.text ? QString::fromLatin1(encoded.text->toBase64()) : QString();
    if (encoded.text)
        inputs.fontConfig = GoogleFontHTML::fontConfigurationText(encoded.object);
    QJsonObject symbols;
    const QMap<QString, QString> table = pages::symbolTable(preview, contributors);
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        symbols.insert(it.key(), it.value());
    inputs.symbols = catalog::scriptJSON(symbols);
    inputs.appearance = appearance_.get();
    inputs.data = *data;
    inputs.scale = previewScale_.get().value_or(1);
    inputs.size = size;

    QCoro::Task<Result<HTMLWidgetRenderer::EditorDraw>> drawing = HTMLWidgetRenderer::editor().drawEditor(std::move(inputs));
    Result<HTMLWidgetRenderer::EditorDraw> drawn = co_await drawing;
    if (!drawn) {
        renderFailed(drawn.error());
        co_return;
    }

    qCDebug(lcEditor).noquote() << "drew revision" << revision << (drawn->reloaded ? "after a load:" : "in place:")
                                << drawn->steps;
    // Stored before the steps below, which receive the model and so find the new picture in it.
    setPreview(std::move(drawn->preview));
    if (previewRevision_.get() != revision)
        setPreviewRevision(revision);

    editor::PreviewSeams& seams = editor::previewSeams();
    if (seams.refreshPageThumbnails)
        seams.refreshPageThumbnails(*this, *data);
    if (seams.fitDrawingScenes)
        seams.fitDrawingScenes(*this);
    setError(std::nullopt);
    collapseElementsOnce();
    if (seams.refitCalendarDraft)
        seams.refitCalendarDraft(*this);

    // The new picture is already stored while these two run one after the other; `isRendering_`
    // stays set and the failure count stays as it was until both are done.
    QCoro::Task<void> bound = refreshBoundValues(*data);
    co_await bound;
    QCoro::Task<void> lists = refreshListInfo(*data);
    co_await lists;

    renderFailures_ = 0;
    setIsRendering(false);
}

// Both failure exits of `renderOnce` end here, so `isRendering_` is cleared on each of them. The
// count grows only over draws failing in a row: failures 1 to 3 are retried, the fourth is only
// shown.
void VisualEditorModel::renderFailed(const Error& error) {
    if (error.code == cancellationErrorCode()) {
        renderFailures_ = 0;
        setIsRendering(false);
        return;
    }
    const QString message = scriptErrorMessage(error);
    setError(message);
    ++renderFailures_;
    reportRenderFailure(sharedFromThis().toWeakRef(), clock_, renderFailures_ <= retriedFailures, message);
    setIsRendering(false);
}

// Static, with the clock and message passed by value, so the waits need nothing from a model that
// may be gone by the time they end.
QCoro::Task<void> VisualEditorModel::reportRenderFailure(QWeakPointer<VisualEditorModel> weak, EditorClock clock,
                                                         bool retry, QString message) {
    // Nothing cancels these waits; a cancelled one would simply end early.
    const CancellationToken token;
    if (!clock.sleep)
        clock.sleep = &ContinuousClock::sleep;
    QCoro::Task<Result<void>> first = clock.sleep(retry ? EditorClock::Duration(retryAfter) : shownFor, token);
    co_await first;
    // From here on the strong reference keeps the model alive through the second wait as well.
    const QSharedPointer<VisualEditorModel> model = weak.toStrongRef();
    if (!model)
        co_return;
    if (retry) {
        model->ensureRenderLoop();
        QCoro::Task<Result<void>> second = clock.sleep(retriedShownFor, token);
        co_await second;
    } else {
        QCoro::Task<Result<void>> second = clock.sleep(EditorClock::Duration::zero(), token);
        co_await second;
    }
    // Another message may have replaced this one during the waits; it is left alone.
    if (model->error_.get() == message)
        model->setError(std::nullopt);
}
