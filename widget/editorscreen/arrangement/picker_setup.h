// What the data and symbol pickers are set up with for their target: the caption under the
// picker's title, the purpose, and the list item section when the bound layer sits in a list.
#pragma once

#include "widget/editor/model/visual_item_section.h"

#include <QString>

#include <optional>

class VisualEditorModel;

namespace editor {
struct DataTarget;
struct SymbolTarget;
}  // namespace editor

namespace editorscreen {

// "for the look “…”", "for a new text", "for a new gauge", "for “…”" or "for “…” in your row"
// (or column); "Look", "Text" and "Ring" stand in for what is gone.
QString dataTargetCaption(const VisualEditorModel& editor, const editor::DataTarget& target);
// "for “…”" (an icon layer, "Icon" when gone), "before “…”" (a leading symbol) or "for a new icon".
QString symbolTargetCaption(const VisualEditorModel& editor, const editor::SymbolTarget& target);
// condition for a condition, progress for a progress or a new gauge, else text.
VisualDataPickerPurpose dataPickerPurpose(const editor::DataTarget& target);
// The item section for an existing layer inside a list with list settings (not its first
// empty-state layer); none for anything else. Its `pick` applies the field to the target
// through the installed item pick, while the model lives.
std::optional<VisualItemSection> itemSection(VisualEditorModel& editor, const editor::DataTarget& target);

}  // namespace editorscreen
