// One outside web service: who it is, where its API lives and how the key reaches it, its
// endpoints, words and ready-made styles, and the optional functions of a built-in service.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataWeb/answers/endpoint.h"
#include "WidgetDataWeb/model/service_parts.h"
#include "WidgetDataWeb/model/starting_style.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class QJsonValue;
struct Schema;

namespace web {

struct Service {
    QString id;
    QString name;
    QString title;
    QString summary;
    QString tint;
    QString symbol;
    std::optional<QString> documentationURL;  // an absolute URL, kept as written
    QString baseURL;
    ServiceAuth auth;
    QMap<QString, QString> defaultHeaders;
    QString credit;
    QString terms;
    QList<Endpoint> endpoints;
    ServiceWords words;
    QList<StartingStyle> styles;
    ServiceHooks hooks;  // neither compared nor coded

    // The first endpoint with exactly this id.
    std::optional<Endpoint> endpoint(const QString& id) const;
    // The offered endpoints in order.
    QList<Endpoint> offeredEndpoints() const;
    // The first style with exactly this id.
    std::optional<StartingStyle> style(const QString& id) const;
    // The `examples` word, else the names of the first three offered endpoints, all but the
    // first lower-cased, joined by ", ".
    QString examplesText() const;
    // The `sample` hook's answer, else the endpoint's own sample unless null, else a sample
    // object of its response schema (in a one-element list unless the shape is single).
    JSONValue sampleAnswer(const Endpoint& endpoint, const QMap<QString, JSONValue>& values, Instant date) const;

    // Every field but the hooks, in declared order.
    friend bool operator==(const Service& a, const Service& b);

    QJsonObject toJson() const;
    // An absent or null "documentationURL" is none; a text that is no absolute URL fails there.
    static Result<Service> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord(
            "Service", payloadField("id", &Service::id, "Stable identifier."),
            payloadField("name", &Service::name, "The outside party's name."),
            payloadField("title", &Service::title, "What the service offers."),
            payloadField("summary", &Service::summary, "Sentences for the service list."),
            payloadField("tint", &Service::tint, colorKind, "Colour as #RRGGBB."),
            payloadField("symbol", &Service::symbol, "System symbol of the service."),
            payloadField("documentationURL", &Service::documentationURL, urlKind, "Page about the API or data."),
            payloadField("baseURL", &Service::baseURL, "The API's base address."),
            payloadField("auth", &Service::auth, "How the API key is passed."),
            payloadField("defaultHeaders", &Service::defaultHeaders, "Headers of every request."),
            payloadField("credit", &Service::credit, "Attribution line."),
            payloadField("terms", &Service::terms, "Summary of the terms of use."),
            payloadField("endpoints", &Service::endpoints, "The service's requests."),
            payloadField("words", &Service::words, "Phrases the screens use."),
            payloadField("styles", &Service::styles, "Ready-made styles."));
    }
};

}  // namespace web
