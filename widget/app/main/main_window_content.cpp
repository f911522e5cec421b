/*
 * Connects the main window's view to the application: it builds the actions the view calls and
 * registers the maker that creates the view. The actions keep a reference to the windows object
 * and look up its state when they run, so that object must outlive them.
 */
#include "widget/app/main/main_window_content.h"

#include "widget/app/main/mac_main_actions.h"
#include "widget/app/main/mac_main_view.h"
#include "widget/app/main/widget_json_import_view.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/app/windows/scene_views.h"
#include "widget/shell/exchange_checks.h"

#include <memory>

MacMainActions mainWindowActions(AppWindows& windows) {
    MacMainActions actions;
    actions.newWidget = [&windows] { windows.openWindow(windows.state().newDraftTarget()); };
    actions.newWithAI = [] {};
    actions.zindle = [] {};
    actions.importJSON = [&windows](const std::optional<QUrl>& file) {
        AppModel& model = windows.state().model();
        // The checks hold the catalogs the sheet reads with, so they live as long as the sheet.
        auto checks = std::make_shared<ExchangeChecks>(model.exchangeChecks());
        std::optional<QString> path;
        // A local URL becomes a file path; another one is passed as its full text, which the sheet
        // then looks up like a path.
        if (file) path = file->isLocalFile() ? file->toLocalFile() : file->toString();
        auto* sheet = new WidgetJSONImportView(
            [&model](pages::WidgetJSON record, std::optional<WidgetPage> replaced) {
                return model.savePage(std::move(record), std::move(replaced));
            },
            checks->checks(), path, {}, windows.mainWindow());
        sheet->setObjectName(QStringLiteral("importSheet"));
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // The empty slot matters for its capture: it holds the checks until the sheet is
        // destroyed, while open() returns at once and this function's own pointer ends.
        QObject::connect(sheet, &QObject::destroyed, [checks] {});
        sheet->open();
    };
    actions.edit = [&windows](const WidgetPage& page) {
        windows.openWindow(EditorWindowTarget{page.id, std::nullopt});
    };
    return actions;
}

void installMainWindowContent(AppWindows& windows) {
    ContentView::setMaker([&windows] { return new MacMainView(windows.state(), mainWindowActions(windows)); });
}
