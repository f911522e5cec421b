// widget-designer: the application process. Everything the web engine reads at start-up is set
// before the application object; the bus object is exported before the name is claimed, so that
// no call finds the name without its object; the renderers go before the application object. A
// plain start opens the main window, a `--service` start none; `Activate` opens or raises it.
#include "WidgetDataPhotos/source/application_photos_source.h"
#include "WidgetDataPhotos/source/place_namer.h"
#include "platform/healthstore/import/linked_imports.h"
#include "platform/updater/updater.h"
#include "widget/app/library/mac_library_view.h"
#include "widget/app/service/application_service.h"
#include "widget/app/service/main_content.h"
#include "widget/app/settings/access_prompt.h"
#include "widget/app/settings/settings_view.h"
#include "widget/app/windows/app_windows.h"
#include "widget/app/windows/editor_screen_registration.h"
#include "widget/render/bridge/draft_pictures.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int quitSignalPipe[2] = {-1, -1};

void onQuitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the process like the idle limit does: once the running requests end.
void watchQuitSignals(ApplicationService& service) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(quitSignalPipe[0], QSocketNotifier::Read, &service);
    QObject::connect(notifier, &QSocketNotifier::activated, &service, [&service, notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(quitSignalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        service.quitWhenIdle();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // The engine refuses to run as root with its sandbox.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    prepareWebEngine();

    int code = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("widget-designer"));
        QApplication::setDesktopFileName(QStringLiteral("com.pellavin.widget"));
        QApplication::setApplicationVersion(Updater::buildVersion());
        QApplication::setQuitOnLastWindowClosed(false);

        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("Designs desktop widgets and draws them."));
        parser.addHelpOption();
        const QCommandLineOption serviceOption(QStringLiteral("service"),
                                               QStringLiteral("Start without a window, as the bus does."));
        const QCommandLineOption idleOption(QStringLiteral("idle-exit"),
                                            QStringLiteral("Seconds without a request before the service form exits."),
                                            QStringLiteral("seconds"), QStringLiteral("120"));
        parser.addOption(serviceOption);
        parser.addOption(idleOption);
        parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Widget files or links to open."));
        parser.process(app);

        bool secondsRead = false;
        const double seconds = parser.value(idleOption).toDouble(&secondsRead);
        if (!secondsRead || !(seconds > 0) || seconds > 86400) {
            std::fprintf(stderr, "widget-designer: --idle-exit wants a number of seconds above 0\n");
            return 2;
        }

        ApplicationService::Options options;
        options.service = parser.isSet(serviceOption);
        options.idleLimit = std::chrono::milliseconds(qRound64(seconds * 1000));
        // A change of the photo library reloads the snapshot widgets, at most once a minute.
        options.startPhotoWatcher = [] {
            applicationPhotosSource()->observeChanges(std::chrono::seconds(60), []() -> QCoro::Task<> {
                photosChanged();
                co_return;
            });
        };
        // The windows and their shared state are made with the first window; Quit ends the
        // process as the idle limit does.
        ApplicationService* running = nullptr;
        const auto openMain = [&running] {
            AppWindows& windows = AppWindows::shared();
            if (running) installMainContent(windows, *running);
            installSettingsWindow(windows);
            installEditorScreen();
            MacLibraryView::install([&windows](const EditorWindowTarget& target) { windows.openWindow(target); });
            windows.setQuitAction([&running] {
                if (running) running->quitWhenIdle();
            });
            windows.openWindow(QLatin1String(AppWindows::mainSceneID));
        };
        options.activate = [openMain](const QVariantMap&) { openMain(); };
        // Links and files go to the main window's content, which opens first.
        options.open = [openMain](const QStringList& uris, const QVariantMap&) {
            openLinks(AppWindows::shared(), openMain, uris);
        };
        const QStringList links = linksFromArguments(parser.positionalArguments(), QDir::currentPath());

        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            std::fprintf(stderr, "widget-designer: no session bus\n");
            return 1;
        }
        ApplicationService service(std::move(options));
        if (!service.exportObjects(bus)) {
            std::fprintf(stderr, "widget-designer: the bus object can't be exported\n");
            return 1;
        }
        if (!service.claimName()) {
            // Another process is the application: it gets this start's request.
            const bool handed = ApplicationService::handOver(bus, links, parser.isSet(serviceOption));
            return handed ? 0 : 1;
        }
        watchQuitSignals(service);
        running = &service;
        // Every store asks through the one prompt; with no window on screen it shows nothing.
        AccessPrompt::install();
        // Shown before the start, so the first phase is the window's; this start's own links then
        // take the road of handed-over ones.
        if (!parser.isSet(serviceOption))
            openMain();
        service.start();
        // Linked health files changed since the last run are imported, and followed from now on.
        QTimer::singleShot(0, &app, [] { healthstore::HealthImports::shared().start(); });
        if (!links.isEmpty())
            openLinks(AppWindows::shared(), openMain, links);
        code = app.exec();
        // aboutToQuit released them already; this is for a loop that ended another way.
        HTMLWidgetRenderer::releaseInstances();
        PlaceNamer::releaseShared();
    }
    return code;
}
