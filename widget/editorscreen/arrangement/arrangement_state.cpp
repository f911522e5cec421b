// The arrangement's screen state.
#include "widget/editorscreen/arrangement/arrangement_state.h"

#include "widget/editorscreen/arrangement/arrangement_rules.h"

namespace editorscreen {

// Stores the arrangement's focus, fold state and measured heights, and emits changed only when a
// stored value differs. EditorArrangement lays out again on each changed, so the equality checks
// keep a repeated measurement from starting another layout.
void ArrangementState::setPanelFocus(PanelFocus focus) {
    if (panelFocus_ == focus)
        return;
    panelFocus_ = focus;
    Q_EMIT changed();
}

void ArrangementState::toggleLayersFill(bool filled) { setPanelFocus(editorscreen::toggleLayersFill(filled)); }

void ArrangementState::resizeTray(bool grow) { setPanelFocus(trayFocus(grow)); }

void ArrangementState::toggleTrayFill(bool headHidden, bool fillsScreen) {
    setPanelFocus(editorscreen::toggleTrayFill(headHidden, fillsScreen));
}

void ArrangementState::setLayersOpened(bool opened) {
    if (layersOpened_ == opened)
        return;
    layersOpened_ = opened;
    Q_EMIT changed();
}

void ArrangementState::recordPanelTopHeight(double height) {
    if (panelTopHeight_ == height)
        return;
    panelTopHeight_ = height;
    Q_EMIT changed();
}

void ArrangementState::recordPhoneTrayHeight(double height, bool fills) {
    // An empty optional differs from every height, so the first measurement is kept even when it
    // is 0.
    if (!fills || phoneTrayHeight_ == height)
        return;
    phoneTrayHeight_ = height;
    Q_EMIT changed();
}

void ArrangementState::panelDidChange(const Panel& panel) {
    const bool closed = panel.kind == Panel::Case::none || panel.kind == Panel::Case::layers;
    if (!closed) {
        // Under the layers focus panelShown is false, so the newly opened panel would stay hidden.
        if (panelFocus_ == PanelFocus::layers)
            setPanelFocus(PanelFocus::normal);
        return;
    }
    // Both steps can emit, so closing a panel may announce two changes.
    setLayersOpened(false);
    if (panelFocus_ == PanelFocus::tray)
        setPanelFocus(PanelFocus::normal);
}

}  // namespace editorscreen
