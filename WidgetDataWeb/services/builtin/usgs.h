// The earthquake service: the latest summary feeds and the event query by magnitude, both in
// GeoJSON, flattened into rows of 18 fields by the "tidy" transform and one answer shape.
#pragma once

#include "platform/foundation/instant.h"
#include "widget/document/model/json_value.h"

#include <QMap>
#include <QString>

#include <optional>

namespace web {

struct BuiltInAddresses;
struct Service;

namespace usgs {

// The service whose hosts and sample links are those of `addresses`.
Service service(const BuiltInAddresses& addresses);
// The service of this build's addresses, made once.
const Service& service();

// Last part of a place → the region name shown.
const QMap<QString, QString>& regionNames();
// The compiled-in feed, its event pages on the feed host of `addresses`; null when unreadable.
JSONValue feedSample(const BuiltInAddresses& addresses);

// Every feature of a FeatureCollection tidied; any other answer unchanged.
JSONValue tidy(const JSONValue& answer);
// Place and region, alert and kind capitalised, the tsunami number as a flag.
JSONValue tidyFeature(const JSONValue& feature);
// Larger "properties.mag" first; a missing or non-numeric one counts as 0.
bool byMagnitude(const JSONValue& a, const JSONValue& b);
// The feed moved so its newest quake is four minutes before `now`; for "biggest" filtered by
// "minmagnitude" (at most 4.5), largest first and cut to "limit". None unless a feature list.
std::optional<JSONValue> sample(const JSONValue& feed, const QString& endpointID,
                                const QMap<QString, JSONValue>& values, Instant now);

}  // namespace usgs
}  // namespace web
