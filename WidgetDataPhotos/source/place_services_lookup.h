// The photos source's default place functions: a place text to the first place OpenStreetMap's
// place search finds, and a coordinate, rounded to two decimals, to its town at Nominatim.
#pragma once

#include "WidgetDataPhotos/source/photos_source.h"

#include <QUrl>
#include <chrono>

namespace PhotosPlaceServices {

// The limit of one town request, its turn among Nominatim's requests included.
inline constexpr std::chrono::seconds townLimit{10};

// The search service at `base` (its build-constant address by default).
PhotosSource::Locate searchAt(QUrl base);
// The reverse lookup at `base`: the placemark's locality, else its administrative area; none
// where the service knows no address.
PhotosSource::Name reverseAt(QUrl base);

}  // namespace PhotosPlaceServices
