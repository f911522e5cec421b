// What the dock area shows: whether the open panel leaves room for it, the hint and its symbol,
// the empty-list hint, the pick bar's texts and "Group them", and the dock bar's form.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_values.h"
#include "widget/editorscreen/arrangement/panel.h"

#include <QString>

#include <optional>

class VisualEditorModel;

namespace editorscreen {

// The panels under which the dock area (apart from the pick bar) is hidden.
bool hidesDockArea(Panel::Case kind);
// The page strip, hint and dock bar show: not short and no panel that hides them.
bool dockAreaShown(const Panel& panel, bool isShort);
// The page strip shows: no panel open and a container in the document.
bool pageStripShown(const VisualEditorModel& editor, const Panel& panel);
// The dock bar shows: anything but the widget background selected.
bool dockBarShown(const VisualEditorModel& editor);

struct Hint {
    QString text;
    QString symbol;
    friend bool operator==(const Hint&, const Hint&) = default;
};
// The hint for the open panel; the split arrangement never shows "Tap anything".
std::optional<Hint> dockHint(const VisualEditorModel& editor, const Panel& panel, EditorLayout layout);
// "Your row is empty. What you add goes in all 3." for a selected list without row layers.
std::optional<QString> listEmptyHint(const VisualEditorModel& editor);
// The name of the page being edited in the tap hint: its name, else its kind's title; "Main"
// when no layer has the id.
QString editedPageName(const VisualEditorModel& editor, const QString& pageID);

// "1 picked", "N picked".
QString pickedCountText(qsizetype count);
// "Tap more things " and the first pick's place with its first letter lowered.
QString pickPlaceLine(const VisualEditorModel& editor);
// Empties the pick first, then groups what was picked; a new group opens the inspector.
void groupPickedLayers(VisualEditorModel& editor);

// The dock bar as a two-column grid (split with the grid allowed) or a single row whose tools
// are compact from 7 and tight above 7.
struct DockBarForm {
    bool grid = false;
    bool compact = false;
    bool tight = false;
    friend bool operator==(const DockBarForm&, const DockBarForm&) = default;
};
DockBarForm dockBarForm(EditorLayout layout, bool gridAllowed, qsizetype toolCount);

}  // namespace editorscreen
