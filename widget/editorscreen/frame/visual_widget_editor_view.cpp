/*
 * Ties one widget's editor model to its window. The constructor builds the canvas and panels,
 * toolbar, saving overlay and window hooks, then lets model signals refresh the toolbar and the
 * window's marks. Showing the screen or making its window key registers its actions with the
 * shared command center; hiding it, losing key or destroying it takes them out. Closing runs
 * through requestClose(), which asks first when there are changes, and ends in dismiss().
 */
#include "widget/editorscreen/frame/visual_widget_editor_view.h"

#include "platform/appearance/system_appearance.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/commands/visual_editor_commands.h"
#include "widget/editorscreen/frame/editor_backdrop.h"
#include "widget/editorscreen/frame/editor_toolbar.h"
#include "widget/editorscreen/frame/saving_overlay.h"
#include "widget/editorscreen/frame/text_editing_tracker.h"
#include "widget/shell/close_gate.h"
#include "widget/shell/window_hooks.h"
#include "widget/traykit/controls/tray_alert.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/haptics.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

namespace editorscreen {

const QString VisualWidgetEditorView::fallbackName = QStringLiteral("My widget");
const QString VisualWidgetEditorView::saveFailurePrefix = QStringLiteral("Couldn\u2019t save: ");

namespace {

// A window-modal dialog or other window on top of the screen's window.
bool hasAttachedSheet(const QWidget* window) {
    if (!window) return false;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        // Only visible windows that block others count; a modeless palette does not cover the
        // screen.
        if (top == window || !top->isVisible() || top->windowModality() == Qt::NonModal) continue;
        if (top->parentWidget() && top->parentWidget()->window() == window) return true;
    }
    return false;
}

// Valid because the constructor stores a HookView in this pointer.
MacWindowHooks::HookView* hookView(QWidget* view) { return static_cast<MacWindowHooks::HookView*>(view); }

// Drops the toast after its time unless a newer text replaced it.
QCoro::Task<void> clearToastLater(QPointer<VisualWidgetEditorView> screen, EditorClock clock, CancellationToken token,
                                  std::function<void()> clear) {
    // The outcome of the sleep is ignored: the token tells whether a newer toast has taken over,
    // and the guarded pointer whether the screen still exists.
    [[maybe_unused]] const Result<void> slept = co_await clock.sleep(VisualWidgetEditorView::toastDuration, token);
    if (screen && !token.isCancelled()) clear();
}

}  // namespace

// The content goes into the layout first, so that placeToolbar() can later insert the toolbar
// above it. The toolbar comes after the editor is set, since it reads the model while being built.
VisualWidgetEditorView::VisualWidgetEditorView(Inputs inputs, QWidget* parent)
    : QWidget(parent),
      host_(inputs.model),
      page_(std::move(inputs.page)),
      initialSpecialDays_(std::move(inputs.initialSpecialDays)),
      onSave_(std::move(inputs.onSave)),
      dismiss_(std::move(inputs.dismiss)),
      editor_(std::move(inputs.editor)),
      closeGate_(std::make_shared<MacCloseGate>()) {
    Q_ASSERT(editor_);
    setObjectName(QStringLiteral("editorScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The arrangement of the canvas column (which holds the canvas) and the panel column.
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("editor.content"));
    layout->addWidget(content_, 1);
    placeArrangement();

    new VisualEditorCommandsBridge(this);
    hooks_ = new MacWindowHooks::HookView(this);
    // May call typingChanged() at once, if a text field already has the focus.
    tracker_ = new TextEditingTracker([this](bool typing) { typingChanged(typing); }, this);
    toolbar_ = new EditorToolbar(*this);
    overlay_ = new SavingOverlay(this);

    VisualEditorModel* model = editor_.data();
    const auto marks = [this] {
        updateWindowMarks();
        // The toolbar can be owned by the main window and be gone before the screen.
        if (toolbar_) toolbar_->refresh();
    };
    for (auto signal : {&VisualEditorModel::nameChanged, &VisualEditorModel::documentChanged,
                        &VisualEditorModel::undoStackChanged, &VisualEditorModel::redoStackChanged,
                        &VisualEditorModel::familyChanged, &VisualEditorModel::editingLookChanged})
        connect(model, signal, this, marks);
    // The selection feedback of a size switch and of a new selection.
    for (auto signal : {&VisualEditorModel::familyChanged, &VisualEditorModel::selectionChanged})
        connect(model, signal, this, [] { traykit::Haptics::play(traykit::HapticFeedback::selection); });
    // A theme change alters the toolbar's ink and the painted backdrop, and no model signal
    // reports it.
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, [this, marks] {
        marks();
        update();
    });
    updateWindowMarks();
    applyPreviewScale();
}

VisualWidgetEditorView::~VisualWidgetEditorView() {
    // Nothing registered may call into a screen that is gone.
    unregisterActions();
    toastTask_.cancel();
    // Deleted by hand because a main window may own it, where it would outlive the screen it holds
    // a reference to.
    delete toolbar_.data();
}

bool VisualWidgetEditorView::isDark() const { return traykit::currentEditorTheme().dark; }

QToolBar* VisualWidgetEditorView::toolbar() const { return toolbar_; }

// Changes with fewer than two undo steps read "1 change", even when the stack is empty; three
// steps read "3 changes".
QString VisualWidgetEditorView::subtitle() const {
    if (!editor_->hasChanges()) return QStringLiteral("No changes yet");
    const qsizetype n = editor_->undoStack().size();
    return n < 2 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(n);
}

bool VisualWidgetEditorView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ParentChange:
        placeToolbar();
        updateWindowMarks();
        break;
    case QEvent::Show:
        // Spontaneous events come from the window system, as when a window is minimised or
        // restored; only a show or hide made by the program moves the toolbar or the registration.
        if (!event->spontaneous()) {
            placeToolbar();
            updateWindowMarks();
            registerActions();
            editor_->ensureRenderLoop();
        }
        break;
    case QEvent::Hide:
        if (!event->spontaneous()) unregisterActions();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void VisualWidgetEditorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintScreenBackdrop(painter, rect(), isDark());
}

void VisualWidgetEditorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The overlay is in no layout, so it has to be fitted by hand after each resize.
    overlay_->cover();
}

// The toolbar sits in the main window when the screen is its direct child, and otherwise in the
// first row of the screen's own layout. Repeated calls change nothing once it is in the right
// place.
void VisualWidgetEditorView::placeToolbar() {
    if (!toolbar_) return;
    auto* main = qobject_cast<QMainWindow*>(parentWidget());
    QWidget* holder = toolbar_->parentWidget();
    if (main) {
        if (holder == main) return;
        if (holder == this) layout()->removeWidget(toolbar_);
        main->addToolBar(Qt::TopToolBarArea, toolbar_);
        // Changing a widget's parent hides it, so it is shown again in either place.
        toolbar_->show();
        return;
    }
    if (holder == this) return;
    if (auto* old = qobject_cast<QMainWindow*>(holder)) old->removeToolBar(toolbar_);
    toolbar_->setParent(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, toolbar_);
    toolbar_->show();
}

// Sends the complete set of hooks each time, so it must run again whenever the changes, the name
// or the saving flag differ.
void VisualWidgetEditorView::updateWindowMarks() {
    MacWindowHooks hooks;
    hooks.edited = editor_->hasChanges();
    hooks.busy = isSaving_;
    hooks.gate = closeGate_;
    const QPointer<VisualWidgetEditorView> self = this;
    hooks.askToClose = [self] {
        if (self) self->requestClose();
    };
    hooks.keyChanged = [self](bool key) {
        if (self) self->windowKeyChanged(key);
    };
    hookView(hooks_)->coordinator().update(std::move(hooks));
    // Only a window the screen fills takes its name.
    if (qobject_cast<QMainWindow*>(parentWidget())) window()->setWindowTitle(titleWithEditedMark(editor_->name()));
}

// ---- Toasts, closing and what covers the editor.

void VisualWidgetEditorView::say(const QString& text) {
    // Stops the wait of the previous toast first; otherwise its timer would clear the new text too
    // early.
    toastTask_.cancel();
    toast_ = text;
    Q_EMIT toastChanged();
    traykit::announceForAccessibility(text);
    const CancellationToken token;
    // The kept token lets the next say() or the destructor cancel this wait.
    toastTask_ = token;
    const QPointer<VisualWidgetEditorView> self = this;
    // The pointer is used unchecked here because clearToastLater() tests it just before the call.
    clearToastLater(self, editor_->clock(), token, [self] {
        self->toast_.reset();
        Q_EMIT self->toastChanged();
    });
}

void VisualWidgetEditorView::requestClose() {
    // A running save ends by closing the window itself, or leaves it open on a failure.
    if (isSaving_) return;
    if (!editor_->hasChanges()) {
        dismiss();
        return;
    }
    setConfirmDiscard(true);
}

// The owner's callback takes precedence. Without one the surrounding window is closed, unless the
// screen is itself the top-level window.
void VisualWidgetEditorView::dismiss() {
    if (dismiss_) {
        dismiss_();
        return;
    }
    if (window() != this) window()->close();
}

// The flags count as well as the visible dialogs, so the screen is already covered when a prompt
// has been asked for but is not yet on show.
bool VisualWidgetEditorView::covered() const {
    return hasAttachedSheet(window()) || renaming_ || confirmDiscard_ || editor_->notice().has_value() ||
           editor_->choosingPhoto() || editor_->choosingFile();
}

void VisualWidgetEditorView::applyPreviewScale() { editor_->setPreviewScale(3); }

// ---- Rename and discard.

void VisualWidgetEditorView::setRenaming(bool renaming) {
    if (renaming_ == renaming) return;
    renaming_ = renaming;
    Q_EMIT renamingChanged();
}

// The prompt only collects text in newName_; the model is renamed when its Rename button is
// chosen. However the prompt ends, its finished signal clears the renaming flag.
void VisualWidgetEditorView::beginRename() {
    newName_ = editor_->name();
    setRenaming(true);
    using Button = traykit::TrayAlert::Button;
    auto* prompt = new traykit::TrayAlert(QStringLiteral("editor.renamePrompt"), QStringLiteral("Rename widget"),
                                          QString(), newName_,
                                          {Button{QStringLiteral("rename"), QStringLiteral("Rename")},
                                           Button{QStringLiteral("cancel"), QStringLiteral("Cancel"), true}},
                                          this);
    prompt->field()->setPlaceholderText(QStringLiteral("Name"));
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->setWindowModality(Qt::WindowModal);
    connect(prompt->field(), &QLineEdit::textChanged, this, [this](const QString& text) { newName_ = text; });
    connect(prompt, &traykit::TrayAlert::chose, this, [this](const QString& key) {
        if (key == QLatin1String("rename")) applyRename();
    });
    connect(prompt, &QDialog::finished, this, [this] { setRenaming(false); });
    renamePrompt_ = prompt;
    prompt->open();
}

void VisualWidgetEditorView::applyRename() {
    const QString name = newName_.trimmed();
    // A name of nothing but spaces is dropped and the old one stays.
    if (name.isEmpty()) return;
    editor_->setName(name);
}

// Raising the flag opens the question, and the question's end lowers it again through this same
// method. Only a real change emits the signal.
void VisualWidgetEditorView::setConfirmDiscard(bool confirm) {
    if (confirmDiscard_ == confirm) return;
    confirmDiscard_ = confirm;
    Q_EMIT confirmDiscardChanged();
    // A question still present is not joined by a second one.
    if (!confirm || discardQuestion_) return;
    using Button = traykit::TrayAlert::Button;
    auto* question = new traykit::TrayAlert(
        QStringLiteral("editor.discard"), QStringLiteral("Discard changes?"),
        QStringLiteral("Your changes to this widget haven't been saved."), std::nullopt,
        {Button{QStringLiteral("discard"), QStringLiteral("Discard Changes"), false, true},
         Button{QStringLiteral("keep"), QStringLiteral("Keep Editing"), true}},
        this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    connect(question, &QDialog::finished, this, [this, question] {
        setConfirmDiscard(false);
        // Closed after the dialog has finished, so the window does not go from under it.
        if (question->chosen() == QLatin1String("discard"))
            QMetaObject::invokeMethod(this, &VisualWidgetEditorView::discardAndClose, Qt::QueuedConnection);
    });
    discardQuestion_ = question;
    question->open();
}

// The gate is shared with the window's hooks, so it has to be open before dismiss() closes the
// window.
void VisualWidgetEditorView::discardAndClose() {
    closeGate_->isOpen = true;
    dismiss();
}

// ---- Undo, redo and sizes.

void VisualWidgetEditorView::undoWithToast() {
    editor_->undo();
    say(QStringLiteral("Undone"));
}

void VisualWidgetEditorView::redo() { editor_->redo(); }

void VisualWidgetEditorView::switchSize(HTMLWidgetSize size) { editor_->setFamily(size); }

// ---- The command center.

VisualEditorActions VisualWidgetEditorView::actions() {
    // Every action checks the guarded pointer, so one kept beyond the screen's life does nothing,
    // and `covered` then answers false.
    const QPointer<VisualWidgetEditorView> self = this;
    VisualEditorActions actions;
    actions.editor = editor_;
    actions.covered = [self] { return self && self->covered(); };
    actions.save = [self] {
        if (self) self->startSave();
    };
    actions.escape = [self] {
        if (self) self->handleEscape();
    };
    actions.delete_ = [self] {
        if (self) self->deleteSelection();
    };
    actions.duplicate = [self] {
        if (self) self->duplicateSelection();
    };
    actions.say = [self](const QString& text) {
        if (self) self->say(text);
    };
    return actions;
}

void VisualWidgetEditorView::registerActions() { VisualEditorCommandCenter::shared().setActions(actions()); }

// Passes its own editor along, to say whose actions are to be cleared from the shared center.
void VisualWidgetEditorView::unregisterActions() { VisualEditorCommandCenter::shared().clearActions(editor_.data()); }

// Several editor windows share one command center, so the window that becomes key puts its own
// actions there.
void VisualWidgetEditorView::windowKeyChanged(bool key) {
    if (key)
        registerActions();
    else
        unregisterActions();
}

// The tracker follows fields in all windows of the application, so this can report typing outside
// this screen.
void VisualWidgetEditorView::typingChanged(bool typing) { VisualEditorCommandCenter::shared().setTyping(typing); }

}  // namespace editorscreen
