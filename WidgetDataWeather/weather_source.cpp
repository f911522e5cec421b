/*
 * Loads a widget's weather payload and reuses earlier results where it can. A load gets a
 * position, snaps it to a grid and turns it, with the temperature unit, into a tag that must match
 * before a cached payload counts as fresh or a remembered failure counts at all. A fresh payload
 * ends the load, a recent failure holds back the fetch, and otherwise the fetch function runs and
 * its outcome goes into the cache under the payload or failure key. When fresh data can't be had,
 * an older payload may be returned as a success. The rest builds sources for the device's position
 * or a fixed place, lists redraw times and describes the data.
 */
#include "WidgetDataWeather/weather_source.h"

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataWeather/device_location.h"
#include "WidgetDataWeather/weather_unit.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/numbers.h"
#include "platform/weather/open_meteo.h"

#include <cmath>
#include <mutex>

namespace {

// Whole seconds of an age, cut toward zero, for the log.
qint64 wholeSeconds(double age) { return qint64(std::trunc(finiteOrZero(age))); }

QString durationText(ContinuousClock::Duration duration) {
    return QString::asprintf("%.3f seconds", durationSeconds(duration));
}

const char* weatherFlagText(bool value) { return value ? "true" : "false"; }

// The plain text form of an error for the log: its code and its fixed sentence. Failures carry
// the provider's sentences, never a reply's own text, so no address reaches the log.
QString plainErrorText(const Error& error) {
    // Without a code the message stands alone, so the log line gets no leading colon.
    if (error.code.isEmpty()) return error.message;
    return error.code + QStringLiteral(": ") + error.message;
}

// The log lines of a load, outside its coroutine frame.
void logWeatherLocationIn(const QString& name, ContinuousClock::Duration elapsed) {
    // The pointer from qUtf8Printable lives only until the end of the full expression, so these
    // calls must stay inside the log statement.
    qCInfo(lcWeather, "%s: location in %s", qUtf8Printable(name), qUtf8Printable(durationText(elapsed)));
}

void logWeatherCached(const QString& name, double age) {
    qCInfo(lcWeather, "%s: cached, %lld s old", qUtf8Printable(name), static_cast<long long>(wholeSeconds(age)));
}

// The last flag tells whether an old payload was returned in place of the error.
void logWeatherNotRetrying(const QString& name, double age, const QString& message, bool stale) {
    qCWarning(lcWeather, "%s: not retrying, failed %lld s ago: %s; stale %s", qUtf8Printable(name),
              static_cast<long long>(wholeSeconds(age)), qUtf8Printable(message), weatherFlagText(stale));
}

void logWeatherFetched(const QString& name, ContinuousClock::Duration elapsed) {
    qCInfo(lcWeather, "%s: fetched in %s", qUtf8Printable(name), qUtf8Printable(durationText(elapsed)));
}

void logWeatherFetchFailed(const QString& name, const Error& error) {
    qCWarning(lcWeather, "%s: fetch failed: %s", qUtf8Printable(name), qUtf8Printable(plainErrorText(error)));
}

void logWeatherNoLocation(const QString& name, ContinuousClock::Duration elapsed, const Error& error, bool stale) {
    qCWarning(lcWeather, "%s: no location after %s: %s; stale %s", qUtf8Printable(name),
              qUtf8Printable(durationText(elapsed)), qUtf8Printable(error.description()), weatherFlagText(stale));
}

// An entry counts while it is younger than the limit; one dated after now never does.
template <typename T>
bool weatherEntryWithin(const std::optional<CacheEntry<T>>& entry, const QString& tag, Instant now, double limit) {
    // An entry for another grid cell or temperature unit is refused here, however young it is.
    if (!entry || entry->tag != tag) return false;
    const double age = entry->age(now);
    // The limit itself is excluded: with a limit of 1800, an age of 1799.9 counts and 1800 does
    // not.
    return age >= 0 && age < limit;
}

// The payload that stands in for a failure: any entry younger than the stale limit, whatever
// its tag (one dated after now included).
std::optional<WeatherData> stalePayload(const std::optional<CacheEntry<WeatherData>>& entry, Instant now,
                                        double maximumStaleAge) {
    // The negated less-than also refuses an age that is NaN, which a plain greater-or-equal test
    // would let through.
    if (!entry || !(entry->age(now) < maximumStaleAge)) return std::nullopt;
    return entry->value;
}

// The parameters are taken by value so that the coroutine frame owns them; the shared pointer
// keeps the provider alive while the fetch is suspended.
QCoro::Task<Result<WeatherData>> fetchWithProvider(std::shared_ptr<WeatherProvider> provider, Location location,
                                                   WidgetDataContext context, WeatherSource::Configuration configuration,
                                                   CancellationToken token) {
    const WeatherWindow window{configuration.hours, configuration.days, context.calendar.timeZone()};
    const Result<WeatherReport> report = co_await provider->fetch(location, window, std::move(token));
    if (!report) {
        // A refusal is swapped for this source's own error and sentence; other provider errors
        // pass through unchanged.
        if (report.error().code == weatherServiceRefusedCode()) co_return failure(WeatherError::serviceRefused());
        co_return failure(report.error());
    }
    // A provider that gives no credit leaves the builder's fallback in place.
    std::optional<WeatherReportAttribution> attribution = provider->attribution();
    // Credit needs both the name and the legal page; if either is empty, the whole attribution is
    // dropped.
    if (attribution->serviceName.isEmpty() || attribution->legalPageURL.isEmpty()) attribution.reset();
    co_return WeatherData::build(report->current, report->hours, report->days, attribution, context);
}

}  // namespace

// A recent failure repeats the text remembered from the failed fetch, while a refusal has one
// fixed sentence.
QString WeatherError::errorDescription() const {
    if (kind == Kind::recentFailure) return message;
    return QStringLiteral("The weather service refused this app's requests: check that its forecast address accepts "
                          "them. It can take a while to start working.");
}

Error WeatherError::error() const {
    return Error(kind == Kind::recentFailure ? QStringLiteral("weather.recentFailure")
                                             : QStringLiteral("weather.serviceRefused"),
                 errorDescription());
}

// An empty fetch function is replaced by the one for the application's provider. The cache name
// falls back to `key_`, not to the parameter, which has been moved from by then; this relies on
// `key_` being declared before `cacheName_` in the class, because members are initialized in
// declaration order.
WeatherSource::WeatherSource(QString key, std::shared_ptr<LocationProvider> location,
                             std::shared_ptr<const WidgetDataCache> cache, Configuration configuration,
                             std::optional<QString> cacheName, Fetch fetch)
    : key_(std::move(key)),
      configuration_(configuration),
      location_(std::move(location)),
      cache_(std::move(cache)),
      fetch_(fetch ? std::move(fetch) : fetchFromProvider()),
      cacheName_(cacheName.value_or(key_)) {}

WeatherSource WeatherSource::application(Fetch fetch) {
    return WeatherSource(QStringLiteral("weather"), DeviceLocation::shared(), FileCache::sharedForContainer(), Configuration(),
                         QStringLiteral("weather"), std::move(fetch));
}

// A fixed place runs through the same load as the device's position, with a provider built from
// its coordinates. It uses the same container cache as the application's source, so the cache name
// is what keeps their entries apart; two sources with one name would overwrite each other's
// payloads.
WeatherSource WeatherSource::fixedPlace(const FixedPlaceSource& place, Fetch fetch) {
    return WeatherSource(place.key, std::make_shared<FixedLocation>(place.latitude, place.longitude),
                         FileCache::sharedForContainer(), Configuration(), place.cacheName, std::move(fetch));
}

WeatherSource::Fetch WeatherSource::fetchFromProvider() { return fetchFromProvider(applicationWeatherProvider()); }

WeatherSource::Fetch WeatherSource::fetchFromProvider(std::shared_ptr<WeatherProvider> provider) {
    return [provider = std::move(provider)](Location location, WidgetDataContext context, Configuration configuration,
                                            CancellationToken token) {
        // The lambda passes its capture to a separate coroutine instead of being one itself: a
        // coroutine lambda reaches its captures through the lambda object, which may be gone when
        // it resumes. The provider is copied, not moved, so the function can be called again.
        return fetchWithProvider(provider, location, std::move(context), configuration, std::move(token));
    };
}

void installWeatherSourceOptions() {
    // Repeated or concurrent calls install at most once; later calls do nothing, even if the
    // options have been replaced since.
    static std::once_flag once;
    std::call_once(once, [] {
        PageSourceOptions options;
        options.fixedPlace = [](const FixedPlaceSource& place) -> AnyWidgetDataSource {
            return makeDataSource<WeatherSource>(WeatherSource::fixedPlace(place));
        };
        // Options already set for this name are left as they are.
        if (!pageSourceOptions(QStringLiteral("weather"))) setPageSourceOptions(QStringLiteral("weather"), options);
    });
}

// With the cache name "weather" the payload key is "weather-weather" and the failure key
// "weather-weather-failure".
QString WeatherSource::payloadKey() const { return QStringLiteral("weather-") + cacheName_; }

QString WeatherSource::failureKey() const { return payloadKey() + QStringLiteral("-failure"); }

// Rounds to the nearest multiple of the grid, so nearby positions share a tag and a cached
// payload. With a grid of 0.05, 52.52 gives 1050.4 steps, rounded to 1050, hence 52.5. The grid
// must not be zero.
double WeatherSource::snapped(double degrees, double gridDegrees) {
    return roundHalfAway(degrees / gridDegrees) * gridDegrees;
}

// Latitude 52.5 and longitude 13.4 give "52.500,13.400," followed by the unit text. The unit
// belongs in the tag because a payload holds temperatures already in that unit, so a change of
// unit must miss the cache. Three decimals suit grids of 0.001 degrees or coarser; a finer one
// would give neighbouring cells the same text.
QString WeatherSource::locationTag(const Location& snappedLocation, const QString& localeTag) {
    // QString::asprintf ignores the locale: the decimal mark is always a point.
    return QString::asprintf("%.3f,%.3f,", snappedLocation.latitude, snappedLocation.longitude) +
           weatherUnitText(weatherTemperatureUnit(localeTag));
}

QCoro::Task<WidgetDataAuthorization> WeatherSource::authorization() const {
    // The local copy keeps the provider alive if this source is destroyed while the coroutine is
    // suspended.
    const std::shared_ptr<LocationProvider> location = location_;
    co_return co_await location->authorization();
}

QCoro::Task<WidgetDataAuthorization> WeatherSource::requestAuthorization() const {
    const std::shared_ptr<LocationProvider> location = location_;
    co_return co_await location->requestAuthorization();
}

// A success does not mean fresh data: a stale payload is returned as an ordinary value, and the
// failure behind it shows only in the log. Cancellation is passed on as an error and isn't covered
// by a stale payload.
QCoro::Task<Result<WeatherData>> WeatherSource::fetchWeather(WidgetDataContext context, CancellationToken token) const {
    // Copies: the source may be gone before the load ends.
    const std::shared_ptr<LocationProvider> location = location_;
    const std::shared_ptr<const WidgetDataCache> cache = cache_;
    const Configuration configuration = configuration_;
    const Fetch fetch = fetch_;
    const QString name = cacheName_;
    const QString payloadKey = this->payloadKey();
    const QString failureKey = this->failureKey();
    // This one moment dates the entries written below and measures the ages of those read, so a
    // payload's age counts from the draw's time, not from the end of the fetch. Elapsed times for
    // the log use the continuous clock instead.
    const Instant now = context.now;

    std::optional<CacheEntry<WeatherData>> payloadEntry;
    if (cache) payloadEntry = cache->entry<WeatherData>(payloadKey);
    const ContinuousClock::Duration started = ContinuousClock::now();

    Result<Location> found = co_await location->currentLocation(token);
    // A position with invalid coordinates is treated as no position, so it can't reach the
    // snapping, the tag or the provider.
    if (found && !hasValidCoordinate(*found)) found = failure(LocationError::unavailable().error());
    if (!found) {
        if (found.error().isCancellation()) co_return failure(found.error());
        const std::optional<WeatherData> stale = stalePayload(payloadEntry, now, configuration.maximumStaleAge);
        logWeatherNoLocation(name, ContinuousClock::now() - started, found.error(), stale.has_value());
        if (stale) co_return *stale;
        // No failure is remembered on this path, since the tag needs a position; the next load
        // asks for the location again.
        co_return failure(found.error());
    }
    logWeatherLocationIn(name, ContinuousClock::now() - started);

    // Only the two snapped coordinates are carried over. The fetch receives this grid point rather
    // than the exact position, so the payload fits every position that shares the tag.
    Location snappedLocation;
    snappedLocation.latitude = snapped(found->latitude, configuration.gridDegrees);
    snappedLocation.longitude = snapped(found->longitude, configuration.gridDegrees);
    const QString tag = locationTag(snappedLocation, context.locale);

    // Checked before the remembered failure, so a fresh payload for this tag wins over it.
    if (weatherEntryWithin(payloadEntry, tag, now, configuration.maximumAge)) {
        logWeatherCached(name, payloadEntry->age(now));
        co_return payloadEntry->value;
    }

    std::optional<CacheEntry<QString>> failureEntry;
    if (cache) failureEntry = cache->entry<QString>(failureKey);
    // With a retry delay of 300, a fetch that failed at 12:00:00 holds back loads until 12:05:00.
    // Moving to another grid cell or changing the unit alters the tag and allows a fetch at once.
    if (weatherEntryWithin(failureEntry, tag, now, configuration.retryDelay)) {
        const std::optional<WeatherData> stale = stalePayload(payloadEntry, now, configuration.maximumStaleAge);
        logWeatherNotRetrying(name, failureEntry->age(now), failureEntry->value, stale.has_value());
        if (stale) co_return *stale;
        co_return failure(WeatherError::recentFailure(failureEntry->value).error());
    }

    // The wait for the position may have been long, so a draw stopped meanwhile ends here, before
    // a request is made.
    if (token.isCancelled()) co_return failure(cancellationError());
    const ContinuousClock::Duration fetchStarted = ContinuousClock::now();
    Result<WeatherData> fetched = co_await fetch(snappedLocation, context, configuration, token);
    // A stopped draw writes nothing, whatever the fetch brought.
    if (token.isCancelled()) co_return failure(cancellationError());
    if (fetched) {
        logWeatherFetched(name, ContinuousClock::now() - fetchStarted);
        if (cache) {
            // There is one payload per cache name, so this replaces the entry of an earlier place
            // too. The value is copied here and moved out only at the return below; the order
            // matters.
            cache->setEntry<WeatherData>(CacheEntry<WeatherData>{now, tag, *fetched}, payloadKey);
            // The failure key is shared by all tags of this cache name, so a success in one place
            // also clears a failure remembered for another.
            cache->setData(std::nullopt, failureKey);
        }
        co_return std::move(*fetched);
    }
    // A stopped draw is no failure of the place.
    if (fetched.error().isCancellation()) co_return failure(cancellationError());
    logWeatherFetchFailed(name, fetched.error());
    // Only the failure key is written; the old payload stays, so it can stand in now and in later
    // loads until it reaches the stale limit. The stored text is what a held-back load reports.
    if (cache)
        cache->setEntry<QString>(CacheEntry<QString>{now, tag, fetched.error().description()}, failureKey);
    const std::optional<WeatherData> stale = stalePayload(payloadEntry, now, configuration.maximumStaleAge);
    if (stale) co_return *stale;
    co_return failure(fetched.error());
}

// Picks the payload's hours after `now`, up to and including the limit, in the payload's order. At
// 10:20 with 3 moment hours the limit is 13:20, so hourly entries give 11:00, 12:00 and 13:00. An
// old payload whose hours have all passed gives an empty list.
QList<Instant> WeatherSource::redrawMoments(const WeatherData& payload, Instant now) const {
    const Instant limit = now.addingSeconds(configuration_.momentHours * 3600.0);
    QList<Instant> moments;
    for (const WeatherHour& hour : payload.hours) {
        // Hour times are in milliseconds, while the instant is built from seconds.
        const Instant moment = Instant::fromSecondsSince1970(hour.time / 1000);
        if (moment > now && moment <= limit) moments.append(moment);
    }
    return moments;
}

WidgetDataDescriptor WeatherSource::descriptor() const {
    // Built once, on the first call, and the same for every source, fixed places included. The
    // counts and ages in these sentences (24 hours, 7 days, 30 minutes, 6 hours) are plain text,
    // not taken from `configuration_`, so a change to the configuration must be matched here by
    // hand.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Weather"),
        QStringLiteral("Current conditions, the next 24 hours and the next 7 days at the user's location, from "
                       "Open-Meteo."),
        WeatherData::schema(), std::nullopt, {},
        {QStringLiteral("Open-Meteo: the forecast service must be reachable from this computer; it needs no key or "
                        "entitlement for the app or the widget host."),
         QStringLiteral("Location: the user grants it on the app's data-access page, and GeoClue provides the "
                        "position on this computer. Not needed with a fixed location.")},
        {QStringLiteral("Open-Meteo's data is licensed under CC BY 4.0, which requires crediting Open-Meteo "
                        "(`attribution.name`, linked to `attribution.legalURL`) where its data is shown. Widget Zindle "
                        "does; check Open-Meteo's current terms for what widgets must show."),
         QStringLiteral("For future moments (`W.renderedAt` later than `asOf`), use the `hours` entry covering that "
                        "moment instead of `current`."),
         QStringLiteral("Temperatures are whole degrees in `unit`, which follows the user's settings."),
         QStringLiteral("`asOf` can be up to 30 minutes old (cached), or up to 6 hours when the device is offline."),
         QStringLiteral("Lists need no manifest options: one row (or column) per hour is `hours` (24, from the start "
                        "of this hour: `time`, `emoji` or `symbol`, `temperature`, `precipitationChance`), one per day "
                        "is `days` (7, from today: `day`, `emoji` or `symbol`, `high`, `low`, "
                        "`precipitationChance`). Take the first N. For a range bar, place each day's `low`–`high` on "
                        "the scale of the lowest `low` to the highest `high` of the days shown. On an image drawn "
                        "later (`W.renderedAt`), start `hours` at the entry covering that moment.")});
    return descriptor;
}
