// The application's windows and the one action that opens them: by scene id, the main window
// ("main", "Widget Zindle", 1280 × 840, only one) and the settings window ("settings", only one);
// by `EditorWindowTarget`, one editor window per value. Opening what is open raises it. Every
// window shows the shared menu commands. Nothing is restored at start.
#pragma once

#include "widget/app/model/editor_window_target.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MacAppCommands;
class MacAppState;
class MacEditorWindow;

class AppWindows final : public QObject {
    Q_OBJECT

public:
    static constexpr char mainSceneID[] = "main";
    static constexpr char settingsSceneID[] = "settings";
    static constexpr int mainWidth = 1280;
    static constexpr int mainHeight = 840;

    // The windows of the process, over the shared window state.
    static AppWindows& shared();

    explicit AppWindows(MacAppState& state, QObject* parent = nullptr);
    ~AppWindows() override;

    MacAppState& state() const { return state_; }
    MacAppCommands& commands() const { return *commands_; }

    // Opens or raises the main or the settings window; none for another id.
    QMainWindow* openWindow(const QString& sceneID);
    // Opens or raises the editor window of the target.
    MacEditorWindow* openWindow(const EditorWindowTarget& target);

    QMainWindow* mainWindow() const { return main_; }
    QMainWindow* settingsWindow() const { return settings_; }
    QList<MacEditorWindow*> editorWindows() const;

    // Quit: every window is asked to close first, and a window that stays open (an edited one
    // whose question is pending) cancels it; then the quit action ends the process.
    void quit();
    // The process's ending; the application's quit until the program sets its own.
    void setQuitAction(std::function<void()> quit);

Q_SIGNALS:
    // A window of the application was made.
    void windowOpened(QMainWindow* window);

private:
    void present(QMainWindow* window);

    MacAppState& state_;
    MacAppCommands* commands_;
    std::function<void()> quit_;
    QPointer<QMainWindow> main_;
    QPointer<QMainWindow> settings_;
    QHash<EditorWindowTarget, QPointer<MacEditorWindow>> editors_;
};
