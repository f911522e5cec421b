// The screen's side of the arrangement: its state and the two columns in the canvas slot.
#include "widget/editorscreen/arrangement/arrangement_state.h"
#include "widget/editorscreen/arrangement/editor_arrangement.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"

#include <QPointer>
#include <QVBoxLayout>

namespace editorscreen {

// Valid only once placeArrangement() has created the state, which the constructor sees to.
VisualWidgetEditorView::PanelFocus VisualWidgetEditorView::panelFocus() const { return arrangementState_->panelFocus(); }

bool VisualWidgetEditorView::layersOpened() const { return arrangementState_->layersOpened(); }

// The order is fixed: the arrangement takes the state and the actions, and placeChrome() then puts
// its parts into the arrangement's columns. The content widget must exist beforehand, as it is the
// arrangement's parent.
void VisualWidgetEditorView::placeArrangement() {
    arrangementState_ = new ArrangementState(this);
    // The callbacks hold a guarded pointer, so one called after the screen is destroyed does
    // nothing, or reports a light theme.
    const QPointer<VisualWidgetEditorView> screen(this);
    ArrangementActions actions;
    actions.isDark = [screen] { return screen && screen->isDark(); };
    actions.say = [screen](const QString& text) {
        if (screen)
            screen->say(text);
    };
    actions.goBack = [screen] {
        if (screen)
            screen->goBack();
    };
    actions.applyPreviewScale = [screen] {
        if (screen)
            screen->applyPreviewScale();
    };
    arrangement_ = new EditorArrangement(editor_, arrangementState_, std::move(actions), content_);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(arrangement_);
    placeChrome();
}

}  // namespace editorscreen
