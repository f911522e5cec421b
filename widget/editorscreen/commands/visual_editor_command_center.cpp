/*
 * Keeps the current registration of an editor screen and derives from its model what the menu may
 * offer. The derived state is not stored: state() works it out on each call, so readers have to
 * ask again after a signal from the center or the model. Actions and the typing flag are held
 * separately, and replacing one leaves the other as it was.
 */
#include "widget/editorscreen/commands/visual_editor_command_center.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/visual_editor_model.h"

namespace editorscreen {

bool isOrdinaryLayer(const VisualEditorModel& model, const QString& layerID) {
    const std::optional<document::Layer> list = document::listLayerContaining(layerID, model.document().layers);
    // A layer outside any list is ordinary, and so is one whose list layer carries no list value.
    if (!list || !list->list) return true;
    // A list without a stored empty-state layer makes a fresh one with an id of its own.
    return document::emptyLayer(*list->list).id != layerID;
}

VisualEditorCommandState commandState(const VisualEditorModel& model, bool typing) {
    VisualEditorCommandState state;
    state.typing = typing;
    state.canUndo = !model.undoStack().isEmpty();
    state.canRedo = !model.redoStack().isEmpty();
    state.zoom = model.zoom();
    const std::optional<editor::Selection>& selection = model.selection();
    if (!selection) return state;
    switch (selection->kind) {
    case editor::Selection::Case::background:
        break;
    case editor::Selection::Case::element: {
        state.deleteTitle = QStringLiteral("Hide");
        state.canNudge = true;
        // The hidden flag is read with the look being edited applied, so an element already hidden
        // there cannot be hidden again.
        const document::ElementEdit edit =
            model.elementEditWithLook(model.elementEdit(selection->id), model.lookBeingEdited(*selection));
        state.canDelete = !edit.hidden;
        break;
    }
    case editor::Selection::Case::layer:
        state.canNudge = true;
        state.canDelete = state.canDuplicate = isOrdinaryLayer(model, selection->id);
        break;
    }
    return state;
}

VisualEditorCommandCenter& VisualEditorCommandCenter::shared() {
    // Allocated and never deleted, so it is still there for objects torn down late at exit.
    static auto* center = new VisualEditorCommandCenter;
    return *center;
}

void VisualEditorCommandCenter::setActions(std::optional<VisualEditorActions> actions) {
    actions_ = std::move(actions);
    Q_EMIT actionsChanged();
}

void VisualEditorCommandCenter::clearActions(const VisualEditorModel* editor) {
    // The pointer is only compared, never followed. A screen that closes after another has
    // registered therefore leaves the newer registration in place.
    if (actions_ && actions_->editor.data() == editor) setActions(std::nullopt);
}

void VisualEditorCommandCenter::setTyping(bool typing) {
    if (typing_ == typing) return;
    typing_ = typing;
    Q_EMIT typingChanged();
}

std::optional<VisualEditorCommandState> VisualEditorCommandCenter::state() const {
    if (!actions_ || !actions_->editor) return std::nullopt;
    return commandState(*actions_->editor, typing_);
}

}  // namespace editorscreen
