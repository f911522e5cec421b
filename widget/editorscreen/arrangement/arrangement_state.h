// The screen state the arrangement reads and its buttons and measurements write: the panel
// focus, whether the layers tray is unfolded, and the measured heights of the dock area and of a
// tray that fills the screen. Each change is announced once; storing an equal value is quiet.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_values.h"
#include "widget/editorscreen/arrangement/panel.h"

#include <QObject>

#include <optional>

namespace editorscreen {

class ArrangementState final : public QObject {
    Q_OBJECT
public:
    explicit ArrangementState(QObject* parent = nullptr) : QObject(parent) {}

    PanelFocus panelFocus() const { return panelFocus_; }
    bool layersOpened() const { return layersOpened_; }
    double panelTopHeight() const { return panelTopHeight_; }
    std::optional<double> phoneTrayHeight() const { return phoneTrayHeight_; }

    // The focus changes only through these and `panelDidChange`: the layers tray's fill button
    // (normal when filled, else layers), a tray's resize request (tray to grow, else normal) and
    // the panel's fill button (normal when the tray fills its room either way, else tray).
    void toggleLayersFill(bool filled);
    void resizeTray(bool grow);
    void toggleTrayFill(bool headHidden, bool fillsScreen);
    // The layers bar and the fold button unfold and fold the layers tray.
    void setLayersOpened(bool opened);
    // The dock area's measured height.
    void recordPanelTopHeight(double height);
    // A measured panel height, kept only while the tray fills the screen (`fills`).
    void recordPhoneTrayHeight(double height, bool fills);

    // After the open panel changed: another panel than none and layers ends the layers focus;
    // none or layers folds the layers tray and ends the tray focus.
    void panelDidChange(const Panel& panel);

Q_SIGNALS:
    void changed();

private:
    void setPanelFocus(PanelFocus focus);

    PanelFocus panelFocus_ = PanelFocus::normal;
    bool layersOpened_ = false;
    double panelTopHeight_ = 0;
    std::optional<double> phoneTrayHeight_;
};

}  // namespace editorscreen
