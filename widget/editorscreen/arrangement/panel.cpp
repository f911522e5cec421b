// The open panel from the model's state, and its key.
#include "widget/editorscreen/arrangement/panel.h"

#include "widget/editor/model/value_texts.h"
#include "widget/editor/visual_editor_model.h"

namespace editorscreen {

using editor::Route;

namespace {

// Turns a payload into the part of the key after the dot. An id is used as it is, and the values
// of the editor go through their own text functions. An empty payload and a coach step give an
// empty string, but `panelKey` returns before asking for either. A payload type added to the
// variant without a branch here would also give an empty string, so panels differing only in it
// would share one key.
QString payloadText(const Panel::Payload& payload) {
    return std::visit(
        [](const auto& value) -> QString {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, editor::Selection>)
                return editor::selectionText(value);
            else if constexpr (std::is_same_v<T, editor::PhotoSetsStart>)
                return editor::startText(value);
            else if constexpr (std::is_same_v<T, editor::DataTarget> || std::is_same_v<T, editor::SymbolTarget> ||
                               std::is_same_v<T, editor::PlaceTarget> || std::is_same_v<T, editor::PhotoTarget>)
                return editor::targetText(value);
            else
                return QString();
        },
        payload);
}

}  // namespace

QString panelKey(const Panel& panel) {
    const QString name = rawValue(panel.kind);
    // The step is left out so that moving from coach step 2 to 3 keeps the key "coach", and with
    // it the panel view. An svg panel for the layer "a1" has the key "svg.a1", so another layer
    // gets a new view.
    if (panel.kind == Panel::Case::coach || std::holds_alternative<std::monostate>(panel.payload))
        return name;
    return name + QLatin1Char('.') + payloadText(panel.payload);
}

bool isChromePanel(Panel::Case kind) {
    switch (kind) {
    case Panel::Case::none:
    case Panel::Case::add:
    case Panel::Case::more:
    case Panel::Case::wallpaper:
    case Panel::Case::tryIt:
    case Panel::Case::recording:
    case Panel::Case::page:
    case Panel::Case::section:
    case Panel::Case::moveInto:
    case Panel::Case::photoLink:
    case Panel::Case::coach:
        return true;
    // A kind added to the enum counts as a small panel until it is listed above.
    default:
        return false;
    }
}

bool staysInPlace(Panel::Case kind) {
    return kind == Panel::Case::coach || kind == Panel::Case::none || kind == Panel::Case::tryIt ||
           kind == Panel::Case::page;
}

Panel openPanel(const PanelInputs& inputs) {
    // Tests that a step is present, not its value, so step 0 opens the coach too.
    if (inputs.coachStep)
        return Panel::coach(*inputs.coachStep);
    if (inputs.trying)
        return Panel::Case::tryIt;
    // A recording shows only when the route gives no panel: with `more` on top the panel is More,
    // and with an empty stack it is the recording.
    const Panel fallback = inputs.recording ? Panel::Case::recording : Panel::Case::none;
    if (inputs.path.isEmpty())
        return fallback;
    // Only the top route counts; those below it show again once it is popped.
    const Route& top = inputs.path.last();
    // Copies the route's payload into a panel of the given kind. Each type a route can carry must
    // be one that `Panel::Payload` accepts, or this doesn't compile.
    const auto carried = [&top](Panel::Case kind) {
        return std::visit(
            [kind](const auto& value) -> Panel {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return Panel(kind);
                else
                    return Panel(kind, value);
            },
            top.payload);
    };
    // Without a default, compilers can warn when a new route has no panel here.
    switch (top.kind) {
    case Route::Case::inspector:
        // The payload is the current selection, not anything in the route, so selecting something
        // else changes the key while the stack stays the same.
        return inputs.selection ? Panel::section(*inputs.selection) : fallback;
    case Route::Case::addLayer:
        return Panel::Case::add;
    case Route::Case::page:
        // The edited page itself isn't carried, so the key stays "page" when another page is
        // edited.
        return inputs.editingPage ? Panel(Panel::Case::page) : fallback;
    case Route::Case::data:
        return carried(Panel::Case::data);
    case Route::Case::symbol:
        return carried(Panel::Case::symbol);
    case Route::Case::photoSets:
        return carried(Panel::Case::photoSets);
    case Route::Case::svg:
        return carried(Panel::Case::svg);
    case Route::Case::listFilter:
        return carried(Panel::Case::listFilter);
    case Route::Case::listMetric:
        return carried(Panel::Case::listMetric);
    case Route::Case::chartAlso:
        return carried(Panel::Case::chartAlso);
    case Route::Case::moveInto:
        return carried(Panel::Case::moveInto);
    case Route::Case::photoLink:
        return carried(Panel::Case::photoLink);
    case Route::Case::webRequest:
        return carried(Panel::Case::webRequest);
    case Route::Case::place:
        return carried(Panel::Case::place);
    case Route::Case::layers:
        return Panel::Case::layers;
    case Route::Case::taps:
        return Panel::Case::taps;
    case Route::Case::looks:
        return Panel::Case::looks;
    case Route::Case::assets:
        return Panel::Case::assets;
    case Route::Case::settings:
        return Panel::Case::settings;
    case Route::Case::more:
        return Panel::Case::more;
    case Route::Case::listSource:
        return Panel::Case::listSource;
    case Route::Case::listWhich:
        return Panel::Case::listWhich;
    case Route::Case::listStyle:
        return Panel::Case::listStyle;
    case Route::Case::calendarStyle:
        return Panel::Case::calendarStyle;
    case Route::Case::chartStyle:
        return Panel::Case::chartStyle;
    case Route::Case::wallpaper:
        return Panel::Case::wallpaper;
    case Route::Case::web:
        return Panel::Case::web;
    case Route::Case::webStyle:
        return Panel::Case::webStyle;
    }
    return fallback;
}

Panel openPanel(const VisualEditorModel& editor) {
    // The values are given by position and must follow the field order of `PanelInputs`. A
    // recording is reduced to whether there is one.
    return openPanel(PanelInputs{editor.coachStep(), editor.trying(), editor.recording().has_value(), editor.path(),
                                 editor.selection(), editor.editingPage()});
}

}  // namespace editorscreen
