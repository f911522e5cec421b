#include "widget/pages/runtime_helpers.h"

#include "platform/foundation/text.h"
#include "widget/catalog/field_page_entries.h"
#include "widget/catalog/script_quoting.h"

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

const QString& runtimeHelpersFixedText() {
    static const QString text = runtimeFile(QStringLiteral("helpers.js")) + runtimeFile(QStringLiteral("web.js")) +
                                runtimeFile(QStringLiteral("exports.js")) + QStringLiteral("const veFields = {\n");
    return text;
}

QString runtimeHelpersScript(const QStringList& fieldIDs, const catalog::FieldPageEntries& catalog) {
    QStringList ids = fieldIDs;
    std::sort(ids.begin(), ids.end(), codePointLess);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    QStringList entries;
    for (const QString& id : std::as_const(ids)) {
        if (const std::optional<QString> entry = catalog.pageEntry(id))
            entries.append(catalog::jsString(id) + QLatin1Char(':') + *entry);
    }
    return runtimeHelpersFixedText() + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n};");
}

}  // namespace pages
