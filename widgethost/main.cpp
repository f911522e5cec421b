// widget-host: shows the installed widgets on the desktop. "--add" opens the set-up of a new
// widget (in the running host when there is one), "--list" prints the installed widgets.
#include "platform/appearance/system_appearance.h"
#include "widgethost/host_registry.h"
#include "widgethost/host_service.h"
#include "widgethost/widget_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTextStream>

namespace {

// Prints a line per widget with four fields split by tabs: id, family, content or "-", and the
// spots as key=id pairs joined by commas. With no widgets it prints nothing and returns 0; a
// registry that can't be read gives a message on stderr and 1.
int listWidgets() {
    QTextStream out(stdout);
    const auto widgets = HostRegistry::installedWidgets();
    if (!widgets) {
        QTextStream(stderr) << widgets.error().message << '\n';
        return 1;
    }
    for (const auto& widget : *widgets) {
        QStringList spots;
        for (auto spot = widget.info.spots.cbegin(); spot != widget.info.spots.cend(); ++spot)
            spots << spot.key() + QLatin1Char('=') + spot.value().id();
        out << widget.id << '\t' << widget.info.family << '\t'
            << (widget.info.content ? widget.info.content->description() : QStringLiteral("-")) << '\t'
            << spots.join(QLatin1Char(',')) << '\n';
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("widget-host"));
    // Closing the set-up dialog must not end the host, which would otherwise quit with its last
    // window.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the installed widgets on the desktop."));
    parser.addHelpOption();
    const QCommandLineOption addOption(QStringLiteral("add"), QStringLiteral("Add a widget."));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Print the installed widgets."));
    parser.addOptions({addOption, listOption});
    parser.process(app);
    // Handled before the bus name is claimed, so listing works beside a running host and starts
    // none.
    if (parser.isSet(listOption)) return listWidgets();

    QDBusConnection bus = QDBusConnection::sessionBus();
    // The bus name doubles as the single-instance check: a refused registration is taken to mean
    // that a host runs already. Without a session bus the check is skipped and this process
    // becomes a host.
    if (bus.isConnected() && !bus.registerService(QLatin1String(HostService::serviceName))) {
        // Another host runs: hand the request over and leave.
        if (parser.isSet(addOption)) {
            const QDBusMessage call = QDBusMessage::createMethodCall(
                QLatin1String(HostService::serviceName), QLatin1String(HostService::objectPath),
                QLatin1String(HostService::interfaceName), QStringLiteral("AddWidget"));
            // This call waits for the reply, so the process doesn't leave before the request has
            // gone out.
            bus.call(call);
        }
        return 0;
    }

    WidgetHost host(bus, SystemAppearance::shared());
    // Declared after the host because it holds a reference to it, and so is destroyed first.
    HostService service(host);
    if (bus.isConnected())
        bus.registerObject(QLatin1String(HostService::objectPath), &service, QDBusConnection::ExportScriptableSlots);
    host.start();

    std::unique_ptr<QSystemTrayIcon> tray;
    QMenu trayMenu;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayMenu.addAction(QObject::tr("Add widget…"), &host, [&host] { host.openSetUp(); });
        trayMenu.addSeparator();
        trayMenu.addAction(QObject::tr("Quit"), &app, &QApplication::quit);
        tray = std::make_unique<QSystemTrayIcon>(QIcon::fromTheme(QStringLiteral("preferences-desktop")));
        tray->setToolTip(QObject::tr("Widgets"));
        // The tray icon doesn't take ownership of the menu, which therefore lives in main for as
        // long as the event loop runs.
        tray->setContextMenu(&trayMenu);
        tray->show();
    }
    // With no widgets installed there would be nothing on the desktop to start from, so the set-up
    // opens even without "--add".
    if (parser.isSet(addOption) || host.widgets().isEmpty()) host.openSetUp();
    return app.exec();
}
