// The order in which Tab and Shift-Tab step the selection through a widget: its layers topmost
// first, the pages of its main container, the page's own elements, then the background.
#pragma once

#include "widget/editor/editor_values.h"

#include <QList>

#include <optional>

class VisualEditorModel;

namespace editorscreen {

QList<editor::Selection> tabTargets(const VisualEditorModel& model);

// The next (or previous) target after the current selection, wrapping around at both ends;
// from nothing, or from a selection that is no target, forward takes the first and backward the
// last. None only when there are no targets.
std::optional<editor::Selection> steppedTarget(const QList<editor::Selection>& targets,
                                               const std::optional<editor::Selection>& current, bool forward);

}  // namespace editorscreen
