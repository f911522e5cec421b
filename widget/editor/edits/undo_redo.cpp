// Undo and redo between the transaction's snapshots, and throwing away an open list draft.
#include "widget/editor/visual_editor_model.h"

void VisualEditorModel::undo() {
    if (listDraft_.get()) {
        discardListDraft();
        return;
    }
    if (undoStack_.get().isEmpty())
        return;
    VisualWidgetDocument entry = undoStack_.get().last();
    mutate(undoStack_, &VisualEditorModel::undoStackChanged,
           [](QList<VisualWidgetDocument>& stack) { stack.removeLast(); });
    mutate(redoStack_, &VisualEditorModel::redoStackChanged,
           [this](QList<VisualWidgetDocument>& stack) { stack.append(document_.get()); });
    setDocument(std::move(entry));
    setCoalesceKey(std::nullopt);
    didChangeDocument();
}

void VisualEditorModel::redo() {
    if (redoStack_.get().isEmpty())
        return;
    VisualWidgetDocument entry = redoStack_.get().last();
    mutate(redoStack_, &VisualEditorModel::redoStackChanged,
           [](QList<VisualWidgetDocument>& stack) { stack.removeLast(); });
    mutate(undoStack_, &VisualEditorModel::undoStackChanged,
           [this](QList<VisualWidgetDocument>& stack) { stack.append(document_.get()); });
    setDocument(std::move(entry));
    setCoalesceKey(std::nullopt);
    didChangeDocument();
}

void VisualEditorModel::discardListDraft() {
    if (!listDraft_.get())
        return;
    VisualWidgetDocument base = listDraft_.get()->base;
    setListDraft(std::nullopt);
    calendarAgenda_.reset();
    calendarBeforeAgenda_.reset();
    setCountdownDraft(false);
    setDocument(std::move(base));
    didChangeDocument();
}
