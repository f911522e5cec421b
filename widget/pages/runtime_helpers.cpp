/*
 * Assembles JavaScript source from compiled-in resource files and the catalog's field entries. The
 * fixed text stops inside an open object literal, which runtimeHelpersScript fills and closes.
 * bindingTextsScript puts that result into a function body, with the document ahead of it and the
 * return statement behind it.
 */
#include "widget/pages/runtime_helpers.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/text.h"
#include "widget/catalog/field_page_entries.h"
#include "widget/catalog/script_quoting.h"
#include "widget/document/coding/binding_coding.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/model/visual_widget_document.h"

#include <QJsonArray>

#include <QFile>

#include <algorithm>

namespace pages {

QString runtimeFile(const QString& name) {
    QFile file(QStringLiteral(":/pages/runtime/") + name);
    // The files are compiled in; failing to open one is a build fault.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing page runtime resource %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Built on the first call and shared afterwards. On its own it is not a complete script, because
// the veFields literal is still open at the end.
const QString& runtimeHelpersFixedText() {
    static const QString text = runtimeFile(QStringLiteral("helpers.js")) + runtimeFile(QStringLiteral("web.js")) +
                                runtimeFile(QStringLiteral("exports.js")) + QStringLiteral("const veFields = {\n");
    return text;
}

QString runtimeHelpersScript(const QStringList& fieldIDs, const catalog::FieldPageEntries& catalog) {
    QStringList ids = fieldIDs;
    // The sort has to come before std::unique, which drops only neighbouring repeats: b, a, b
    // becomes a, b, b and then a, b.
    std::sort(ids.begin(), ids.end(), codePointLess);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    QStringList entries;
    for (const QString& id : std::as_const(ids)) {
        // An id without a catalog entry adds nothing, so the joined list has no empty places.
        if (const std::optional<QString> entry = catalog.pageEntry(id))
            entries.append(catalog::jsString(id) + QLatin1Char(':') + *entry);
    }
    return runtimeHelpersFixedText() + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n};");
}

QString bindingTextsScript(const QList<document::DataBinding>& bindings, const VisualWidgetDocument* document,
                           const catalog::FieldPageEntries& catalog) {
    QJsonArray coded;
    QStringList fieldIDs;
    for (const document::DataBinding& binding : bindings) {
        coded.append(document::encodeDataBinding(binding));
        fieldIDs.append(binding.field);
    }
    const QString bindingsJSON = QString::fromUtf8(JsonWriter::scriptJSON(coded).value_or(QByteArrayLiteral("[]")));
    QString script;
    const bool withDocument = document && !document->photoSets.isEmpty();
    if (withDocument) {
        // Only layers and photo sets are copied over an empty document, so the rest of the source
        // document stays out of the script.
        VisualWidgetDocument reduced = VisualWidgetDocument::makeEmpty();
        reduced.layers = document->layers;
        reduced.photoSets = document->photoSets;
        script += QStringLiteral("const doc = ") + catalog::scriptJSON(document::encodeDocument(reduced)) +
                  QStringLiteral(";\n");
    }
    script += runtimeHelpersScript(fieldIDs, catalog);
    // The helpers take their document through `vePhotoDoc`, never from a global.
    if (withDocument)
        script += QStringLiteral("\nvePhotoDoc(doc);");
    // The map keeps the order of the bindings, so the text at index i belongs to binding i.
    script += QStringLiteral("\nreturn JSON.stringify(") + bindingsJSON + QStringLiteral(".map(b => veText(b, W, '—')));");
    return script;
}

}  // namespace pages
