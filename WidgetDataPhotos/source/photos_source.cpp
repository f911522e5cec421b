#include "WidgetDataPhotos/source/photos_source.h"

namespace PhotosError {

Error noImageDirectory() {
    return Error(QStringLiteral("noImageDirectory"), QStringLiteral("No directory for photo images was configured"));
}

}  // namespace PhotosError

PhotosSource::PhotosSource(QString key_, std::optional<QUrl> folder, std::shared_ptr<const WidgetDataCache> cache_,
                           Configuration configuration_, Read read_, Locate locate_, Name name_, bool inExtension)
    : key(std::move(key_)),
      configuration(std::move(configuration_)),
      cache(std::move(cache_)),
      read(std::move(read_)),
      locate(std::move(locate_)),
      name(std::move(name_)),
      namesPlaces(!inExtension) {
    if (folder) {
        QUrl directory = *folder;
        if (!directory.path().endsWith(QLatin1Char('/'))) directory.setPath(directory.path() + QLatin1Char('/'));
        files = PhotoFiles{directory};
    }
}
