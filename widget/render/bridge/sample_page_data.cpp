/*
 * Builds the sample data text of a page and, when one of its web requests asks for pictures, puts
 * real web answers into it. loadPageData takes the sample, asks the registered web source and
 * merges through mergeWebAnswers, falling back to the plain sample at each step that can't go on.
 * The source must be set before a load that is to use it.
 */
#include "widget/render/bridge/sample_page_data.h"

#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/data_snapshot.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/locale_text.h"
#include "platform/foundation/widget_calendar.h"
#include "widget/pages/page_data_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

// The web source's key in the data.
constexpr char kWebSourceKey[] = "web";

// Returned by reference, so the getter and the setter share one slot. It has no lock: setting and
// reading must not overlap on different threads.
std::shared_ptr<WebSource>& registeredWebSource() {
    static std::shared_ptr<WebSource> source;
    return source;
}

}  // namespace

WebSource::~WebSource() = default;

std::shared_ptr<WebSource> appWebSource() { return registeredWebSource(); }

void setAppWebSource(std::shared_ptr<WebSource> source) { registeredWebSource() = std::move(source); }

bool webRequestAsksForPictures(const QJsonObject& request) {
    const QJsonValue images = request.value(QStringLiteral("images"));
    return images.isArray() && !images.toArray().isEmpty();
}

std::optional<QString> mergeWebAnswers(const QString& sampleJSON, const QJsonObject& answers) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(sampleJSON.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // Qt's JSON objects are values, so the changed web object must be put back into the whole. Old
    // "requests" are replaced, not merged, and other keys stay: {"web":{"requests":{"a":1},"x":2}}
    // with answers {"b":3} becomes {"web":{"requests":{"b":3},"x":2}}.
    QJsonObject whole = document.object();
    const QJsonValue web = whole.value(QLatin1String(kWebSourceKey));
    if (!web.isObject())
        return std::nullopt;
    QJsonObject webObject = web.toObject();
    webObject.insert(QStringLiteral("requests"), answers);
    whole.insert(QLatin1String(kWebSourceKey), webObject);
    const Result<QByteArray> written = JsonWriter::compact(whole);
    if (!written)
        return std::nullopt;
    return QString::fromUtf8(*written);
}

QCoro::Task<QString> loadPageData(WidgetPage page) {
    // One context serves both the sample and the web answers, so they agree on time, calendar and
    // locale.
    const WidgetDataContext context{Instant::now(), WidgetCalendar::current().withFirstWeekday(2), currentLocaleTag()};
    const QString sample = WidgetPages::dataRequest(page).sampleSnapshot(context).json;

    const WidgetPage::Manifest manifest = WidgetPages::manifest(page);
    bool asksForPictures = false;
    for (const QJsonObject& request : manifest.webRequests)
        asksForPictures = asksForPictures || webRequestAsksForPictures(request);
    if (!asksForPictures)
        co_return sample;

    // The local pointer keeps the source alive through the wait, even if another one is registered
    // meanwhile.
    const std::shared_ptr<WebSource> source = appWebSource();
    if (!source)
        co_return sample;
    // A single request with pictures is enough to have all the page's requests answered.
    QCoro::Task<QJsonObject> answering = source->answers(manifest.webRequests, context);
    const QJsonObject answers = co_await answering;
    co_return mergeWebAnswers(sample, answers).value_or(sample);
}
