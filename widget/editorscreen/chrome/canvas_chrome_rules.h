// What the screen gives the canvas and which pieces stand around it: the chrome gate, adding to
// a row, the canvas's inputs, a click outside the widget, the weather mark, the floating toast
// and the editing outline. Pure readings of the model and the screen's state.
#pragma once

#include "widget/canvas/visual_widget_canvas.h"
#include "widget/editorscreen/arrangement/arrangement_values.h"
#include "widget/editorscreen/arrangement/panel.h"

#include <optional>

class VisualEditorModel;

namespace editorscreen {

// The top chrome and the mode switch show: split, or a chrome panel open.
bool chromeGate(EditorLayout layout, const Panel& panel);
// The mode switch shows: the chrome gate, something with a tap or a container, no coach.
bool modeSwitchShown(const VisualEditorModel& editor, EditorLayout layout, const Panel& panel);
// The inspector for a selection inside a group or list shows its add-to-row tab.
bool addingToRow(const VisualEditorModel& editor, const Panel& panel);

// The screen's state the canvas inputs read.
struct ChromeState {
    bool isShort = false;
    bool bannerShown = false;
    bool toastShown = false;
};

// The canvas's inputs for the open panel; `tapOutside` is the caller's.
canvas::CanvasInputs canvasInputs(const VisualEditorModel& editor, const Panel& panel, const ChromeState& state);
// A click outside the widget: with nothing selected every panel closes, else the selection
// clears and the route stack resets.
void tapOutsideCanvas(VisualEditorModel& editor);

// The weather mark shows: no banner, no sample data, and the document needs weather.
bool weatherMarkShown(const VisualEditorModel& editor, bool bannerShown);
// The floating toast shows: a toast, not short, no banner.
bool floatingToastShown(const ChromeState& state);

}  // namespace editorscreen
