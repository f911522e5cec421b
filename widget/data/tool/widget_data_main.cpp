// widget-data: the reference document of W.data for the application's sources, and one source's entry loaded now or sampled.
#include "widget/data/application_data_hub.h"
#include "widget/data/tool/web_commands.h"
#include "widget/data/tool/widget_data_tool.h"
#include "platform/foundation/shared_container.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/updater/updater.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Requests name the application's version, as the application's own do.
    QCoreApplication::setApplicationVersion(Updater::buildVersion());
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The container is fixed before the hub makes its caches.
    const QStringList arguments = application.arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("web")) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) return 1;
        return runWebCommand(arguments.mid(1), input, out, err);
    }
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--container")); at >= 2 && at + 1 < arguments.size())
        SharedContainer::setRootForTesting(arguments.at(at + 1));
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--health")); at >= 1 && at + 1 < arguments.size())
        healthstore::HealthStore::setSharedLocation(arguments.at(at + 1));
    // The health commands write the health store alone: no data source is made for them.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("health"))
        return runWidgetDataTool(arguments, WidgetDataHub({}, TimelinePolicy::application(), ContinuousClock::Duration{}), out, err);
    return runWidgetDataTool(arguments, applicationDataHub(), out, err);
}
