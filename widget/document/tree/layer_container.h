// The container that directly holds a layer (a page's holder), beside `isTopLevelInPage`.
#pragma once

#include "widget/document/model/layer.h"

#include <QString>

#include <optional>

struct VisualWidgetDocument;

namespace document {

// The layer's direct parent when it is a container; none for a missing or top-level layer and
// for one whose parent is a page, a group or a list.
std::optional<Layer> containerOfLayer(const VisualWidgetDocument& document, const QString& id);

}  // namespace document
