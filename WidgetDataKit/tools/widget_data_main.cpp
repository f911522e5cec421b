// widget-data: the reference document of W.data for the application's sources, and one source's entry loaded now or sampled.
#include "WidgetDataKit/application/application_data_hub.h"
#include "WidgetDataKit/tools/widget_data_tool.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runWidgetDataTool(application.arguments().mid(1), applicationDataHub(), out, err);
}
