// The size rules of the editor arrangement, as pure functions of the measured space, the open
// panel and the screen's state: whether the space is short, the canvas column's minimum height,
// which parts the panel column shows, the heights of the layers tray and the panel, the room the
// open tray receives, the fill buttons' texts and the height of what stands above the panel in
// the stacked arrangement. The widgets only apply what these give.
#pragma once

#include "widget/editorscreen/arrangement/panel.h"
#include "widget/editorscreen/arrangement/arrangement_values.h"

#include <QString>

#include <optional>

namespace editorscreen {

// Less than 560 points tall.
bool isShortSpace(double height);
// 90 when short; 110 below a small panel in the stacked arrangement; else 160.
double canvasMinimumHeight(bool isShort, EditorLayout layout, Panel::Case panel);

// The panel the column works with: in the split arrangement `layers` counts as none, since the
// column shows the layers tray itself.
Panel::Case columnPanel(EditorLayout layout, Panel::Case panel);
bool showLayers(EditorLayout layout, bool isShort);
bool layersFill(bool showLayers, PanelFocus focus);
bool headHidden(bool showLayers, PanelFocus focus, Panel::Case panel);
bool layersFolded(bool headHidden, Panel::Case panel, bool layersOpened, bool layersFill);
// The tray fills the screen: stacked, the tray focus, a panel that may fill it (the canvas
// column is left out then).
bool fillsScreen(EditorLayout layout, PanelFocus focus, Panel::Case panel);
bool ownTray(EditorLayout layout, Panel::Case panel);
double topHeight(bool headHidden, double panelTopHeight);
// L: 0 when short; 0.26 of the height held to 180…300 for a small panel; 0.38 held to 230…400
// for a chrome panel.
double layersLimit(bool isShort, Panel::Case panel, double height);
// The height the layers part takes in the split column: 0 when short, 54 folded, L beside a
// small panel, else 200.
double layersHeight(bool isShort, bool layersFolded, Panel::Case panel, double limit);
// The split column's room for the panel.
double splitAvail(bool isShort, double height, double topHeight, double layersHeight);
// The panel's height; none where it takes its ideal height (chrome panels) or fills the screen.
std::optional<double> panelHeight(EditorLayout layout, bool isShort, Panel::Case panel, bool headHidden,
                                  bool fillsScreen, double avail, double height);
// The height the open tray may take (`trayRoom`); `topArea` is the stacked top area's height.
double trayRoomHeight(EditorLayout layout, bool isShort, bool fillsScreen, std::optional<double> phoneTrayHeight,
                      double avail, double height, double topArea);

// The layers tray's frame heights in the split column.
struct HeightRange {
    double minimum = 0;
    double maximum = 0;
    friend bool operator==(const HeightRange&, const HeightRange&) = default;
};
HeightRange layersTrayHeights(bool layersFill, Panel::Case panel, double height, double panelTopHeight,
                              double limit);

// A circular fill or shrink button.
struct FillButtonTexts {
    QString help;
    QString label;
    QString identifier;
    friend bool operator==(const FillButtonTexts&, const FillButtonTexts&) = default;
};
FillButtonTexts layersFillButton(bool layersFill);
FillButtonTexts trayFillButton(bool expanded, bool showLayers);

// The focus the buttons and trays ask for.
PanelFocus toggleLayersFill(bool filled);
PanelFocus trayFocus(bool grow);
PanelFocus toggleTrayFill(bool headHidden, bool fillsScreen);

// (top area height, canvas block height) of the stacked arrangement for the edited size's
// canvas height, with the editing banner and the taps row when they show.
struct TopArea {
    double height = 0;
    double block = 0;
    friend bool operator==(const TopArea&, const TopArea&) = default;
};
TopArea topAreaHeight(double canvasHeight, bool banner, bool taps);

// Everything the panel column applies, worked out at once.
struct PanelColumnInputs {
    EditorLayout layout = EditorLayout::split;
    double width = 0;
    double height = 0;
    // The open panel (before `layers` counts as none in the split arrangement).
    Panel::Case panel = Panel::Case::none;
    PanelFocus focus{};
    bool layersOpened = false;
    double panelTopHeight = 0;
    std::optional<double> phoneTrayHeight;
    // The stacked top area's height (`topAreaHeight`).
    double topArea = 0;
};

struct PanelColumnLayout {
    Panel::Case panel = Panel::Case::none;
    bool isShort = false;
    bool showLayers = false;
    bool layersFill = false;
    bool headHidden = false;
    bool layersFolded = false;
    bool fills = false;
    bool ownTray = false;
    double topHeight = 0;
    double limit = 0;
    double avail = 0;
    // The column's width in the split arrangement; none in the stacked one.
    std::optional<double> columnWidth;
    // The layers tray (when shown unfolded): its frame, title room and whether the fold button shows.
    HeightRange layersTray;
    double layersTitleRoom = 0;
    bool foldButton = false;
    bool dockArea = false;
    bool panelShown = false;
    std::optional<double> panelHeight;
    // The panel takes its ideal height.
    bool panelFixedHeight = false;
    double trayRoom = 0;
    bool trayFillsRoom = false;
    double trayTitleRoom = 0;
    // The tray may ask to fill the screen (`trayResize`).
    bool trayResize = false;
    bool trayFillButton = false;
    bool expanded = false;
    // The dock area is told the column is short of room below 760 points.
    bool shortColumn = false;
};

PanelColumnLayout panelColumnLayout(const PanelColumnInputs& inputs);

}  // namespace editorscreen
