// What the place services share: their base addresses (build constants that tests replace),
// the User-Agent that names this application as the services' usage policies ask, and one GET
// of a JSON answer whose failures are fixed sentences, never the reply's own text (it holds
// the request's address).
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QString>
#include <QUrl>

namespace PlaceServices {

// The reverse-lookup service (Nominatim) and the search service (Photon).
QUrl nominatimBase();
QUrl photonBase();
// "WidgetZindle/<version> (com.pellavin.widget)".
const QString& userAgent();

// GETs the address and reads the answer as JSON within `limit`, from sending to the last byte;
// an answer over 1 MiB is unreadable. A status of 429 or 503 is the busy sentence. An answer with
// another status of 400
// or more fails, unless `acceptsErrorStatus` and it is an object with an "error" member (a
// refusal the service explains). The token ends the request with the cancellation error.
QCoro::Task<Result<QJsonDocument>> getJson(QUrl url, ContinuousClock::Duration limit, CancellationToken token,
                                           bool acceptsErrorStatus = false);

// The fixed sentences.
Error unreachable();
Error timedOut();
Error refused();
Error unreadable();
// The service asks for requests to slow down (429 or 503).
Error busy();

}  // namespace PlaceServices
