/*
 * Runs a caller's script in the renderer's page and gives back its value as text.
 * evaluateInPreview puts the run into the same queue as the preview draws, so it can't change the
 * page in the middle of one. evaluateInPreviewWork makes sure a page is loaded, builds a context
 * and sends the wrapped script to the isolated world.
 */
#include "widget/render/bridge/preview_queue.h"

#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/renderstore/device_metrics.h"

#include <QJsonArray>
#include <QWebEngineView>

namespace {

// Both arguments arrive as JSON text and are parsed in the page; data that is not valid JSON
// throws before the caller's script begins.
constexpr char kPreviewPrelude[] = "const W = JSON.parse(w); W.state = {}; W.data = JSON.parse(data);\n";

}  // namespace

QCoro::Task<Result<QString>> HTMLWidgetRenderer::evaluateInPreview(QString script, QString data,
                                                                   std::optional<QString> appearance) {
    // Not tied to the caller's cancellation: the script always runs to its end.
    PreviewWork<QString> work = [self = QPointer<HTMLWidgetRenderer>(this), script = std::move(script),
                                 data = std::move(data), appearance = std::move(appearance)](CancellationToken) {
        return evaluateInPreviewWork(self, script, data, appearance);
    };
    co_return co_await queuePreview<QString>(std::move(work));
}

// Prelude and script are put in by a single arg call, so a "%1" inside the script stays untouched.
// The line break after the script keeps a closing // comment from swallowing the brace that
// follows.
QCoro::Task<Result<QString>> HTMLWidgetRenderer::evaluateInPreviewWork(QPointer<HTMLWidgetRenderer> self,
                                                                       QString script, QString data,
                                                                       std::optional<QString> appearance) {
    if (!self)
        co_return failure(cancellationError());
    // A blank page is loaded only if the view has no URL yet; otherwise the script runs in
    // whatever page is there.
    if (self->webView_->url().isEmpty()) {
        const Result<void> blank = co_await self->loadBlank();
        if (!self)
            co_return failure(cancellationError());
        if (!blank)
            co_return failure(blank.error());
    }

    const QSizeF medium = defaultDisplaySize(HTMLWidgetSize::medium);
    const PageContext context =
        PageContext::forJob(Instant::now(), std::nullopt, appearance, HTMLWidgetSize::medium, medium.width(),
                            medium.height(), DeviceMetrics::current(), RenderReason::preview, std::nullopt);
    const Result<QString> contextText = context.json();
    if (!contextText)
        co_return failure(contextText.error());

    // The caller's script runs as the body of its own async function after the prelude; its
    // value is turned into text in the page, where undefined and String() are known.
    const QString body = QStringLiteral(
                             "const value = await (async function (w, data) {\n%1%2\n})(w, data);\n"
                             "return value === undefined ? '' : typeof value === 'string' ? value : String(value);")
                             .arg(QString::fromLatin1(kPreviewPrelude), script);
    const QStringList names{QStringLiteral("w"), QStringLiteral("data")};
    // The order must match the names above: the context text is w, the caller's text is data.
    const QJsonArray arguments{*contextText, data};
    const Result<QString> answer =
        co_await self->scripts_->run(names, body, arguments, PageScriptCalls::World::isolated);
    if (!answer)
        co_return failure(answer.error());
    // A missing value and a script that returned undefined both reach the caller as empty text.
    const std::optional<QJsonValue> value = PageScriptCalls::answerValue(*answer);
    co_return value ? value->toString() : QString();
}
