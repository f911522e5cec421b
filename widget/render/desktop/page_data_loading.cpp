// The page data of a draw: one process-wide cache from a page's data request key to a shared
// loading, reused while its first user fills it and for a few seconds after, so that a burst of
// draws asking for the same data costs one load per source.
#include "widget/render/bridge/html_widget_renderer.h"

#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/data_loading.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/locale_text.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/pages/page_data_request.h"

#include <QTimer>

namespace {

QHash<QString, HTMLWidgetRenderer::DataLoadingEntry>& loadingCache() {
    static QHash<QString, HTMLWidgetRenderer::DataLoadingEntry> cache;
    return cache;
}

std::function<ContinuousClock::Duration()>& loadingClock() {
    static std::function<ContinuousClock::Duration()> clock;
    return clock;
}

ContinuousClock::Duration loadingNow() {
    return loadingClock() ? loadingClock()() : ContinuousClock::now();
}

// Waits for every source of the loading, drops the snapshot and stamps the loading under the
// key it was made for: the page file may have been rewritten during the wait.
QCoro::Task<void> prefetchPageData(std::shared_ptr<WidgetDataLoading> loading, QString key) {
    co_await loading->snapshot();
    HTMLWidgetRenderer::stampDataLoading(loading, key);
}

}  // namespace

const QHash<QString, HTMLWidgetRenderer::DataLoadingEntry>& HTMLWidgetRenderer::dataLoadingCache() {
    return loadingCache();
}

void HTMLWidgetRenderer::clearDataLoadings() { loadingCache() = {}; }

void HTMLWidgetRenderer::setDataLoadingClockForTesting(std::function<ContinuousClock::Duration()> clock) {
    loadingClock() = std::move(clock);
}

std::shared_ptr<WidgetDataLoading> HTMLWidgetRenderer::dataLoadingForPage(const WidgetPage& page, bool lazy) {
    // An unreadable page, or one without a manifest, asks for every source of the shared hub.
    const QString key = WidgetPages::dataRequestKey(WidgetPages::manifest(page));
    QHash<QString, DataLoadingEntry>& cache = loadingCache();
    if (const auto found = cache.constFind(key); found != cache.cend()) {
        if (!found->stamp || loadingNow() - *found->stamp < dataLoadingFreshness)
            return found->loading;
    }

    const WidgetDataHub hub = WidgetPages::dataRequest(page);
    const WidgetDataContext context{Instant::now(), WidgetCalendar::current().withFirstWeekday(2), currentLocaleTag()};
    std::shared_ptr<WidgetDataLoading> loading = hub.loading(context, lazy);
    cache.insert(key, DataLoadingEntry{std::nullopt, loading});
    if (!lazy) {
        // A task of its own, started after this call returns.
        QTimer::singleShot(0, [loading, key] { prefetchPageData(loading, key); });
    }
    return loading;
}

void HTMLWidgetRenderer::stampDataLoading(const std::shared_ptr<WidgetDataLoading>& loading, const WidgetPage& page) {
    stampDataLoading(loading, WidgetPages::dataRequestKey(WidgetPages::manifest(page)));
}

void HTMLWidgetRenderer::stampDataLoading(const std::shared_ptr<WidgetDataLoading>& loading, const QString& key) {
    QHash<QString, DataLoadingEntry>& cache = loadingCache();
    const auto found = cache.find(key);
    if (found == cache.end() || found->loading != loading || found->stamp)
        return;
    found->stamp = loadingNow();
}
