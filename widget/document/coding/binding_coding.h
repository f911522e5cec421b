// JSON form of data bindings and places. A binding is read key by key and fails only when it
// is not an object; a place is strict about its coordinates, and inside a binding, a list or a
// calendar a place that fails is simply absent.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/binding.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

inline constexpr char kPlaceSentence[] = "A place needs a latitude and longitude";

// `VisualWidgetDocument.DataBinding.decode` / `.encode`: "field", "showUnit" and "showTime"
// are always written.
Result<DataBinding> decodeDataBinding(const QJsonValue& value);
QJsonObject encodeDataBinding(const DataBinding& binding);

// `VisualWidgetDocument.Place.decode` / `.encode`: both coordinates required, |latitude| <= 90
// and |longitude| <= 180; the name is trimmed and an empty detail dropped.
Result<Place> decodePlace(const QJsonValue& value);
QJsonObject encodePlace(const Place& place);

}  // namespace document
