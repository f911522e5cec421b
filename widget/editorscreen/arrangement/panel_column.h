// The panel column: the layers tray or the layers bar (split only), the dock area and the open
// panel, sized by the panel column rules, with the fill buttons over the trays and the room
// values set on the panel's frame. A new panel key replaces the panel view; an unchanged key
// keeps it through model changes.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_rules.h"
#include "widget/editorscreen/arrangement/panel_hosts.h"

#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace editorscreen {

class ArrangementState;
class FillButton;

class PanelColumn final : public QWidget {
    Q_OBJECT
public:
    // `context` carries the screen's actions; each hosted view gets it with its panel.
    PanelColumn(ArrangementState* state, PanelHostContext context, QWidget* parent = nullptr);

    // Shows the parts the layout asks for, with the open panel P.
    void apply(const PanelColumnLayout& layout, const Panel& panel, EditorLayout arrangement,
               traykit::EditorTheme theme);
    // The height the column's parts take at that width (the stacked canvas takes the rest).
    int contentHeight(int width) const;

    // The pieces the dock and the layers bar bring (none until they come): the dock area, the
    // layers bar shown while the tray is folded, and the fold button beside the layers fill button.
    void setDockArea(QWidget* dockArea);
    void setLayersBar(QWidget* layersBar);
    void setLayersFold(QWidget* layersFold);

    QWidget* layersTray() const { return layersTray_; }
    QWidget* panelFrame() const { return panelFrame_; }
    QWidget* panelView() const { return panelView_; }
    const QString& panelKey() const { return panelKey_; }
    FillButton* layersFillButton() const { return layersFill_; }
    FillButton* trayFillButton() const { return trayFill_; }
    const PanelColumnLayout& columnLayout() const { return layout_; }

Q_SIGNALS:
    // A part asked for another height.
    void contentChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The heights of the parts shown, top to bottom; a panel that fills the screen has none.
    struct Parts {
        std::optional<int> layers;
        std::optional<int> bar;
        std::optional<int> dock;
        std::optional<int> panel;
    };
    Parts parts(int width) const;
    void place();
    void replaceButton(FillButton*& button, bool shown, bool filled, const FillButtonTexts& texts,
                       std::function<void()> action, QWidget* parent);
    void rebuildForTheme();

    ArrangementState* state_;
    PanelHostContext context_;
    PanelColumnLayout layout_;
    EditorLayout arrangement_ = EditorLayout::split;
    bool placing_ = false;

    QWidget* layersFrame_ = nullptr;
    QWidget* layersTray_ = nullptr;
    QPointer<QWidget> layersBar_;
    QPointer<QWidget> layersFold_;
    QPointer<QWidget> dockArea_;
    QWidget* panelFrame_ = nullptr;
    QWidget* panelView_ = nullptr;
    QString panelKey_;
    FillButton* layersFill_ = nullptr;
    FillButton* trayFill_ = nullptr;
};

}  // namespace editorscreen
