// One node of the layer tree. A list layer holds its row's parts in `rows`; a group, container
// or page holds layers in `children`. Copying a layer copies its whole subtree.
#pragma once

#include "widget/document/model/list_spec.h"

#include "widget/document/model/binding.h"
#include "widget/document/model/calendar_spec.h"
#include "widget/document/model/chart_spec.h"
#include "widget/document/model/look.h"
#include "widget/document/model/placement.h"
#include "widget/document/model/raw_text.h"
#include "widget/document/model/style.h"
#include "widget/document/model/tap.h"
#include "widget/document/model/value_compare.h"
#include "widget/document/model/web_request.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace document {

enum class LayerKind {
    text, icon, shape, line, ring, progressBar, gauge, list, group, image, calendar, chart, container, page
};
constexpr auto rawTable(LayerKind) {
    return std::to_array<std::string_view>({"text", "icon", "shape", "line", "ring", "progressBar", "gauge", "list",
                                            "group", "image", "calendar", "chart", "container", "page"});
}
// The word the editor shows for a kind ("image" is "Photo").
QString title(LayerKind kind);
// The symbol image shown beside a layer of the kind.
QString symbol(LayerKind kind);
// The kinds a list's row may hold: all but list, calendar, chart, container and page.
bool fitsInRow(LayerKind kind);

struct Layer {
    using Kind = LayerKind;

    QString id;
    Kind kind = Kind::text;
    std::optional<QString> name;
    QString text = QStringLiteral("Text");
    std::optional<DataBinding> binding;
    // Percent, 0 to 100, shown without a binding.
    double value = 60;
    std::optional<Symbol> symbol;
    ShapeKind shape = ShapeKind::rectangle;
    Style style;
    std::optional<Paint> track;
    std::optional<double> thickness;
    Placement placement;
    // Raw texts of HTMLWidgetSize to the placement on that size.
    QMap<QString, Placement> placements;
    bool hidden = false;
    QList<Look> looks;
    QList<SizeLook> sizeLooks;
    std::optional<ListSpec> list;
    QList<Layer> rows;
    std::optional<RowSlot> slot;
    std::optional<Point> offset;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QString> colorFrom;
    std::optional<QString> symbolFrom;
    std::optional<WebPick> colorWeb;
    QList<Layer> children;
    std::optional<Arrangement> arrangement;
    bool fillWidth = false;
    bool fillHeight = false;
    bool fitWidth = false;
    bool fitHeight = false;
    // The key of an embedded picture.
    std::optional<QString> photo;
    std::optional<QString> photoLink;
    bool drawingObject = false;
    std::optional<DrawingScene> drawingScene;
    PhotoFit photoFit = PhotoFit::fill;
    std::optional<double> focusX;
    std::optional<double> focusY;
    std::optional<double> zoom;
    std::optional<double> darken;
    std::optional<double> blur;
    bool mono = false;
    std::optional<CalendarSpec> calendar;
    std::optional<ChartSpec> chart;
    std::optional<Tap> tap;
    QList<TapLook> tapLooks;
    // On a container: the id of the page shown first.
    std::optional<QString> start;
    // On a container: its pages are the widget's own pages.
    bool whole = false;

    // A text layer for a list's empty state, showing the given text.
    static Layer makeEmptyMessage(const QString& text);

    auto fields() const {
        return std::tie(id, kind, name, text, binding, value, symbol, shape, style, track, thickness, placement,
                        placements, hidden, looks, sizeLooks, list, rows, slot, offset, width, height, colorFrom,
                        symbolFrom, colorWeb, children, arrangement, fillWidth, fillHeight, fitWidth, fitHeight,
                        photo, photoLink, drawingObject, drawingScene, photoFit, focusX, focusY, zoom, darken, blur,
                        mono, calendar, chart, tap, tapLooks, start, whole);
    }
    friend bool operator==(const Layer& a, const Layer& b);
};

// A new layer of the kind with the kind's starting place and look, and a fresh id.
Layer makeLayer(LayerKind kind);

// The layer's style has a background with a fill.
bool hasBackgroundFill(const Layer& layer);

// `VisualWidgetDocument.Layer.applyDefaultColor`: a text or icon layer without a colour, a
// light colour, a colour source and a background fill gets white and, when it has no shadow,
// the soft shadow. True when it changed the layer.
bool applyDefaultColor(Layer& layer);

// `VisualWidgetDocument.Layer.replacePhotoKey`, on this layer only: its `photo` and the `photo`
// of its look, size look and tap look changes. Removing (no new key) also drops the layer's
// `photoLink`; a look change keeps its own.
void replacePhotoKey(Layer& layer, const QString& oldKey, const std::optional<QString>& newKey);

// Runs the edit on the change of each look, then each size look, then each tap look.
template <typename Edit>
void forEachLookChange(Layer& layer, Edit&& edit) {
    for (Look& look : layer.looks)
        edit(look.change);
    for (SizeLook& look : layer.sizeLooks)
        edit(look.change);
    for (TapLook& look : layer.tapLooks)
        edit(look.change);
}

// `VisualWidgetDocument.Layer.sizeLook`: the first of the layer's size looks whose sizes hold the
// size name exactly; none when no size look names it.
std::optional<SizeLook> sizeLook(const Layer& layer, const QString& sizeName);
// The same over any list of size looks (an element's).
std::optional<SizeLook> sizeLook(const QList<SizeLook>& sizeLooks, const QString& sizeName);

}  // namespace document
