// The screen's escape ladder, its step back through the inspector's routes, duplicating and
// deleting the selection, and hiding a page element.
#include "widget/document/model/layer.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"

namespace editorscreen {

namespace {

using Route = editor::Route;

// The routes of an unfinished list, calendar or chart.
bool isDraftRoute(const Route& route) {
    switch (route.kind) {
    case Route::Case::listSource:
    case Route::Case::listWhich:
    case Route::Case::listStyle:
    case Route::Case::calendarStyle:
    case Route::Case::chartStyle:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Each press undoes one thing and returns: picking, then the coach, an unfinished draft, a deeper
// route, the selection, and at last the screen itself. The order matters, since a later step would
// otherwise act while an earlier state is still open.
void VisualWidgetEditorView::handleEscape() {
    VisualEditorModel& model = *editor_;
    if (!model.picking().isEmpty()) {
        model.setPicking({});
        return;
    }
    if (model.coachStep()) {
        model.finishListCoach();
        return;
    }
    const QList<Route>& path = model.path();
    // Tested before the depth of the path: a route list of inspector and chartStyle has two
    // entries and would otherwise merely go back, keeping the draft.
    if (!path.isEmpty() && isDraftRoute(path.last())) {
        model.discardListDraft();
        model.setPath({});
        return;
    }
    if (path.size() >= 2) {
        goBack();
        return;
    }
    // With nothing selected, a single open route is closed first; only the next press asks to
    // close the screen.
    if (!model.selection()) {
        if (path.isEmpty())
            requestClose();
        else
            model.setPath({});
        return;
    }
    model.select(std::nullopt, false);
}

// Drops the last route while at least two are open. With fewer, the path becomes the inspector
// alone if something is selected, or empty if not.
void VisualWidgetEditorView::goBack() {
    VisualEditorModel& model = *editor_;
    QList<Route> path = model.path();
    if (path.size() < 2) {
        model.setPath(model.selection() ? QList<Route>{Route(Route::Case::inspector)} : QList<Route>{});
        return;
    }
    path.removeLast();
    model.setPath(std::move(path));
}

void VisualWidgetEditorView::duplicateSelection() {
    const std::optional<editor::Selection>& selection = editor_->selection();
    if (!selection || !selection->isLayer()) return;
    // A list's empty-state layer is never duplicated.
    if (!isOrdinaryLayer(*editor_, selection->id)) return;
    runLayerOperation(selection->id, [](VisualEditorModel& model, const QString& id) { model.duplicateLayer(id); });
}

void VisualWidgetEditorView::deleteSelection() {
    // A copy, since the operations below may change the model's selection.
    const std::optional<editor::Selection> selection = editor_->selection();
    if (!selection) return;
    if (selection->kind == editor::Selection::Case::layer) {
        const QString id = selection->id;
        const std::optional<document::Layer> layer = document::layerWithID(id, editor_->document().layers);
        // Worked out before the deletion, while the layer can still be found: its own name, else
        // its kind's title, else "Layer".
        const QString title = !layer ? QStringLiteral("Layer") : layer->name ? *layer->name : document::title(layer->kind);
        runLayerOperation(id, [](VisualEditorModel& model, const QString& layerID) { model.deleteLayer(layerID); });
        // The layer is looked up again, so a deletion that did not happen is not announced.
        if (!document::layerWithID(id, editor_->document().layers))
            say(QStringLiteral("Deleted \u201C") + title + QStringLiteral("\u201D. Undo brings it back."));
        return;
    }
    if (selection->kind != editor::Selection::Case::element) return;
    // The element's state is taken together with the look being edited, as that is what the canvas
    // shows. An element already hidden must stop here, because the toggle below would bring it
    // back.
    const document::ElementEdit shown =
        editor_->elementEditWithLook(editor_->elementEdit(selection->id), editor_->lookBeingEdited(*selection));
    if (shown.hidden) return;
    const QString name = editor_->selectionName(*selection);
    toggleElementHidden(selection->id);
    say(QStringLiteral("Hid \u201C") + name + QStringLiteral("\u201D. Undo brings it back."));
}

void VisualWidgetEditorView::toggleElementHidden(const QString& id) {
    // The edit lands in the look being edited for the element, when there is one.
    editor_->editElement(id, std::nullopt, [](document::ElementEdit& edit) { edit.hidden = !edit.hidden; });
}

void VisualWidgetEditorView::runLayerOperation(
    const QString& id, const std::function<void(VisualEditorModel&, const QString&)>& operation) {
    operation(*editor_, id);
}

}  // namespace editorscreen
