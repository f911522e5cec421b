// JSON form of a list layer's settings. Reading starts from the default settings and lays
// every readable key over them; the empty-state layer is stored under "empty" as one layer
// object and only a text layer is taken from it.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/list_spec.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

// `VisualWidgetDocument.ListSpec.decode` / `.encode`: fails only when the value is not an
// object. "empty" is always written: the first stored empty-state layer, or a fresh
// "Nothing to show" message when none is stored.
Result<ListSpec> decodeListSpec(const QJsonValue& value);
QJsonObject encodeListSpec(const ListSpec& list);

}  // namespace document
