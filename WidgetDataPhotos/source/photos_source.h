// The photos source ("photos") as a value: its key, configuration, rendition folder, data cache,
// the functions that read the library and look places up, whether town names are looked up in
// the background and where special days come from; and its one error.
#pragma once

#include "WidgetDataKit/special_day_store.h"
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/payload/photos_data.h"
#include "WidgetDataPhotos/reading/photo_files.h"
#include "WidgetDataPhotos/reading/photos_configuration.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class WidgetDataCache;

namespace PhotosError {
// "No directory for photo images was configured"
Error noImageDirectory();
}  // namespace PhotosError

struct PhotosSource {
    using Configuration = PhotosSourceConfiguration;
    // The reader of one load; callable from any thread.
    using Read = std::function<QCoro::Task<Result<PhotosData>>(WidgetDataContext, Configuration, PhotoFiles,
                                                               CancellationToken)>;
    // A place text to a coordinate, or none.
    using Locate = std::function<QCoro::Task<Result<std::optional<PhotoQuery::Coordinate>>>(QString, CancellationToken)>;
    // The town at a coordinate, or none.
    using Name = std::function<QCoro::Task<Result<std::optional<QString>>>(PhotoQuery::Coordinate, CancellationToken)>;

    QString key;
    Configuration configuration;
    // None: every load fails with PhotosError::noImageDirectory.
    std::optional<PhotoFiles> files;
    // None: nothing is cached.
    std::shared_ptr<const WidgetDataCache> cache;
    Read read;
    Locate locate;
    Name name;
    bool namesPlaces = true;
    std::optional<SpecialDayStore> specialDays;

    // `folder` is a folder's file URL, or none. Town names are looked up in the background
    // unless the source runs inside a widget extension, which this program never is.
    PhotosSource(QString key, std::optional<QUrl> folder, std::shared_ptr<const WidgetDataCache> cache,
                 Configuration configuration, Read read, Locate locate, Name name, bool inExtension = false);
};
