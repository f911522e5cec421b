// The editing screen of one widget: the content of an editor window around its own editor model.
// It holds the screen's state, puts the window toolbar on its window, guards closing through the
// window hooks, registers its actions with the menu's command center while its window is active,
// asks the rename and discard questions, shows short toasts, saves and closes. It reaches the
// application only through `EditorHost`; work that outlives it holds the model, never the screen.
#pragma once

#include "WidgetDataKit/special_day.h"
#include "platform/foundation/cancellation.h"
#include "widget/document/model/html_widget_size.h"
#include "widget/editorscreen/arrangement/arrangement_values.h"
#include "widget/editorscreen/commands/visual_editor_command_center.h"
#include "widget/pages/widget_page.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class EditorHost;
class MacCloseGate;
class QToolBar;
class VisualEditorModel;

namespace traykit {
class TrayAlert;
}

namespace editorscreen {

class ArrangementState;
class EditorArrangement;
class EditorToolbar;
class SavingOverlay;
class TextEditingTracker;
class VisualEditorCommandsBridge;
class CanvasStack;
class DockArea;
class EditorReactions;

class VisualWidgetEditorView final : public QWidget {
    Q_OBJECT
public:
    // Which part of the screen is given all the room.
    using PanelFocus = editorscreen::PanelFocus;

    struct Inputs {
        EditorHost* model = nullptr;
        // The saved page being edited; none for a new widget.
        std::optional<WidgetPage> page;
        // Days that came with the widget; the save stores them with it.
        std::optional<QList<SpecialDay>> initialSpecialDays;
        // Called with the saved page.
        std::function<void(const WidgetPage&)> onSave;
        QSharedPointer<VisualEditorModel> editor;
        // Closes what shows the screen; closing the screen's window when not given.
        std::function<void()> dismiss;
    };

    static constexpr std::chrono::milliseconds toastDuration{2200};
    static const QString fallbackName;
    static const QString saveFailurePrefix;

    explicit VisualWidgetEditorView(Inputs inputs, QWidget* parent = nullptr);
    ~VisualWidgetEditorView() override;

    // ---- State.
    const QSharedPointer<VisualEditorModel>& editor() const { return editor_; }
    const std::optional<WidgetPage>& page() const { return page_; }
    bool isSaving() const { return isSaving_; }
    bool confirmDiscard() const { return confirmDiscard_; }
    bool renaming() const { return renaming_; }
    const QString& newName() const { return newName_; }
    void setNewName(QString name) { newName_ = std::move(name); }
    const std::optional<QString>& toast() const { return toast_; }
    const std::shared_ptr<MacCloseGate>& closeGate() const { return closeGate_; }
    PanelFocus panelFocus() const;
    bool layersOpened() const;
    bool isDark() const;
    // The window toolbar (on the window while the screen is in a main window, else on top of it).
    QToolBar* toolbar() const;
    // "No changes yet", "1 change" or "N changes".
    QString subtitle() const;

    // ---- Operations the screen's pieces call.
    // Shows the text as the toast for 2.2 s on the model's clock and announces it; a newer text
    // replaces it and restarts the count.
    void say(const QString& text);
    // Asks "Discard changes?" while there are changes, else dismisses.
    void requestClose();
    // A dialog on the window, the rename or discard question, the refusal notice, the photo picker
    // or the file importer covers the editor.
    bool covered() const;
    void deleteSelection();
    void applyPreviewScale();
    void startSave();

    // ---- Escape and duplicate.
    void handleEscape();
    void goBack();
    void duplicateSelection();
    void toggleElementHidden(const QString& id);
    void runLayerOperation(const QString& id, const std::function<void(VisualEditorModel&, const QString&)>& operation);

    // ---- Top bar, rename and discard.
    void beginRename();
    void applyRename();
    void discardAndClose();
    void undoWithToast();
    void redo();
    void switchSize(HTMLWidgetSize size);

    // ---- The command center.
    VisualEditorActions actions();
    void registerActions();
    void unregisterActions();
    void windowKeyChanged(bool key);
    void typingChanged(bool typing);

    // ---- The arrangement: the two columns in their stack and the state they share.
    ArrangementState& arrangementState() const { return *arrangementState_; }
    EditorArrangement* arrangement() const { return arrangement_; }

    // ---- The canvas chrome: the canvas stack, the dock area, the layers bar and fold button, and
    // the pickers, sheets and reactions the model's flags drive.
    CanvasStack* canvasStack() const { return canvasStack_; }
    DockArea* dockArea() const { return dockArea_; }
    EditorReactions* reactions() const { return reactions_; }

Q_SIGNALS:
    void toastChanged();
    void savingChanged();
    void renamingChanged();
    void confirmDiscardChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> save();
    void setSaving(bool saving);
    void setRenaming(bool renaming);
    void setConfirmDiscard(bool confirm);
    void dismiss();
    // Moves the toolbar to the window the screen is in now.
    void placeToolbar();
    void updateWindowMarks();
    // Makes the arrangement in the canvas slot.
    void placeArrangement();
    // Puts the chrome into the arrangement's columns and hangs the reactions on the model.
    void placeChrome();
    void refreshChrome();

    EditorHost* host_;
    std::optional<WidgetPage> page_;
    std::optional<QList<SpecialDay>> initialSpecialDays_;
    std::function<void(const WidgetPage&)> onSave_;
    std::function<void()> dismiss_;
    QSharedPointer<VisualEditorModel> editor_;

    bool isSaving_ = false;
    bool confirmDiscard_ = false;
    bool renaming_ = false;
    QString newName_;
    std::optional<QString> toast_;
    CancellationToken toastTask_;
    std::shared_ptr<MacCloseGate> closeGate_;
    ArrangementState* arrangementState_ = nullptr;
    EditorArrangement* arrangement_ = nullptr;

    QPointer<EditorToolbar> toolbar_;
    QWidget* content_ = nullptr;
    SavingOverlay* overlay_ = nullptr;
    // The window hooks' view (MacWindowHooks::HookView).
    QWidget* hooks_ = nullptr;
    TextEditingTracker* tracker_ = nullptr;
    QPointer<traykit::TrayAlert> renamePrompt_;
    QPointer<traykit::TrayAlert> discardQuestion_;
    CanvasStack* canvasStack_ = nullptr;
    DockArea* dockArea_ = nullptr;
    EditorReactions* reactions_ = nullptr;
};

}  // namespace editorscreen
