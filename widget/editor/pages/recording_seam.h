// What ending a tap recording does, installed by the tap recording; until it is, nothing records
// and `finishRecording` does nothing.
#pragma once

#include <functional>

class VisualEditorModel;

namespace editor {

using FinishRecording = std::function<void(VisualEditorModel&)>;

// Installs the finishing steps; an empty function uninstalls them. Main thread only.
void installFinishRecording(FinishRecording finish);

}  // namespace editor
