/*
 * Turns one layer, with everything nested in it, into JSON and back. Reading goes down through
 * readLayerInto and readLayerList, which call each other: each layer is reset to its kind's
 * starting state, its plain fields are read, then its rows and children, and the lists are
 * filtered on the way back up. A nested layer that cannot be read is dropped, while a failure of
 * the outermost one reaches the caller of decodeLayer. Writing is a plain recursion through
 * encodeLayer that does no filtering, so a layer holding unsuitable children changes when it is
 * read again.
 */
#include "widget/document/coding/layer_coding.h"

#include "widget/document/coding/binding_coding.h"
#include "widget/document/coding/calendar_coding.h"
#include "widget/document/coding/chart_coding.h"
#include "widget/document/coding/json_fields.h"
#include "widget/document/tree/layer_depth.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/list_coding.h"
#include "widget/document/coding/look_coding.h"
#include "widget/document/coding/style_coding.h"
#include "widget/document/coding/tap_coding.h"
#include "widget/document/coding/web_coding.h"

#include <QJsonArray>

namespace document {

using namespace coding;

namespace {

// Layers nest as deep as the JSON parser allows (about 500 levels through rows and children),
// so the recursive path keeps no layer on the stack: lists are filled in place, and everything
// that is not a nested layer is read by functions that return before the recursion goes on.

bool readLayerInto(const QJsonValue& value, Layer& layer, Error* error);

// Clearing first means that a missing key, or one that is not an array, leaves an empty list,
// whatever makeLayer had put there. Three elements whose second has an unknown kind give two
// layers, the first and the third.
[[gnu::noinline]] void readLayerList(const QJsonObject& object, QStringView key, QList<Layer>& layers) {
    layers.clear();
    const QJsonValue value = object.value(key);
    if (!value.isArray()) return;
    const QJsonArray array = value.toArray();
    layers.reserve(array.size());
    for (const QJsonValue& element : array) {
        // The element is built in its final place, so no Layer local sits in this frame while the
        // recursion runs. The null error says that nobody wants the reason; a refused element is
        // simply taken off again.
        layers.emplaceBack();
        if (!readLayerInto(element, layers.last(), nullptr)) layers.removeLast();
    }
}

// No list, calendar, chart, container or page anywhere inside a list's rows.
[[gnu::noinline]] void cleanRows(QList<Layer>& rows) {
    // Unsuitable rows go first, so the walk into the remaining rows is spent only on layers that
    // stay.
    rows.removeIf([](const Layer& row) { return !fitsInRow(row.kind); });
    for (Layer& row : rows) keepRowKindsInPlace(row);
}

// What a group, container or page may hold.
[[gnu::noinline]] void keepHeldChildren(LayerKind holder, QList<Layer>& children) {
    // The lambda returns true for a child to remove. A container keeps nothing but pages, a group
    // loses pages and containers, and a page loses only pages, so a page may hold a container.
    children.removeIf([holder](const Layer& child) {
        switch (holder) {
        case LayerKind::container: return child.kind != LayerKind::page;
        case LayerKind::group: return child.kind == LayerKind::page || child.kind == LayerKind::container;
        default: return child.kind == LayerKind::page;
        }
    });
    // A container leaves here with at least one page. If its children were a text and a group,
    // both are removed above and a single new page takes their place; a missing "children" key
    // ends the same way.
    if (holder == LayerKind::container && children.isEmpty()) {
        Layer page = makeLayer(LayerKind::page);
        page.name = QStringLiteral("Page 1");
        children.append(page);
    }
}

// The temporary Layer that makeLayer returns lives in this function's frame and is gone before the
// recursion goes deeper. Inlined into readLayerInto, it could take up stack at every level.
[[gnu::noinline]] void startNewLayer(Layer& layer, LayerKind kind) { layer = makeLayer(kind); }

// Every key but "rows" and "children".
[[gnu::noinline]] void readFields(const QJsonObject& o, LayerKind kind, Layer& layer) {
    // These three give none (false for flag) when a key is missing, null or of the wrong form.
    // Each line below then chooses between keeping the starting value and clearing the field.
    auto text = [&](QStringView key) { return decodeStringIfPresent(o, key); };
    auto number = [&](QStringView key) { return decodeNumberIfPresent(o, key); };
    auto flag = [&](QStringView key) { return decodeBoolIfPresent(o, key).value_or(false); };
    const bool isGroup = kind == LayerKind::group;

    // With value_or(layer.x), or an if around the assignment, the value from makeLayer survives an
    // unreadable key; with a plain assignment the field becomes none. So "value": "12", a string,
    // keeps the starting value, while "width": "12" leaves the width unset.
    layer.id = text(u"id").value_or(layer.id);
    layer.name = text(u"name");
    layer.text = text(u"text").value_or(layer.text);
    layer.binding = decodeNestedIfPresent<DataBinding>(o, u"binding", decodeDataBinding);
    layer.value = number(u"value").value_or(layer.value);
    if (auto symbol = decodeNestedIfPresent<Symbol>(o, u"symbol", decodeSymbol)) layer.symbol = symbol;
    layer.shape = decodeRawIfPresent<ShapeKind>(o, u"shape").value_or(layer.shape);
    if (auto style = decodeNestedIfPresent<Style>(o, u"style", decodeStyle)) layer.style = *style;
    layer.track = decodeNestedIfPresent<Paint>(o, u"track", decodePaint);
    layer.thickness = number(u"thickness");
    if (auto placement = decodeNestedIfPresent<Placement>(o, u"placement", decodePlacement))
        layer.placement = *placement;
    // One unreadable placement costs only its own entry. A missing map gives an empty one, not the
    // starting value.
    layer.placements = decodeLenientMapIfPresent<Placement>(o, u"placements", decodePlacement)
                           .value_or(QMap<QString, Placement>{});
    layer.hidden = flag(u"hidden");
    layer.looks = decodeLenientList<Look>(o, u"looks", decodeLook);
    layer.sizeLooks = decodeLenientList<SizeLook>(o, u"sizeLooks", decodeSizeLook);
    // For other kinds the key is ignored, and the field stays as makeLayer set it. The calendar
    // and chart below follow the same rule.
    if (kind == LayerKind::list)
        if (auto list = decodeNestedIfPresent<ListSpec>(o, u"list", decodeListSpec)) layer.list = list;
    layer.slot = decodeRawIfPresent<RowSlot>(o, u"slot");
    layer.offset = decodeNestedIfPresent<Point>(o, u"offset", decodePoint);
    layer.width = number(u"width");
    layer.height = number(u"height");
    layer.colorFrom = text(u"colorFrom");
    layer.symbolFrom = text(u"symbolFrom");
    layer.colorWeb = decodeNestedIfPresent<WebPick>(o, u"colorWeb", decodeWebPick);
    if (auto arrangement = decodeNestedIfPresent<Arrangement>(o, u"arrangement", decodeArrangement))
        layer.arrangement = arrangement;
    layer.fillWidth = flag(u"fillWidth");
    layer.fillHeight = flag(u"fillHeight");
    layer.fitWidth = flag(u"fitWidth");
    layer.fitHeight = flag(u"fitHeight");
    layer.photo = text(u"photo");
    layer.photoLink = text(u"photoLink");
    if (isGroup || kind == LayerKind::image) layer.drawingObject = flag(u"drawingObject");
    if (isGroup) layer.drawingScene = decodeNestedIfPresent<DrawingScene>(o, u"drawingScene", decodeDrawingScene);
    // An unknown or missing text means fill. encodeLayer relies on this when it writes the key
    // only for whole.
    layer.photoFit = decodeRawIfPresent<PhotoFit>(o, u"photoFit").value_or(PhotoFit::fill);
    layer.focusX = number(u"focusX");
    layer.focusY = number(u"focusY");
    layer.zoom = number(u"zoom");
    layer.darken = number(u"darken");
    layer.blur = number(u"blur");
    layer.mono = flag(u"mono");
    if (kind == LayerKind::calendar)
        if (auto calendar = decodeNestedIfPresent<CalendarSpec>(o, u"calendar", decodeCalendarSpec))
            layer.calendar = calendar;
    if (kind == LayerKind::chart)
        if (auto chart = decodeNestedIfPresent<ChartSpec>(o, u"chart", decodeChartSpec)) layer.chart = chart;
    layer.tap = decodeNestedIfPresent<Tap>(o, u"tap", decodeTap);
    layer.tapLooks = decodeLenientList<TapLook>(o, u"tapLooks", decodeTapLook);
    // Read for containers only, though encodeLayer writes both for any kind that has them set; on
    // another kind they do not survive a round trip.
    if (kind == LayerKind::container) {
        layer.start = text(u"start");
        layer.whole = flag(u"whole");
    }
}

// Fills layer and returns true, or returns false with the reason in error, which may be null. Both
// refusals come before the first write to layer, so a refused layer is left as it was passed in.
bool readLayerInto(const QJsonValue& value, Layer& layer, Error* error) {
    if (!value.isObject()) {
        if (error) *error = typeMismatch();
        return false;
    }
    const QJsonObject object = value.toObject();
    const std::optional<LayerKind> kind = decodeRawIfPresent<LayerKind>(object, u"kind");
    // A kind that is missing, null, not a string or unknown ends here alike.
    if (!kind) {
        if (error) *error = dataCorrupted(QStringLiteral("kind"), QString::fromLatin1(kLayerKindSentence));
        return false;
    }
    // Must run before any reading, because it replaces the whole layer, and the fallbacks in
    // readFields depend on the values it sets.
    startNewLayer(layer, *kind);
    readFields(object, *kind, layer);
    // Rows are read for every kind, children only for the three that hold them. Each nested layer
    // has finished its own filtering by the time cleanRows or keepHeldChildren looks at it here.
    readLayerList(object, u"rows", layer.rows);
    cleanRows(layer.rows);
    if (*kind == LayerKind::group || *kind == LayerKind::container || *kind == LayerKind::page) {
        readLayerList(object, u"children", layer.children);
        keepHeldChildren(*kind, layer.children);
    }
    return true;
}

// Gives an array even for an empty list; leaving the key out is up to the caller, which checks
// isEmpty first.
template <typename T, typename Encode>
QJsonArray arrayOf(const QList<T>& elements, Encode encode) {
    QJsonArray array;
    for (const T& element : elements) array.append(encode(element));
    return array;
}

}  // namespace

Result<Layer> decodeLayer(const QJsonValue& value) {
    Layer layer;
    Error error;
    if (!readLayerInto(value, layer, &error)) return failure(error);
    return layer;
}

// Plain values such as "text", "value" and "hidden" are written even at their defaults, while
// optional fields, empty lists and most false flags are left out.
QJsonObject encodeLayer(const Layer& layer) {
    QJsonObject object;
    object.insert(QStringLiteral("id"), layer.id);
    object.insert(QStringLiteral("kind"), rawValue(layer.kind));
    putText(object, QStringLiteral("name"), layer.name);
    object.insert(QStringLiteral("text"), layer.text);
    if (layer.binding) object.insert(QStringLiteral("binding"), encodeDataBinding(*layer.binding));
    object.insert(QStringLiteral("value"), layer.value);
    if (layer.symbol) object.insert(QStringLiteral("symbol"), encodeSymbol(*layer.symbol));
    object.insert(QStringLiteral("shape"), rawValue(layer.shape));
    object.insert(QStringLiteral("style"), encodeStyle(layer.style));
    if (layer.track) object.insert(QStringLiteral("track"), encodePaint(*layer.track));
    putNumber(object, QStringLiteral("thickness"), layer.thickness);
    object.insert(QStringLiteral("placement"), encodePlacement(layer.placement));
    QJsonObject placements;
    for (auto it = layer.placements.cbegin(); it != layer.placements.cend(); ++it)
        placements.insert(it.key(), encodePlacement(it.value()));
    // Written even when empty, unlike looks and sizeLooks below.
    object.insert(QStringLiteral("placements"), placements);
    object.insert(QStringLiteral("hidden"), layer.hidden);
    if (!layer.looks.isEmpty()) object.insert(QStringLiteral("looks"), arrayOf(layer.looks, encodeLook));
    if (!layer.sizeLooks.isEmpty())
        object.insert(QStringLiteral("sizeLooks"), arrayOf(layer.sizeLooks, encodeSizeLook));
    if (layer.list) object.insert(QStringLiteral("list"), encodeListSpec(*layer.list));
    // encodeLayer is passed as its own element encoder, here and for "children", so the depth of
    // the calls follows the depth of the layers.
    if (!layer.rows.isEmpty()) object.insert(QStringLiteral("rows"), arrayOf(layer.rows, encodeLayer));
    putRaw(object, QStringLiteral("slot"), layer.slot);
    if (layer.offset) object.insert(QStringLiteral("offset"), encodePoint(*layer.offset));
    putNumber(object, QStringLiteral("width"), layer.width);
    putNumber(object, QStringLiteral("height"), layer.height);
    putText(object, QStringLiteral("colorFrom"), layer.colorFrom);
    putText(object, QStringLiteral("symbolFrom"), layer.symbolFrom);
    if (layer.colorWeb) object.insert(QStringLiteral("colorWeb"), encodeWebPick(*layer.colorWeb));
    if (!layer.children.isEmpty()) object.insert(QStringLiteral("children"), arrayOf(layer.children, encodeLayer));
    if (layer.arrangement) object.insert(QStringLiteral("arrangement"), encodeArrangement(*layer.arrangement));
    putTrue(object, QStringLiteral("fillWidth"), layer.fillWidth);
    putTrue(object, QStringLiteral("fillHeight"), layer.fillHeight);
    putTrue(object, QStringLiteral("fitWidth"), layer.fitWidth);
    putTrue(object, QStringLiteral("fitHeight"), layer.fitHeight);
    putText(object, QStringLiteral("photo"), layer.photo);
    putText(object, QStringLiteral("photoLink"), layer.photoLink);
    putTrue(object, QStringLiteral("drawingObject"), layer.drawingObject);
    if (layer.drawingScene) object.insert(QStringLiteral("drawingScene"), encodeDrawingScene(*layer.drawingScene));
    // Only whole needs a key, since the reader takes a missing one as fill.
    if (layer.photoFit == PhotoFit::whole) object.insert(QStringLiteral("photoFit"), rawValue(layer.photoFit));
    putNumber(object, QStringLiteral("focusX"), layer.focusX);
    putNumber(object, QStringLiteral("focusY"), layer.focusY);
    putNumber(object, QStringLiteral("zoom"), layer.zoom);
    putNumber(object, QStringLiteral("darken"), layer.darken);
    putNumber(object, QStringLiteral("blur"), layer.blur);
    putTrue(object, QStringLiteral("mono"), layer.mono);
    if (layer.calendar) object.insert(QStringLiteral("calendar"), encodeCalendarSpec(*layer.calendar));
    if (layer.chart) object.insert(QStringLiteral("chart"), encodeChartSpec(*layer.chart));
    if (layer.tap) object.insert(QStringLiteral("tap"), encodeTap(*layer.tap));
    if (!layer.tapLooks.isEmpty()) object.insert(QStringLiteral("tapLooks"), arrayOf(layer.tapLooks, encodeTapLook));
    putText(object, QStringLiteral("start"), layer.start);
    putTrue(object, QStringLiteral("whole"), layer.whole);
    return object;
}

}  // namespace document
