// Feeds arbitrary bytes to the source cache's entry reader. An entry that reads, written again,
// reads back the same.
#include "WidgetDataKit/widget_data_cache.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<CacheEntryCoding::Decoded> entry = CacheEntryCoding::decode(bytes);
    if (!entry) return 0;

    const std::optional<QByteArray> written =
        CacheEntryCoding::encode(entry->storedAt.secondsSince2001(), entry->tag, entry->value);
    if (!written) return 0;
    const std::optional<CacheEntryCoding::Decoded> again = CacheEntryCoding::decode(*written);
    if (!again || again->tag != entry->tag || again->value != entry->value) {
        std::fprintf(stderr, "a written entry must read back the same\n%s\n", written->constData());
        std::abort();
    }
    return 0;
}
