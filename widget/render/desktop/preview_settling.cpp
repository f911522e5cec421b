// Waiting for the preview queue to settle: a piece of work of its own at the end of the queue,
// which gives the view the blank page when it shows no document at all.
#include "widget/render/bridge/preview_queue.h"

#include <QWebEngineView>

QCoro::Task<void> HTMLWidgetRenderer::settlePreviews() {
    PreviewWork<bool> work = [self = QPointer<HTMLWidgetRenderer>(this)](CancellationToken) -> QCoro::Task<Result<bool>> {
        return [](QPointer<HTMLWidgetRenderer> self) -> QCoro::Task<Result<bool>> {
            if (self && self->webView_->url().isEmpty()) {
                // Its failure is of no interest here.
                const Result<void> blank = co_await self->loadBlank();
                Q_UNUSED(blank);
            }
            co_return true;
        }(self);
    };
    QCoro::Task<Result<bool>> settled = queuePreview<bool>(std::move(work));
    co_await settled;
}
