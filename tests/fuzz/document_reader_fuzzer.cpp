// Feeds arbitrary bytes to the document reader. Besides crashes and memory errors it checks
// the reader's promises: whatever it reads, written and read again is the same document, and
// writing is stable from then on.
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"

#include "platform/foundation/json_writer.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char* promise, const QJsonObject& written) {
    const auto text = JsonWriter::compact(written);
    std::fprintf(stderr, "%s\n%s\n", promise, text ? text->constData() : "<unwritable>");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<VisualWidgetDocument> document = document::readDocument(bytes);
    if (!document) return 0;

    const QJsonObject written = document::encodeDocument(*document);
    const Result<VisualWidgetDocument> again = document::decodeDocument(written);
    if (!again) broken("a written document must read", written);
    if (!(*again == *document)) broken("write then read must give an equal document", written);
    const QJsonObject rewritten = document::encodeDocument(*again);
    if (rewritten != written) broken("writing must be stable", rewritten);

    // Through the stored text too.
    const Result<QByteArray> text = document::documentJSONText(*again);
    if (!text) broken("a read document must be writable as text", written);
    const Result<VisualWidgetDocument> fromText = document::readDocument(*text);
    if (!fromText) broken("the stored text must read", written);
    if (document::encodeDocument(*fromText) != rewritten) broken("the stored text must read back the same", rewritten);
    return 0;
}
