// A new calendar as the open list draft, at the top level or inside a layer, and the style
// switches of that draft calendar, the agenda among them; neither makes an undo entry.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/model/calendar_spec.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

namespace {

using document::Layer;

// The widget size a calendar inside a layer is measured for: the last draw's, else 338 by 158.
QSizeF calendarWidgetSize(const std::optional<HTMLWidgetRenderer::Preview>& drawn) {
    return drawn ? drawn->points : QSizeF(338, 158);
}

}  // namespace

// Builds the calendar, opens it as the list draft over a copy of the current document, and then
// stores the document with the calendar in it. The earlier draft is discarded first, so the base
// is read after that.
void VisualEditorModel::insertCalendar(const QString& style, const std::optional<QString>& into,
                                       const std::optional<QString>& after) {
    discardListDraft();
    Layer layer = document::makeLayer(document::LayerKind::calendar);
    layer.name = QStringLiteral("Calendar");
    // False means no style presets are installed; nothing is added then.
    if (!applyCalendarStyle(style, layer))
        return;
    const VisualWidgetDocument base = document_.get();
    calendarFit_ = CalendarFit{};

    VisualWidgetDocument next = base;
    if (into) {
        if (!document::canPlaceLayer(base, layer, *into))
            return;
        const QSizeF widget = calendarWidgetSize(preview_.get());
        // Inside another layer only a width is set; the fit to free room and the check for
        // crowding texts apply to the top level.
        if (const std::optional<double> width = calendarWidthForSize(
                layer.calendar.value_or(document::CalendarSpec{}), widget.width(), widget.height()))
            layer.width = *width;
        setListDraft(ListDraft{layer.id, base});
        insertNewLayer(next, *into, after, layer, false);
    } else {
        fitCalendarToSize(layer);
        calendarCrowding(layer);
        setListDraft(ListDraft{layer.id, base});
        next.layers.append(layer);
    }
    setDocument(std::move(next));
    didChangeDocument();

    // The agenda and countdown steps work on a top-level calendar only.
    if (into)
        return;
    if (style == QStringLiteral("agenda")) {
        // Kept so that a later switch to another style can bring back the calendar as it was
        // before the agenda.
        calendarBeforeAgenda_ = layer;
        layoutAgenda();
    } else if (style == QStringLiteral("monthCountdown")) {
        toggleAgenda(style);
    }
}

// Handles every style switch of the draft, not only the agenda: an agenda request lays one out,
// and any other style first undoes an open agenda and then restyles the calendar.
void VisualEditorModel::toggleAgenda(const QString& style) {
    if (!listDraft_.get())
        return;
    const ListDraft draft = *listDraft_.get();
    const std::optional<Layer> drafted = document::layerWithID(draft.id, document_.get().layers);
    if (!drafted || drafted->kind != document::LayerKind::calendar)
        return;

    if (style == QStringLiteral("agenda")) {
        if (calendarAgenda_ || document::parentLayer(document_.get(), draft.id))
            return;
        calendarBeforeAgenda_ = *drafted;
        layoutAgenda();
        return;
    }

    Layer calendar = *drafted;
    // The agenda replaced the top-level layers, so they are rebuilt from the draft's base plus the
    // saved calendar. A base of two layers gives three again, and the new style is then applied to
    // the saved calendar.
    if (calendarAgenda_ && calendarBeforeAgenda_) {
        calendarAgenda_.reset();
        calendar = *calendarBeforeAgenda_;
        calendarBeforeAgenda_.reset();
        VisualWidgetDocument restored = draft.base;
        restored.layers.append(calendar);
        storeIfAllowed(restored);
    }

    // The pair of settings whose change calls for a new fit; a style switch that leaves both alone
    // keeps the present placement.
    const auto shown = [](const Layer& layer) {
        return layer.calendar ? std::optional(std::pair(layer.calendar->show, layer.calendar->beside)) : std::nullopt;
    };
    const auto before = shown(calendar);
    applyCalendarStyle(style, calendar);
    const bool nested = document::parentLayer(document_.get(), calendar.id).has_value();
    // The fill is tried first and may itself set the calendar's placement; when it answers true,
    // no other fit may follow. A nested calendar is not fitted here, as its width is set below.
    if (!fillNewWidgetWithCalendar(calendar, style) && !nested && shown(calendar) != before)
        fitCalendarToSize(calendar);
    if (!nested)
        calendarCrowding(calendar);
    if (nested && calendar.calendar) {
        const QSizeF widget = calendarWidgetSize(preview_.get());
        if (const std::optional<double> width = calendarWidthForSize(*calendar.calendar, widget.width(), widget.height()))
            calendar.width = *width;
    }
    calendarFit_ = CalendarFit{};
    // The changes so far were made on a copy; this writes it back over the draft's layer.
    editListDraftLayer([&calendar](Layer& layer) { layer = calendar; });
}
