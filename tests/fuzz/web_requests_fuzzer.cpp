// Feeds arbitrary bytes, read as JSON, to the manifest's web reader as its "web" value: reading
// ends, accepts at most twelve requests under usable names, and every accepted request writes a
// fingerprint and reads back from its own JSON form.
#include "WidgetDataKit/named_queries.h"
#include "WidgetDataWeb/source/web_request_query.h"

#include <QJsonArray>
#include <QJsonDocument>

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
    const QByteArray bytes = QByteArray("[") + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)) + "]";
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray() || document.array().size() != 1) return 0;
    const auto read = web::WebRequestQuery::fromManifest(document.array().at(0));
    if (read.requests.size() > web::WebRequestQuery::mostRequests) fail("at most twelve requests are accepted");
    for (auto entry = read.requests.cbegin(); entry != read.requests.cend(); ++entry) {
        if (!isUsableQueryName(entry.key())) fail("accepted names are usable");
        if (!entry->fingerprint()) fail("a request read from JSON has a fingerprint");
        const std::optional<web::WebRequestQuery> again = web::WebRequestQuery::fromJson(entry->toJson());
        if (!again || again->fingerprint() != entry->fingerprint() || again->images != entry->images)
            fail("a written request reads back");
    }
    return 0;
}
