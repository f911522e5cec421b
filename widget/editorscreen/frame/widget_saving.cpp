// Saving the widget: one save at a time, by the exchange-record route for a widget that came with
// its own special days and is built on no page, else by the edited-page route; both go through
// the application's one guarded save. Then the save handler, the open gate and the close.
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/frame/editor_toolbar.h"
#include "widget/editorscreen/frame/saving_overlay.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"
#include "widget/pages/widget_json.h"
#include "widget/shell/close_gate.h"
#include "widget/shell/editor_host.h"

#include <QTimer>

namespace editorscreen {

void VisualWidgetEditorView::setSaving(bool saving) {
    if (isSaving_ == saving) return;
    isSaving_ = saving;
    content_->setEnabled(!saving);
    if (toolbar_) toolbar_->setBusy(saving);
    overlay_->cover();
    overlay_->setVisible(saving);
    updateWindowMarks();
    Q_EMIT savingChanged();
}

void VisualWidgetEditorView::startSave() {
    if (isSaving_) return;
    setSaving(true);
    // Started on the next turn, as a task nobody waits for.
    QTimer::singleShot(0, this, [this] { save(); });
}

QCoro::Task<void> VisualWidgetEditorView::save() {
    // What the save needs is held here: the screen may go while the page is written.
    const QPointer<VisualWidgetEditorView> self = this;
    const QSharedPointer<VisualEditorModel> editor = editor_;
    EditorHost* host = host_;
    const std::function<void(const WidgetPage&)> onSave = onSave_;
    const std::shared_ptr<MacCloseGate> gate = closeGate_;
    const std::optional<WidgetPage> page = page_;
    const std::optional<QList<SpecialDay>> days = initialSpecialDays_;

    QString name = editor->name().trimmed();
    if (name.isEmpty()) name = fallbackName;
    const VisualWidgetDocument document = editor->document();

    Result<WidgetPage> saved = std::unexpected(Error(QStringLiteral("Nothing saves this widget.")));
    if (!host) {
        // A screen made without the application saves nothing.
    } else if (days && !document.base) {
        const ExchangeChecks checks = host->exchangeChecks();
        pages::WidgetJSON::Outcome<pages::WidgetJSON> record = pages::WidgetJSON::make(name, document, *days, checks.checks());
        if (record)
            saved = co_await host->savePage(std::move(*record), page);
        else
            saved = std::unexpected(Error(record.error().message));
    } else {
        // Built before the wait: temporaries inside an awaited expression are kept badly by the
        // compiler.
        std::optional<QString> pageID;
        if (page) pageID = page->id;
        EditedPage edited{editor->name(), editor->sourceHTML(), document, std::move(pageID)};
        saved = co_await host->savePage(std::move(edited));
    }

    if (!saved) {
        editor->setError(saveFailurePrefix + saved.error().message);
        if (self) self->setSaving(false);
        co_return;
    }
    if (onSave) onSave(*saved);
    gate->isOpen = true;
    if (!self) co_return;
    self->dismiss();
    self->setSaving(false);
}

}  // namespace editorscreen
