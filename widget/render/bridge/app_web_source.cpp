/*
 * Splits a page's requests by service into two copies of the web source: one gives made-up answers
 * with pictures for unreachable services, the other loads real ones. Both results are merged into
 * one JSON object under their request keys.
 */
#include "widget/render/bridge/app_web_source.h"

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/source/web_source.h"

#include <QStringList>

AppWebSource::AppWebSource(std::shared_ptr<const web::WebSource> source, QStringList unreachable)
    : source_(std::move(source)), unreachable_(std::move(unreachable)) {}

std::shared_ptr<AppWebSource> AppWebSource::application() {
    return std::make_shared<AppWebSource>(std::make_shared<const web::WebSource>(web::WebSource::application()),
                                          web::BuiltInAddresses::build().unreachableServices());
}

QCoro::Task<QJsonObject> AppWebSource::answers(QMap<QString, QJsonObject> requests, WidgetDataContext context) {
    QMap<QString, web::WebRequestQuery> live;
    QMap<QString, web::WebRequestQuery> madeUp;
    for (auto it = requests.cbegin(); it != requests.cend(); ++it) {
        const std::optional<web::WebRequestQuery> request = web::WebRequestQuery::fromJson(it.value());
        // A request that cannot be parsed reaches neither source.
        if (!request) continue;
        (unreachable_.contains(request->service) ? madeUp : live).insert(it.key(), *request);
    }
    // Both copies live in this frame until their answers are in.
    const auto liveSource = std::make_shared<const web::WebSource>(source_->withRequests(std::move(live)));
    const auto madeUpSource = std::make_shared<const web::WebSource>(source_->withRequests(std::move(madeUp)));
    // A QCoro task starts when it is called, so both are under way before the first co_await, and
    // the load does not wait for the samples.
    QCoro::Task<web::WebData> samples = madeUpSource->samplesWithPictures(context);
    QCoro::Task<Result<web::WebData>> loading = liveSource->load(context);
    const web::WebData sampled = co_await samples;
    const Result<web::WebData> loaded = co_await loading;

    QJsonObject answers;
    for (auto it = sampled.requests.cbegin(); it != sampled.requests.cend(); ++it)
        answers.insert(it.key(), it.value().toJson());
    // A failed load costs only the real answers; the made-up ones are still returned. Each request
    // went into just one of the two maps, so neither loop replaces the other's entries.
    if (loaded)
        for (auto it = loaded->requests.cbegin(); it != loaded->requests.cend(); ++it)
            answers.insert(it.key(), it.value().toJson());
    co_return answers;
}
