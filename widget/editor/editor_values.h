// The editor model's small values: what the inspector edits, the look being edited, the looks
// panel's tab, the open draft, what a picker's choice goes to and one screen of the inspector's
// navigation. All but `ListDraft` are equal when they are the same case with equal payloads
// (texts by their characters) and hash the case's position, then the payloads.
#pragma once

#include "platform/foundation/raw_text.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/editor/photo_routes.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace editor {

// A layer by id, a fixed element of the base page by selector, or the widget background.
struct Selection {
    enum class Case { layer, element, background };

    Case kind = Case::background;
    QString id;

    static Selection layer(const QString& id) { return {Case::layer, id}; }
    static Selection element(const QString& selector) { return {Case::element, selector}; }
    static Selection background() { return {}; }

    bool isLayer() const { return kind == Case::layer; }
    // The layer's id; none for an element or the background.
    std::optional<QString> layerID() const { return isLayer() ? std::optional(id) : std::nullopt; }

    friend bool operator==(const Selection&, const Selection&) = default;
};
size_t qHash(const Selection& selection, size_t seed = 0);

// `layer("ID")`, `element("SEL")` or `background`, the id quoted as a string literal: the form of
// render keys and coalescing keys.
QString selectionText(const Selection& selection);
// The text as a string literal writes it: in double quotes, with `"`, `\` and the line and tab
// characters escaped.
QString quotedText(const QString& text);

struct EditingLook {
    Selection selection;
    // A data look or a size look of that selection.
    QString look;

    friend bool operator==(const EditingLook&, const EditingLook&) = default;
};
size_t qHash(const EditingLook& look, size_t seed = 0);

// The tab of the looks panel; raw texts are matched exactly.
enum class LooksGroup { data, sizes, pages, taps };
constexpr auto rawTable(LooksGroup) { return std::to_array<std::string_view>({"data", "sizes", "pages", "taps"}); }

// How a layer's width or height is decided: by its content, by the room its group leaves, or
// fixed; raw texts are matched exactly.
enum class Sizing { fit, fill, fixed };
constexpr auto rawTable(Sizing) { return std::to_array<std::string_view>({"fit", "fill", "fixed"}); }

// A layer being set up before the user keeps it. No equality: storing one always counts.
struct ListDraft {
    // The draft layer, already inside the document.
    QString id;
    // The whole document just before the draft was opened.
    VisualWidgetDocument base;
};

// What a choice in the data picker goes to.
struct DataTarget {
    enum class Case { text, progress, newText, newGauge, condition };

    Case kind = Case::newText;
    // text and condition: the layer or element.
    Selection selection;
    // progress: the layer.
    QString layer;
    // condition: the condition at `index` of the look `look` on the selection.
    QString look;
    qint64 index = 0;

    static DataTarget text(const Selection& selection) { return {Case::text, selection, {}, {}, 0}; }
    static DataTarget progress(const QString& layerID) { return {Case::progress, {}, layerID, {}, 0}; }
    static DataTarget newText() { return {}; }
    static DataTarget newGauge() { return {Case::newGauge, {}, {}, {}, 0}; }
    static DataTarget condition(const Selection& selection, const QString& look, qint64 index) {
        return {Case::condition, selection, {}, look, index};
    }

    friend bool operator==(const DataTarget&, const DataTarget&) = default;
};
size_t qHash(const DataTarget& target, size_t seed = 0);

// What a symbol chosen in the symbol picker goes to.
struct SymbolTarget {
    enum class Case { icon, leading, newIcon };

    Case kind = Case::newIcon;
    // icon: the icon layer.
    QString layer;
    // leading: the layer or element whose leading symbol it is.
    Selection selection;

    static SymbolTarget icon(const QString& layerID) { return {Case::icon, layerID, {}}; }
    static SymbolTarget leading(const Selection& selection) { return {Case::leading, {}, selection}; }
    static SymbolTarget newIcon() { return {}; }

    friend bool operator==(const SymbolTarget&, const SymbolTarget&) = default;
};
size_t qHash(const SymbolTarget& target, size_t seed = 0);

// What a place (where weather is shown for) is chosen for.
struct PlaceTarget {
    enum class Case { data, layer };

    Case kind = Case::data;
    // data: the binding this data target points at.
    DataTarget data;
    // layer: a list layer's list settings, any other layer's calendar settings.
    QString layer;

    static PlaceTarget forData(const DataTarget& target) { return {Case::data, target, {}}; }
    static PlaceTarget forLayer(const QString& layerID) { return {Case::layer, {}, layerID}; }

    friend bool operator==(const PlaceTarget&, const PlaceTarget&) = default;
};
size_t qHash(const PlaceTarget& target, size_t seed = 0);

// One screen of the inspector's navigation stack.
struct Route {
    enum class Case {
        inspector, addLayer, data, symbol, layers, taps, looks, assets, photoSets, svg, settings, more, listSource,
        listWhich, listStyle, calendarStyle, chartStyle, listFilter, listMetric, chartAlso, moveInto, photoLink, page,
        wallpaper, web, webRequest, webStyle, place
    };
    // A text payload is the id of the layer (of the web request for webRequest) the screen is for.
    using Payload = std::variant<std::monostate, QString, DataTarget, SymbolTarget, PhotoSetsStart, PhotoTarget,
                                 PlaceTarget>;

    Case kind = Case::inspector;
    Payload payload;

    // The cases without payload.
    Route(Case kind = Case::inspector) : kind(kind) {}

    static Route data(const DataTarget& target) { return Route(Case::data, target); }
    static Route symbol(const SymbolTarget& target) { return Route(Case::symbol, target); }
    static Route photoSets(const PhotoSetsStart& start) { return Route(Case::photoSets, start); }
    static Route svg(const PhotoTarget& target) { return Route(Case::svg, target); }
    static Route listFilter(const QString& layerID) { return Route(Case::listFilter, layerID); }
    static Route listMetric(const QString& layerID) { return Route(Case::listMetric, layerID); }
    static Route chartAlso(const QString& layerID) { return Route(Case::chartAlso, layerID); }
    static Route moveInto(const QString& layerID) { return Route(Case::moveInto, layerID); }
    static Route photoLink(const PhotoTarget& target) { return Route(Case::photoLink, target); }
    static Route webRequest(const QString& requestID) { return Route(Case::webRequest, requestID); }
    static Route place(const PlaceTarget& target) { return Route(Case::place, target); }

    // The payload of that type, or null.
    template <typename T>
    const T* payloadAs() const {
        return std::get_if<T>(&payload);
    }

    friend bool operator==(const Route&, const Route&) = default;

private:
    Route(Case kind, Payload payload) : kind(kind), payload(std::move(payload)) {}
};
size_t qHash(const Route& route, size_t seed = 0);

}  // namespace editor
