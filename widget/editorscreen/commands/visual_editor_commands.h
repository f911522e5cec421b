// The editor's menu commands: one set of actions for every window's menu bar (Undo and Redo,
// Save Widget, Delete or Hide and Duplicate, the zoom steps, and the "Arrange" menu of moves,
// layer steps and Close), greyed out by the state the focused window publishes and run through
// the command center. A greyed item leaves its key to the focused field.
#pragma once

#include "widget/editorscreen/commands/visual_editor_command_center.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdint>
#include <optional>

class QAction;

namespace editorscreen {

// An invisible mark in an editor window: a window that holds one publishes the center's state
// for the menu; any other window publishes none.
class VisualEditorCommandsBridge final : public QWidget {
    Q_OBJECT
public:
    explicit VisualEditorCommandsBridge(QWidget* parent = nullptr);
    ~VisualEditorCommandsBridge() override;

    // Whether the window holds a bridge.
    static bool publishes(const QWidget* window);
};

class VisualEditorCommands final : public QObject {
    Q_OBJECT
public:
    enum class Command : std::uint8_t {
        undo, redo, save, delete_, duplicate, zoomIn, zoomOut, actualSize,
        moveLeft, moveRight, moveUp, moveDown, moveLeft10, moveRight10, moveUp10, moveDown10,
        selectNext, selectPrevious, close
    };

    static constexpr double minimumZoom = 1;
    static constexpr double maximumZoom = 4;
    static constexpr double zoomStep = 1.5;

    explicit VisualEditorCommands(QObject* parent = nullptr);
    ~VisualEditorCommands() override;

    QAction* action(Command command) const { return actions_[static_cast<int>(command)]; }
    // The menu's groups, each in its order.
    QList<QAction*> undoGroup() const;
    QAction* saveItem() const { return action(Command::save); }
    QList<QAction*> deleteGroup() const;
    QList<QAction*> zoomGroup() const;
    // The "Arrange" menu's four sections.
    QList<QList<QAction*>> arrangeSections() const;
    QList<QAction*> all() const { return actions_; }

    // The state the focused window publishes: the center's, while the active window holds a
    // bridge; none otherwise.
    static std::optional<VisualEditorCommandState> focusedState();
    // Runs the command on the registered screen, as its item would.
    static void run(Command command);

private:
    // Titles and greying from the focused window's state.
    void refresh();
    void followModel();

    QList<QAction*> actions_;
    QList<QMetaObject::Connection> modelConnections_;
};

}  // namespace editorscreen
