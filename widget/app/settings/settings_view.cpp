/*
 * Assembles the settings window's three tabs and registers how that window is made and reached.
 * installSettingsWindow hands MacSettingsView a maker that builds a new SettingsView, with newly
 * made parts, over the same model and updates each time it is called. It also lets a data-access
 * request open the window at a kind, and ties the menu's update check to the wrapper. In the
 * application's own setup, a closed data-access page that changed something and a health import
 * that wrote something both end in a model reload.
 */
#include "widget/app/settings/settings_view.h"

#include "platform/defaults/data_access_page.h"
#include "platform/foundation/notification_bus.h"
#include "platform/healthstore/import/linked_imports.h"
#include "platform/updater/updater.h"
#include "widget/app/main/data_sources_section.h"
#include "widget/app/main/mac_connections_view.h"
#include "widget/app/main/sources_refresh_on_show.h"
#include "widget/app/main/symbol_label.h"
#include "widget/app/model/app_model.h"
#include "widget/app/settings/help_section.h"
#include "widget/app/settings/mac_updates.h"
#include "widget/app/settings/mac_updates_settings.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_commands.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/scene_views.h"
#include "widget/traykit/style/editor_theme.h"

#include <QIcon>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// parts is taken by value and emptied in two steps: the stores move into the page here, the
// follow-up callback into the connection at the end. section_ and dataAccess_ start without a
// parent and are adopted by the column's layout and the tab widget.
SettingsView::SettingsView(AppModel& model, MacUpdates& updates, Parts parts, QWidget* parent)
    : QWidget(parent), tabs_(new QTabWidget(this)),
      section_(new DataSourcesSection(model, std::nullopt, QString::fromLatin1(MacConnectionsView::sectionTitle),
                                      std::nullopt, false)),
      dataAccess_(new DataAccessPage(std::move(parts.defaults), std::move(parts.stores))) {
    setObjectName(QStringLiteral("settings.view"));
    setFixedSize(width, height);
    // Works on a copy of the current palette, so roles other than these two keep their colours;
    // child widgets inherit the result.
    QPalette tinted = palette();
    const QColor& pink = traykit::EditorTheme::accentPink();
    tinted.setColor(QPalette::Highlight, pink);
    tinted.setColor(QPalette::Link, pink);
    setPalette(tinted);

    // The Connections form: the section in a scrolling column.
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("settings.connections"));
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 16, 16, 16);
    columnLayout->addWidget(section_);
    columnLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the viewport's width instead of keeping its own size hint.
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(scroll);
    // Given the form and not this view, because the form is the page that the tab widget shows and
    // hides as tabs change.
    refresh_ = new SourcesRefreshOnShow(model, form);

    const QColor ink = palette().color(QPalette::WindowText);
    tabs_->setObjectName(QStringLiteral("settings.tabs"));
    // Tabs must be added in the order of the Tab enum, whose values serve as indexes: connections
    // is 0, updates 1, dataAccess 2. A tab inserted between them without a matching enum value
    // would send showDataAccess to the wrong page.
    tabs_->addTab(form, symbolIcon(QStringLiteral("link"), ink), QStringLiteral("Connections"));
    auto* updatesPage = new QWidget;
    auto* updatesColumn = new QVBoxLayout(updatesPage);
    updatesColumn->addWidget(new MacUpdatesSettings(updates));
    updatesColumn->addWidget(new HelpSection);
    updatesColumn->addStretch();
    tabs_->addTab(updatesPage, symbolIcon(QStringLiteral("arrow.down.circle"), ink), QStringLiteral("Updates"));
    tabs_->addTab(dataAccess_, symbolIcon(QStringLiteral("lock"), ink), QStringLiteral("Data Access"));
    tabs_->setCurrentIndex(connections);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);

    connect(dataAccess_, &DataAccessPage::closedAfterChange, this,
            [after = std::move(parts.afterAccessChange)] {
                // Listeners are told before the follow-up runs. The follow-up is empty by default,
                // and calling an empty std::function throws, hence the test.
                NotificationBus::instance().post(QString::fromLatin1(dataAccessChanged));
                if (after) after();
            });
}

void SettingsView::showDataAccess(const QString& kind) {
    // The page is brought to the front first, so it is the visible one when showKind looks for the
    // row.
    tabs_->setCurrentIndex(dataAccess);
    dataAccess_->showKind(kind);
}

namespace {

// The health source's observation is not started in the application, so an import that wrote
// anything is followed by what a change of access brings.
void followHealthImports(AppModel& model) {
    // Keeps a repeated install from connecting the same model twice, which would reload it twice
    // per import. As a QPointer it turns null when the model dies, so a new model at the same
    // address is still connected.
    static QPointer<AppModel> followed;
    if (followed == &model) return;
    followed = &model;
    const QPointer<AppModel> target = &model;
    QObject::connect(&healthstore::HealthImports::shared(), &healthstore::HealthImports::imported, &model,
                     [target](const QList<healthstore::ImportReport>& reports) {
                         // One reload serves the whole batch: three reports of which only the
                         // second wrote give one reload, and an empty list gives none.
                         const bool wrote = std::any_of(reports.cbegin(), reports.cend(),
                                                        [](const healthstore::ImportReport& report) { return report.wroteAnything(); });
                         if (wrote && target) (void)target->reloadAfterAccessChange();
                     });
}

}  // namespace

void installSettingsWindow(AppWindows& windows) {
    followHealthImports(windows.state().model());
    installSettingsWindow(windows, MacUpdates::shared(), [&windows] {
        // Guarded, because the callback is kept by the view and may run after the model has gone;
        // it then does nothing.
        const QPointer<AppModel> model = &windows.state().model();
        SettingsView::Parts parts;
        parts.afterAccessChange = [model] {
            if (model) (void)model->reloadAfterAccessChange();
        };
        return parts;
    });
}

// The registered handlers keep windows and updates by reference, so both must outlive them. parts
// must hold a function, since the maker calls it without a test.
void installSettingsWindow(AppWindows& windows, MacUpdates& updates, std::function<SettingsView::Parts()> parts) {
    MacSettingsView::setMaker([&windows, &updates, parts = std::move(parts)] {
        return new SettingsView(windows.state().model(), updates, parts());
    });
    setDataAccessPageHandler([&windows](const QString& kind) {
        QMainWindow* window = windows.openWindow(QString::fromLatin1(AppWindows::settingsSceneID));
        // The cast gives null when another maker supplied the central widget; the window is then
        // opened without a jump to the kind.
        if (auto* view = window ? qobject_cast<SettingsView*>(window->centralWidget()) : nullptr) view->showDataAccess(kind);
    });

    // The menu follows the wrapper; a window that appears may make an automatic check due.
    MacAppCommands& commands = windows.commands();
    commands.setUpdateCheck([&updates] { updates.checkForUpdates(); });
    // The signal connected next tells only of later changes, so the current value is passed on by
    // hand.
    commands.setCanCheckForUpdates(updates.canCheck());
    QObject::connect(&updates, &MacUpdates::canCheckChanged, &commands, &MacAppCommands::setCanCheckForUpdates,
                     Qt::UniqueConnection);
    Updater* updater = &updates.controller().updater();
    // Queued, so the check starts only after the code that opened the window has returned to the
    // event loop. Unique, so that installing again does not double the checks; Qt supports this
    // for member functions but not for lambdas, which is why a slot is named here.
    QObject::connect(&windows, &AppWindows::windowOpened, updater, &Updater::checkIfDue,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}
