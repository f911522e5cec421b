// Feeds arbitrary bytes, read as the JSON list [path texts, answer, lenient], to a field
// selection: reducing ends, the missing paths are selected paths in selection order, and a
// selection read back from its JSON form reduces alike.
#include "WidgetDataWeb/source/field_selection.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* promise) {
    std::fprintf(stderr, "%s\n", promise);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Result<JSONValue> input = JSONValue::fromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!input) return 0;
    const JSONValue::Array parts = input->arrayValue().value_or(JSONValue::Array{});
    if (parts.size() < 2) return 0;
    web::FieldSelection selection;
    for (const JSONValue& text : parts.at(0).arrayValue().value_or(JSONValue::Array{}))
        if (const std::optional<web::ValuePath> path = web::ValuePath::parse(text.displayText())) selection.paths.append(*path);
    const bool lenient = parts.size() > 2 && parts.at(2).boolValue().value_or(false);

    const web::FieldSelection::Reduction reduced = selection.apply(parts.at(1), lenient);
    qsizetype from = 0;
    for (const web::ValuePath& missing : reduced.missing) {
        const qsizetype at = selection.paths.indexOf(missing, from);
        if (at < 0) fail("missing paths are selected paths, in order");
        from = at + 1;
    }
    const Result<web::FieldSelection> again = web::FieldSelection::fromJson(selection.toJson());
    if (!again || again->apply(parts.at(1), lenient) != reduced) fail("a selection read back reduces alike");
    for (const web::ValuePath& path : selection.paths) (void)web::FieldSelection::lookUp(path, parts.at(1));
    return 0;
}
