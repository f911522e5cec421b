#include "widget/pages/editor_runtime.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"
#include "widget/document/looks/chart_look_keys.h"
#include "widget/pages/runtime_helpers.h"

#include <QJsonArray>
#include <QSet>
#include <QSize>
#include <QStringView>

#include <algorithm>

namespace pages {
namespace {

// Groups and containers nested deeper than this are not drawn.
constexpr int kDrawnDepthLimit = 34;
// The size of a chart that a group lays out and that has no size of its own.
constexpr QSize kChartFlowSize{160, 90};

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

// The runtime's constants that the application owns, written ahead of the pieces.
QString editorRuntimePrelude() {
    struct Constant {
        QStringView name;
        QString value;
    };
    const Constant constants[] = {
        // Chart keys that only a size look changes, sorted.
        {u"VE_CHART_LAYOUT", sortedKeysJSON(document::chartLayoutKeys())},
        // Chart keys that no look changes, sorted.
        {u"VE_CHART_SHARED", sortedKeysJSON(document::chartSharedKeys())},
        // The deepest nesting of groups and containers that is drawn.
        {u"VE_DEPTH", jsNumberText(kDrawnDepthLimit)},
        // A chart's size (width, height in points) when a group lays it out.
        {u"VE_CHART_FLOW",
         QLatin1Char('[') + jsNumberText(kChartFlowSize.width()) + QStringLiteral(", ") +
             jsNumberText(kChartFlowSize.height()) + QLatin1Char(']')},
    };
    QString text;
    for (const Constant& constant : constants) {
        text += u"const ";
        text += constant.name;
        text += u" = ";
        text += constant.value;
        text += u";\n";
    }
    return text;
}

// The opening piece starts the runtime's own function scope and the start-up piece ends it.
QString makeEditorRuntimeScript() {
    return editorPiece(QStringLiteral("editor_open.js")) + QLatin1Char('\n') + editorRuntimePrelude() +
           editorPiece(QStringLiteral("editor_primitives.js")) + editorPiece(QStringLiteral("editor_edits.js")) +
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
