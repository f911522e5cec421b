/*
 * Builds the editor's menu actions, keeps their enabled state current and carries them out. The
 * constructor turns the items() table into actions whose triggers go to run, which reads the
 * command center afresh and either changes the model or calls one of the screen's closures.
 * refresh sets what is enabled from focusedState, which needs both a bridge in the active window
 * and a registered model. followModel ties refresh to the signals of the registered model, so it
 * has to run again whenever the registration changes.
 */
#include "widget/editorscreen/commands/visual_editor_commands.h"

#include "widget/editorscreen/commands/tab_targets.h"
#include "widget/editor/visual_editor_model.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWindow>

#include <algorithm>

namespace editorscreen {

namespace {

using Command = VisualEditorCommands::Command;

// One row of the menu table: name becomes the action's object name, title its text, and the first
// of keys its primary shortcut.
struct Item {
    Command command;
    const char* name;
    const char* title;
    QList<QKeySequence> keys;
};

// Plain keys such as Backspace, the arrows and Tab are shortcuts here, which is why refresh has to
// disable their actions while a text field is being edited: an enabled shortcut could take the key
// from the field. Ctrl with Equal stands beside Ctrl with Plus for keyboards where plus needs
// Shift.
QList<Item> items() {
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination); };
    return {
        {Command::undo, "editorUndo", "Undo", {key(Qt::CTRL | Qt::Key_Z)}},
        {Command::redo, "editorRedo", "Redo", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
        {Command::save, "saveWidget", "Save Widget", {key(Qt::CTRL | Qt::Key_S)}},
        {Command::delete_, "deleteSelection", "Delete", {key(Qt::Key_Backspace), key(Qt::Key_Delete)}},
        {Command::duplicate, "duplicateSelection", "Duplicate", {key(Qt::CTRL | Qt::Key_D)}},
        {Command::zoomIn, "zoomIn", "Zoom In", {key(Qt::CTRL | Qt::Key_Plus), key(Qt::CTRL | Qt::Key_Equal)}},
        {Command::zoomOut, "zoomOut", "Zoom Out", {key(Qt::CTRL | Qt::Key_Minus)}},
        {Command::actualSize, "actualSize", "Actual Size", {key(Qt::CTRL | Qt::Key_0)}},
        {Command::moveLeft, "moveLeft", "Move Left", {key(Qt::Key_Left)}},
        {Command::moveRight, "moveRight", "Move Right", {key(Qt::Key_Right)}},
        {Command::moveUp, "moveUp", "Move Up", {key(Qt::Key_Up)}},
        {Command::moveDown, "moveDown", "Move Down", {key(Qt::Key_Down)}},
        {Command::moveLeft10, "moveLeft10", "Move Left 10 pt", {key(Qt::SHIFT | Qt::Key_Left)}},
        {Command::moveRight10, "moveRight10", "Move Right 10 pt", {key(Qt::SHIFT | Qt::Key_Right)}},
        {Command::moveUp10, "moveUp10", "Move Up 10 pt", {key(Qt::SHIFT | Qt::Key_Up)}},
        {Command::moveDown10, "moveDown10", "Move Down 10 pt", {key(Qt::SHIFT | Qt::Key_Down)}},
        {Command::selectNext, "selectNextLayer", "Select Next Layer", {key(Qt::Key_Tab)}},
        // Shift-Tab arrives as Backtab with Shift held.
        {Command::selectPrevious, "selectPreviousLayer", "Select Previous Layer", {key(Qt::SHIFT | Qt::Key_Backtab)}},
        {Command::close, "closeStep", "Close", {key(Qt::Key_Escape)}},
    };
}

struct Offset {
    double dx;
    double dy;
};

// Gives the step for the eight move commands and nothing for the others, which is how run tells
// them apart. The y axis points down, so moveUp is (0, -1) and moveDown10 is (0, 10).
std::optional<Offset> moveOffset(Command command) {
    switch (command) {
    case Command::moveLeft: return Offset{-1, 0};
    case Command::moveRight: return Offset{1, 0};
    case Command::moveUp: return Offset{0, -1};
    case Command::moveDown: return Offset{0, 1};
    case Command::moveLeft10: return Offset{-10, 0};
    case Command::moveRight10: return Offset{10, 0};
    case Command::moveUp10: return Offset{0, -10};
    case Command::moveDown10: return Offset{0, 10};
    default: return std::nullopt;
    }
}

// Undo and Redo of whatever the focused field keeps, when the editor does not take them.
void sendToFocusedWidget(const char* method) {
    // The method is looked up by name at run time, so text fields with an undo or redo slot
    // answer, and a widget without one is left unchanged.
    if (QWidget* focused = QApplication::focusWidget()) QMetaObject::invokeMethod(focused, method);
}

// The bridges that exist; asked by window, never searched for among a window's children (a
// window being deleted may hold children already gone).
QList<const VisualEditorCommandsBridge*>& bridges() {
    static QList<const VisualEditorCommandsBridge*> all;
    return all;
}

}  // namespace

VisualEditorCommandsBridge::VisualEditorCommandsBridge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("editorCommandsBridge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    // The constructor and destructor keep the list in step with the living bridges. Removal
    // happens before the QWidget base is torn down, so publishes never asks a half-destroyed
    // bridge for its window.
    bridges().append(this);
}

VisualEditorCommandsBridge::~VisualEditorCommandsBridge() { bridges().removeAll(this); }

bool VisualEditorCommandsBridge::publishes(const QWidget* window) {
    if (!window) return false;
    return std::ranges::any_of(bridges(), [window](const VisualEditorCommandsBridge* bridge) {
        // The window is asked for at each call, so a bridge moved to another window counts for the
        // new one.
        return bridge->window() == window;
    });
}

VisualEditorCommands::VisualEditorCommands(QObject* parent) : QObject(parent) {
    for (const Item& item : items()) {
        auto* action = new QAction(QString::fromUtf8(item.title), this);
        action->setObjectName(QLatin1String(item.name));
        action->setShortcuts(item.keys);
        // The lambda captures the command alone; which editor it acts on is settled when the
        // action fires.
        connect(action, &QAction::triggered, this, [command = item.command] { run(command); });
        actions_.append(action);
    }
    VisualEditorCommandCenter& center = VisualEditorCommandCenter::shared();
    // The order matters little to the first refresh but keeps the two together: the connections
    // move to the new model, then the actions show its state.
    connect(&center, &VisualEditorCommandCenter::actionsChanged, this, [this] {
        followModel();
        refresh();
    });
    connect(&center, &VisualEditorCommandCenter::typingChanged, this, &VisualEditorCommands::refresh);
    // Moving to another window can change the answer of focusedState without any signal from the
    // center or the model.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &VisualEditorCommands::refresh);
    followModel();
    refresh();
}

VisualEditorCommands::~VisualEditorCommands() {
    for (const QMetaObject::Connection& connection : modelConnections_) disconnect(connection);
}

QList<QAction*> VisualEditorCommands::undoGroup() const { return {action(Command::undo), action(Command::redo)}; }

QList<QAction*> VisualEditorCommands::deleteGroup() const {
    return {action(Command::delete_), action(Command::duplicate)};
}

QList<QAction*> VisualEditorCommands::zoomGroup() const {
    return {action(Command::zoomIn), action(Command::zoomOut), action(Command::actualSize)};
}

QList<QList<QAction*>> VisualEditorCommands::arrangeSections() const {
    return {{action(Command::moveLeft), action(Command::moveRight), action(Command::moveUp), action(Command::moveDown)},
            {action(Command::moveLeft10), action(Command::moveRight10), action(Command::moveUp10),
             action(Command::moveDown10)},
            {action(Command::selectNext), action(Command::selectPrevious)},
            {action(Command::close)}};
}

std::optional<VisualEditorCommandState> VisualEditorCommands::focusedState() {
    // Another window of the application, such as a dialog, may be active while a screen is still
    // registered. Without a bridge in the active window there is no state, and refresh then
    // disables everything but Undo and Redo.
    if (!VisualEditorCommandsBridge::publishes(QApplication::activeWindow())) return std::nullopt;
    return VisualEditorCommandCenter::shared().state();
}

void VisualEditorCommands::followModel() {
    // Drops the old model's connections first, so that a model registered twice does not call
    // refresh twice for one change. Disconnecting one whose sender is gone simply fails, which
    // needs no check.
    for (const QMetaObject::Connection& connection : modelConnections_) disconnect(connection);
    modelConnections_.clear();
    const std::optional<VisualEditorActions>& actions = VisualEditorCommandCenter::shared().actions();
    if (!actions || !actions->editor) return;
    VisualEditorModel* model = actions->editor.data();
    // These signals cover what commandState reads: the stacks, the selection, the document, the
    // zoom and the look being edited. A new input to that state needs its signal here, or the menu
    // goes stale.
    const auto follow = [&](auto signal) { modelConnections_.append(connect(model, signal, this, &VisualEditorCommands::refresh)); };
    follow(&VisualEditorModel::undoStackChanged);
    follow(&VisualEditorModel::redoStackChanged);
    follow(&VisualEditorModel::selectionChanged);
    follow(&VisualEditorModel::documentChanged);
    follow(&VisualEditorModel::zoomChanged);
    follow(&VisualEditorModel::editingLookChanged);
}

void VisualEditorCommands::refresh() {
    const std::optional<VisualEditorCommandState> state = focusedState();
    // Tested before each use of state below, so the short circuit also keeps an empty optional
    // from being read.
    const bool live = state && !state->typing;
    // While typing, these stay enabled whatever the editor's stacks hold, because run passes them
    // to the focused field. With a state and no typing, they follow the stacks: an empty undo
    // stack greys out Undo.
    action(Command::undo)->setEnabled(!state || state->typing || state->canUndo);
    action(Command::redo)->setEnabled(!state || state->typing || state->canRedo);
    action(Command::save)->setEnabled(live);
    action(Command::delete_)->setText(state ? state->deleteTitle : QStringLiteral("Delete"));
    action(Command::delete_)->setEnabled(live && state->canDelete);
    action(Command::duplicate)->setEnabled(live && state->canDuplicate);
    action(Command::zoomIn)->setEnabled(live && state->zoom < maximumZoom);
    action(Command::zoomOut)->setEnabled(live && state->zoom > minimumZoom);
    // Actual size is the least zoom, so this has the same limit as zooming out.
    action(Command::actualSize)->setEnabled(live && state->zoom > minimumZoom);
    for (Command move : {Command::moveLeft, Command::moveRight, Command::moveUp, Command::moveDown, Command::moveLeft10,
                         Command::moveRight10, Command::moveUp10, Command::moveDown10})
        action(move)->setEnabled(live && state->canNudge);
    for (Command step : {Command::selectNext, Command::selectPrevious, Command::close}) action(step)->setEnabled(live);
}

// Carries out one command on the registered model. It checks the conditions itself, since the
// enabled state dates from the last refresh and the command may have lost its target since.
void VisualEditorCommands::run(Command command) {
    VisualEditorCommandCenter& center = VisualEditorCommandCenter::shared();
    // Copied: a closure may register other actions while it runs.
    const std::optional<VisualEditorActions> actions = center.actions();
    const bool undoOrRedo = command == Command::undo || command == Command::redo;
    // Whether something covers the editor is asked only here and plays no part in refresh, so an
    // enabled action may still do nothing. Undo and Redo go to the focused widget in these cases;
    // the other commands are dropped.
    if (!actions || !actions->editor || center.typing() || (actions->covered && actions->covered())) {
        if (undoOrRedo) sendToFocusedWidget(command == Command::undo ? "undo" : "redo");
        return;
    }
    VisualEditorModel& model = *actions->editor;
    const auto say = [&](const QString& text) {
        if (actions->say) actions->say(text);
    };
    // A screen may leave a closure unset, and calling an empty std::function throws.
    const auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    // Moves are settled here and return, so the switch below never sees them.
    if (const std::optional<Offset> offset = moveOffset(command)) {
        // Held by value, so a change of the model's selection during the nudge cannot alter the
        // argument. Nothing selected, or the background, makes the move a no-op.
        const std::optional<editor::Selection> selection = model.selection();
        if (selection && selection->kind != editor::Selection::Case::background)
            model.nudge(*selection, QStringLiteral("nudge"), offset->dx, offset->dy);
        return;
    }
    switch (command) {
    case Command::undo:
        model.undo();
        say(QStringLiteral("Undone"));
        break;
    case Command::redo:
        model.redo();
        break;
    case Command::save: call(actions->save); break;
    case Command::delete_: call(actions->delete_); break;
    case Command::duplicate: call(actions->duplicate); break;
    case Command::close: call(actions->escape); break;
    // The limit is applied after the step, so the last step may be shorter than the others and
    // ends exactly on the limit.
    case Command::zoomIn: model.setZoom(std::min(model.zoom() * zoomStep, maximumZoom)); break;
    case Command::zoomOut: model.setZoom(std::max(model.zoom() / zoomStep, minimumZoom)); break;
    case Command::actualSize: model.setZoom(minimumZoom); break;
    case Command::selectNext:
    case Command::selectPrevious: {
        // The targets are listed anew for each step, so layers added or removed since the last one
        // are taken into account. If the selected layer is no longer a target, steppedTarget
        // starts from an end of the list.
        const std::optional<editor::Selection> target =
            steppedTarget(tabTargets(model), model.selection(), command == Command::selectNext);
        if (!target) break;
        model.select(*target, true);
        // Announces the target by the model's name for it, as the selection moved without a click.
        say(model.selectionName(*target));
        break;
    }
    default:
        break;
    }
}

}  // namespace editorscreen
