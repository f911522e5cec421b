// Opening a page for editing, and the seam through which opening ends a tap recording.
#include "widget/editor/pages/recording_seam.h"
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

namespace editor {
namespace {

FinishRecording& installedFinish() {
    static FinishRecording finish;
    return finish;
}

}  // namespace

void installFinishRecording(FinishRecording finish) { installedFinish() = std::move(finish); }

}  // namespace editor

void VisualEditorModel::finishRecording() {
    if (const editor::FinishRecording& finish = editor::installedFinish())
        finish(*this);
}

void VisualEditorModel::openPage(const std::optional<QString>& id) {
    std::optional<QString> target;
    // No id and the first page's id both leave the target empty, which stands for the main page.
    if (id && id != document::firstPageID(document_.get())) {
        const std::optional<document::Layer> page = document::layerWithID(*id, document_.get().layers);
        // An unknown id or a layer that is not a page returns before any state is touched, so try
        // mode, recording and selection survive a failed open.
        if (!page || page->kind != document::LayerKind::page)
            return;
        target = id;
    }
    if (trying_.get())
        setTrying(false);
    if (recording_.get())
        finishRecording();
    setPicking({});
    // Reopening the same page keeps the edited look unless something is selected; a change of page
    // drops look and selection.
    if (target != editingPage_.get() || selection_.get()) {
        setEditingLook(std::nullopt);
        setSelection(std::nullopt);
    }
    storeEditingPage(target);
    setPath({});
}
