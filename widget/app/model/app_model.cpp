/*
 * Keeps the application's shared lists and last errors, and redraws the installed desktop widgets.
 * Construction reads the saved pages and the refresh log from their stores, while the installed
 * list and the source rows start empty. The setters other than `setSources` hand the new value to
 * `replaceChanged` and emit their signal when it returns true. `render` passes its outcome through
 * these same setters, so one render can raise several separate signals, each with the later lists
 * not yet updated.
 */
#include "widget/app/model/app_model.h"

#include "widget/app/model/replace_changed.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/installed_render_jobs.h"
#include "widget/render/desktop/render_output.h"
#include "widget/renderstore/refresh_log.h"

#include <QPointer>

AppModel::AppModel(SpecialDaysModel& specialDays, GoogleFontCache& fonts, QObject* parent)
    : QObject(parent),
      specialDays_(specialDays),
      fonts_(fonts),
      pages_(WidgetPages::list()),
      log_(readRefreshLog()),
      sourceRefreshID_(QUuid::createUuid()) {}

AppModel::~AppModel() = default;

void AppModel::setPages(const QList<WidgetPage>& pages) {
    if (replaceChanged(pages_, pages)) Q_EMIT pagesChanged();
}

void AppModel::setInstalled(const QList<RenderJob>& installed) {
    if (replaceChanged(installed_, installed)) Q_EMIT installedChanged();
}

void AppModel::setSources(const QList<SourceRow>& sources) {
    sources_ = sources;
    Q_EMIT sourcesChanged();
}

void AppModel::setLog(const QStringList& log) {
    if (replaceChanged(log_, log)) Q_EMIT logChanged();
}

void AppModel::setRenderError(const std::optional<QString>& error) {
    if (replaceChanged(renderError_, error)) Q_EMIT renderErrorChanged();
}

void AppModel::setDeleteError(const std::optional<QString>& error) {
    if (replaceChanged(deleteError_, error)) Q_EMIT deleteErrorChanged();
}

void AppModel::setSourceRefreshID(const QUuid& id) {
    if (replaceChanged(sourceRefreshID_, id)) Q_EMIT sourceRefreshIDChanged();
}

QCoro::Task<void> AppModel::render(RenderReason reason, CancellationToken token) {
    // A suspended coroutine does not keep the model alive, so a guarded pointer is taken before
    // the wait.
    const QPointer<AppModel> self = this;
    QCoro::Task<Result<QList<HTMLWidgetRenderer::Output>>> rendering =
        HTMLWidgetRenderer::desktop().renderInstalled(reason, std::nullopt, true, false, std::nullopt);
    const Result<QList<HTMLWidgetRenderer::Output>> rendered = co_await rendering;
    // The model may be destroyed while the renderer works, so this test comes before any member is
    // touched. Cancelling does not undo the drawing; it just leaves the model's state as it was.
    if (!self || token.isCancelled()) co_return;
    self->setRenderError(rendered ? std::nullopt : std::optional<QString>(scriptErrorMessage(rendered.error())));
    self->setPages(WidgetPages::list());
    self->setInstalled(installedRenderJobs());
    self->setLog(readRefreshLog());
}

QList<RenderJob> AppModel::installedShowing(const QString& pageID) const {
    QList<RenderJob> showing;
    for (const RenderJob& job : installed_)
        if (job.target.pageID == pageID) showing.append(job);
    return showing;
}
