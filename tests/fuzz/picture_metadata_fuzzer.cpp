// Feeds arbitrary bytes to the picture metadata reader: it must answer metadata or a failure
// kind, never throw or crash, and any values it answers stay within their ranges.
#include "platform/photolibrary/metadata/picture_metadata.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto metadata = readPictureMetadata(bytes);
    if (!metadata) return 0;
    const bool ratingInRange = !metadata->rating || (*metadata->rating >= 1 && *metadata->rating <= 5);
    const bool positionInRange = !metadata->position || (std::abs(metadata->position->latitude) <= 90 &&
                                                         std::abs(metadata->position->longitude) <= 180);
    if (!ratingInRange || !positionInRange) {
        std::fprintf(stderr, "a rating or position out of range was answered\n");
        std::abort();
    }
    return 0;
}
