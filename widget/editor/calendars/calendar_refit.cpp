// Fitting calendars again, as when the special days they show changed.
#include "widget/editor/visual_editor_model.h"

void VisualEditorModel::refitCalendars() { calendarFit_.passes = 0; }
