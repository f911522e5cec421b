/*
 * Turns the manifest of a widget page into a data hub limited to what the page asks for.
 * dataRequest narrows the shared hub to the named sources, swaps in copies that carry the page's
 * queries, adds sources for fixed places and finally adjusts the timeline. dataRequestKey codes
 * the same choices as text, with the same helpers, so that requests can be told apart.
 * combinedNeeds instead starts from the full shared hub and merges the health options of all
 * listed pages. The shared hub is fetched through dataHub, which first connects the health timings
 * to the refresh log.
 */
#include "widget/pages/page_data_request.h"

#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/page_source_options.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_store.h"
#include "widget/renderstore/refresh_log.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <mutex>

namespace WidgetPages {

namespace {

// Used both for the options handed to a source and for the request key, so a change in this coding
// reaches both.
QJsonObject namedQueriesObject(const QMap<QString, QJsonObject>& queries) {
    QJsonObject object;
    for (auto it = queries.cbegin(); it != queries.cend(); ++it) object.insert(it.key(), it.value());
    return object;
}

// Works on its own copy, so the caller's list keeps its order. Weather and calendar give
// calendar,weather whichever came first.
QString sortedJoined(QStringList keys) {
    keys.sort();
    return keys.join(QLatin1Char(','));
}

// A list of texts as the log writes it: ["a", "b"].
QString quotedTextList(const QStringList& texts) {
    QStringList quoted;
    for (QString text : texts) {
        // Backslashes are doubled first. In the other order, the backslash put before a quote
        // would itself be doubled.
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
    }
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

// Replaces the hub's source of the key with the owner's copy carrying the coded queries, when
// the hub has that source and its owner has set options.
WidgetDataHub withPageQueries(const WidgetDataHub& hub, const QString& key, const QJsonObject& queries) {
    // A source that the manifest did not request is already gone from the restricted hub, so
    // setting options for it does not bring it back.
    if (!hub.source(key)) return hub;
    const std::optional<PageSourceOptions> options = pageSourceOptions(key);
    if (!options || !options->withQueries) return hub;
    return hub.replacing(options->withQueries(queries));
}

std::optional<AnyWidgetDataSource> fixedPlaceSource(const QString& kind, const WidgetPage::Manifest::Place& place) {
    const std::optional<PageSourceOptions> options = pageSourceOptions(kind);
    if (!options || !options->fixedPlace) return std::nullopt;
    // The suffix gives the source a key of its own, so it can stand in the hub beside the source
    // without a place and those of other places.
    FixedPlaceSource fixed{kind + place.sourceSuffix(), place.latitude, place.longitude,
                           placeCacheName(place.latitude, place.longitude), std::nullopt};
    // The place name is passed on for the location source; for weather it stays unset.
    if (kind == QLatin1String("location")) fixed.placeName = place.name;
    return options->fixedPlace(fixed);
}

// Slow health reads write their timing line to the refresh log; set before the shared health
// source is first made.
void sendHealthTimingsToRefreshLog() {
    static std::once_flag once;
    // dataHub may be called many times and from several threads, but the sink is set once, and
    // other callers wait until that is done.
    std::call_once(once, [] { HealthReadTimes::setLogSink(&appendRefreshLog); });
}

}  // namespace

WidgetDataHub dataHub() {
    sendHealthTimingsToRefreshLog();
    return applicationDataHub();
}

std::optional<AnyWidgetDataSource> healthSource() {
    sendHealthTimingsToRefreshLog();
    return dataHub().source(QStringLiteral("health"));
}

std::optional<WidgetPage::Manifest> readManifest(const WidgetPage& page) {
    const Result<QByteArray> bytes = readFile(page.fileURL);
    if (!bytes) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString html = decoder.decode(*bytes);
    // One invalid byte sequence rejects the whole file, so a manifest is not read from text with
    // replacement characters in it.
    if (decoder.hasError()) return std::nullopt;
    return WidgetPage::Manifest::read(html);
}

// A file that cannot be read, is not UTF-8 or has no readable manifest gets the default one.
// Callers that must tell these cases from a real manifest use readManifest.
WidgetPage::Manifest manifest(const WidgetPage& page) {
    return readManifest(page).value_or(WidgetPage::Manifest::defaultManifest());
}

QJsonObject codedHealthOptions(const ManifestHealthOptions& options) {
    // These three entries are written even when empty, while ringDays is there just when it has
    // been set.
    QJsonObject coded{
        {QStringLiteral("series"), namedQueriesObject(options.series)},
        {QStringLiteral("workoutLists"), namedQueriesObject(options.workoutLists)},
        {QStringLiteral("profile"), options.profile},
    };
    if (options.ringDays) coded.insert(QStringLiteral("ringDays"), static_cast<double>(*options.ringDays));
    return coded;
}

QString placeCacheName(double latitude, double longitude) { return fixedPlaceCacheName(latitude, longitude); }

// The order of the steps matters: the hub is restricted before queries are attached, and the
// timeline is changed last, on the hub that is returned.
WidgetDataHub dataRequest(const WidgetPage& page) {
    const WidgetPage::Manifest pageManifest = manifest(page);
    const WidgetDataHub shared = dataHub();

    const QSet<QString> known(hubSourceKeys().cbegin(), hubSourceKeys().cend());
    QStringList foreign;
    for (const QString& key : pageManifest.sources) {
        // Unknown names are gathered for the log without repeats. They do not stop the request,
        // and the known sources are still served.
        if (!known.contains(key) && !foreign.contains(key)) foreign.append(key);
    }
    if (!foreign.isEmpty()) {
        foreign.sort();
        qCCritical(lcPages, "page %s asks for unknown sources: %s", qUtf8Printable(page.id),
                   qUtf8Printable(quotedTextList(foreign)));
    }

    WidgetDataHub hub = shared.restricted(pageManifest.sources);
    if (!pageManifest.calendarLists.isEmpty() || !pageManifest.calendarDays.isEmpty()) {
        // Lists and days go in together because the replacement is made from the queries given in
        // this call. A second call for the calendar would drop those of the first.
        hub = withPageQueries(hub, QStringLiteral("calendar"),
                              {{QStringLiteral("lists"), namedQueriesObject(pageManifest.calendarLists)},
                               {QStringLiteral("days"), namedQueriesObject(pageManifest.calendarDays)}});
    }
    if (!pageManifest.reminderLists.isEmpty()) {
        hub = withPageQueries(hub, QStringLiteral("reminders"),
                              {{QStringLiteral("lists"), namedQueriesObject(pageManifest.reminderLists)}});
    }
    if (!pageManifest.photoLists.isEmpty()) {
        hub = withPageQueries(hub, QStringLiteral("photos"),
                              {{QStringLiteral("lists"), namedQueriesObject(pageManifest.photoLists)}});
    }
    if (!pageManifest.healthOptions.isEmpty()) {
        hub = withPageQueries(hub, QStringLiteral("health"), codedHealthOptions(pageManifest.healthOptions));
    }
    if (!pageManifest.webRequests.isEmpty()) {
        hub = withPageQueries(hub, QStringLiteral("web"),
                              {{QStringLiteral("requests"), namedQueriesObject(pageManifest.webRequests)}});
    }

    if (!pageManifest.places.isEmpty()) {
        QList<AnyWidgetDataSource> sources = hub.sources();
        for (const WidgetPage::Manifest::Place& place : pageManifest.places) {
            // The fixed order of kinds makes the order of the added sources independent of the set
            // in the place. A kind whose owner offers no fixed places is skipped.
            for (const QString kind : {QStringLiteral("weather"), QStringLiteral("location")}) {
                if (!place.sources.contains(kind)) continue;
                if (auto source = fixedPlaceSource(kind, place)) sources.append(std::move(*source));
            }
        }
        // A hub is rebuilt around the longer source list, so its timeline, timeout and diagnostics
        // have to be carried over by hand.
        hub = WidgetDataHub(std::move(sources), hub.timeline, hub.loadTimeout, hub.diagnostics);
    }

    if (!pageManifest.hourlyAt.isEmpty()) {
        // Converts the minute to seconds: minute 15 is passed as 900.
        for (const int minute : pageManifest.hourlyAt) hub.timeline.cadences.append(TimelinePolicy::Cadence(3600, 86400, minute * 60.0));
        // Raises a lower limit to 24 and keeps a higher one: 10 becomes 24, 40 stays 40.
        hub.timeline.limit = std::max<qint64>(hub.timeline.limit, 24);
    }
    return hub;
}

// Starts with the sorted sources and adds a labelled part for each option that is set. Sources
// weather and calendar with hourly minutes 0 and 30 give calendar,weather|hourly-0,30. An option
// that changes what dataRequest returns needs a part here too, or different requests would share a
// key.
QString dataRequestKey(const WidgetPage::Manifest& manifest) {
    QString key = sortedJoined(manifest.sources);
    if (!manifest.calendarLists.isEmpty())
        key += QLatin1String("|calendar-") + stableJSONKey(namedQueriesObject(manifest.calendarLists));
    if (!manifest.calendarDays.isEmpty())
        key += QLatin1String("|calendarDays-") + stableJSONKey(namedQueriesObject(manifest.calendarDays));
    if (!manifest.reminderLists.isEmpty())
        key += QLatin1String("|reminders-") + stableJSONKey(namedQueriesObject(manifest.reminderLists));
    if (!manifest.photoLists.isEmpty())
        key += QLatin1String("|photos-") + stableJSONKey(namedQueriesObject(manifest.photoLists));
    if (!manifest.healthOptions.isEmpty())
        key += QLatin1String("|health-") + stableJSONKey(codedHealthOptions(manifest.healthOptions));
    if (!manifest.hourlyAt.isEmpty()) {
        QStringList minutes;
        for (const int minute : manifest.hourlyAt) minutes.append(QString::number(minute));
        key += QLatin1String("|hourly-") + minutes.join(QLatin1Char(','));
    }
    if (!manifest.webRequests.isEmpty()) {
        const QJsonObject requests = namedQueriesObject(manifest.webRequests);
        const std::optional<PageSourceOptions> web = pageSourceOptions(QStringLiteral("web"));
        // Until the web source sets its key, the coded requests' stable key keeps pages with
        // different requests apart.
        key += QLatin1String("|web-") +
               (web && web->requestsKey ? web->requestsKey(requests) : stableJSONKey(requests));
    }
    for (const WidgetPage::Manifest::Place& place : manifest.places) {
        // The sources of a place are sorted because a set has no fixed order, and the key must
        // come out the same each time.
        key += QLatin1String("|place") + place.sourceSuffix() + QLatin1Char('-') + sortedJoined(place.sources.values());
    }
    return key;
}

WidgetDataHub combinedNeeds() {
    const WidgetDataHub shared = dataHub();
    QList<QJsonObject> asked;
    for (const WidgetPage& page : list()) {
        // Uses readManifest, not manifest, so a page without a readable manifest adds nothing.
        const std::optional<WidgetPage::Manifest> pageManifest = readManifest(page);
        if (pageManifest && !pageManifest->healthOptions.isEmpty())
            asked.append(codedHealthOptions(pageManifest->healthOptions));
    }
    // With no health options to merge, the shared hub is returned as it is.
    if (asked.isEmpty()) return shared;
    const std::optional<PageSourceOptions> health = pageSourceOptions(QStringLiteral("health"));
    if (!health || !health->merging) return shared;
    return withPageQueries(shared, QStringLiteral("health"), health->merging(asked));
}

// Builds the source straight from the registered options without looking in a hub. There is no
// result until the health source has provided a way to attach queries.
std::optional<AnyWidgetDataSource> healthSource(const ManifestHealthOptions& options) {
    const std::optional<PageSourceOptions> health = pageSourceOptions(QStringLiteral("health"));
    if (!health || !health->withQueries) return std::nullopt;
    return health->withQueries(codedHealthOptions(options));
}

}  // namespace WidgetPages
