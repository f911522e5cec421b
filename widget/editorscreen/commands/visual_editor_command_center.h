// The one holder of what the menu commands act on: the actions of the editor screen whose window
// is active, and whether a text field of the application is being edited. Screens register and
// clear their own actions; the menu commands read the center each time they run or grey out.
#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace editorscreen {

// What one editor screen hands the center. The closures act on that screen and do nothing once
// it is gone.
struct VisualEditorActions {
    // Compared by identity: a screen clears only a registration with its own model.
    QSharedPointer<VisualEditorModel> editor;
    // Something covers the editor: a dialog on its window, or one of its own prompts.
    std::function<bool()> covered;
    std::function<void()> save;
    std::function<void()> escape;
    std::function<void()> delete_;
    std::function<void()> duplicate;
    std::function<void(const QString&)> say;
};

// What the menu greys out by, worked out from the center and the registered model.
struct VisualEditorCommandState {
    bool typing = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canDelete = false;
    // "Hide" for a page element, else "Delete".
    QString deleteTitle = QStringLiteral("Delete");
    bool canDuplicate = false;
    bool canNudge = false;
    double zoom = 1;

    friend bool operator==(const VisualEditorCommandState&, const VisualEditorCommandState&) = default;
};

// The state for the model and the typing flag.
VisualEditorCommandState commandState(const VisualEditorModel& model, bool typing);
// A layer selection that is not the empty-state layer of the list holding it; the rule that
// both the delete and the duplicate items follow for layers.
bool isOrdinaryLayer(const VisualEditorModel& model, const QString& layerID);

class VisualEditorCommandCenter final : public QObject {
    Q_OBJECT
public:
    // Made on first use, never released.
    static VisualEditorCommandCenter& shared();

    const std::optional<VisualEditorActions>& actions() const { return actions_; }
    // Always announced, even for the same actions.
    void setActions(std::optional<VisualEditorActions> actions);
    // Clears the registration only when it holds this model.
    void clearActions(const VisualEditorModel* editor);

    bool typing() const { return typing_; }
    // Announced only on a change.
    void setTyping(bool typing);

    // None while no screen is registered.
    std::optional<VisualEditorCommandState> state() const;

Q_SIGNALS:
    void actionsChanged();
    void typingChanged();

private:
    std::optional<VisualEditorActions> actions_;
    bool typing_ = false;
};

}  // namespace editorscreen
