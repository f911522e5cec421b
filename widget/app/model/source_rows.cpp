// The rows of the data-source list and allowing a source.
#include "widget/app/model/app_model.h"

#include "WidgetDataKit/data_hub.h"
#include "platform/foundation/locale_text.h"
#include "widget/pages/page_data_request.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/render_reason.h"

#include <QPointer>

// Each call stamps the model with a fresh id and checks it after both waits, so when two refreshes
// overlap the older one drops out and cannot overwrite the newer rows.
QCoro::Task<void> AppModel::refreshSources(CancellationToken token) {
    if (token.isCancelled()) co_return;
    const QPointer<AppModel> self = this;
    const QUuid id = QUuid::createUuid();
    setSourceRefreshID(id);
    // The order matters: self is tested first because the model may have been destroyed during a
    // wait, and only then is its id read.
    const auto overtaken = [&] { return !self || token.isCancelled() || self->sourceRefreshID_ != id; };

    const WidgetDataContext context{Instant::now(), WidgetCalendar::current().withFirstWeekday(2), currentLocaleTag()};
    const WidgetDataHub hub = WidgetPages::dataHub();
    QCoro::Task<WidgetDataSnapshot> loading = hub.snapshot(context, token);
    const WidgetDataSnapshot snapshot = co_await loading;
    if (overtaken()) co_return;

    const WidgetDataHub configured = WidgetPages::combinedNeeds();
    QCoro::Task<QList<SourceAuthorization>> asking = configured.authorizations();
    const QList<SourceAuthorization> authorizations = co_await asking;
    if (overtaken()) co_return;

    QList<SourceRow> rows;
    for (const SourceAuthorization& source : authorizations) {
        // Health and device get no row in this list, even when a widget needs them.
        if (source.key == QLatin1String("health") || source.key == QLatin1String("device")) continue;
        // A source without an entry in the snapshot's errors gets an empty optional, which keeps
        // "no error" distinct from an empty error text.
        const auto error = snapshot.errors.constFind(source.key);
        rows.append(SourceRow{source.key, source.title, source.authorization,
                              error == snapshot.errors.cend() ? std::nullopt : std::optional<QString>(*error)});
    }
    self->setSources(rows);
}

// An unknown key asks nothing but still reloads. The answer itself is dropped, because the reload
// queries the authorizations again.
QCoro::Task<void> AppModel::allowSource(QString key) {
    const QPointer<AppModel> self = this;
    if (const std::optional<AnyWidgetDataSource> source = WidgetPages::combinedNeeds().source(key)) {
        QCoro::Task<WidgetDataAuthorization> asking = source->requestAuthorization();
        const WidgetDataAuthorization asked = co_await asking;
        Q_UNUSED(asked);
    }
    if (!self) co_return;
    QCoro::Task<void> reloading = self->reloadAfterAccessChange();
    co_await reloading;
}

QCoro::Task<void> AppModel::reloadAfterAccessChange() {
    const QPointer<AppModel> self = this;
    // Cleared before the refresh and the render, so that neither reuses data loaded under the
    // former access.
    HTMLWidgetRenderer::clearDataLoadings();
    QCoro::Task<void> refreshing = self->refreshSources();
    co_await refreshing;
    if (!self) co_return;
    QCoro::Task<void> rendering = self->render(RenderReason::manual);
    co_await rendering;
}
