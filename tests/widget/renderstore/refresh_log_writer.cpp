// refresh_log_writer <container root> <prefix> <count>: appends "<prefix> <i>" for i = 0..count-1.
#include "platform/foundation/shared_container.h"
#include "widget/renderstore/refresh_log.h"

#include <QCoreApplication>

// Appends numbered lines to the refresh log from a process of its own. The container root is set
// before the first append, so the lines land in the caller's container; a wrong argument count
// returns 2.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) return 2;
    SharedContainer::setRootForTesting(arguments[1]);
    const int count = arguments[3].toInt();
    for (int index = 0; index < count; ++index) appendRefreshLog(arguments[2] + QLatin1Char(' ') + QString::number(index));
    return 0;
}
