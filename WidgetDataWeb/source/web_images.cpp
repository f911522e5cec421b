// Picture limits, the application's picture store, choosing an answer's pictures and the names
// of their files.
#include "WidgetDataWeb/source/web_images.h"

#include "WidgetDataWeb/source/web_payload.h"
#include "WidgetDataWeb/source/web_request_query.h"
#include "WidgetDataWeb/values/value_path.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/widget_calendar.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>

namespace web {

using namespace std::chrono_literals;

// In field order: largest side in pixels, bytes per download, pictures per answer and time budget.
WebImageLimits WebImageLimits::inExtension() { return {1024, 3'000'000, 12, 4s}; }

WebImageLimits WebImageLimits::inApp() { return {1600, 8'000'000, 24, 8s}; }

WebImageLimits WebImageLimits::current(bool inExtension) {
    return inExtension ? WebImageLimits::inExtension() : inApp();
}

WebImages::WebImages(std::optional<QString> directory, WebImageLimits limits, std::optional<Fetch> fetch)
    : directory_(std::move(directory)), limits_(limits), fetch_(fetch ? std::move(*fetch) : builtInFetch()) {}

const WebImages& WebImages::shared() {
    static const WebImages store = [] {
        const Result<QString> folder = SharedContainer::folder(QStringLiteral("WebImages"));
        // Without a container folder the store is still made, and its fetchPictures returns an
        // empty map.
        return WebImages(folder ? std::optional<QString>(*folder) : std::nullopt, WebImageLimits::current());
    }();
    return store;
}

// For each need, the row rule is applied first, then the rows are chosen, then the field is read
// from each. Addresses keep the order in which they are first met.
WebImages::PictureList WebImages::neededPictures(const QList<WebImageNeed>& needs, const QList<JSONValue>& rows,
                                                 const WebAnswerShape* shape, Instant now,
                                                 const WidgetCalendar& calendar, const QLocale& locale) const {
    QStringList addresses;
    QHash<QString, qint64> pixels;
    for (const WebImageNeed& need : needs) {
        const QList<JSONValue> ruled = WebRowRule::apply(need.rows, rows, shape, now, calendar, locale);
        QList<JSONValue> selected;
        if (need.row) {
            // The index counts from 0 in the ruled rows, not in the answer's own order; one
            // outside them selects nothing.
            if (*need.row >= 0 && *need.row < ruled.size()) selected.append(ruled[*need.row]);
        } else {
            const bool reorders = need.rows && (need.rows->sort || !need.rows->filters.value_or(QList<WebRowRule::Filter>()).isEmpty());
            // Without a count all ruled rows are taken. A rule that sorts or filters adds two: a
            // count of 3 takes 5 rows, or fewer if the list ends sooner.
            const qint64 count = need.count.value_or(ruled.size()) + (reorders ? 2 : 0);
            if (count >= 1) selected = ruled.first(std::min<qint64>(count, ruled.size()));
        }
        const std::optional<ValuePath> path = ValuePath::parse(need.field);
        // A field that is no valid path drops this need only.
        if (!path) continue;
        // With a limit of 1600, a need of 10 becomes 32 and one of 5000 becomes 1600.
        const qint64 clamped = std::min(std::max<qint64>(need.pixels, 32), limits_.pixels);
        for (const JSONValue& row : selected) {
            const std::optional<JSONValue> value = path->resolve(row);
            const std::optional<QString> text = value ? value->scalarText() : std::nullopt;
            if (!text || !text->startsWith(QLatin1String("https://"))) continue;
            const auto known = pixels.find(*text);
            // An address met again keeps its place and the larger need: 200 and then 500 gives
            // 500, so one file serves both.
            if (known == pixels.end()) {
                addresses.append(*text);
                pixels.insert(*text, clamped);
            } else {
                *known = std::max(*known, clamped);
            }
        }
    }
    PictureList pictures;
    // The cut keeps the addresses met first. The clamp matters because QList::first requires a
    // length between 0 and the list's size.
    for (const QString& address : addresses.first(std::clamp<qint64>(limits_.count, 0, addresses.size())))
        pictures.append({address, pixels.value(address)});
    return pictures;
}

qint64 WebImages::sizeStep(qint64 pixels) {
    static constexpr std::array<qint64, 7> steps = {120, 250, 330, 500, 700, 960, 1280};
    // The steps rise, so the first that fits is the smallest: 250 stays 250, 251 gives 330 and
    // 1281 falls through to 1600.
    for (const qint64 step : steps)
        if (step >= pixels) return step;
    return 1600;
}

// Depends on address and step alone, so a later run finds the same file again.
QString WebImages::stem(const QString& address, qint64 step) {
    return fnv1aBase36(address.toUtf8()) + u'-' + QString::number(step);
}

std::optional<QString> WebImages::storedCopy(const QString& stemPath) {
    // The order matters if both files exist; writePicture removes the other kind before it swaps
    // in a new picture.
    for (const char* extension : {".jpg", ".png"}) {
        const QString file = stemPath + QLatin1String(extension);
        if (QFileInfo::exists(file)) return file;
    }
    return std::nullopt;
}

}  // namespace web
