// The dock of tools: with nothing selected the widget-level tools with the counts of what the
// widget holds, else one tool per inspector tab of the selection and More. Each tool's action
// opens its panel (or toggles it) for the panel open when the list was made.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_values.h"
#include "widget/editorscreen/arrangement/panel.h"
#include "widget/traykit/chrome/dock_tool.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace editorscreen {

// `VisualWidgetEditorView.Tool`: every field passes unchanged into the `DockTool` showing it.
struct Tool {
    QString id;
    QString title;
    QString symbol;
    traykit::DockTool::Style style = traykit::DockTool::Style::plain;
    std::optional<QString> value;
    std::optional<int> badge;
    std::optional<QString> mark;
    std::function<void()> action;
};

// The tools for the open panel and arrangement, in order. The actions hold the model weakly.
QList<Tool> dockTools(const QSharedPointer<VisualEditorModel>& editor, const Panel& panel, EditorLayout layout);

// The sentence of a layer's tap on its tap tool ("Shows a page", "Runs a Shortcut"…).
QString tapSentence(document::TapKind kind);

}  // namespace editorscreen
