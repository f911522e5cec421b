/*
 * Runs one command of the command line against a data hub and returns the process's exit code. The
 * commands are tried in turn, and a command line that fits none of them falls through to the usage
 * text. Documents and entries go to out, messages about failures to err. The code is 0 after a
 * finished command, 1 when a template cannot be read or rendered, and 2 for an unknown source or a
 * command line that is not understood.
 */
#include "WidgetDataKit/tools/widget_data_tool.h"

#include "WidgetDataKit/data_catalog.h"
#include "WidgetDataKit/application/application_data_hub.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"

#include <QCoroTask>
#include <QFileInfo>

namespace {

const char usage[] =
    "usage: widget-data catalog\n"
    "       widget-data render TEMPLATE\n"
    "       widget-data load KEY [--proc DIR] [--sys DIR] [--etc DIR]\n"
    "       widget-data sample KEY\n"
    "\n"
    "catalog          writes the reference document of W.data\n"
    "render TEMPLATE  writes TEMPLATE with its widget-data markers and includes filled\n"
    "load KEY         loads the source now and writes its entry of W.data\n"
    "                 (--proc, --sys, --etc: other roots for the device readings)\n"
    "sample KEY       writes the source's sample entry\n";

// The entry indented, keys sorted; the hub writes the same object compactly.
void writeEntry(QTextStream& out, const QJsonObject& entry) {
    JsonWriter::Options options;
    options.pretty = true;
    const Result<QByteArray> text = JsonWriter::write(entry, options);
    // When the conversion fails, the error's message is written in the entry's place.
    out << (text ? QString::fromUtf8(*text) : text.error().message) << '\n';
    out.flush();
}

// Shared by load and sample, which work at the present time; the catalog is built with its fixed
// reference context instead.
WidgetDataContext currentContext() {
    return WidgetDataContext(Instant::now(), WidgetCalendar::current(), QStringLiteral("en-US"));
}

// "load KEY" with its options; none when the command line is not understood.
struct LoadCommand {
    QString key;
    HostRoots roots;
    bool otherRoots = false;
};

std::optional<LoadCommand> loadCommand(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.first() != QLatin1String("load")) return std::nullopt;
    LoadCommand command;
    command.key = arguments.at(1);
    // Options come in pairs after the key. For "load device --proc" the index is 2 and the size 3,
    // so the folder is missing and the whole command is refused. A repeated option keeps its last
    // folder.
    for (qsizetype index = 2; index < arguments.size(); index += 2) {
        if (index + 1 >= arguments.size()) return std::nullopt;
        const QString& option = arguments.at(index);
        const QString& folder = arguments.at(index + 1);
        if (option == QLatin1String("--proc"))
            command.roots.proc = folder;
        else if (option == QLatin1String("--sys"))
            command.roots.sys = folder;
        else if (option == QLatin1String("--etc"))
            command.roots.etc = folder;
        else
            return std::nullopt;
        command.otherRoots = true;
    }
    return command;
}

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
        // The folder is made absolute, so a bare file name as TEMPLATE still yields a full path.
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
    // A malformed load gives none here, matches nothing below and so ends at the usage text.
    if (const auto command = loadCommand(arguments)) {
        WidgetDataHub loadingHub = hub;
        // Only the device source reads through the roots; with another key the options are
        // accepted but change nothing. The replacement goes into a local hub, as the caller's is
        // const.
        if (command->otherRoots && command->key == QLatin1String("device"))
            loadingHub = hub.replacing(applicationDeviceSource(command->roots));
        const auto source = loadingHub.source(command->key);
        if (!source) {
            err << "Unknown data source: " << command->key << ". Available: " << hub.keys().join(QStringLiteral(", "))
                << ".\n";
            err.flush();
            return 2;
        }
        // QCoro::waitFor runs an event loop until the load has finished, so a QCoreApplication
        // must exist by now; main creates it first.
        const SourceResult result = QCoro::waitFor(loadingHub.loadWhole(*source, currentContext()));
        writeEntry(out, result.json());
        return 0;
    }
    if (arguments.size() == 2 && arguments.first() == QLatin1String("sample")) {
        const auto source = hub.source(arguments.at(1));
        if (!source) {
            err << "Unknown data source: " << arguments.at(1) << ". Available: "
                << hub.keys().join(QStringLiteral(", ")) << ".\n";
            err.flush();
            return 2;
        }
        // The sample result is returned directly, so no event loop is needed here.
        writeEntry(out, hub.sampleResult(*source, currentContext()).json());
        return 0;
    }
    err << usage;
    err.flush();
    return 2;
}
