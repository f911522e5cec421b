/*
 * Registers, under the key "health", how a page's coded queries become a data source and how
 * several sets of coded options merge into one. Queries are checked for member types, decoded and
 * then applied to the application's source through withOptions. The registration runs at most once
 * per process.
 */
#include "WidgetDataHealth/source/health_source.h"

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataKit/query_json.h"
#include "platform/foundation/logging.h"

#include <mutex>

namespace {

// The coded options, or none when a member has the wrong type.
std::optional<HealthOptions> readCodedOptions(const QJsonObject& coded) {
    // An absent member passes, while an explicit null or any other value that is not an object
    // rejects the whole set.
    for (const char* map : {"series", "workoutLists"}) {
        const QJsonValue value = coded.value(QLatin1String(map));
        if (!value.isUndefined() && !value.isObject()) return std::nullopt;
    }
    std::optional<bool> profile;
    std::optional<qint64> ringDays;
    if (!readOptionalBool(coded, QStringLiteral("profile"), profile, JsonNull::absent) ||
        !readOptionalInteger(coded, QStringLiteral("ringDays"), ringDays, JsonNull::absent))
        return std::nullopt;
    return HealthOptions::fromCoded(coded);
}

}  // namespace

void installHealthSourceOptions() {
    static std::once_flag once;
    std::call_once(once, [] {
        const HealthSource shared = HealthSource::application();
        PageSourceOptions options;
        // The source is captured by value because the local variable is gone when a page calls
        // this.
        options.withQueries = [shared](const QJsonObject& queries) -> AnyWidgetDataSource {
            const std::optional<HealthOptions> read = readCodedOptions(queries);
            if (!read) {
                qCWarning(lcData, "health options don't read; the page gets the shared source");
                return makeDataSource<HealthSource>(shared);
            }
            return makeDataSource<HealthSource>(shared.withOptions(*read));
        };
        options.merging = [](const QList<QJsonObject>& coded) {
            QList<HealthOptions> list;
            for (const QJsonObject& one : coded) list.append(HealthOptions::fromCoded(one));
            return HealthOptions::merging(list).coded();
        };
        // An entry already registered under this key is kept.
        if (!pageSourceOptions(QStringLiteral("health"))) setPageSourceOptions(QStringLiteral("health"), options);
    });
}
