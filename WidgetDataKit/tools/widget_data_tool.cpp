#include "WidgetDataKit/tools/widget_data_tool.h"

#include "WidgetDataKit/data_catalog.h"
#include "platform/foundation/shared_container.h"

#include <QFileInfo>

namespace {

const char usage[] =
    "usage: widget-data catalog\n"
    "       widget-data render TEMPLATE\n"
    "\n"
    "catalog          writes the reference document of W.data\n"
    "render TEMPLATE  writes TEMPLATE with its widget-data markers and includes filled\n";

}  // namespace

int runWidgetDataTool(const QStringList& arguments, const WidgetDataHub& hub, QTextStream& out, QTextStream& err) {
    const WidgetDataCatalog catalog(hub, WidgetDataCatalog::referenceContext());
    if (arguments == QStringList{QStringLiteral("catalog")}) {
        out << catalog.markdown();
        out.flush();
        return 0;
    }
    if (arguments.size() == 2 && arguments.first() == QLatin1String("render")) {
        const QString templatePath = arguments.at(1);
        const Result<QByteArray> templateText = readFile(templatePath);
        if (!templateText) {
            err << templateText.error().message << '\n';
            return 1;
        }
        const Result<QString> rendered =
            catalog.render(QString::fromUtf8(*templateText), QFileInfo(templatePath).absolutePath());
        if (!rendered) {
            err << rendered.error().message << '\n';
            return 1;
        }
        out << *rendered;
        out.flush();
        return 0;
    }
    err << usage;
    err.flush();
    return 2;
}
