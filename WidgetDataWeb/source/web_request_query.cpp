/*
 * Reads and writes a page's named web requests and derives their hashes, fingerprints and schemas.
 * fromManifest checks each name and hands its entry to WebRequestQuery::fromJson, which reads the
 * picture needs, and these read their row rule and its filters; toJson walks the same nesting the
 * other way. Strictness ends at the request: a bad filter makes its rule unreadable and a bad rule
 * its need, but a bad need costs the request only its pictures. These rules rest on the Read
 * helpers, which keep an absent key apart from one of the wrong type.
 */
#include "WidgetDataWeb/source/web_request_query.h"

#include "WidgetDataKit/named_queries.h"
#include "WidgetDataKit/schema.h"
#include "platform/foundation/json_writer.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonValue>

namespace web {

namespace {

// A key's value, with null read as absent.
std::optional<QJsonValue> present(const QJsonObject& object, QLatin1StringView key) {
    // A missing key comes back as undefined and a written null as null; both count as not given,
    // so {"limit": null} reads like {}.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return value;
}

// What a present key gives: absent, a value of its type, or wrong (the record is unreadable).
template <typename T>
struct Read {
    // `value` is empty both for an absent key and for a wrong one. A required key therefore needs
    // only a test of `value`, while an optional key has to be tested through `wrong`.
    bool wrong = false;
    std::optional<T> value;
};

Read<QString> readText(const QJsonObject& object, QLatin1StringView key) {
    const std::optional<QJsonValue> value = present(object, key);
    if (!value) return {};
    // Nothing is converted: for the key "sort", "name" gives a value, 5 gives wrong, and no key at
    // all gives neither.
    if (!value->isString()) return {true, {}};
    return {false, value->toString()};
}

Read<bool> readFlag(const QJsonObject& object, QLatin1StringView key) {
    const std::optional<QJsonValue> value = present(object, key);
    if (!value) return {};
    // Only true and false pass; 1 and "true" are wrong.
    if (!value->isBool()) return {true, {}};
    return {false, value->toBool()};
}

Read<double> readNumber(const QJsonObject& object, QLatin1StringView key) {
    const std::optional<QJsonValue> value = present(object, key);
    if (!value) return {};
    // QJsonValue reports whole numbers as doubles too, so 3 passes and reads as 3.0.
    if (!value->isDouble()) return {true, {}};
    return {false, value->toDouble()};
}

// A whole number that fits 64 bits; "2", 2.5 and 1e20 are of the wrong type.
Read<qint64> readWhole(const QJsonObject& object, QLatin1StringView key) {
    const std::optional<QJsonValue> value = present(object, key);
    if (!value) return {};
    // The check has to come before toInteger(), which gives its default of 0 for a number that
    // isn't whole: 2.5 would otherwise read as row 0.
    if (!value->isDouble() || !jsonValueIsInteger(*value)) return {true, {}};
    return {false, value->toInteger()};
}

template <typename T>
void put(QJsonObject& object, QLatin1StringView key, const std::optional<T>& value) {
    // An absent member leaves its key out instead of writing null, and present() reads the missing
    // key back as absent.
    if (value) object.insert(key, QJsonValue(*value));
}

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed) {
    // The leading true or false marks whether there is a value, so that an empty text and no text
    // at all take different paths into the hash.
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

// One message covers a failed WebRequestQuery::fromJson, because that fails only for an entry that
// isn't an object or lacks a text under `service` or `endpoint`.
QString needsMessage(const QString& name) {
    return QLatin1Char('`') + name + QStringLiteral("`: needs `service` and `endpoint` (and `values`).");
}

}  // namespace

QJsonObject WebRowRule::Filter::toJson() const {
    // `field` and `test` are written even when empty, since fromJson refuses a filter without
    // them.
    QJsonObject object{{QStringLiteral("field"), field}, {QStringLiteral("test"), test}};
    put(object, QLatin1StringView("text"), text);
    put(object, QLatin1StringView("number"), number);
    return object;
}

std::optional<WebRowRule::Filter> WebRowRule::Filter::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const Read<QString> field = readText(object, QLatin1StringView("field"));
    const Read<QString> test = readText(object, QLatin1StringView("test"));
    const Read<QString> text = readText(object, QLatin1StringView("text"));
    const Read<double> number = readNumber(object, QLatin1StringView("number"));
    // The first two tests catch absent and wrong keys alike; `text` and `number` may be absent but
    // not wrong. {"field": "rate", "test": "above", "number": "2"} gives none because "2" is a
    // text, while the same filter without "number" is read.
    if (!field.value || !test.value || text.wrong || number.wrong) return std::nullopt;
    return Filter(*field.value, *test.value, text.value, number.value);
}

QJsonObject WebRowRule::toJson() const {
    QJsonObject object;
    put(object, QLatin1StringView("sort"), sort);
    put(object, QLatin1StringView("descending"), descending);
    // An empty list is written as [], so it reads back as an empty list and not as no filters.
    if (filters) {
        QJsonArray list;
        for (const Filter& filter : *filters) list.append(filter.toJson());
        object.insert(QLatin1StringView("filters"), list);
    }
    put(object, QLatin1StringView("limit"), limit);
    return object;
}

std::optional<WebRowRule> WebRowRule::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const Read<QString> sort = readText(object, QLatin1StringView("sort"));
    const Read<bool> descending = readFlag(object, QLatin1StringView("descending"));
    const Read<qint64> limit = readWhole(object, QLatin1StringView("limit"));
    // Every key of a rule is optional, so {} is a readable rule with nothing set.
    if (sort.wrong || descending.wrong || limit.wrong) return std::nullopt;
    std::optional<QList<Filter>> filters;
    if (const std::optional<QJsonValue> list = present(object, QLatin1StringView("filters"))) {
        if (!list->isArray()) return std::nullopt;
        filters.emplace();
        for (const QJsonValue& element : list->toArray()) {
            std::optional<Filter> filter = Filter::fromJson(element);
            // One unreadable filter fails the whole rule. Skipping it would leave a rule that
            // keeps rows the page meant to drop.
            if (!filter) return std::nullopt;
            filters->append(std::move(*filter));
        }
    }
    return WebRowRule(sort.value, descending.value, std::move(filters), limit.value);
}

// Covers the members that equality compares. A member added to the struct joins the defaulted
// comparison by itself but has to be added here by hand.
size_t qHash(const WebRowRule::Filter& filter, size_t seed) {
    seed = qHashMulti(seed, filter.field, filter.test);
    seed = hashOptional(filter.text, seed);
    return hashOptional(filter.number, seed);
}

size_t qHash(const WebRowRule& rule, size_t seed) {
    seed = hashOptional(rule.sort, seed);
    seed = hashOptional(rule.descending, seed);
    // The range hash depends on order, as does list equality. Its seed already holds the true
    // mark, so an empty list and no list start from different states.
    seed = rule.filters ? qHashRange(rule.filters->cbegin(), rule.filters->cend(), qHash(true, seed)) : qHash(false, seed);
    return hashOptional(rule.limit, seed);
}

QJsonObject WebImageNeed::toJson() const {
    QJsonObject object{{QStringLiteral("field"), field}};
    put(object, QLatin1StringView("row"), row);
    put(object, QLatin1StringView("count"), count);
    // The rule is nested as an object of its own; without one the key stays out, which fromJson
    // reads as no rule.
    if (rows) object.insert(QLatin1StringView("rows"), rows->toJson());
    object.insert(QLatin1StringView("pixels"), pixels);
    return object;
}

std::optional<WebImageNeed> WebImageNeed::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const Read<QString> field = readText(object, QLatin1StringView("field"));
    const Read<qint64> row = readWhole(object, QLatin1StringView("row"));
    const Read<qint64> count = readWhole(object, QLatin1StringView("count"));
    const Read<qint64> pixels = readWhole(object, QLatin1StringView("pixels"));
    // `field` and `pixels` are required, `row` and `count` only have to be of the right type when
    // present. A need with neither of these two is still readable.
    if (!field.value || !pixels.value || row.wrong || count.wrong) return std::nullopt;
    std::optional<WebRowRule> rows;
    if (const std::optional<QJsonValue> rule = present(object, QLatin1StringView("rows"))) {
        rows = WebRowRule::fromJson(*rule);
        // An absent rule is fine, but a present one that cannot be read fails the need; passing it
        // on without its rule would pick pictures from other rows than the page shows.
        if (!rows) return std::nullopt;
    }
    return WebImageNeed(*field.value, row.value, count.value, std::move(rows), *pixels.value);
}

size_t qHash(const WebImageNeed& need, size_t seed) {
    seed = qHash(need.field, seed);
    seed = hashOptional(need.row, seed);
    seed = hashOptional(need.count, seed);
    // Reaches the overload for WebRowRule above, so two needs that differ only in their rule hash
    // by that rule too.
    seed = hashOptional(need.rows, seed);
    return qHash(need.pixels, seed);
}

QJsonObject WebRequestQuery::toJson() const {
    QJsonObject written;
    // `values` is written even when the map is empty, unlike `images`, which appears only when the
    // optional holds a list.
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) written.insert(entry.key(), entry->toJson());
    QJsonObject object{{QStringLiteral("service"), service},
                       {QStringLiteral("endpoint"), endpoint},
                       {QStringLiteral("values"), written}};
    if (images) {
        QJsonArray list;
        for (const WebImageNeed& need : *images) list.append(need.toJson());
        object.insert(QLatin1StringView("images"), list);
    }
    return object;
}

std::optional<WebRequestQuery> WebRequestQuery::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const Read<QString> service = readText(object, QLatin1StringView("service"));
    const Read<QString> endpoint = readText(object, QLatin1StringView("endpoint"));
    // The only keys that can make a request unreadable. From here on, trouble in `values` or
    // `images` empties that part and the request is still returned.
    if (!service.value || !endpoint.value) return std::nullopt;

    QMap<QString, JSONValue> values;
    if (const std::optional<QJsonValue> written = present(object, QLatin1StringView("values")); written && written->isObject()) {
        const QJsonObject members = written->toObject();
        for (auto member = members.constBegin(); member != members.constEnd(); ++member) {
            Result<JSONValue> read = JSONValue::decode(member.value());
            if (!read) {
                // All or nothing: one undecodable member also drops those read before it, so a
                // request never carries part of its values.
                values.clear();
                break;
            }
            values.insert(member.key(), std::move(*read));
        }
    }

    std::optional<QList<WebImageNeed>> images;
    if (const std::optional<QJsonValue> list = present(object, QLatin1StringView("images")); list && list->isArray()) {
        QList<WebImageNeed> needs;
        for (const QJsonValue& element : list->toArray()) {
            std::optional<WebImageNeed> need = WebImageNeed::fromJson(element);
            if (!need) {
                // Clearing the list makes the test below leave `images` absent, so one unreadable
                // need drops the readable ones as well.
                needs.clear();
                break;
            }
            needs.append(std::move(*need));
        }
        // An empty list counts as no needs, so "images": [] and a missing key give equal requests.
        if (!needs.isEmpty()) images = std::move(needs);
    }
    return WebRequestQuery(*service.value, *endpoint.value, std::move(values), std::move(images));
}

size_t qHash(const WebRequestQuery& request, size_t seed) {
    seed = qHashMulti(seed, request.service, request.endpoint);
    // A QMap is walked in key order, so equal maps feed the seed in the same sequence however they
    // were filled.
    for (auto entry = request.values.cbegin(); entry != request.values.cend(); ++entry)
        seed = qHashMulti(seed, entry.key(), *entry);
    return request.images ? qHashRange(request.images->cbegin(), request.images->cend(), qHash(true, seed))
                          : qHash(false, seed);
}

WebRequestQuery::ManifestRequests WebRequestQuery::fromManifest(const QJsonValue& web) {
    ManifestRequests read;
    // No "web" key is a normal manifest and gives no message. A null is not undefined and falls
    // through to the message below.
    if (web.isUndefined()) return read;
    const QJsonValue requests = web.isObject() ? web.toObject().value(QLatin1StringView("requests")) : QJsonValue();
    if (!requests.isObject()) {
        read.messages.append(QStringLiteral("`web` must be an object with `requests`."));
        return read;
    }
    const QJsonObject entries = requests.toObject();
    // This order decides both the order of the messages and which requests are kept once there are
    // too many.
    for (const QString& name : sortedQueryNames(entries)) {
        if (!isUsableQueryName(name)) {
            read.messages.append(QLatin1Char('`') + name + QStringLiteral("`: names are letters and digits."));
            continue;
        }
        std::optional<WebRequestQuery> request = fromJson(entries.value(name));
        if (!request) {
            read.messages.append(needsMessage(name));
            continue;
        }
        // Counted after the entry has been read, so bad names and unreadable entries use up no
        // place. With 12 stored, a further readable request adds the message and ends the loop,
        // and names after it are neither read nor reported. The text spells out the number, so it
        // has to change together with mostRequests.
        if (read.requests.size() == mostRequests) {
            read.messages.append(QStringLiteral("At most 12 requests."));
            break;
        }
        read.requests.insert(name, std::move(*request));
    }
    return read;
}

std::optional<QString> WebRequestQuery::canonicalJSON(const QString& service, const QString& endpoint,
                                                      const QMap<QString, JSONValue>& values) {
    // Goes through toJson so that the text follows the stored form, with `images` left out on
    // purpose of the key. QJsonObject keeps its keys sorted, so the order of insertion has no
    // effect on the text.
    const QJsonObject object = WebRequestQuery(service, endpoint, values, std::nullopt).toJson();
    const Result<QByteArray> written = JsonWriter::compact(object);
    if (!written) return std::nullopt;
    return QString::fromUtf8(*written);
}

std::optional<QString> WebRequestQuery::fingerprint() const {
    // Two requests that differ only in their pictures share a fingerprint, although equality and
    // qHash tell them apart.
    return canonicalJSON(service, endpoint, values);
}

const Schema& WebRequestQuery::imageNeedSchema() {
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers. The keys and which of them are required mirror WebImageNeed::fromJson and have to
    // change with it.
    static const Schema shared = Schema::object(
        QStringLiteral("WebImageNeed"),
        {Schema::Field::required(QStringLiteral("field"), Schema::string(), QStringLiteral("The row field with the picture's link.")),
         Schema::Field::optional(QStringLiteral("row"), Schema::integer(), QStringLiteral("One row, from 0 (after `rows`).")),
         Schema::Field::optional(QStringLiteral("count"), Schema::integer(),
                                 QStringLiteral("Else the first this many rows (after `rows`).")),
         Schema::Field::optional(QStringLiteral("rows"), Schema::any(),
                                 QStringLiteral("The rows as the page keeps them: `{sort, descending, filters: [{field, "
                                                "test, text, number}], limit}`.")),
         Schema::Field::required(QStringLiteral("pixels"), Schema::integer(),
                                 QStringLiteral("About how many pixels its longest side is drawn at."))});
    return shared;
}

const Schema& WebRequestQuery::requestSchema() {
    // Takes in imageNeedSchema(), which is built during this first call if it wasn't before.
    // `values` is open to anything because its keys depend on the endpoint; only the description
    // tells authors what fits.
    static const Schema shared = Schema::object(
        QStringLiteral("WebRequest"),
        {Schema::Field::required(QStringLiteral("service"), Schema::string(),
                                 QStringLiteral("A service of the catalog (catalogs/web.json): \"frankfurter\".")),
         Schema::Field::required(
             QStringLiteral("endpoint"), Schema::string(),
             QStringLiteral("One of its endpoints: Frankfurter's \"rates\", \"pairs\", \"rate\", \"history\", "
                            "\"currencies\"; Wikipedia's \"featuredArticle\", \"pictureOfTheDay\", \"news\", "
                            "\"onThisDay\", \"mostRead\", \"didYouKnow\", \"births\", \"deaths\", \"holidays\".")),
         Schema::Field::optional(QStringLiteral("values"), Schema::any(),
                                 QStringLiteral("By parameter key: codes (\"USD\"), lists of codes, relative dates "
                                                "(\"30 days ago\", \"today\"), a fan-out's list of objects.")),
         Schema::Field::optional(QStringLiteral("images"), Schema::array(imageNeedSchema()),
                                 QStringLiteral("The pictures the page draws from the answer: only those are fetched."))});
    return shared;
}

const Schema& WebRequestQuery::optionsSchema() {
    // Describes the object that fromManifest expects as "web". The limits on names and on the
    // number of requests are not in this dictionary but are applied there.
    static const Schema shared = Schema::object(
        QStringLiteral("WebOptions"),
        {Schema::Field::required(
            QStringLiteral("requests"), Schema::dictionary(requestSchema()),
            QStringLiteral("By name (letters and digits): what `W.data.web.requests` has under the same names."))});
    return shared;
}

}  // namespace web
