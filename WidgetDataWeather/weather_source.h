// The data source behind the weather entry of the page data: one location from a location
// provider, snapped to a grid, and the weather there from a replaceable fetch. The last payload
// and the last failure are kept in the data cache: a payload is reused while it is fresh for
// the same place and unit, a place whose fetch failed a short while ago is not asked again,
// and a payload up to six hours old stands in when the location or the fetch fails.
#pragma once

#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataKit/widget_data_source.h"
#include "WidgetDataWeather/location_provider.h"
#include "WidgetDataWeather/weather_data.h"

#include <functional>
#include <memory>
#include <optional>

struct FixedPlaceSource;
class WeatherProvider;

// The source's own errors; equal when they are the same case with the same text.
struct WeatherError {
    enum class Kind { recentFailure, serviceRefused };
    Kind kind = Kind::recentFailure;
    // The remembered sentence of a recent failure.
    QString message;

    // A fetch for this place failed less than the retry delay ago.
    static WeatherError recentFailure(QString message) { return {Kind::recentFailure, std::move(message)}; }
    // The weather service refused the application.
    static WeatherError serviceRefused() { return {Kind::serviceRefused, {}}; }

    QString errorDescription() const;
    // "weather.recentFailure" or "weather.serviceRefused", with the description.
    Error error() const;
    operator Error() const { return error(); }

    friend bool operator==(const WeatherError&, const WeatherError&) = default;
};

// The numbers of a weather source; the defaults are those of every source the application
// makes. Ages and delays are seconds.
struct WeatherSourceConfiguration {
    int hours = 24;
    int days = 7;
    double maximumAge = 1800;
    double maximumStaleAge = 21600;
    double retryDelay = 300;
    int momentHours = 6;
    double gridDegrees = 0.02;

    friend bool operator==(const WeatherSourceConfiguration&, const WeatherSourceConfiguration&) = default;
};

// Gets a payload for a (snapped) location; a cancelled token ends it with the cancellation error.
using WeatherSourceFetch = std::function<QCoro::Task<Result<WeatherData>>(Location, WidgetDataContext,
                                                                          WeatherSourceConfiguration, CancellationToken)>;

class WeatherSource final : public WidgetDataSource<WeatherData> {
public:
    using Configuration = WeatherSourceConfiguration;
    using Fetch = WeatherSourceFetch;

    WeatherSource(QString key, std::shared_ptr<LocationProvider> location, std::shared_ptr<const WidgetDataCache> cache,
                  Configuration configuration = {}, std::optional<QString> cacheName = std::nullopt,
                  Fetch fetch = {});

    // The hub's own source: "weather", the shared device location, the container's data cache
    // (none without a container), cache name "weather". An empty fetch is the default one.
    static WeatherSource application(Fetch fetch = {});
    // The source of a fixed place a page reads: its key, coordinates and cache name, the
    // container's data cache.
    static WeatherSource fixedPlace(const FixedPlaceSource& place, Fetch fetch = {});

    // The default fetch: the provider's forecast for the context's time zone, built into a
    // payload with the provider's attribution. A refusal by the service becomes
    // WeatherError::serviceRefused.
    static Fetch fetchFromProvider(std::shared_ptr<WeatherProvider> provider);
    // The default fetch, over the application's provider.
    static Fetch fetchFromProvider();

    const QString& cacheName() const { return cacheName_; }
    const Configuration& configuration() const { return configuration_; }
    void setConfiguration(const Configuration& configuration) { configuration_ = configuration; }
    const std::shared_ptr<LocationProvider>& location() const { return location_; }
    const std::shared_ptr<const WidgetDataCache>& cache() const { return cache_; }

    // "weather-<cache name>" and the same followed by "-failure".
    QString payloadKey() const;
    QString failureKey() const;
    // The value snapped to the nearest multiple of the grid, halves away from zero.
    static double snapped(double degrees, double gridDegrees);
    // "%.3f,%.3f,C" or "…,F" of a snapped location, with a point whatever the locale.
    static QString locationTag(const Location& snappedLocation, const QString& localeTag);

    // The whole load; the cache decides whether the fetch runs. A cancelled load ends at once
    // with the cancellation error and writes nothing to the cache.
    QCoro::Task<Result<WeatherData>> fetchWeather(WidgetDataContext context, CancellationToken token = {}) const;
    // The starts of the payload's hours after now and not after now + momentHours hours.
    QList<Instant> redrawMoments(const WeatherData& payload, Instant now) const;

    // The made-up payload of sample drawings; the same context gives an equal payload.
    static WeatherData samplePayload(const WidgetDataContext& context);
    static QString sampleHourSymbol(const QString& condition, bool isDaylight);
    static WeatherDayPart sampleDayPart();

    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    WeatherData sample(const WidgetDataContext& context) const override { return samplePayload(context); }
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    QList<Instant> moments(const WeatherData& payload, const WidgetDataContext& context) const override {
        return redrawMoments(payload, context.now);
    }

protected:
    QCoro::Task<Result<WeatherData>> loadPayload(WidgetDataContext context, CancellationToken token) const override {
        return fetchWeather(std::move(context), std::move(token));
    }

private:
    QString key_;
    Configuration configuration_;
    std::shared_ptr<LocationProvider> location_;
    std::shared_ptr<const WidgetDataCache> cache_;
    Fetch fetch_;
    QString cacheName_;
};

// Makes the fixed-place weather sources of pages ("weather" page options); once per process.
void installWeatherSourceOptions();

template <>
struct CacheValueCoding<WeatherData> : RecordCacheValueCoding<WeatherData> {};
