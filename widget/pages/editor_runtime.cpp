#include "widget/pages/editor_runtime.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/text.h"
#include "widget/document/looks/chart_look_keys.h"
#include "widget/pages/runtime_helpers.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace pages {
namespace {

// A runtime piece without the line feed that ends its file.
QString editorPiece(const QString& name) {
    QString text = runtimeFile(name);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

QString sortedKeysJSON(const QSet<QString>& keys) {
    QStringList sorted(keys.cbegin(), keys.cend());
    std::sort(sorted.begin(), sorted.end(), codePointLess);
    return QString::fromUtf8(JsonWriter::scriptJSON(QJsonArray::fromStringList(sorted)).value());
}

QString makeEditorRuntimeScript() {
    return editorPiece(QStringLiteral("editor_1.js")) + sortedKeysJSON(document::chartLayoutKeys()) +
           QStringLiteral(";\nconst VE_CHART_SHARED = ") + sortedKeysJSON(document::chartSharedKeys()) +
           editorPiece(QStringLiteral("editor_2.js")) + QStringLiteral("34") + editorPiece(QStringLiteral("editor_3.js")) +
           QStringLiteral("160") + QStringLiteral(", ") + QStringLiteral("90") +
           editorPiece(QStringLiteral("editor_4.js")) + editorPiece(QStringLiteral("editor_edits.js")) +
           editorPiece(QStringLiteral("editor_looks.js")) + QLatin1Char('\n') + editorPiece(QStringLiteral("editor_layers.js")) +
           QLatin1Char('\n') + editorPiece(QStringLiteral("editor_lists.js")) + QLatin1Char('\n') +
           editorPiece(QStringLiteral("editor_start.js"));
}

}  // namespace

const QString& editorRuntimeScript() {
    static const QString script = makeEditorRuntimeScript();
    return script;
}

}  // namespace pages
