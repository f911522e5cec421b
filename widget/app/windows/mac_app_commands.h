// The application's menu commands: one set of actions that every window's menu bar shows, so
// they act whichever window is active. File: the ways of starting a widget and Quit; Edit:
// Settings; Window: the main window; Help: the update check, enabled once the updater says it
// can check. The editor's commands join them: Undo, Redo, Delete and Duplicate in Edit, Save
// Widget in File, the zoom steps in View and the "Arrange" menu.
#pragma once

#include <QObject>

#include <functional>

class AppWindows;
class QAction;
namespace editorscreen {
class VisualEditorCommands;
}
class QMainWindow;

class MacAppCommands final : public QObject {
    Q_OBJECT

public:
    explicit MacAppCommands(AppWindows& windows);
    ~MacAppCommands() override;

    // Fills the window's menu bar with the shared actions.
    void install(QMainWindow* window);

    // The update check's seam: what it runs, and whether it can run now.
    void setUpdateCheck(std::function<void()> check);
    void setCanCheckForUpdates(bool canCheck);

    QAction* newWidget() const { return newWidget_; }
    QAction* newWidgetWithAI() const { return newWithAI_; }
    QAction* buildWithZindle() const { return zindle_; }
    QAction* importWidget() const { return import_; }
    QAction* quit() const { return quit_; }
    QAction* settings() const { return settings_; }
    QAction* showMain() const { return showMain_; }
    QAction* checkForUpdates() const { return checkForUpdates_; }
    editorscreen::VisualEditorCommands& editorCommands() const { return *editor_; }

private:
    AppWindows& windows_;
    std::function<void()> updateCheck_;
    QAction* newWidget_;
    QAction* newWithAI_;
    QAction* zindle_;
    QAction* import_;
    QAction* quit_;
    QAction* settings_;
    QAction* showMain_;
    QAction* checkForUpdates_;
    editorscreen::VisualEditorCommands* editor_;
};
