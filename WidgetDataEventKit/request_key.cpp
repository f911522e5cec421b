/*
 * Gives a JSON value its request key through the shared JSON hash.
 */
#include "WidgetDataEventKit/request_key.h"

#include "platform/foundation/hashes.h"

QString stableRequestKey(const QJsonValue& value) { return stableJSONKey(value); }
