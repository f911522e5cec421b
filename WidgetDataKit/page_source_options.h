// How a page changes the shared sources of the application hub, one entry per source key, each
// filled by the module that owns the source. The page's queries stay in their owners' coded form:
//   "calendar"  {"lists": {name: query}, "days": {name: query}}
//   "reminders" {"lists": {…}}   "photos" {"lists": {…}}   "web" {"requests": {…}}
//   "health"    {"series": {…}, "workoutLists": {…}, "profile": bool, "ringDays": n (when set)}
#pragma once

#include "WidgetDataKit/any_data_source.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A source of the device's kind that reads one fixed place instead of the device's location.
struct FixedPlaceSource {
    // The hub key: "weather" or "location" followed by the place's suffix.
    QString key;
    double latitude = 0;
    double longitude = 0;
    QString cacheName;
    // The place's name (location sources only).
    std::optional<QString> placeName;

    friend bool operator==(const FixedPlaceSource&, const FixedPlaceSource&) = default;
};

// A fixed place's cache name: "place-%.3f,%.3f" of its coordinates, with a point as decimal
// separator.
QString fixedPlaceCacheName(double latitude, double longitude);

struct PageSourceOptions {
    // A copy of the shared source that differs only in carrying the page's coded queries.
    std::function<AnyWidgetDataSource(const QJsonObject& queries)> withQueries;
    // Weather and location: the source for a fixed place.
    std::function<AnyWidgetDataSource(const FixedPlaceSource& place)> fixedPlace;
    // Health: several pages' coded options merged into one (`HealthOptions.merging`).
    std::function<QJsonObject(const QList<QJsonObject>& options)> merging;
    // Web: the key text of coded requests (`WebSource.requestsKey`).
    std::function<QString(const QJsonObject& requests)> requestsKey;
};

// The options of a source key, or none when its module has not set any.
std::optional<PageSourceOptions> pageSourceOptions(const QString& key);
// Sets (or with none, removes) the options of a source key; safe from any thread.
void setPageSourceOptions(const QString& key, std::optional<PageSourceOptions> options);

// Installs options for its lifetime and puts the previous ones back (tests).
class ScopedPageSourceOptions {
public:
    ScopedPageSourceOptions(QString key, PageSourceOptions options);
    ~ScopedPageSourceOptions();
    ScopedPageSourceOptions(const ScopedPageSourceOptions&) = delete;
    ScopedPageSourceOptions& operator=(const ScopedPageSourceOptions&) = delete;

private:
    QString key_;
    std::optional<PageSourceOptions> previous_;
};
