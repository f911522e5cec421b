/*
 * Works out from the open panel, the selection and the document which parts of the dock show and
 * what their texts say. Nothing is kept between calls: each answer is read from the model anew,
 * and layers are looked up by id in the current document. The hint is a chain of fallbacks, from
 * the tap hint through the empty list hint to the model's own note. Grouping the picked layers is
 * the one step here that changes the model.
 */
#include "widget/editorscreen/chrome/dock_area_rules.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

#include <algorithm>

namespace editorscreen {

namespace {

constexpr qsizetype kCompactFrom = 7;

}  // namespace

bool hidesDockArea(Panel::Case kind) {
    using Case = Panel::Case;
    // A kind missing from this list leaves the dock area shown, so a new panel that needs the room
    // has to be added here.
    static constexpr Case kHiding[] = {
        Case::photoSets, Case::svg,        Case::data,          Case::symbol,     Case::listFilter, Case::listMetric,
        Case::chartAlso, Case::webRequest, Case::place,         Case::coach,      Case::layers,     Case::taps,
        Case::looks,     Case::assets,     Case::settings,      Case::listSource, Case::listWhich,  Case::listStyle,
        Case::calendarStyle, Case::chartStyle, Case::web,       Case::webStyle,   Case::tryIt};
    return std::ranges::find(kHiding, kind) != std::end(kHiding);
}

bool dockAreaShown(const Panel& panel, bool isShort) { return !isShort && !hidesDockArea(panel.kind); }

bool pageStripShown(const VisualEditorModel& editor, const Panel& panel) {
    return panel.kind == Panel::Case::none && editor.hasContainer();
}

bool dockBarShown(const VisualEditorModel& editor) {
    const std::optional<editor::Selection>& selection = editor.selection();
    return !selection || selection->kind != editor::Selection::Case::background;
}

QString editedPageName(const VisualEditorModel& editor, const QString& pageID) {
    const std::optional<document::Layer> page = document::layerWithID(pageID, editor.document().layers);
    if (!page)
        return QStringLiteral("Main");
    // A name that is set but empty is returned as it is; the kind's title stands in for an absent
    // one.
    return page->name.value_or(document::title(page->kind));
}

std::optional<Hint> dockHint(const VisualEditorModel& editor, const Panel& panel, EditorLayout layout) {
    if (panel.kind != Panel::Case::none)
        return std::nullopt;
    // The list and group hints need a selection, so without one the function ends inside this
    // branch.
    if (!editor.selection()) {
        if (layout == EditorLayout::split)
            return std::nullopt;
        const std::optional<QString>& page = editor.editingPage();
        const QString text = page ? QStringLiteral("Tap anything on page “") + editedPageName(editor, *page) +
                                        QStringLiteral("” to change it")
                                  : QStringLiteral("Tap anything on your widget to change it");
        return Hint{text, QStringLiteral("hand.tap")};
    }
    std::optional<QString> text = listEmptyHint(editor);
    // The model's note is asked for only when the selection is not an empty list, so the list hint
    // wins.
    if (!text)
        text = editor.emptyGroupNote();
    if (!text)
        return std::nullopt;
    return Hint{*text, QStringLiteral("plus")};
}

std::optional<QString> listEmptyHint(const VisualEditorModel& editor) {
    const std::optional<editor::Selection>& selection = editor.selection();
    if (!selection || !selection->isLayer())
        return std::nullopt;
    // The selection carries only an id, so a layer that has left the document gives no hint.
    const std::optional<document::Layer> layer = document::layerWithID(selection->id, editor.document().layers);
    if (!layer || layer->kind != document::LayerKind::list || !layer->rows.isEmpty())
        return std::nullopt;
    return QStringLiteral("Your ") + editor.listEntryWord(layer->id) + QStringLiteral(" is empty. What you add goes in all ") +
           QString::number(editor.shownRowCount(layer->id)) + QStringLiteral(".");
}

QString pickedCountText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 picked") : QString::number(count) + QStringLiteral(" picked");
}

QString pickPlaceLine(const VisualEditorModel& editor) {
    const QStringList& picking = editor.picking();
    QString place = picking.isEmpty() ? QStringLiteral("On the widget") : editor.whereText(picking.first());
    // Lowering the first letter turns "On the widget" into "on the widget", to read on after "Tap
    // more things". The check keeps the index valid for an empty place.
    if (!place.isEmpty())
        place[0] = place[0].toLower();
    return QStringLiteral("Tap more things ") + place;
}

void groupPickedLayers(VisualEditorModel& editor) {
    // The ids are copied before the pick is emptied, since grouping still needs them. When
    // grouping returns false the pick stays empty and the path is left alone.
    const QStringList ids = editor.picking();
    editor.setPicking({});
    if (editor.groupPicked(ids))
        editor.setPath({editor::Route::Case::inspector});
}

DockBarForm dockBarForm(EditorLayout layout, bool gridAllowed, qsizetype toolCount) {
    // The grid ignores the number of tools. In a row, 6 tools are neither compact nor tight, 7 are
    // compact only and 8 are both.
    if (layout == EditorLayout::split && gridAllowed)
        return {true, false, false};
    return {false, toolCount >= kCompactFrom, toolCount > kCompactFrom};
}

}  // namespace editorscreen
