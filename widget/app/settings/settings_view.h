// The settings window's content: tabs "Connections" (the data-source section, refreshed each
// time it is shown), "Updates" (the updates pane) and "Data Access" (the data-access page), at a
// fixed 560 × 520 with the application's pink tint. `installSettingsWindow` registers it as the
// settings scene's view, opens it at a kind for `openDataAccessPage`, and joins the Help menu's
// update check to the shared updates wrapper.
#pragma once

#include "widget/app/settings/data_access_page.h"

#include <QWidget>

#include <functional>

class AppModel;
class AppWindows;
class DataSourcesSection;
class MacUpdates;
class QTabWidget;
class SourcesRefreshOnShow;

class SettingsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 560;
    static constexpr int height = 520;
    static constexpr char dataAccessChanged[] = "DataAccessChanged";
    enum Tab { connections, updates, dataAccess };

    struct Parts {
        DefaultsStore defaults = DefaultsStore::application();
        DataAccessPage::Stores stores = DataAccessPage::Stores::running();
        // What follows a change of access, after "DataAccessChanged" is posted.
        std::function<void()> afterAccessChange;
    };

    SettingsView(AppModel& model, MacUpdates& updates, Parts parts, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    DataSourcesSection* section() const { return section_; }
    DataAccessPage* dataAccessPage() const { return dataAccess_; }
    const SourcesRefreshOnShow& refresh() const { return *refresh_; }

    // Switches to "Data Access" with the kind's row in view and focused.
    void showDataAccess(const QString& kind);

private:
    QTabWidget* tabs_;
    DataSourcesSection* section_;
    SourcesRefreshOnShow* refresh_;
    DataAccessPage* dataAccess_;
};

// Registers the settings scene's view over the windows' shared state, the data-access page's
// handler and the Help menu's update check, with these updates and page parts.
void installSettingsWindow(AppWindows& windows, MacUpdates& updates, std::function<SettingsView::Parts()> parts);
// The same with the shared updates, the application's defaults and the running stores.
void installSettingsWindow(AppWindows& windows);
