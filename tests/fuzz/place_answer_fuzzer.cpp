// Feeds arbitrary bytes to the readers of place-service answers and of cached places: a reverse
// lookup answer, a search answer, and a cached place, which written again reads back the same.
#include "WidgetDataWeather/location_data.h"
#include "platform/location/nominatim_reverse.h"
#include "platform/location/place_search.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument answer = QJsonDocument::fromJson(bytes);
    (void)NominatimReverse::placemark(answer.object());
    (void)PlaceSearch::suggestionsFromAnswer(answer);

    const Result<LocationPlace> place = LocationPlace::fromJson(answer.object());
    if (!place) return 0;
    const Result<LocationPlace> again = LocationPlace::fromJson(place->toJson());
    if (!again || *again != *place) {
        std::fprintf(stderr, "a written place must read back the same\n");
        std::abort();
    }
    return 0;
}
