/*
 * Loads the answers to a page's named web requests, or makes sample answers without a fetch. A
 * load groups requests with equal fingerprints, runs one task per group and hands each group's
 * answer to all its names. Each task fetches under a timeout, stores a good value in the cache or
 * falls back to the stored one, and then adds the pictures asked for. A failed fetch travels
 * inside its answer as an error sentence, while cancellation fails the whole load. The last
 * function registers the source, so that pages can bring their own requests.
 */
#include "WidgetDataWeb/source/web_source.h"

#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataKit/with_timeout.h"
#include "WidgetDataWeb/requests/web_client.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/services/built_in_addresses.h"
#include "WidgetDataWeb/source/web_images.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/json_writer.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace web {

// A group of equal requests: the first request with the needs of all.
struct WebRequestGroup {
    // The request's fingerprint. It decides which requests share a fetch and is also the tag of
    // the stored answer.
    QString identity;
    WebRequestQuery request;
    // The needs of all names in the group without duplicates, so one answer carries the pictures
    // for each of them.
    QList<WebImageNeed> needs;
};

namespace {

constexpr char kWebKey[] = "web";

// An array value's elements; any other value as the one row.
QList<JSONValue> rowsOf(const JSONValue& value) {
    // An empty array gives no rows at all, while an object or a single number gives one.
    if (const std::optional<JSONValue::Array> elements = value.arrayValue()) return *elements;
    return {value};
}

// Whole milliseconds since 1970, halves away from zero.
std::optional<qint64> updatedAt(Instant instant) {
    // The rounding belongs to the WebAnswer constructor, so a throwaway answer is built for its
    // `updated` alone. Moments then round the same way here as in answers built directly.
    return WebAnswer(false, instant, std::nullopt, std::nullopt, false, false, std::nullopt, std::nullopt).updated;
}

// There is no shape here, since a shape is made from a service and an endpoint and at least one of
// them wasn't found.
WebAnswer unknownServiceAnswer() {
    WebAnswer answer;
    answer.error = APIError::unknownService().description();
    return answer;
}

// Whether JSON can hold the value (no infinity or NaN anywhere in it).
bool writable(const JSONValue& value) { return bool(JsonWriter::compact(value.toJson())); }

// QString's own order goes by UTF-16 units, which puts U+1F600, written with surrogates, before
// U+FF01. By code points it comes after, so the order doesn't depend on the encoding.
bool codePointLess(const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

// The stored answer of an identity: read from the cache's bytes with our own reader, so that a
// 16-digit integer stays an integer. None when nothing readable is stored.
std::optional<CacheEntry<JSONValue>> storedAnswer(const WidgetDataCache& cache, const QString& key) {
    const std::optional<QByteArray> bytes = cache.data(key);
    if (!bytes) return std::nullopt;
    const Result<JSONValue> read = JSONValue::fromData(*bytes);
    if (!read) return std::nullopt;
    const std::optional<JSONValue::Object> entry = read->objectValue();
    if (!entry || !entry->contains(QStringLiteral("value"))) return std::nullopt;
    const std::optional<double> storedAt = entry->value(QStringLiteral("storedAt")).doubleValue();
    if (!storedAt) return std::nullopt;
    std::optional<QString> tag;
    if (entry->contains(QStringLiteral("tag"))) {
        const JSONValue written = entry->value(QStringLiteral("tag"));
        // A tag that isn't a text makes the whole entry unreadable. A missing tag is accepted
        // here, but fetchAnswer then finds no match with its identity.
        if (written.kind() != JSONValue::Case::string) return std::nullopt;
        tag = written.scalarText();
    }
    // The time is in seconds since 2001, the unit in which fetchAnswer writes it.
    return CacheEntry<JSONValue>{Instant::fromSecondsSince2001(*storedAt), tag, entry->value(QStringLiteral("value"))};
}

// Arguments come by value so that the coroutine's frame owns them across each wait, and the shared
// pointer keeps the source alive. The identity goes along to tell load which group has finished.
QCoro::Task<std::pair<QString, Result<WebAnswer>>> groupAnswer(std::shared_ptr<const WebSource> source, QString identity,
                                                               WebRequestQuery request, WidgetDataContext context,
                                                               WebSource::Duration deadline, CancellationToken token) {
    Result<WebAnswer> answer = co_await source->answer(std::move(request), std::move(context), deadline, token);
    co_return std::pair{std::move(identity), std::move(answer)};
}

// The answer must have a value, as it is read without a check; both callers make sure of that
// first.
QCoro::Task<std::pair<QString, WebAnswer>> namedPictures(std::shared_ptr<const WebImages> images, QString name,
                                                         WebAnswer answer, QList<WebImageNeed> needs, Service service,
                                                         WidgetDataContext context, WebSource::Duration deadline) {
    const QList<JSONValue> rows = rowsOf(*answer.value);
    // Points into `answer`, so it may be used only until the answer is moved out at the end.
    const WebAnswerShape* shape = answer.shape ? &*answer.shape : nullptr;
    const WebImages::PictureList pictures =
        images->neededPictures(needs, rows, shape, context.now, context.calendar, QLocale(context.locale));
    const QMap<QString, QString> found = co_await images->fetchPictures(pictures, service, deadline);
    // When nothing was found the images stay unset, so a page sees no empty map.
    if (!found.isEmpty()) answer.images = found;
    co_return std::pair{std::move(name), std::move(answer)};
}

}  // namespace

WebSource::WebSource(QString key, QMap<QString, WebRequestQuery> requests, ServiceCatalog catalog,
                     std::shared_ptr<WebClient> client, std::shared_ptr<const WidgetDataCache> cache, Duration timeout,
                     std::shared_ptr<const WebImages> images)
    : key_(std::move(key)),
      requests_(std::move(requests)),
      catalog_(std::move(catalog)),
      client_(std::move(client)),
      cache_(std::move(cache)),
      timeout_(timeout),
      images_(std::move(images)) {}

// The deleters do nothing because these shared objects aren't owned here; deleting them with the
// last pointer would pull them from under other users. The source starts without requests, which
// withRequests supplies.
WebSource WebSource::application() {
    // The shared client and store live for the process.
    return WebSource(QString::fromLatin1(kWebKey), {}, ServiceCatalog::builtIn(),
                     std::shared_ptr<WebClient>(&WebClient::shared(), [](WebClient*) {}),
                     FileCache::sharedForContainer(), defaultTimeout(),
                     std::shared_ptr<const WebImages>(&WebImages::shared(), [](const WebImages*) {}));
}

// The copy shares client, cache and images through their pointers, so sources for different pages
// use the same store and the original keeps its requests.
WebSource WebSource::withRequests(QMap<QString, WebRequestQuery> requests) const {
    WebSource copy = *this;
    copy.requests_ = std::move(requests);
    return copy;
}

// This limits the fetch alone. Pictures have their own deadline, set in load.
WebSource::Duration WebSource::defaultTimeout(bool inExtension) {
    return inExtension ? Duration(std::chrono::seconds(5)) : Duration(std::chrono::seconds(10));
}

// Three names of which two have equal fingerprints lead to two fetches and three entries in the
// result. The load fails when cancelled; a request that can't be fetched still gets an answer,
// with its error inside.
QCoro::Task<Result<WebData>> WebSource::load(WidgetDataContext context, CancellationToken token) const {
    if (token.isCancelled()) co_return failure(cancellationError());
    WebData data;
    QList<WebRequestGroup> groups;
    QMap<QString, QString> identityOfName;
    for (auto it = requests_.cbegin(); it != requests_.cend(); ++it) {
        const std::optional<QString> identity = it.value().fingerprint();
        // This one is awaited on the spot, before any group starts, which costs little because
        // fetchAnswer returns without sending it.
        if (!identity) {
            // An unwritable request is answered alone: never sent, grouped, stored or served stale.
            Result<WebAnswer> alone = co_await fetchAnswer(it.value(), context, token);
            if (!alone) co_return failure(alone.error());
            data.requests.insert(it.key(), *alone);
            continue;
        }
        identityOfName.insert(it.key(), *identity);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const WebRequestGroup& g) { return g.identity == *identity; });
        if (group == groups.end()) {
            groups.append(WebRequestGroup{*identity, it.value(), {}});
            // Appending may move the list's storage and make old iterators invalid, so the
            // iterator is taken anew.
            group = std::prev(groups.end());
        }
        // A group keeps its first request, but the needs of later names are merged in; otherwise
        // their pictures would be missing.
        for (const WebImageNeed& need : it.value().images.value_or(QList<WebImageNeed>()))
            if (!group->needs.contains(need)) group->needs.append(need);
    }

    // A point in time, not a length, and one for all groups. It is set before the fetches start,
    // so a slow fetch leaves less time for its pictures.
    const Duration deadline = ContinuousClock::now() + pictureWait;
    // The children hold this copy instead of `this`, so they don't depend on the life of the
    // object load was called on.
    const auto self = std::make_shared<const WebSource>(*this);
    // Every child starts before the first is awaited, so they run side by side.
    std::vector<QCoro::Task<std::pair<QString, Result<WebAnswer>>>> children;
    children.reserve(groups.size());
    for (WebRequestGroup& group : groups) {
        // The needs were gathered in the order of the names. Sorting them by their text makes the
        // list the same whatever the names are.
        std::ranges::sort(group.needs, codePointLess, [](const WebImageNeed& need) { return needText(need); });
        // Replaces the first request's own needs with those of the whole group. Without any, the
        // field is cleared and the answer skips the picture step.
        group.request.images = group.needs.isEmpty() ? std::nullopt : std::optional(group.needs);
        children.push_back(groupAnswer(self, group.identity, group.request, context, deadline, token));
    }
    QMap<QString, WebAnswer> byIdentity;
    std::optional<Error> stopped;
    // Each child is awaited even after one has failed, so none is left unfinished when load
    // returns. If several fail, the last error read is the one reported.
    for (auto& child : children) {
        std::pair<QString, Result<WebAnswer>> finished = co_await child;
        if (!finished.second)
            stopped = finished.second.error();
        else
            byIdentity.insert(finished.first, *finished.second);
    }
    // One failed child drops the answers of all the others: a load gives either an entry for each
    // name or an error.
    if (stopped || token.isCancelled()) co_return failure(stopped.value_or(cancellationError()));
    // Past the check above each group has its answer, so the lookup finds one for each name. Names
    // in the same group get equal copies, pictures included.
    for (auto it = identityOfName.cbegin(); it != identityOfName.cend(); ++it)
        data.requests.insert(it.key(), byIdentity.value(it.value()));
    co_return data;
}

QCoro::Task<Result<WebAnswer>> WebSource::answer(WebRequestQuery request, WidgetDataContext context, Duration deadline,
                                                 CancellationToken token) const {
    Result<WebAnswer> fetched = co_await fetchAnswer(request, context, token);
    if (!fetched) co_return fetched;
    const bool needsPictures = request.images && !request.images->isEmpty();
    // Pictures are chosen from the value's rows, so an answer without a value is done here. A
    // stale value from the cache passes and gets its pictures too.
    if (!needsPictures || !fetched->value || !catalog_.service(request.service)) co_return fetched;
    WebAnswer withPictures = co_await picturesFor(std::move(*fetched), std::move(request), std::move(context), deadline);
    // A cancellation during the picture step discards the answer even though its data was already
    // there.
    if (token.isCancelled()) co_return failure(cancellationError());
    co_return withPictures;
}

// Expects an answer with a value, a request with images and a known service; `answer` has checked
// all three. The name is left empty because only the second half of the pair is used.
QCoro::Task<WebAnswer> WebSource::picturesFor(WebAnswer answer, WebRequestQuery request, WidgetDataContext context,
                                              Duration deadline) const {
    const std::optional<Service> service = catalog_.service(request.service);
    std::pair<QString, WebAnswer> done = co_await namedPictures(images_, QString(), std::move(answer), *request.images,
                                                                *service, std::move(context), deadline);
    co_return std::move(done.second);
}

// The result is a failure only when cancelled. An unknown service, a request without a fingerprint
// and a failed fetch each come back as an answer with an error sentence.
QCoro::Task<Result<WebAnswer>> WebSource::fetchAnswer(WebRequestQuery request, WidgetDataContext context,
                                                      CancellationToken token) const {
    if (token.isCancelled()) co_return failure(cancellationError());
    const std::optional<Service> service = catalog_.service(request.service);
    const std::optional<Endpoint> endpoint = service ? service->endpoint(request.endpoint) : std::nullopt;
    if (!endpoint) co_return unknownServiceAnswer();

    WebAnswer answer;
    const std::optional<QString> identity = request.fingerprint();
    // Without a fingerprint there is no cache key either, so the answer ends here with a shape
    // made from no rows.
    if (!identity) {
        answer.error = APIError::invalidURL().description();
        answer.shape = makeShape(std::nullopt, *service, *endpoint);
        co_return answer;
    }
    const QString key = cacheKey(*identity);

    // The operation captures copies rather than `this` or references to locals, so it carries all
    // it needs, including a share in the client.
    std::function<QCoro::Task<Result<WebFetch>>(CancellationToken)> operation =
        [client = client_, service = *service, endpoint = *endpoint, values = request.values,
         context](CancellationToken fetchToken) {
            return client->fetch(service, endpoint, values, context.now, context.calendar, std::nullopt,
                                 std::move(fetchToken));
        };
    Result<WebFetch> fetched = co_await withTimeout(timeout_, std::move(operation), token);
    // Checked before the result is looked at, so a cancelled load neither writes to the cache nor
    // passes off a stored answer as its result.
    if (token.isCancelled()) co_return failure(cancellationError());

    // A value JSON cannot hold would make the whole entry fail to encode.
    if (fetched && !writable(fetched->value)) fetched = failure(APIError::decoding(service->name).toError());

    if (fetched) {
        if (cache_) {
            // The full identity is stored as the tag beside the value, because the key is only a
            // hash of it and can't prove which request the entry belongs to.
            const std::optional<QByteArray> bytes =
                CacheEntryCoding::encode(context.now.secondsSince2001(), *identity, fetched->value.toJson());
            cache_->setData(bytes, key);
        }
        answer.ok = true;
        answer.updated = updatedAt(context.now);
        answer.value = fetched->value;
        // A good answer can carry an error as well, when the fetch got only part of the data. `ok`
        // and `error` therefore don't exclude each other.
        answer.error = fetched->partialError;
        answer.shape = makeShape(fetched->value, *service, *endpoint);
        co_return answer;
    }

    // Set before the cache is asked, so a stale answer also says why it isn't fresh.
    answer.error = errorSentence(fetched.error(), *service);
    const std::optional<CacheEntry<JSONValue>> stored = cache_ ? storedAnswer(*cache_, key) : std::nullopt;
    // Two identities can hash to the same key. Comparing the tag keeps one request from showing
    // another's data.
    if (stored && stored->tag == *identity) {
        // Uses the time of storing, not the present, so the page can tell how old the data is.
        answer.updated = updatedAt(stored->storedAt);
        answer.value = stored->value;
        answer.stale = true;
        answer.shape = makeShape(stored->value, *service, *endpoint);
    } else {
        answer.shape = makeShape(std::nullopt, *service, *endpoint);
    }
    co_return answer;
}

// No value means no rows, yet the shape is still made from the service and endpoint, so a failed
// answer keeps it.
WebAnswerShape WebSource::makeShape(const std::optional<JSONValue>& value, const Service& service,
                                    const Endpoint& endpoint) {
    return WebAnswerShape::from(service, endpoint.answer, endpoint.fanOut.has_value(),
                                value ? rowsOf(*value) : QList<JSONValue>());
}

// The timeout's own code and any error that widgetDataErrorKind recognises get the same timed-out
// sentence with the service's name. Other errors keep their own message.
QString WebSource::errorSentence(const Error& error, const Service& service) {
    if (error.code == QLatin1String("web.timedOut") || widgetDataErrorKind(error))
        return APIError::timedOut(service.name).description();
    return error.message;
}

// The hash keeps the key short however long the identity is, at the price of possible collisions,
// which the stored tag settles.
QString WebSource::cacheKey(const QString& identity) { return QStringLiteral("web-") + fnv1aBase36(identity.toUtf8()); }

// Serves as the sort key for needs. One that can't be written gives the empty text and so sorts
// first.
QString WebSource::needText(const WebImageNeed& need) {
    return QString::fromUtf8(JsonWriter::compact(need.toJson()).value_or(QByteArray()));
}

// Keeps the order it is given, so the same needs in another order give another text.
QString WebSource::needsText(const QList<WebImageNeed>& needs) {
    QJsonArray array;
    for (const WebImageNeed& need : needs) array.append(need.toJson());
    return QString::fromUtf8(JsonWriter::compact(array).value_or(QByteArray()));
}

// Two request maps with the same names, fingerprints and needs give the same text, in the form
// `name=identity` followed by the needs, with entries joined by semicolons.
QString WebSource::requestsKey(const QMap<QString, WebRequestQuery>& requests) {
    QStringList names = requests.keys();
    // The map's keys come sorted by UTF-16 units; sorting again by code points changes the order
    // only for characters outside the basic plane.
    std::ranges::sort(names, codePointLess);
    QStringList entries;
    for (const QString& name : names) {
        // On a const map this operator returns a copy, and the reference extends that copy's life
        // to the end of the loop's turn.
        const WebRequestQuery& request = requests[name];
        const std::optional<QString> identity = request.fingerprint();
        QString entry = name + QLatin1Char('=');
        if (identity) {
            entry += *identity;
            // Requests that load would group can still differ in their needs, so these are added
            // apart: a change of pictures changes the key too.
            if (request.images) entry += needsText(*request.images);
        }
        entries.append(entry);
    }
    return entries.join(QLatin1Char(';'));
}

// Touches neither client nor cache: the service makes a raw sample for the endpoint and the
// request's values, and answerValue then turns it into the answer's value.
WebAnswer WebSource::sampleAnswer(const WebRequestQuery& request, const ServiceCatalog& catalog,
                                  const WidgetDataContext& context) {
    const std::optional<Service> service = catalog.service(request.service);
    const std::optional<Endpoint> endpoint = service ? service->endpoint(request.endpoint) : std::nullopt;
    if (!endpoint) return unknownServiceAnswer();
    const JSONValue raw = service->sampleAnswer(*endpoint, request.values, context.now);
    const JSONValue value = endpoint->answerValue(raw, service->hooks, request.values);
    // The sample is dated 600 seconds before now, so a page that shows an age reads ten minutes.
    return WebAnswer(true, context.now.addingSeconds(-600), value, std::nullopt, false, true,
                     makeShape(value, *service, *endpoint), std::nullopt);
}

// Each name gets its own sample without grouping, since there is no fetch to share.
WebData WebSource::samples(const WidgetDataContext& context) const {
    WebData data;
    for (auto it = requests_.cbegin(); it != requests_.cend(); ++it)
        data.requests.insert(it.key(), sampleAnswer(it.value(), catalog_, context));
    return data;
}

WebRequestQuery WebSource::staticSampleRequest() {
    return WebRequestQuery(QStringLiteral("frankfurter"), QStringLiteral("rates"),
                           {{QStringLiteral("base"), JSONValue(QStringLiteral("USD"))},
                            {QStringLiteral("quotes"), JSONValue::array({"EUR", "GBP", "JPY"})}},
                           std::nullopt);
}

// Static, so it works without a source's own requests or catalog: it takes the built-in services
// and one fixed request.
WebData WebSource::staticSample(const WidgetDataContext& context) {
    WebData data;
    data.requests.insert(QStringLiteral("rates"), sampleAnswer(staticSampleRequest(), ServiceCatalog::builtIn(), context));
    return data;
}

// Begins with complete samples and only adds pictures, so a name without needs, value or known
// service keeps its plain sample.
QCoro::Task<WebData> WebSource::samplesWithPictures(WidgetDataContext context) const {
    WebData data = samples(context);
    const Duration deadline = ContinuousClock::now() + pictureWait;
    std::vector<QCoro::Task<std::pair<QString, WebAnswer>>> children;
    for (auto it = requests_.cbegin(); it != requests_.cend(); ++it) {
        // The key exists because `samples` filled in each name. The reference is passed on as a
        // copy, so the children don't depend on the map.
        const WebAnswer& made = data.requests[it.key()];
        const std::optional<Service> service = catalog_.service(it.value().service);
        if (!it.value().images || it.value().images->isEmpty() || !made.value || !service) continue;
        children.push_back(namedPictures(images_, it.key(), made, *it.value().images, *service, context, deadline));
    }
    for (auto& child : children) {
        std::pair<QString, WebAnswer> done = co_await child;
        // Replaces the plain sample under the same name. The children were all started in the loop
        // before, so their waits overlap.
        data.requests.insert(done.first, std::move(done.second));
    }
    co_return data;
}

QString WebSource::referenceSummary(const QStringList& unreachableServices) {
    // The clause brings its own leading comma, so the sentence still reads well when the service
    // is unreachable and the clause is left out.
    const QString formula1 = unreachableServices.contains(QStringLiteral("f1"))
                                 ? QString()
                                 : QStringLiteral(", the Formula 1 season (races, standings, results, drivers' faces "
                                                  "and track maps)");
    return QStringLiteral("Public web services' answers, by the requests the page's manifest names: exchange rates "
                          "(Frankfurter), Wikipedia's daily feed, earthquakes (USGS)") +
           formula1 +
           QStringLiteral(". Fetched fresh on every draw, with the pictures the page draws; the last good answer "
                          "when offline.");
}

// Built on the first call and kept for the life of the process, so the list of unreachable
// services is read once and later changes to it don't show.
const WidgetDataDescriptor& WebSource::reference() {
    static const WidgetDataDescriptor shared(
        QStringLiteral("Web"), referenceSummary(BuiltInAddresses::build().unreachableServices()), WebData::schema(),
        WebRequestQuery::optionsSchema(), {}, {QStringLiteral("Network access (HTTPS). No permission, no key.")},
        {QStringLiteral("Show the service's credit (`shape.credit`) near its data: \"Rates: Frankfurter\", \"From "
                        "Wikipedia · CC BY-SA\"."),
         QStringLiteral("Rates are daily mid-market rates, not for trading. Say when they're from: `updated`, and "
                        "when `stale` is true, that they're older (\"updated 3 h ago\")."),
         QStringLiteral("A request that couldn't load and has no older answer has `ok: false`, an `error` and no "
                        "`value`: show the error's words, or a dash.")});
    return shared;
}

// The source asks the user for no permission, so there is no state to look up and both
// authorization methods give the same reply.
QCoro::Task<WidgetDataAuthorization> WebSource::authorization() const { co_return WidgetDataAuthorization::authorized; }

QCoro::Task<WidgetDataAuthorization> WebSource::requestAuthorization() const {
    co_return WidgetDataAuthorization::authorized;
}

// Two loads of the same data differ in their moments. Clearing those on a copy lets a comparison
// see real changes only, such as a new value or a change to stale.
WebData WebSource::comparable(const WebData& payload) const {
    WebData steady = payload;
    for (WebAnswer& answer : steady.requests) answer.updated.reset();
    return steady;
}

// The source supports no actions, so each one fails with an error that names it.
QCoro::Task<Result<void>> WebSource::perform(WidgetAction action, WidgetDataContext context,
                                             CancellationToken token) const {
    Q_UNUSED(context);
    Q_UNUSED(token);
    co_return failure(WidgetDataError::unsupportedAction(action.rawValue()).error());
}

QStringList WebSource::changeNotifications() const { return {QString::fromLatin1(WebCredentials::changed)}; }

QMap<QString, WebRequestQuery> webRequestsFromJson(const QJsonObject& requests) {
    QMap<QString, WebRequestQuery> read;
    // An entry that doesn't read as a request is left out without an error, so its name has no
    // answer in the loaded data.
    for (auto it = requests.constBegin(); it != requests.constEnd(); ++it)
        if (const std::optional<WebRequestQuery> request = WebRequestQuery::fromJson(it.value()))
            read.insert(it.key(), *request);
    return read;
}

// Later calls do nothing, so it may be called from several places or threads.
void installWebSourceOptions() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Made once and captured by the function below, so the sources of all pages share its
        // client and store.
        const auto shared = std::make_shared<const WebSource>(WebSource::application());
        PageSourceOptions options;
        options.withQueries = [shared](const QJsonObject& queries) {
            // When the queries have no `requests` object, toObject gives an empty one and the
            // source loads no answers.
            return makeDataSource<WebSource>(
                shared->withRequests(webRequestsFromJson(queries.value(QStringLiteral("requests")).toObject())));
        };
        // Reads the requests the same way as withQueries, so an entry that is dropped there
        // doesn't change the key either.
        options.requestsKey = [](const QJsonObject& requests) {
            return WebSource::requestsKey(webRequestsFromJson(requests));
        };
        // Options already registered under this key win and are left in place.
        if (!pageSourceOptions(QString::fromLatin1(kWebKey))) setPageSourceOptions(QString::fromLatin1(kWebKey), options);
    });
}

}  // namespace web
