// The layers of a document that carry a tap, for the editor's tap marks and the taps overview.
#pragma once

#include "widget/document/model/layer.h"

#include <QList>

struct VisualWidgetDocument;

namespace document {

// Every layer that has a tap, in the order of `allLayers` (depth first, list rows included).
QList<Layer> tappableLayers(const VisualWidgetDocument& document);

}  // namespace document
