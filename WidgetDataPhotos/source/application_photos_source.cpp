/*
 * Builds one photos source for the process and registers page options derived from it. A page's
 * options copy that source and replace its lists with those decoded from the page's queries, so
 * the shared one stays as made.
 */
#include "WidgetDataPhotos/source/application_photos_source.h"

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/named_queries.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "WidgetDataPhotos/source/place_services_lookup.h"
#include "platform/foundation/shared_container.h"
#include "platform/location/place_services.h"

#include <mutex>

std::shared_ptr<const PhotosSource> applicationPhotosSource() {
    // A local static is initialised once even when threads race on the first call.
    static const std::shared_ptr<const PhotosSource> shared = [] {
        const std::optional<PhotoFiles> files = PhotoFiles::inContainer();
        auto source = std::make_shared<PhotosSource>(
            QStringLiteral("photos"), files ? std::optional(files->directory) : std::nullopt,
            FileCache::sharedForContainer(), PhotosSource::Configuration(), PhotoKitReader::libraryRead,
            PhotosPlaceServices::searchAt(PlaceServices::photonBase()),
            PhotosPlaceServices::reverseAt(PlaceServices::nominatimBase()));
        // Set before the source is handed out as const.
        source->specialDays = SpecialDayStore::forAppGroup(QString::fromLatin1(SharedContainer::groupIdentifier));
        return std::shared_ptr<const PhotosSource>(std::move(source));
    }();
    return shared;
}

PhotosSource withCodedLists(const PhotosSource& source, const QJsonObject& queries) {
    PhotosSource copy = source;
    // Replaces the lists rather than merging them; a missing "lists" value reads as an empty
    // object.
    copy.configuration.lists = decodeCodedQueries<PhotoQuery>(queries.value(QStringLiteral("lists")).toObject(),
                                                              PhotoQuery::fromJson, PhotoQuery::findProblems);
    return copy;
}

void installPhotosSourceOptions() {
    static std::once_flag once;
    std::call_once(once, [] {
        PageSourceOptions options;
        // Runs when a page's options are applied, so installing them does not yet build the shared
        // source.
        options.withQueries = [](const QJsonObject& queries) -> AnyWidgetDataSource {
            return makeDataSource<PhotosSource>(withCodedLists(*applicationPhotosSource(), queries));
        };
        // Options already set for "photos" win over these.
        if (!pageSourceOptions(QStringLiteral("photos"))) setPageSourceOptions(QStringLiteral("photos"), options);
    });
}
