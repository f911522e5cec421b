/*
 * Builds a configuration from explicit values and then checks its bounds; `placeName` and
 * `readsExtendedMetadata` keep their in-class defaults.
 */
#include "WidgetDataPhotos/reading/photos_configuration.h"

PhotosSourceConfiguration::PhotosSourceConfiguration(QMap<QString, PhotoQuery> lists_, qint64 limit_, double fillPixels_,
                                                     double thumbnailPixels_, double maxLongSide_, double shuffleInterval_,
                                                     bool includesScreenshots_, int onThisDayYears_, bool allowsNetwork_,
                                                     ContinuousClock::Duration imageBudget_)
    : lists(std::move(lists_)),
      limit(limit_),
      fillPixels(fillPixels_),
      thumbnailPixels(thumbnailPixels_),
      maxLongSide(maxLongSide_),
      shuffleInterval(shuffleInterval_),
      includesScreenshots(includesScreenshots_),
      onThisDayYears(onThisDayYears_),
      allowsNetwork(allowsNetwork_),
      imageBudget(imageBudget_) {
    // Checked only where Qt's asserts are compiled in; elsewhere the values are stored as given.
    Q_ASSERT_X(thumbnailPixels >= 16, "PhotosSourceConfiguration", "thumbnailPixels below 16");
    Q_ASSERT_X(limit > 0, "PhotosSourceConfiguration", "limit not positive");
    // Equal sizes pass. The thumbnail's long-side cap is scaled by thumbnail ÷ fill, at most 1
    // here: the defaults give 2160 × 360 ÷ 1080 = 720.
    Q_ASSERT_X(fillPixels >= thumbnailPixels, "PhotosSourceConfiguration", "fillPixels below thumbnailPixels");
    Q_ASSERT_X(shuffleInterval >= 60, "PhotosSourceConfiguration", "shuffleInterval below 60 s");
}
