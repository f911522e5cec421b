// Feeds arbitrary JSON text to the photo-list reader, as a manifest's "photos" value, and works out
// each list's date windows. At most 16 lists come back and every list's options write and read
// back alike.
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/query/date_predicates.h"
#include "WidgetDataPhotos/query/photo_query.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what, const QString& name) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(name));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue photos = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());

    static const WidgetDataContext context(Instant::fromSecondsSince1970(1'774'857'600),
                                           WidgetCalendar(QCalendar(), QTimeZone(QByteArrayLiteral("Europe/Berlin")), 2),
                                           QStringLiteral("de-DE"));
    const NamedQueries<PhotoQuery> read = PhotoQuery::parseLists(photos);
    if (read.queries.size() > PhotoQuery::maxLists) fail("more than 16 lists", QString());
    for (auto entry = read.queries.cbegin(); entry != read.queries.cend(); ++entry) {
        PhotoQuery options = *entry;
        options.problems.clear();
        const std::optional<PhotoQuery> again = PhotoQuery::fromJson(options.toJson());
        if (!again || *again != options) fail("options must write and read back alike", entry.key());
        datePredicates(*entry, context, 30, [] { return std::optional<int>(1950); });
    }
    return 0;
}
