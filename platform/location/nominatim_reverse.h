// Reverse lookups of addresses at the Nominatim service (JSON v2 with address details), within
// the service's usage policy: this application's User-Agent and at most one request per second
// across the process, a request waiting its turn inside its own time limit.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"
#include "platform/location/placemark.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class RequestTurns;

class NominatimReverse {
public:
    static constexpr std::chrono::seconds spacing{1};

    // The service at its build-constant address, or at another one (tests, the tool).
    NominatimReverse();
    explicit NominatimReverse(QUrl base);

    const QUrl& base() const { return base_; }

    // The address at the coordinate in the language (a BCP 47 tag); none when the service knows
    // no address there ("Unable to geocode"). Fails with a fixed sentence when the service cannot
    // be reached, refuses, answers unreadably or not within `limit` (the wait for the turn
    // included); with the cancellation error when the token fires.
    QCoro::Task<Result<std::optional<Placemark>>> lookUp(double latitude, double longitude, QString language,
                                                         ContinuousClock::Duration limit,
                                                         CancellationToken token = {}) const;

    // The request's address.
    QUrl reverseUrl(double latitude, double longitude, const QString& language) const;
    // The structured address of one JSON v2 answer; none for an answer with an "error" member or
    // without an "address" object.
    static std::optional<Placemark> placemark(const QJsonObject& answer);

    // The turns every Nominatim request of the process takes.
    static RequestTurns& turns();

private:
    QUrl base_;
};
