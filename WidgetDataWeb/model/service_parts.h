// The small parts of a web service: how the user's key reaches it, the phrases the screens use
// for it and the optional functions of a built-in service.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QJsonValue;
struct Schema;

namespace web {

// How the user's API key is passed: in a header (after an optional prefix), as a query item,
// or not at all.
struct ServiceAuth {
    enum class Case { apiKeyHeader, apiKeyQuery, none };

    Case kind = Case::none;
    QString name;                        // apiKeyHeader, apiKeyQuery
    std::optional<QString> valuePrefix;  // apiKeyHeader

    static ServiceAuth apiKeyHeader(QString name, std::optional<QString> valuePrefix = std::nullopt) {
        return {Case::apiKeyHeader, std::move(name), std::move(valuePrefix)};
    }
    static ServiceAuth apiKeyQuery(QString name) { return {Case::apiKeyQuery, std::move(name), std::nullopt}; }
    static ServiceAuth none() { return {}; }

    // Same case and equal values; an absent prefix equals only an absent one.
    friend bool operator==(const ServiceAuth&, const ServiceAuth&) = default;

    // {"apiKeyHeader": {"name": ..., "valuePrefix": ...}}, {"apiKeyQuery": {"name": ...}}, {"none": {}}
    QJsonObject toJson() const;
    static Result<ServiceAuth> fromJson(const QJsonValue& value);
    static const Schema& schema();
};

// Phrases the screens use for a service; each falls back to the screens' own wording.
struct ServiceWords {
    std::optional<QString> styles;
    std::optional<QString> real;
    std::optional<QString> examples;
    std::optional<QString> chart;
    std::optional<QString> noPie;
    std::optional<QString> search;

    friend bool operator==(const ServiceWords&, const ServiceWords&) = default;

    QJsonObject toJson() const;
    static Result<ServiceWords> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("ServiceWords",
                             payloadField("styles", &ServiceWords::styles, "Heading over the ready-made styles."),
                             payloadField("real", &ServiceWords::real, "Phrase telling the data is real."),
                             payloadField("examples", &ServiceWords::examples, "What the service offers."),
                             payloadField("chart", &ServiceWords::chart, "What a chart shows."),
                             payloadField("noPie", &ServiceWords::noPie, "Why there is no pie."),
                             payloadField("search", &ServiceWords::search, "Extra words for searches."));
    }
};

// Optional functions of a built-in service, callable from any thread; no equality, no JSON form.
struct ServiceHooks {
    using Sample = std::function<std::optional<JSONValue>(const QString& endpointID,
                                                          const QMap<QString, JSONValue>& values, Instant date)>;
    using Transform = std::function<JSONValue(const JSONValue&)>;
    using ImageURL = std::function<std::optional<QUrl>(const QUrl& picture, qint64 widthInPixels)>;
    using Bundled = std::function<std::optional<JSONValue>(const QString& endpointID)>;
    using Flag = std::function<std::optional<QString>(const QString& text)>;

    std::optional<Sample> sample;
    QMap<QString, Transform> transforms;
    std::optional<ImageURL> imageURL;
    std::optional<Bundled> bundled;
    std::optional<Flag> flag;
};

}  // namespace web
