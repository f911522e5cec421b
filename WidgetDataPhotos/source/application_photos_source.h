// The application's photos source, shared by every page, and the page options that give a page
// a copy carrying its photo lists.
#pragma once

#include "WidgetDataPhotos/source/photos_source.h"

#include <QJsonObject>
#include <memory>

// "photos" over the container's "Photos" folder (none without a container), the container's data
// cache, the application's configuration, the library read, OpenStreetMap's place search and
// reverse lookup, and the special days of the application group. Made on first use.
std::shared_ptr<const PhotosSource> applicationPhotosSource();

// A copy of the source with the page's coded lists: problems they carry are kept, the others are
// checked again.
PhotosSource withCodedLists(const PhotosSource& source, const QJsonObject& queries);

// Sets the page options of "photos" (once).
void installPhotosSourceOptions();
