// What the photos source reads and how: the page's named lists, the sizes of the default lists
// and renditions, the shuffle period, screenshots, the on-this-day reach, the time budget for
// new renditions and how a photo's place is named. `PhotosSource::Configuration` is this type.
#pragma once

#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/continuous_clock.h"

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

struct PhotosSourceConfiguration {
    // Names a photo's place; callable from any thread.
    using PlaceName = std::function<std::optional<QString>(const PhotoQuery::Coordinate&)>;

    QMap<QString, PhotoQuery> lists;
    qint64 limit = 9;
    double fillPixels = 1080;
    double thumbnailPixels = 360;
    double maxLongSide = 2160;
    double shuffleInterval = 3600;  // seconds
    bool includesScreenshots = false;
    int onThisDayYears = 30;
    // The library keeps no copies elsewhere, so there is nothing to reach; kept for pages that
    // set it.
    bool allowsNetwork = true;
    ContinuousClock::Duration imageBudget = std::chrono::seconds(5);
    std::optional<PlaceName> placeName;
    // The library always reads ratings, keywords and captions; tests turn this off to take the
    // branch of a system that cannot.
    bool readsExtendedMetadata = true;

    // The application's values.
    PhotosSourceConfiguration() = default;
    // Every field but `placeName`, which starts as none. Bounds (programming errors otherwise):
    // thumbnailPixels >= 16, limit > 0, fillPixels >= thumbnailPixels, shuffleInterval >= 60.
    PhotosSourceConfiguration(QMap<QString, PhotoQuery> lists, qint64 limit, double fillPixels, double thumbnailPixels,
                              double maxLongSide, double shuffleInterval, bool includesScreenshots, int onThisDayYears,
                              bool allowsNetwork, ContinuousClock::Duration imageBudget);
};
