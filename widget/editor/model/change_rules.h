// The changes the editor's operations hand to the edit transaction for moving, sizing and
// realigning (values normalised on the way in), and the plain assignments of symbols, bindings,
// styles and prepared documents. Each captures its values when built and touches only the
// fields it names.
#pragma once

#include "widget/document/model/base_page.h"
#include "widget/document/model/binding.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/style.h"
#include "widget/document/tree/layer_update.h"

#include <QString>

#include <functional>
#include <optional>

struct VisualWidgetDocument;

namespace editor {

using ElementChange = std::function<void(document::ElementEdit&)>;
using DocumentChange = std::function<void(VisualWidgetDocument&)>;
using StyleChange = std::function<void(document::Style&)>;

// The slot of the style's paint that the preview draws and the colour controls write:
// `lightColor` when the appearance is exactly "light" and the style has one, else `color`.
std::optional<document::Paint>& colorSlot(document::Style& style, const QString& appearance);
const std::optional<document::Paint>& colorSlot(const document::Style& style, const QString& appearance);

// The offset moved by the delta, each coordinate rounded to the nearest half point (halves away
// from zero); none when both come to 0.
std::optional<document::Point> nudgedOffset(const std::optional<document::Point>& offset, double dx, double dy);

ElementChange elementNudgeChange(double dx, double dy);
document::LayerChange layerNudgeChange(double dx, double dy);
// A given width or height in whole points (halves away from zero), at least 4; NaN gives 4.
ElementChange elementSizeChange(std::optional<double> width, std::optional<double> height);
// The same, with a layer's height at least 2; a given dimension stops following the content.
document::LayerChange layerSizeChange(std::optional<double> width, std::optional<double> height);
// Drops the horizontal (or vertical) shift; the kept one stays unrounded, none when it is 0.
document::LayerChange backInLineChange(bool horizontal);
ElementChange elementSymbolChange(std::optional<document::Symbol> symbol);
document::LayerChange layerSymbolChange(std::optional<document::Symbol> symbol);
// None unbinds the layer.
document::LayerChange layerBindingChange(std::optional<document::DataBinding> binding);
DocumentChange documentSwapChange(const VisualWidgetDocument& document);
document::LayerChange layerStyleChange(StyleChange change);

}  // namespace editor
