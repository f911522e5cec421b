// The one error of the web layer: thirteen cases, each with what its sentence needs. The
// sentence is what a widget, the editor and an answer's "error" field show.
#pragma once

#include "platform/foundation/result.h"

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace web {

class APIError {
public:
    enum class Case {
        needsKey, missingValue, invalidValue, service, rateLimited, decoding, tooBig, timedOut,
        transport, unknownService, invalidURL, offline, cancelled
    };

    struct NeedsKey { QString serviceName; };
    struct MissingValue { QString name; };
    struct InvalidValue { QString name; QString expected; };
    struct Service { qint64 status = 0; std::optional<QString> message; QString serviceName; };
    struct RateLimited { QString serviceName; };
    struct Decoding { QString serviceName; };
    struct TooBig { QString serviceName; };
    struct TimedOut { QString serviceName; };
    struct Transport { QString text; };
    struct UnknownService {};
    struct InvalidURL {};
    struct Offline {};
    struct Cancelled {};
    // In the order of Case.
    using Payload = std::variant<NeedsKey, MissingValue, InvalidValue, Service, RateLimited, Decoding, TooBig,
                                 TimedOut, Transport, UnknownService, InvalidURL, Offline, Cancelled>;

    APIError(Payload payload) : payload_(std::move(payload)) {}
    static APIError needsKey(QString serviceName) { return APIError(NeedsKey{std::move(serviceName)}); }
    static APIError missingValue(QString name) { return APIError(MissingValue{std::move(name)}); }
    static APIError invalidValue(QString name, QString expected) {
        return APIError(InvalidValue{std::move(name), std::move(expected)});
    }
    static APIError service(qint64 status, std::optional<QString> message, QString serviceName) {
        return APIError(Service{status, std::move(message), std::move(serviceName)});
    }
    static APIError rateLimited(QString serviceName) { return APIError(RateLimited{std::move(serviceName)}); }
    static APIError decoding(QString serviceName) { return APIError(Decoding{std::move(serviceName)}); }
    static APIError tooBig(QString serviceName) { return APIError(TooBig{std::move(serviceName)}); }
    static APIError timedOut(QString serviceName) { return APIError(TimedOut{std::move(serviceName)}); }
    static APIError transport(QString text) { return APIError(Transport{std::move(text)}); }
    static APIError unknownService() { return APIError(UnknownService{}); }
    static APIError invalidURL() { return APIError(InvalidURL{}); }
    static APIError offline() { return APIError(Offline{}); }
    static APIError cancelled() { return APIError(Cancelled{}); }

    Case kind() const { return Case(payload_.index()); }
    const Payload& payload() const { return payload_; }
    // The sentence, with no full stop of its own.
    QString description() const;
    // The foundation's error: code "web." and the case name ("web.timedOut"), the sentence.
    Error toError() const;

    // Same case and equal payloads; texts by canonical equivalence, an absent message differs
    // from an empty one.
    friend bool operator==(const APIError& a, const APIError& b);

private:
    Payload payload_;
};

// "needsKey", "timedOut", ...
QString caseName(APIError::Case kind);

}  // namespace web
