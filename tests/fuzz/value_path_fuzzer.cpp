// Feeds arbitrary text to ValuePath::parse: a parsed path printed and parsed again is equal, and
// evaluating it over a small answer never fails.
#include "WidgetDataWeb/values/value_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<web::ValuePath> path = web::ValuePath::parse(text);
    if (!path) return 0;
    const QString printed = path->description();
    const std::optional<web::ValuePath> again = web::ValuePath::parse(printed);
    if (!again || *again != *path || again->description() != printed || qHash(*again) != qHash(*path)) {
        std::fprintf(stderr, "the printed path must parse to the same path\n%s\n", qPrintable(printed));
        std::abort();
    }
    static const JSONValue answer =
        *JSONValue::fromData(R"({"items":[{"name":"x","n":[1,2.5]},{},{"name":"y"}],"a.b":{"":[true,null]}})");
    (void)path->resolve(answer);
    if (web::ValuePath::decode(path->encode()) != path) {
        std::fprintf(stderr, "the coded path must read back\n%s\n", qPrintable(printed));
        std::abort();
    }
    return 0;
}
