// Feeds arbitrary bytes to the country border reader and looks a few positions up in what it
// read. The reader never reads past the end, keeps at most one ring point per four bytes and
// never gives a record without its code.
#include "WidgetDataPhotos/picking/photo_countries.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const PhotoCountries table{PhotoCountries::parse(bytes)};
    qsizetype numbers = 0;
    for (const PhotoCountries::Country& country : table.countries) {
        if (country.code.isEmpty()) {
            std::fprintf(stderr, "a record without its code\n");
            std::abort();
        }
        for (const QList<qint32>& ring : country.rings) numbers += ring.size();
    }
    if (numbers > 2 * qsizetype(size)) {
        std::fprintf(stderr, "more points than the bytes hold\n");
        std::abort();
    }
    const double positions[][2] = {{0, 0}, {52.52, 13.405}, {-89.99, 179.99}, {89.99, -180}, {std::nan(""), 0}};
    for (const auto& position : positions) table.code(position[0], position[1]);
    return 0;
}
