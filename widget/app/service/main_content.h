// The main window's content in the application process: it follows the service's scene phase,
// takes over the service's start and data-change renders while it exists, and receives the
// links and files handed to the application, from `Open` and from the command line.
#pragma once

#include "widget/app/service/application_service.h"
#include "widget/shell/scene_phase.h"

#include <QString>
#include <QStringList>

#include <functional>

class AppWindows;

ScenePhase scenePhaseOf(ApplicationService::Phase phase);

// Registers the main window's content maker over the windows and the service.
void installMainContent(AppWindows& windows, ApplicationService& service);

// Hands each link to the main window's content, in order; `openMain` opens or raises the main
// window first.
void openLinks(AppWindows& windows, const std::function<void()>& openMain, const QStringList& links);

// Command-line arguments as links: a text that starts with a scheme stays as it is, anything else
// is a file path, made absolute against the folder.
QStringList linksFromArguments(const QStringList& arguments, const QString& folder);
