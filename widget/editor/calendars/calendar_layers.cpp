/*
 * Holds one shared set of calendar callbacks and answers the editor model's calendar questions
 * through it. Each question looks up its callback when asked and gives no value, or false for
 * styles, while that callback is empty. The agenda layout goes further: it checks the open draft,
 * asks for the new layers and stores them in the document.
 */
#include "widget/editor/calendars/calendar_layers.h"

#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"

namespace editor {
namespace {

// Created on first use and shared by every editor model.
CalendarLayers& installed() {
    static CalendarLayers layers;
    return layers;
}

}  // namespace

// Replaces the whole set, so a member left empty also removes an answer installed earlier.
void installCalendarLayers(CalendarLayers layers) {
    installed() = std::move(layers);
}

}  // namespace editor

std::optional<QSizeF> VisualEditorModel::calendarPreferredSize(const document::CalendarSpec& calendar,
                                                               double areaWidth, double areaHeight) const {
    // Tested before the call because calling an empty std::function throws.
    const auto& answer = editor::installed().preferredSize;
    return answer ? std::optional(answer(calendar, areaWidth, areaHeight)) : std::nullopt;
}

std::optional<double> VisualEditorModel::calendarOverlayY(const document::CalendarSpec& calendar, double height,
                                                          const QRectF& rect) const {
    const auto& answer = editor::installed().overlayY;
    return answer ? std::optional(answer(calendar, height, rect)) : std::nullopt;
}

// The result tells only whether a callback was there to run, not whether it knew the style;
// without one the layer is untouched.
bool VisualEditorModel::applyCalendarStyle(const QString& style, document::Layer& layer) {
    const auto& answer = editor::installed().applyStyle;
    if (answer)
        answer(style, layer);
    return bool(answer);
}

std::optional<double> VisualEditorModel::calendarWidthForHeight(const document::CalendarSpec& calendar,
                                                                const QSizeF& widget) {
    const auto& answer = editor::installed().widthForHeight;
    return answer ? std::optional(answer(calendar, widget)) : std::nullopt;
}

std::optional<double> VisualEditorModel::calendarWidthForSize(const document::CalendarSpec& calendar, double width,
                                                              double height) {
    return calendarWidthForHeight(calendar, QSizeF(width, height));
}

// Does nothing unless the draft is a calendar that is new in it and a preview exists.
void VisualEditorModel::layoutAgenda() {
    const std::optional<ListDraft>& draft = listDraft_.get();
    if (!draft)
        return;
    const std::optional<document::Layer> calendar = document::layerWithID(draft->id, document_.get().layers);
    if (!calendar || calendar->kind != document::LayerKind::calendar)
        return;
    // Only a calendar this draft added, and only once the widget was drawn.
    if (document::layerWithID(draft->id, draft->base.layers) || !preview_.get())
        return;
    const auto& answer = editor::installed().layoutAgenda;
    // The callback may also decline, and then the draft, the fit state and the agenda id all stay
    // as they are.
    const std::optional<editor::AgendaLayout> laidOut = answer ? answer(*this, *calendar) : std::nullopt;
    if (!laidOut)
        return;
    calendarFit_ = CalendarFit{};
    calendarFit_.passes = 6;
    calendarAgenda_ = laidOut->agenda;
    // Starts from the draft's base, so everything but the layers comes from before the draft; the
    // layers are wholly those of the layout.
    VisualWidgetDocument next = draft->base;
    next.layers = laidOut->layers;
    storeIfAllowed(next);
}
