// Turning a service's endpoint and a request's values into the GET request to send: the fan-out
// into one value map per request, then for each map the checked values, the filled address, the
// query, the headers and the service's API key. Outside input never changes where a request
// goes beyond its own path segment or query value.
#pragma once

#include "platform/foundation/instant.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>
#include <utility>

class JSONValue;
class WidgetCalendar;

namespace web {

class APIError;
struct Endpoint;
struct Service;

// One request as built, for a transport to send.
struct HTTPRequest {
    QUrl address;
    QString method = QStringLiteral("GET");
    // In the order they were first set; names unique without regard to case.
    QList<std::pair<QString, QString>> headers;
    // The longest wait for the answer's next byte.
    double timeoutSeconds = 60;
    // Whether the service's key rides along (a key header or a key query item): such a request
    // follows only redirects to its own origin.
    bool carriesKey = false;

    // The value of a header, names compared without regard to case.
    std::optional<QString> header(const QString& name) const;
    // Sets a header, replacing one whose name differs only in case where it stands.
    void setHeader(const QString& name, const QString& value);

    friend bool operator==(const HTTPRequest&, const HTTPRequest&) = default;
};

struct RequestBuilder {
    // One value map per request: the values themselves without a fan-out; with one, a copy per
    // list element (at most the fan-out's limit) with the list removed and the element's members
    // added.
    QList<QMap<QString, JSONValue>> valueSets(const Endpoint& endpoint, const QMap<QString, JSONValue>& values) const;

    // The request for one value map; the first fault ends the build with its error.
    std::expected<HTTPRequest, APIError> request(const Service& service, const Endpoint& endpoint,
                                                 const QMap<QString, JSONValue>& values, Instant now,
                                                 const WidgetCalendar& calendar,
                                                 const std::optional<QString>& key = std::nullopt) const;
};

// The application's version for "{appVersion}": the application's own, "1.0" when it has none.
QString applicationVersionText();

// Whether a header value holds CR, LF or NUL: no request sends such a value.
bool breaksLine(const QString& text);
// Sets each default header of a service, "{appVersion}" filled; a name that is no token or a value
// that breaks the line fails with `invalidValue`.
std::expected<void, APIError> setDefaultHeaders(HTTPRequest& request, const QMap<QString, QString>& headers);

}  // namespace web
