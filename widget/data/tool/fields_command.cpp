/*
 * Prints the field catalog for the command line. Without an id it lists each family with its
 * number of fields; with one it prints the field's page entry and, as compact JSON, what it needs
 * loaded. Results go to `out`, errors to `err`, and the exit code is 0, 1 for an unknown id or 2
 * for wrong usage.
 */
#include "widget/data/tool/fields_command.h"

#include "platform/foundation/json_writer.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject namedQueries(const QMap<QString, QJsonObject>& queries) {
    QJsonObject object;
    for (auto entry = queries.cbegin(); entry != queries.cend(); ++entry)
        object.insert(entry.key(), entry.value());
    return object;
}

// The parts of the needs a field can ask for, empty ones left out.
QJsonObject needsJSON(const VisualDataNeeds& needs) {
    // Sorting makes the output the same from run to run, whatever order the sources come in.
    QStringList sources(needs.sources.cbegin(), needs.sources.cend());
    sources.sort();
    // Unlike the other parts, "sources" is written even when empty.
    QJsonObject object{{QStringLiteral("sources"), QJsonArray::fromStringList(sources)}};
    if (!needs.series.isEmpty())
        object.insert(QStringLiteral("series"), namedQueries(needs.series));
    if (needs.healthProfile)
        object.insert(QStringLiteral("healthProfile"), true);
    if (!needs.places.isEmpty())
        object.insert(QStringLiteral("places"), needs.placesJSON());
    return object;
}

}  // namespace

int runFieldsCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // The first argument is the command's own name, so a size of one means no id was given.
    if (arguments.size() == 1) {
        for (const VisualDataCatalog::Family& family : VisualDataCatalog::families())
            out << family.name << ' ' << family.fields->size() << '\n';
        out.flush();
        return 0;
    }
    if (arguments.size() != 2) {
        err << "usage: widget-data fields [ID]\n";
        err.flush();
        return 2;
    }
    const VisualDataField* field = VisualDataCatalog::field(arguments.at(1));
    if (!field) {
        err << "Unknown data field: " << arguments.at(1) << '\n';
        err.flush();
        return 1;
    }
    out << "entry " << field->pageEntry() << '\n';
    // No range is passed, so needs() uses the field's first one. If the writer returns no value,
    // an empty object is printed.
    out << "needs " << QString::fromUtf8(JsonWriter::compact(needsJSON(field->needs(std::nullopt))).value_or("{}"))
        << '\n';
    out.flush();
    return 0;
}
