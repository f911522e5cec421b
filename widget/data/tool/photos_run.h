// The photos source of one `widget-data load` or `sample` run: the manifest's photo lists, the
// run's place services, and a library over a pictures folder with full access for the run (its
// grant and its index in a temporary folder).
#pragma once

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataPhotos/source/photos_source.h"

#include <QJsonValue>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

struct PhotosRunOptions {
    // "--grant photos": the user's pictures folder unless `pictures` names another.
    bool granted = false;
    std::optional<QString> pictures;
    std::optional<QUrl> placeSearch;
    std::optional<QUrl> geocoder;
    // The manifest's "photos" value, when a manifest is given.
    std::optional<QJsonValue> manifestPhotos;
};

class PhotosRun {
public:
    // None when the run leaves the hub's source alone; fails when the pictures folder is missing
    // or cannot be scanned.
    static Result<std::unique_ptr<PhotosRun>> make(const PhotosRunOptions& options);
    // Stops the town namer: nothing is written after the run.
    ~PhotosRun();
    PhotosRun(const PhotosRun&) = delete;
    PhotosRun& operator=(const PhotosRun&) = delete;

    AnyWidgetDataSource source() const;
    // Lets the town namer name what the run queued, for at most `limit`, so that the names are
    // kept for the next run; then stops it.
    static void finishNaming(std::chrono::milliseconds limit = namingLimit);

    static constexpr std::chrono::milliseconds namingLimit{30000};

private:
    explicit PhotosRun(PhotosSource source);

    QTemporaryDir scratch_;
    std::unique_ptr<PhotoLibrary> library_;
    PhotosSource source_;
};
