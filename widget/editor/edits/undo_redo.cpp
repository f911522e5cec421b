// Undo and redo between the transaction's snapshots, and throwing away an open list draft.
#include "widget/editor/visual_editor_model.h"

// With a list draft open, undo only throws the draft away and leaves both stacks alone; the next
// undo steps through history.
void VisualEditorModel::undo() {
    if (listDraft_.get()) {
        discardListDraft();
        return;
    }
    stepThroughHistory(undoStack_, &VisualEditorModel::undoStackChanged, redoStack_,
                       &VisualEditorModel::redoStackChanged);
}

void VisualEditorModel::redo() {
    stepThroughHistory(redoStack_, &VisualEditorModel::redoStackChanged, undoStack_,
                       &VisualEditorModel::undoStackChanged);
}

// The current document must go onto `to` before `setDocument` replaces it, or the opposite step
// could not return to it. With undo [A, B] and C current, undo leaves [A], puts C on redo and
// shows B.
void VisualEditorModel::stepThroughHistory(History& from, void (VisualEditorModel::*fromChanged)(), History& to,
                                           void (VisualEditorModel::*toChanged)()) {
    if (from.get().isEmpty())
        return;
    VisualWidgetDocument entry = from.get().last();
    mutate(from, fromChanged, [](QList<VisualWidgetDocument>& stack) { stack.removeLast(); });
    // No cap here: only the transaction trims.
    mutate(to, toChanged, [this](QList<VisualWidgetDocument>& stack) { stack.append(document_.get()); });
    setDocument(std::move(entry));
    setCoalesceKey(std::nullopt);
    didChangeDocument();
}

void VisualEditorModel::discardListDraft() {
    if (!listDraft_.get())
        return;
    // Copied out first, because clearing the draft destroys the base it holds.
    VisualWidgetDocument base = listDraft_.get()->base;
    setListDraft(std::nullopt);
    calendarAgenda_.reset();
    calendarBeforeAgenda_.reset();
    setCountdownDraft(false);
    setDocument(std::move(base));
    didChangeDocument();
}
