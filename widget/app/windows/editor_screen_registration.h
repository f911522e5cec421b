// Fills the editor windows' screen seam with the editor screen and the maker of its editor model.
#pragma once

// The screen of every editor window made from now on: `editorscreen::VisualWidgetEditorView` over a
// model made by `VisualEditorModel::init`.
void installEditorScreen();
