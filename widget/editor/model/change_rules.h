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

#include <QRectF>
#include <QSizeF>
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

// The layer's own placement for the size, else `placement`.
document::Placement placementOnSize(const document::Layer& layer, const QString& sizeKey);
// On the main size into `placement` (the own placement for that size goes), else the own
// placement for the size.
void storePlacementOnSize(document::Layer& layer, const QString& sizeKey, const QString& mainKey,
                          const document::Placement& placement);

ElementChange elementNudgeChange(double dx, double dy);
document::LayerChange layerNudgeChange(double dx, double dy);
// A placed layer moved by (dx, dy) points on the page of the given point size, on the size being
// edited (`sizeKey`): from its own placement for that size, else `placement`, each coordinate
// kept between minus half its extent and 100 minus half of it, then rounded to half a percent
// (halves away from zero), so a result can lie 0.25 past a bound. On the main size it becomes
// `placement` and the own placement for that size goes; elsewhere the own placement for the size.
// The stored width and height stay.
document::LayerChange placementNudgeChange(const QString& sizeKey, const QString& mainKey, double dx, double dy,
                                           QSizeF page);
// The same for a group, kept wholly inside the page (x from 0 to 100 minus its width, 0 when it
// is wider); with a drawn frame (points from the page's top-left corner) the start and the extents
// of the bounds come from that frame.
document::LayerChange groupPlacementNudgeChange(const QString& sizeKey, const QString& mainKey, double dx, double dy,
                                                QSizeF page, std::optional<QRectF> drawn);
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
