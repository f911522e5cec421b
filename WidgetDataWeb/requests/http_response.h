// One HTTP answer as a transport hands it over, and the three ways of reading it: a header by
// name, the wait a rate-limited service asks for, and the body as a JSON value.
#pragma once

#include "platform/foundation/instant.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <expected>
#include <optional>

class JSONValue;

namespace web {

class APIError;

struct HTTPResponse {
    qint64 status = 0;
    // Names as the answer delivered them.
    QMap<QString, QString> headers;
    QByteArray body;

    // The value of a header whose name equals `name` without regard to case.
    std::optional<QString> header(const QString& name) const;

    // A canned answer: "Content-Type" "application/json" unless a field is named exactly so,
    // and the text's UTF-8 bytes as the body.
    static HTTPResponse stub(const QString& json, qint64 status = 200, QMap<QString, QString> headers = {});

    friend bool operator==(const HTTPResponse&, const HTTPResponse&) = default;
};

// The same lookup over bare header fields.
std::optional<QString> headerValue(const QMap<QString, QString>& headers, const QString& name);

// The seconds a service asks the client to wait: "Retry-After" as seconds or as an HTTP date,
// else for a 429 the moment in "X-RateLimit-Reset"; none when neither says.
std::optional<double> retryDelay(qint64 status, const QMap<QString, QString>& headers, Instant now = Instant::now());

// The body as JSON: none for an empty body; bytes that are not JSON fail with `decoding` for
// "The service".
std::expected<std::optional<JSONValue>, APIError> responseJSON(const QByteArray& body);

}  // namespace web
