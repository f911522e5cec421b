// The arrangement's size rules.
#include "widget/editorscreen/arrangement/arrangement_rules.h"

#include <algorithm>

namespace editorscreen {

namespace {

// Works out which parts of the panel column show and how tall each may be, from the measured
// height, the open panel and the focus. panelColumnLayout runs the small rules in order, each fed
// by earlier results: first the parts that show, then the layers limit, then the room left for the
// panel and its tray. Nothing is stored here; the focus helpers return the next focus for the
// caller to keep.
double clamped(double value, double low, double high) { return std::min(std::max(value, low), high); }

}  // namespace

bool isShortSpace(double height) { return height < 560; }

double canvasMinimumHeight(bool isShort, EditorLayout layout, Panel::Case panel) {
    if (isShort)
        return 90;
    return layout == EditorLayout::stacked && isSmallPanel(panel) ? 110 : 160;
}

Panel::Case columnPanel(EditorLayout layout, Panel::Case panel) {
    return layout == EditorLayout::split && panel == Panel::Case::layers ? Panel::Case::none : panel;
}

bool showLayers(EditorLayout layout, bool isShort) { return layout == EditorLayout::split && !isShort; }

bool layersFill(bool showLayers, PanelFocus focus) { return showLayers && focus == PanelFocus::layers; }

bool headHidden(bool showLayers, PanelFocus focus, Panel::Case panel) {
    return showLayers && focus == PanelFocus::tray && panel != Panel::Case::none;
}

bool layersFolded(bool headHidden, Panel::Case panel, bool layersOpened, bool layersFill) {
    if (headHidden)
        return true;
    // With no panel to share the column, the layers tray stays unfolded whatever layersOpened
    // says.
    if (panel == Panel::Case::none)
        return false;
    return !(layersOpened || layersFill);
}

bool fillsScreen(EditorLayout layout, PanelFocus focus, Panel::Case panel) {
    return layout == EditorLayout::stacked && focus == PanelFocus::tray && !staysInPlace(panel);
}

bool ownTray(EditorLayout layout, Panel::Case panel) {
    return layout == EditorLayout::stacked && !staysInPlace(panel);
}

double topHeight(bool headHidden, double panelTopHeight) { return headHidden ? 0 : panelTopHeight; }

double layersLimit(bool isShort, Panel::Case panel, double height) {
    if (isShort)
        return 0;
    // At 800 points a small panel gives 208 and another panel 304; at 600 the small share, 156, is
    // raised to 180.
    return isSmallPanel(panel) ? clamped(0.26 * height, 180, 300) : clamped(0.38 * height, 230, 400);
}

double layersHeight(bool isShort, bool layersFolded, Panel::Case panel, double limit) {
    if (isShort)
        return 0;
    if (layersFolded)
        return 54;
    return isSmallPanel(panel) ? limit : 200;
}

// The result can be negative in a low space, so panelHeight and trayRoomHeight hold it to at least
// 200. A height of 800 with a 60 point top and folded layers leaves 800 - (24 + 60 + 54 + 16) =
// 646.
double splitAvail(bool isShort, double height, double topHeight, double layersHeight) {
    return height - ((isShort ? 12 : 24) + topHeight + layersHeight + 16);
}

std::optional<double> panelHeight(EditorLayout layout, bool isShort, Panel::Case panel, bool headHidden,
                                  bool fillsScreen, double avail, double height) {
    if (fillsScreen)
        return std::nullopt;
    if (layout == EditorLayout::split) {
        if (isSmallPanel(panel) || headHidden)
            return std::max(avail, 200.0);
        return std::nullopt;
    }
    if (!isSmallPanel(panel))
        return std::nullopt;
    const double k = isShort ? 110 : 150;
    const double low = isShort ? 200 : 340;
    // The ceiling of 580 is applied last and wins. At 800 points the share, 512, is below 800 -
    // 150 and is taken; at 1000 the share, 640, is cut to 580. The height - k term is the smaller
    // one only below about 306 points: 250 gives 140, which is raised to 200.
    return std::min(std::max(low, std::min(0.64 * height, height - k)), 580.0);
}

double trayRoomHeight(EditorLayout layout, bool isShort, bool fillsScreen, std::optional<double> phoneTrayHeight,
                      double avail, double height, double topArea) {
    if (fillsScreen)
        return phoneTrayHeight ? *phoneTrayHeight : std::max(height - 260, 300.0);
    if (layout == EditorLayout::split)
        return std::max(avail, 200.0);
    if (isShort)
        return height - 170;
    // With a height of 900 and a top area of 278 the first term, 447, is taken over 570. The
    // second term is the smaller one only when topArea is under 155.
    return clamped(std::min(height - 175 - topArea, height - 330), 260, 640);
}

HeightRange layersTrayHeights(bool layersFill, Panel::Case panel, double height, double panelTopHeight,
                              double limit) {
    if (layersFill) {
        const double both = std::max(height - panelTopHeight - 24 - 16, 200.0);
        return {both, both};
    }
    if (isSmallPanel(panel))
        return {limit, limit};
    // In a tall space limit is at least 230 here, so the range stays ordered; in a short one limit
    // is 0, but showLayers is false then.
    return {200, limit};
}

FillButtonTexts layersFillButton(bool layersFill) {
    const QString text = layersFill ? QStringLiteral("Make smaller") : QStringLiteral("Fill the panel");
    return {text, text, layersFill ? QStringLiteral("editor.layers.shrink") : QStringLiteral("editor.layers.fill")};
}

FillButtonTexts trayFillButton(bool expanded, bool showLayers) {
    FillButtonTexts texts;
    texts.help = expanded ? QStringLiteral("Make smaller") : QStringLiteral("Fill the panel");
    if (expanded)
        texts.label = showLayers ? QStringLiteral("Make smaller") : QStringLiteral("Show the widget again");
    else
        texts.label = showLayers ? QStringLiteral("Fill the panel") : QStringLiteral("Fill the screen");
    texts.identifier = expanded ? QStringLiteral("editor.tray.shrink") : QStringLiteral("editor.tray.fill");
    return texts;
}

PanelFocus toggleLayersFill(bool filled) { return filled ? PanelFocus::normal : PanelFocus::layers; }

PanelFocus trayFocus(bool grow) { return grow ? PanelFocus::tray : PanelFocus::normal; }

PanelFocus toggleTrayFill(bool headHidden, bool fillsScreen) {
    // As panelColumnLayout works them out, at most one flag is true: headHidden needs the split
    // arrangement and fillsScreen the stacked one.
    return headHidden || fillsScreen ? PanelFocus::normal : PanelFocus::tray;
}

TopArea topAreaHeight(double canvasHeight, bool banner, bool taps) {
    // Half the canvas, but never more than the canvas itself: 360 gives 180, while 100 stays 100
    // although the lower bound is 118. For 360 the block is then 262, and the height 340 with
    // banner and taps.
    const double shown = std::min(canvasHeight, clamped(canvasHeight * 0.5, 118, 230));
    const double block = shown + 48 + 34;
    return {block + (banner ? 32 : 0) + (taps ? 46 : 0), block};
}

PanelColumnLayout panelColumnLayout(const PanelColumnInputs& in) {
    PanelColumnLayout out;
    out.panel = columnPanel(in.layout, in.panel);
    // The rules below take p, not in.panel, so an open layers panel counts as no panel throughout
    // the split arrangement.
    const Panel::Case p = out.panel;
    out.isShort = isShortSpace(in.height);
    out.showLayers = showLayers(in.layout, out.isShort);
    out.layersFill = layersFill(out.showLayers, in.focus);
    out.headHidden = headHidden(out.showLayers, in.focus, p);
    out.layersFolded = layersFolded(out.headHidden, p, in.layersOpened, out.layersFill);
    out.fills = fillsScreen(in.layout, in.focus, p);
    out.ownTray = ownTray(in.layout, p);
    out.topHeight = topHeight(out.headHidden, in.panelTopHeight);
    out.limit = layersLimit(out.isShort, p, in.height);
    // Tray focus hides the head and folds the layers. At 800 points with a 60 point top, the room
    // grows from 500 with the layers part at 200 to 800 - (24 + 0 + 54 + 16) = 706.
    out.avail = splitAvail(out.isShort, in.height, out.topHeight,
                           layersHeight(out.isShort, out.layersFolded, p, out.limit));
    if (in.layout == EditorLayout::split)
        out.columnWidth = panelColumnWidth(in.width);
    out.layersTray = layersTrayHeights(out.layersFill, p, in.height, in.panelTopHeight, out.limit);
    // This condition is the reverse of the one for foldButton below: 90 goes with the button
    // shown, 46 with it hidden, so the two must change together.
    out.layersTitleRoom = out.layersFill || p == Panel::Case::none ? 46 : 90;
    out.foldButton = !out.layersFill && p != Panel::Case::none;
    out.dockArea = !out.headHidden;
    // A separate threshold from isShort: at 700 points shortColumn is true while isShort is false.
    out.shortColumn = in.height < 760;
    out.panelShown = !out.layersFill;
    out.panelHeight = panelHeight(in.layout, out.isShort, p, out.headHidden, out.fills, out.avail, in.height);
    out.panelFixedHeight = isChromePanel(p) && !out.fills && !out.headHidden;
    out.trayRoom =
        trayRoomHeight(in.layout, out.isShort, out.fills, in.phoneTrayHeight, out.avail, in.height, in.topArea);
    out.trayFillsRoom = out.fills || out.headHidden;
    out.trayFillButton =
        (out.ownTray || out.showLayers) && p != Panel::Case::none && p != Panel::Case::page;
    out.trayTitleRoom = out.trayFillButton ? 46 : 0;
    out.trayResize = out.ownTray;
    out.expanded = out.fills || out.headHidden;
    return out;
}

}  // namespace editorscreen
