// JSON form of one layer. Reading starts from a new layer of the stored kind and lays every
// readable key over it; only a missing or unknown kind refuses the layer. While reading, the
// kinds a list row and a group, container or page may hold are enforced at every depth.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/layer.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

inline constexpr char kLayerKindSentence[] = "Unknown layer kind";

// `VisualWidgetDocument.Layer.decode`: fails when the value is not an object, or with
// "Unknown layer kind" at "kind".
Result<Layer> decodeLayer(const QJsonValue& value);

// `VisualWidgetDocument.Layer.encode`: every field as stored, whatever the kind; nothing is
// checked or changed on the way out.
QJsonObject encodeLayer(const Layer& layer);

}  // namespace document
