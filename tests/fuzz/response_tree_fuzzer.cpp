// Feeds arbitrary bytes, read as the JSON list [schema, answer, list flag, query, paths], to the
// response tree: building the root, summarising every node, searching and taking choices from
// paths all end, and a search never passes its limit.
#include "WidgetDataWeb/source/response_tree.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* promise) {
    std::fprintf(stderr, "%s\n", promise);
    std::abort();
}

void visit(const web::ResponseNode& node) {
    (void)node.summary();
    (void)node.valueText();
    (void)node.id();
    (void)web::ResponseNode::pathLabel(node.path);
    (void)node.isSmallRecord();
    for (const web::ResponseNode& child : node.children) visit(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Result<JSONValue> input = JSONValue::fromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!input) return 0;
    const JSONValue::Array parts = input->arrayValue().value_or(JSONValue::Array{*input});
    const auto part = [&](qsizetype index) { return index < parts.size() ? parts.at(index) : JSONValue::null(); };

    QList<web::ResponseField> schema;
    for (const JSONValue& field : part(0).arrayValue().value_or(JSONValue::Array{}))
        if (Result<web::ResponseField> read = web::ResponseField::fromJson(field.toJson())) schema.append(*read);
    QList<web::ValuePath> paths;
    for (const JSONValue& text : part(4).arrayValue().value_or(JSONValue::Array{}))
        if (const std::optional<web::ValuePath> path = web::ValuePath::parse(text.displayText())) paths.append(*path);

    const web::ResponseNode root = web::ResponseNode::root(schema, part(1), part(2).boolValue().value_or(false),
                                                           web::ArrayChoice::choices(paths));
    visit(root);
    constexpr qsizetype limit = 7;
    if (root.matches(part(3).displayText(), limit).size() > limit) fail("a search stays within its limit");
    return 0;
}
