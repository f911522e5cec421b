/*
 * Converts web requests, and the records that choose what to take from their answers, between JSON
 * and the model types, in pairs of a decoder and an encoder. A request is read field by field with
 * fallbacks; the other records are filled through a StrictObject in one pass and checked once at
 * the end, so their contents count only after that check. Larger records hand their inner parts to
 * the decoders and encoders of the smaller ones: picks use rows and arithmetic, rows and lists use
 * filters, charts use series. A key added to a decoder therefore needs its counterpart in the
 * encoder, or it is lost on the next write.
 */
#include "widget/document/coding/web_coding.h"

#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"

#include <QJsonArray>

namespace document {

using namespace coding;

namespace {

// Shared by rows and lists, and keeps the order of the filters. An empty list gives an empty
// array, so callers decide beforehand whether the key is written at all.
QJsonArray encodeFilters(const QList<WebFilter>& filters) {
    QJsonArray array;
    for (const WebFilter& filter : filters) array.append(encodeWebFilter(filter));
    return array;
}

}  // namespace

// Fails in two cases only: the value does not read as an object, or its id is not valid.
Result<WebRequest> decodeWebRequest(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    WebRequest request;
    // A missing id becomes an empty string, so it goes through the same check as a badly formed
    // one.
    request.id = decodeStringIfPresent(*object, u"id").value_or(QString());
    if (!WebRequest::isValidID(request.id))
        return failure(dataCorrupted(QStringLiteral("id"), QString::fromLatin1(kWebRequestIDSentence)));
    request.name = decodeStringIfPresent(*object, u"name");
    // A name of nothing but spaces and tabs counts as no name. Trimming serves the test only: " a
    // " is kept with its blanks. The first half of the condition guards the dereference.
    if (request.name && trimmedSpacesAndTabs(*request.name).isEmpty()) request.name.reset();
    // A request without a service or endpoint still reads, with empty strings in their place.
    request.service = decodeStringIfPresent(*object, u"service").value_or(QString());
    request.endpoint = decodeStringIfPresent(*object, u"endpoint").value_or(QString());
    // A missing key gives an undefined value, which is not an object, so absent, null and wrongly
    // typed values all leave the map empty.
    const QJsonValue values = object->value(u"values");
    if (values.isObject()) {
        // Read as a whole: one entry that does not read empties the map.
        const QJsonObject map = values.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            Result<JSONValue> entry = JSONValue::decode(it.value());
            if (!entry) {
                request.values.clear();
                // Stopping here matters: going on would fill the cleared map again with the
                // entries after the bad one.
                break;
            }
            request.values.insert(it.key(), *entry);
        }
    }
    return request;
}

// The id, service, endpoint and values are written even when empty. The name is not trimmed here,
// so one made of blanks is written but reads back as none.
QJsonObject encodeWebRequest(const WebRequest& request) {
    QJsonObject object;
    object.insert(QStringLiteral("id"), request.id);
    putText(object, QStringLiteral("name"), request.name);
    object.insert(QStringLiteral("service"), request.service);
    object.insert(QStringLiteral("endpoint"), request.endpoint);
    QJsonObject values;
    for (auto it = request.values.cbegin(); it != request.values.cend(); ++it)
        values.insert(it.key(), it.value().toJson());
    object.insert(QStringLiteral("values"), values);
    return object;
}

// Only the request is required. The fields are not checked against each other: field, row, summary
// and rows may all be set together, and which of them wins is left to the code that uses the pick.
Result<WebPick> decodeWebPick(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    WebPick pick;
    pick.request = strict.requiredText(u"request");
    pick.field = strict.optionalText(u"field");
    pick.row = strict.optionalInteger(u"row");
    // Stored as text and turned into the enum by the parser for its type; encodeWebPick goes back
    // through rawValue. The moment below works the same way.
    pick.summary = strict.optionalRaw(u"summary", rawParser<WebSummary>());
    pick.rows = strict.optional<WebRows>(u"rows", decodeWebRows);
    pick.math = strict.optional<WebMath>(u"math", decodeWebMath);
    pick.flip = strict.optionalBool(u"flip");
    // The member has an underscore because short is a C++ keyword; the JSON key has none.
    pick.short_ = strict.optionalBool(u"short");
    pick.symbol = strict.optionalBool(u"symbol");
    pick.moment = strict.optionalRaw(u"moment", rawParser<MomentStyle>());
    pick.before = strict.optionalText(u"before");
    pick.after = strict.optionalText(u"after");
    if (strict.failed()) return failure(strict.error());
    return pick;
}

QJsonObject encodeWebPick(const WebPick& pick) {
    QJsonObject object;
    object.insert(QStringLiteral("request"), pick.request);
    putText(object, QStringLiteral("field"), pick.field);
    putInteger(object, QStringLiteral("row"), pick.row);
    // The optionals that need converting are tested here because reading an unset one is undefined
    // behaviour. When unset, the key is left out rather than written as null.
    if (pick.summary) object.insert(QStringLiteral("summary"), rawValue(*pick.summary));
    if (pick.rows) object.insert(QStringLiteral("rows"), encodeWebRows(*pick.rows));
    if (pick.math) object.insert(QStringLiteral("math"), encodeWebMath(*pick.math));
    putBool(object, QStringLiteral("flip"), pick.flip);
    putBool(object, QStringLiteral("short"), pick.short_);
    putBool(object, QStringLiteral("symbol"), pick.symbol);
    if (pick.moment) object.insert(QStringLiteral("moment"), rawValue(*pick.moment));
    putText(object, QStringLiteral("before"), pick.before);
    putText(object, QStringLiteral("after"), pick.after);
    return object;
}

// With every key optional, an empty object reads as rules with nothing set. This function puts no
// bounds on the limit.
Result<WebRows> decodeWebRows(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    WebRows rows;
    rows.sort = strict.optionalText(u"sort");
    rows.descending = strict.optionalBool(u"descending");
    rows.filters = strict.optionalList<WebFilter>(u"filters", decodeWebFilter);
    rows.limit = strict.optionalInteger(u"limit");
    if (strict.failed()) return failure(strict.error());
    return rows;
}

QJsonObject encodeWebRows(const WebRows& rows) {
    QJsonObject object;
    putText(object, QStringLiteral("sort"), rows.sort);
    putBool(object, QStringLiteral("descending"), rows.descending);
    // Tests whether a list is set, not whether it has entries: a set but empty list is written as
    // an empty array and so stays distinct from none.
    if (rows.filters) object.insert(QStringLiteral("filters"), encodeFilters(*rows.filters));
    putInteger(object, QStringLiteral("limit"), rows.limit);
    return object;
}

// The field and the test are required, while text and number are both optional whatever the test
// is. A filter whose test lacks its operand is therefore not refused here.
Result<WebFilter> decodeWebFilter(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    WebFilter filter;
    filter.field = strict.requiredText(u"field");
    filter.test = strict.requiredRaw(u"test", rawParser<WebFilterTest>());
    filter.text = strict.optionalText(u"text");
    filter.number = strict.optionalNumber(u"number");
    if (strict.failed()) return failure(strict.error());
    return filter;
}

QJsonObject encodeWebFilter(const WebFilter& filter) {
    QJsonObject object;
    object.insert(QStringLiteral("field"), filter.field);
    object.insert(QStringLiteral("test"), rawValue(filter.test));
    putText(object, QStringLiteral("text"), filter.text);
    // Tests for presence, not for the value, so a number of 0 is still written.
    if (filter.number) object.insert(QStringLiteral("number"), *filter.number);
    return object;
}

// Both keys are required, since half an operation cannot be applied. The operand has no range
// check here, so 0 passes.
Result<WebMath> decodeWebMath(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    WebMath math;
    math.op = strict.requiredRaw(u"op", rawParser<WebMathOp>());
    math.by = strict.requiredNumber(u"by");
    if (strict.failed()) return failure(strict.error());
    return math;
}

// Neither member is optional, so the object always has both keys, just as decodeWebMath demands.
QJsonObject encodeWebMath(const WebMath& math) {
    return QJsonObject{{QStringLiteral("op"), rawValue(math.op)}, {QStringLiteral("by"), math.by}};
}

// A series names its own request, so a chart can draw further series from other requests. A
// missing value key stays unset instead of getting a default.
Result<WebSeries> decodeWebSeries(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    WebSeries series;
    series.request = strict.requiredText(u"request");
    series.value = strict.optionalText(u"value");
    if (strict.failed()) return failure(strict.error());
    return series;
}

QJsonObject encodeWebSeries(const WebSeries& series) {
    QJsonObject object;
    object.insert(QStringLiteral("request"), series.request);
    putText(object, QStringLiteral("value"), series.value);
    return object;
}

// The main series is described by the chart's own request and value; further ones are read into
// more by decodeWebSeries. Neither limit nor row is checked for range here.
Result<WebChart> decodeWebChart(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    WebChart chart;
    chart.request = strict.requiredText(u"request");
    chart.value = strict.optionalText(u"value");
    chart.limit = strict.optionalInteger(u"limit");
    chart.label = strict.optionalText(u"label");
    chart.inner = strict.optionalText(u"inner");
    chart.row = strict.optionalInteger(u"row");
    chart.more = strict.optionalList<WebSeries>(u"more", decodeWebSeries);
    chart.colorsByRow = strict.optionalBool(u"colorsByRow");
    if (strict.failed()) return failure(strict.error());
    return chart;
}

QJsonObject encodeWebChart(const WebChart& chart) {
    QJsonObject object;
    object.insert(QStringLiteral("request"), chart.request);
    putText(object, QStringLiteral("value"), chart.value);
    putInteger(object, QStringLiteral("limit"), chart.limit);
    putText(object, QStringLiteral("label"), chart.label);
    putText(object, QStringLiteral("inner"), chart.inner);
    putInteger(object, QStringLiteral("row"), chart.row);
    // As with filters, a set but empty list is written as an empty array. The order of the series
    // is kept.
    if (chart.more) {
        QJsonArray more;
        for (const WebSeries& series : *chart.more) more.append(encodeWebSeries(series));
        object.insert(QStringLiteral("more"), more);
    }
    putBool(object, QStringLiteral("colorsByRow"), chart.colorsByRow);
    return object;
}

// Reads sort, descending and filters just as decodeWebRows does, but requires a request of its own
// and has no limit. A change to how these three are read belongs in both places.
Result<WebList> decodeWebList(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    StrictObject strict(*object);
    WebList list;
    list.request = strict.requiredText(u"request");
    list.sort = strict.optionalText(u"sort");
    list.descending = strict.optionalBool(u"descending");
    list.filters = strict.optionalList<WebFilter>(u"filters", decodeWebFilter);
    if (strict.failed()) return failure(strict.error());
    return list;
}

QJsonObject encodeWebList(const WebList& list) {
    QJsonObject object;
    object.insert(QStringLiteral("request"), list.request);
    putText(object, QStringLiteral("sort"), list.sort);
    putBool(object, QStringLiteral("descending"), list.descending);
    // Uses the same filter form as encodeWebRows, so filters look alike in a pick's rows and in a
    // list.
    if (list.filters) object.insert(QStringLiteral("filters"), encodeFilters(*list.filters));
    return object;
}

}  // namespace document
