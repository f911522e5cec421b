// What adding a chart asks of the chart model: a chart style applied to a layer. The chart model
// installs it; until then a new chart keeps the look its kind starts with.
#pragma once

#include <QString>

#include <functional>

namespace document {
struct Layer;
}

namespace editor {

// Gives the layer the chart style with that key and the style's title as its name.
using ChartStyleApplier = std::function<void(const QString& style, document::Layer&)>;

// Installs the applier; an empty function uninstalls it. Main thread only.
void installChartStyle(ChartStyleApplier applier);

}  // namespace editor
