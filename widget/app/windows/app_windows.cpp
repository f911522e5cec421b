/*
 * Makes windows on demand and keeps them in guarded pointers, which turn null when a window is
 * deleted, so the next request builds a new one. A new window gets the shared commands, is
 * announced through windowOpened and only then shown; an existing one is just brought forward.
 * Quitting closes the windows in turn and stops at the first that refuses.
 */
#include "widget/app/windows/app_windows.h"

#include "widget/app/windows/mac_app_commands.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/mac_editor_window.h"
#include "widget/app/windows/scene_views.h"

#include <QCoreApplication>
#include <QMainWindow>

AppWindows& AppWindows::shared() {
    static AppWindows* const windows = new AppWindows(MacAppState::shared());
    return *windows;
}

// MacAppCommands receives this object while it is still being built: state_ is already set, but
// the members declared after commands_ do not exist yet, so its constructor must not use them.
AppWindows::AppWindows(MacAppState& state, QObject* parent)
    : QObject(parent), state_(state), commands_(new MacAppCommands(*this)) {}

AppWindows::~AppWindows() {
    for (const QPointer<MacEditorWindow>& editor : std::as_const(editors_)) delete editor.data();
    delete main_.data();
    delete settings_.data();
}

QMainWindow* AppWindows::openWindow(const QString& sceneID) {
    if (sceneID == QLatin1String(mainSceneID)) {
        if (!main_) {
            main_ = new QMainWindow;
            main_->setObjectName(QLatin1String(mainSceneID));
            main_->setAttribute(Qt::WA_DeleteOnClose);
            main_->setWindowTitle(QStringLiteral("Widget Zindle"));
            main_->resize(mainWidth, mainHeight);
            main_->setCentralWidget(ContentView::make());
            commands_->install(main_);
            Q_EMIT windowOpened(main_);
        }
        present(main_);
        return main_;
    }
    if (sceneID == QLatin1String(settingsSceneID)) {
        if (!settings_) {
            settings_ = new QMainWindow;
            settings_->setObjectName(QLatin1String(settingsSceneID));
            settings_->setAttribute(Qt::WA_DeleteOnClose);
            settings_->setCentralWidget(MacSettingsView::make());
            commands_->install(settings_);
            // Comes after the content and the commands are installed, so that both count towards
            // the size.
            settings_->adjustSize();
            Q_EMIT windowOpened(settings_);
        }
        present(settings_);
        return settings_;
    }
    return nullptr;
}

MacEditorWindow* AppWindows::openWindow(const EditorWindowTarget& target) {
    // operator[] adds a null entry for a new target, so a first opening and one whose window has
    // gone take the same path.
    QPointer<MacEditorWindow>& editor = editors_[target];
    if (!editor) {
        editor = new MacEditorWindow(target, state_);
        commands_->install(editor);
        connect(editor, &QObject::destroyed, this, [this, target] {
            // The guarded pointer is already null when destroyed is emitted; the test spares an
            // entry that holds another window by then.
            if (editors_.value(target).isNull()) editors_.remove(target);
        });
        Q_EMIT windowOpened(editor);
    }
    MacEditorWindow* window = editor;
    present(window);
    return window;
}

// Skips entries whose window has gone; the order is that of the hash and not of opening.
QList<MacEditorWindow*> AppWindows::editorWindows() const {
    QList<MacEditorWindow*> windows;
    for (const QPointer<MacEditorWindow>& editor : editors_)
        if (editor) windows.append(editor);
    return windows;
}

void AppWindows::present(QMainWindow* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void AppWindows::quit() {
    QList<QMainWindow*> windows;
    for (MacEditorWindow* editor : editorWindows()) windows.append(editor);
    if (settings_) windows.append(settings_);
    if (main_) windows.append(main_);
    // Hidden windows are not asked. A refusal does not bring back what has closed: if the first
    // editor closes and the second refuses, the first stays closed while settings and main stay
    // open.
    for (QMainWindow* window : windows)
        if (window->isVisible() && !window->close()) return;
    if (quit_)
        quit_();
    else
        QCoreApplication::quit();
}

void AppWindows::setQuitAction(std::function<void()> quit) { quit_ = std::move(quit); }
