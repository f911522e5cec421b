/*
 * Supplies the two callbacks through which an editor window gets its model and its screen: the
 * second makes a typed model and hands it out as a plain `QObject`, and the first casts that
 * object back before building the screen on it.
 */
#include "widget/app/windows/editor_screen_registration.h"

#include "widget/app/windows/editor_screen.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"

void installEditorScreen() {
    ::VisualWidgetEditorView::setMaker(
        [](::VisualWidgetEditorView::Inputs inputs) -> QWidget* {
            QSharedPointer<VisualEditorModel> editor = qSharedPointerObjectCast<VisualEditorModel>(inputs.editor);
            // A null or foreign model yields no screen, and the window then falls back to its
            // empty view.
            if (!editor) return nullptr;
            return new editorscreen::VisualWidgetEditorView({inputs.model, std::move(inputs.page),
                                                             std::move(inputs.initialSpecialDays),
                                                             std::move(inputs.onSave), std::move(editor), {}});
        },
        [](const std::optional<WidgetPage>& page, const std::optional<QString>& html, bool sampleData) {
            return qSharedPointerCast<QObject>(VisualEditorModel::init(page, html, sampleData));
        });
}
