/*
 * Ties the service to the main window's content and feeds it links. The maker registered here runs
 * when content is built: it copies the current phase, follows later changes and takes the renders
 * over until the content is destroyed. Links go the other way, from arguments or the bus into the
 * existing content.
 */
#include "widget/app/service/main_content.h"

#include "widget/app/main/content_view.h"
#include "widget/app/windows/app_windows.h"

#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

ScenePhase scenePhaseOf(ApplicationService::Phase phase) {
    switch (phase) {
    case ApplicationService::Phase::active:
        return ScenePhase::active;
    case ApplicationService::Phase::inactive:
        return ScenePhase::inactive;
    case ApplicationService::Phase::background:
        break;
    }
    return ScenePhase::background;
}

void installMainContent(AppWindows& windows, ApplicationService& service) {
    const QPointer<ApplicationService> guarded = &service;
    installMainWindowContent(windows, [guarded](ContentView::Body& content) {
        if (!guarded) return;
        // Set by hand first, since phaseChanged reports later changes only.
        content.setScenePhase(scenePhaseOf(guarded->phase()));
        QObject::connect(guarded, &ApplicationService::phaseChanged, &content,
                         [&content](ApplicationService::Phase phase) { content.setScenePhase(scenePhaseOf(phase)); });
        guarded->setContentRenders(true);
        // Hands the renders back to the service; without it, data changes would go undrawn after
        // the window's content is gone.
        QObject::connect(&content, &QObject::destroyed, guarded, [guarded] {
            if (guarded) guarded->setContentRenders(false);
        });
    });
}

void openLinks(AppWindows& windows, const std::function<void()>& openMain, const QStringList& links) {
    if (links.isEmpty()) return;
    openMain();
    QMainWindow* main = windows.mainWindow();
    auto* content = main ? qobject_cast<ContentView::Body*>(main->centralWidget()) : nullptr;
    // Without a main window or with other central content, the links are dropped.
    if (!content) return;
    for (const QString& link : links) content->openLink(link);
}

QStringList linksFromArguments(const QStringList& arguments, const QString& folder) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    QStringList links;
    for (const QString& argument : arguments) {
        if (scheme.match(argument).hasMatch())
            links.append(argument);
        else
            links.append(QUrl::fromLocalFile(QDir(folder).absoluteFilePath(argument)).toString(QUrl::FullyEncoded));
    }
    return links;
}
