// A test service over the loopback server, for the web source's tests and the pages that meet it.
#pragma once

#include "WidgetDataWeb/answers/answer_rewrite.h"
#include "WidgetDataWeb/services/service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

// A plain service (from the fixtures folder's rates service) whose one endpoint hands the server's rows through unchanged; an endless one
// has a transform that makes every answer hold an infinity.
inline web::Service plainService(const QString& fixtures, const QString& id, const QString& name, const QString& baseURL, bool infinite = false) {
    QFile file(fixtures + QStringLiteral("/rates-service.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    Result<web::Service> read = web::Service::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    EXPECT_TRUE(read) << (read ? std::string() : read.error().message.toStdString());
    web::Service service = read ? *read : web::Service();
    service.id = id;
    service.name = name;
    service.baseURL = baseURL;
    web::Endpoint endpoint = service.endpoints.value(0);
    endpoint.id = QStringLiteral("items");
    endpoint.path = QLatin1Char('/') + id + QStringLiteral("/items");
    web::Parameter query = endpoint.parameters.value(0);
    query.key = QStringLiteral("q");
    query.isRequired = false;
    query.lowercased = false;
    query.defaultValue.reset();
    endpoint.parameters = {query};
    endpoint.sample = JSONValue::null();
    if (infinite) {
        endpoint.answer.rewrites = {web::AnswerRewrite::custom(QStringLiteral("blowUp"))};
        service.hooks.transforms.insert(QStringLiteral("blowUp"), [](const JSONValue&) {
            return JSONValue::array({JSONValue::object({{"x", std::numeric_limits<double>::infinity()}})});
        });
    }
    service.endpoints = {endpoint};
    return service;
}
