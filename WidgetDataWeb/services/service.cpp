// The lookups, example text and sample answer of a service, its equality and its coding.
#include "WidgetDataWeb/services/service.h"

#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataWeb/values/web_coding.h"

#include <QUrl>

#include <tuple>

namespace web {

// Finds a service's parts by id, supplies text and data to show before a live answer exists, and
// compares and codes the whole record. Lookups walk the lists in order, return a copy of the first
// match and give an empty optional for an unknown id. A service read from JSON goes through one
// further check, on its documentation address.
std::optional<Endpoint> Service::endpoint(const QString& wanted) const {
    for (const Endpoint& endpoint : endpoints)
        if (endpoint.id == wanted) return endpoint;
    return std::nullopt;
}

QList<Endpoint> Service::offeredEndpoints() const {
    QList<Endpoint> offered;
    for (const Endpoint& endpoint : endpoints)
        if (endpoint.offered) offered.append(endpoint);
    return offered;
}

std::optional<StartingStyle> Service::style(const QString& wanted) const {
    for (const StartingStyle& style : styles)
        if (style.id == wanted) return style;
    return std::nullopt;
}

QString Service::examplesText() const {
    if (words.examples) return *words.examples;
    QStringList names;
    for (const Endpoint& endpoint : endpoints) {
        if (!endpoint.offered) continue;
        // Only the first name keeps its capitals: "Featured article, picture of the day, in the
        // news".
        names.append(names.isEmpty() ? endpoint.name : endpoint.name.toLower());
        if (names.size() == 3) break;
    }
    return names.join(QStringLiteral(", "));
}

// Tries the service's hook, then the endpoint's own sample, then an object made from its response
// schema. A hook that returns nothing passes the question on.
JSONValue Service::sampleAnswer(const Endpoint& endpoint, const QMap<QString, JSONValue>& values, Instant date) const {
    if (hooks.sample)
        if (std::optional<JSONValue> sample = (*hooks.sample)(endpoint.id, values, date)) return std::move(*sample);
    if (!endpoint.sample.isNull()) return endpoint.sample;
    JSONValue object = ResponseField::sampleObject(endpoint.responseSchema);
    if (endpoint.answer.single) return object;
    // An answer of many rows is a list, so the one made-up object is wrapped as its only row.
    return JSONValue(JSONValue::Array{std::move(object)});
}

// The hooks are left out, since stored functions cannot be compared: services that differ only
// there count as equal.
bool operator==(const Service& a, const Service& b) {
    const auto compared = [](const Service& s) {
        return std::tie(s.id, s.name, s.title, s.summary, s.tint, s.symbol, s.documentationURL, s.baseURL, s.auth,
                        s.defaultHeaders, s.credit, s.terms, s.endpoints, s.words, s.styles);
    };
    return compared(a) == compared(b);
}

QJsonObject Service::toJson() const { return payloadJson(*this); }

Result<Service> Service::fromJson(const QJsonValue& value) {
    Result<Service> read = readPayloadRecord<Service>(value);
    // A missing address is accepted; one that is present needs a scheme, so "example/docs" fails
    // the read.
    if (read && read->documentationURL) {
        const QUrl url(*read->documentationURL, QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            return failure(Error::decoding(QStringLiteral("The documentation address is not an absolute URL."),
                                           QStringLiteral("documentationURL")));
    }
    return read;
}

const Schema& Service::schema() {
    static const Schema shared = payloadSchema<Service>();
    return shared;
}

}  // namespace web
