/*
 * Creates the menu actions once and puts the same objects into the menus of each installed window,
 * so a change to one shows in all of them. A trigger goes to `AppWindows`, and the requests for
 * the main window are also left in the shared state. The update action starts disabled and runs a
 * callback handed in later. The editor's commands come as ready groups from a single
 * `VisualEditorCommands` object.
 */
#include "widget/app/windows/mac_app_commands.h"

#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/mac_editor_window.h"
#include "widget/editorscreen/commands/visual_editor_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The owner is the action's `QObject` parent and deletes it. An empty shortcut leaves the action
// without one.
QAction* makeAction(QObject* owner, const char* name, const QString& text, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(text, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

// The menu bar owns the returned menu, so it goes with its window, while the shared actions put
// into it live on.
QMenu* addMenu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

}  // namespace

// The window manager becomes the parent, and this object in turn parents the actions made here, so
// no single window owns them.
MacAppCommands::MacAppCommands(AppWindows& windows)
    : QObject(&windows),
      windows_(windows),
      newWidget_(makeAction(this, "newWidget", QStringLiteral("New Widget"), QKeySequence(Qt::CTRL | Qt::Key_N))),
      newWithAI_(makeAction(this, "newWidgetWithAI", QStringLiteral("New Widget with AI…"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N))),
      zindle_(makeAction(this, "buildWithZindle", QStringLiteral("Build with the Zindle…"))),
      import_(makeAction(this, "importWidget", QStringLiteral("Import Widget…"), QKeySequence(Qt::CTRL | Qt::Key_O))),
      quit_(makeAction(this, "quit", QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q))),
      settings_(makeAction(this, "settings", QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma))),
      showMain_(makeAction(this, "showMain", QStringLiteral("Widget Zindle"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0))),
      checkForUpdates_(makeAction(this, "checkForUpdates", QStringLiteral("Check for Updates…"))),
      editor_(new editorscreen::VisualEditorCommands(this)) {
    // On macOS these roles let Qt move Quit and Settings into the application menu, whichever menu
    // they were added to.
    quit_->setMenuRole(QAction::QuitRole);
    settings_->setMenuRole(QAction::PreferencesRole);
    checkForUpdates_->setEnabled(false);

    // The target is made inside the lambda, so each trigger hands out its own draft id; one made
    // here would be reused.
    connect(newWidget_, &QAction::triggered, this,
            [this] { windows_.openWindow(windows_.state().newWidgetTarget()); });
    // Opens the main window before the request is set, so the window has been asked for when the
    // change is signalled. The setter is silent for an equal value: the same command chosen twice
    // signals again only if the request was cleared or replaced in between.
    const auto request = [this](MacAppState::Request request) {
        windows_.openWindow(QLatin1String(AppWindows::mainSceneID));
        windows_.state().setRequest(request);
    };
    connect(newWithAI_, &QAction::triggered, this, [request] { request(MacAppState::Request::newWithAI); });
    connect(zindle_, &QAction::triggered, this, [request] { request(MacAppState::Request::zindle); });
    connect(import_, &QAction::triggered, this, [request] { request(MacAppState::Request::importJSON); });
    connect(quit_, &QAction::triggered, this, [this] { windows_.quit(); });
    connect(settings_, &QAction::triggered, this,
            [this] { windows_.openWindow(QLatin1String(AppWindows::settingsSceneID)); });
    connect(showMain_, &QAction::triggered, this, [this] { windows_.openWindow(QLatin1String(AppWindows::mainSceneID)); });
    connect(checkForUpdates_, &QAction::triggered, this, [this] {
        // Calling an empty `std::function` would throw, so a trigger without a registered check
        // does nothing.
        if (updateCheck_) updateCheck_();
    });
}

MacAppCommands::~MacAppCommands() = default;

// Meant to run once for a window: menus are appended to the bar, not replaced, so a second call
// would add a second set.
void MacAppCommands::install(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    QMenu* file = addMenu(bar, "fileMenu", QStringLiteral("&File"));
    file->addActions({newWidget_, newWithAI_, zindle_});
    file->addSeparator();
    file->addActions({import_, editor_->saveItem()});
    file->addSeparator();
    file->addAction(quit_);
    QMenu* edit = addMenu(bar, "editMenu", QStringLiteral("&Edit"));
    edit->addActions(editor_->undoGroup());
    edit->addSeparator();
    edit->addActions(editor_->deleteGroup());
    edit->addSeparator();
    edit->addAction(settings_);
    addMenu(bar, "viewMenu", QStringLiteral("&View"))->addActions(editor_->zoomGroup());
    QMenu* arrange = addMenu(bar, "arrangeMenu", QStringLiteral("&Arrange"));
    const QList<QList<QAction*>> sections = editor_->arrangeSections();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // Separators stand only between sections: three sections get two, before the second and
        // before the third.
        if (i > 0) arrange->addSeparator();
        arrange->addActions(sections[i]);
    }
    addMenu(bar, "windowMenu", QStringLiteral("&Window"))->addAction(showMain_);
    addMenu(bar, "helpMenu", QStringLiteral("&Help"))->addAction(checkForUpdates_);
    // The window holds them too, so their shortcuts work while its menus are closed.
    window->addActions({newWidget_, newWithAI_, zindle_, import_, quit_, settings_, showMain_, checkForUpdates_});
    window->addActions(editor_->all());
}

void MacAppCommands::setUpdateCheck(std::function<void()> check) { updateCheck_ = std::move(check); }

void MacAppCommands::setCanCheckForUpdates(bool canCheck) { checkForUpdates_->setEnabled(canCheck); }
