// Feeds arbitrary bytes to JSONValue::fromData: it accepts exactly what QJsonDocument accepts as
// the one element of an array and reads the same values, apart from the integer rule.
#include "tests/support/json_compare.h"
#include "widget/document/model/json_value.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QJsonValue> qt = qtReadingOf(bytes);
    const Result<JSONValue> ours = JSONValue::fromData(bytes);
    if (qt.has_value() != ours.has_value()) {
        std::fprintf(stderr, "Qt %s what the reader %s\n", qt ? "accepts" : "refuses", ours ? "accepts" : "refuses");
        std::abort();
    }
    if (ours && !sameApartFromIntegerRule(*ours, *qt)) {
        std::fprintf(stderr, "the values differ\n");
        std::abort();
    }
    return 0;
}
