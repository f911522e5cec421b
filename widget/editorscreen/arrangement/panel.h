// The panel beside or below the canvas: one of 32 kinds, thirteen with a payload. Which one is
// open is never stored; `openPanel` works it out from the editor model, and the panel's `key`
// is its identity on the screen (a new key makes a new panel view).
#pragma once

#include "platform/foundation/raw_text.h"
#include "widget/editor/editor_values.h"
#include "widget/editor/photo_routes.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

class VisualEditorModel;

namespace editorscreen {

struct Panel {
    enum class Case : std::uint8_t {
        section, photoSets, svg, data, symbol, listFilter, listMetric, chartAlso, moveInto, photoLink, webRequest,
        place, coach, none, add, layers, taps, looks, assets, settings, more, listSource, listWhich, listStyle,
        calendarStyle, chartStyle, wallpaper, web, webStyle, tryIt, recording, page
    };
    // A text payload is a layer's id (a web request's for webRequest); coach carries its step.
    using Payload = std::variant<std::monostate, QString, editor::Selection, editor::DataTarget, editor::SymbolTarget,
                                 editor::PlaceTarget, editor::PhotoTarget, editor::PhotoSetsStart, qint64>;

    Case kind = Case::none;
    Payload payload;

    // The cases without payload.
    Panel(Case kind = Case::none) : kind(kind) {}
    Panel(Case kind, Payload payload) : kind(kind), payload(std::move(payload)) {}

    static Panel section(const editor::Selection& selection) { return {Case::section, selection}; }
    static Panel coach(qint64 step) { return {Case::coach, step}; }

    template <typename T>
    const T* payloadAs() const {
        return std::get_if<T>(&payload);
    }

    friend bool operator==(const Panel&, const Panel&) = default;
};

constexpr auto rawTable(Panel::Case) {
    return std::to_array<std::string_view>(
        {"section", "photoSets", "svg", "data", "symbol", "listFilter", "listMetric", "chartAlso", "moveInto",
         "photoLink", "webRequest", "place", "coach", "none", "add", "layers", "taps", "looks", "assets", "settings",
         "more", "listSource", "listWhich", "listStyle", "calendarStyle", "chartStyle", "wallpaper", "web", "webStyle",
         "tryIt", "recording", "page"});
}

// The case name; for the twelve cases with a target or id, a dot and the payload's text (an id
// as it is); "coach" for every step.
QString panelKey(const Panel& panel);

// none, add, more, wallpaper, tryIt, recording, page, section, moveInto, photoLink and coach;
// every other kind is a small panel.
bool isChromePanel(Panel::Case kind);
inline bool isSmallPanel(Panel::Case kind) { return !isChromePanel(kind); }
// coach, none, tryIt and page: the kinds that never fill the screen or get a fill button below
// the canvas.
bool staysInPlace(Panel::Case kind);

// What the open panel is worked out from.
struct PanelInputs {
    std::optional<qint64> coachStep;
    bool trying = false;
    bool recording = false;
    QList<editor::Route> path;
    std::optional<editor::Selection> selection;
    std::optional<QString> editingPage;
};

// The first rule that applies: the coach, try mode, then the top route (the fallback, recording
// or none, for an empty stack, an inspector without a selection and a page route without an
// edited page).
Panel openPanel(const PanelInputs& inputs);
Panel openPanel(const VisualEditorModel& editor);

}  // namespace editorscreen
