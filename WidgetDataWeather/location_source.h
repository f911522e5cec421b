// The data source behind the location entry of the page data: one fix from a location provider
// with a reverse-geocoded place. Places are kept in the data cache per 0.001-degree cell and
// locale: reused for an hour, a failed lookup remembered for five minutes, and a place up to a
// day old shown when no fresh one can be had. Coordinates are always delivered.
#pragma once

#include "WidgetDataWeather/location_data.h"
#include "WidgetDataWeather/location_provider.h"
#include "WidgetDataWeather/reverse_geocode.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataKit/widget_data_source.h"

#include <memory>
#include <optional>

struct FixedPlaceSource;

class LocationSource final : public WidgetDataSource<LocationData> {
public:
    static constexpr double freshPlaceAge = 3600;
    static constexpr double failureAge = 300;
    static constexpr double stalePlaceAge = 86400;

    // `cacheName` defaults to the key; a `placeName` that is not empty replaces the place's name
    // and city.
    LocationSource(QString key, std::shared_ptr<LocationProvider> location, std::shared_ptr<const WidgetDataCache> cache,
                   std::optional<QString> cacheName = std::nullopt, std::optional<QString> placeName = std::nullopt,
                   LocationGeocode geocode = reverseGeocoder());

    // The hub's own source: "location", the shared device location, the container's data cache
    // (none without a container), cache name "location", no place name.
    static LocationSource application(LocationGeocode geocode = reverseGeocoder());
    // The source of a fixed place a page reads: its key, coordinates, cache name and name, the
    // container's data cache.
    static LocationSource fixedPlace(const FixedPlaceSource& place, LocationGeocode geocode = reverseGeocoder());

    const std::shared_ptr<LocationProvider>& location() const { return location_; }
    const std::shared_ptr<const WidgetDataCache>& cache() const { return cache_; }
    const QString& cacheName() const { return cacheName_; }
    const std::optional<QString>& placeName() const { return placeName_; }

    // "place-v3-<cache name>" and the same followed by "-failure".
    QString placeKey() const;
    QString failureKey() const;
    // "%.3f,%.3f,<locale identifier>", the identifier in its underscore form ("en_US").
    static QString cellTag(const Location& fix, const QString& locale);
    // The payload of a fix, the accuracy permission and the place.
    static LocationData payload(const Location& fix, const std::optional<QString>& accuracy,
                                const std::optional<LocationPlace>& place);

    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    LocationData sample(const WidgetDataContext& context) const override;
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    // asOf 0, coordinates to three decimals, the accuracies, altitudes, speed and course left out.
    LocationData comparable(const LocationData& payload) const override;

protected:
    QCoro::Task<Result<LocationData>> loadPayload(WidgetDataContext context, CancellationToken token) const override;

private:
    QString key_;
    std::shared_ptr<LocationProvider> location_;
    std::shared_ptr<const WidgetDataCache> cache_;
    QString cacheName_;
    std::optional<QString> placeName_;
    LocationGeocode geocode_;
};

// Makes the fixed-place location sources of pages ("location" page options); once per process.
void installLocationSourceOptions();
