// The main window's content until the main-window content library wraps it: `MacMainView` over
// the shared window state, with actions that open editor windows for a new or a saved widget and
// the import sheet for a file; the AI and zindle actions do nothing yet.
#pragma once

class AppWindows;
struct MacMainActions;

// The actions over the windows.
MacMainActions mainWindowActions(AppWindows& windows);
// Registers the main window's content maker.
void installMainWindowContent(AppWindows& windows);
