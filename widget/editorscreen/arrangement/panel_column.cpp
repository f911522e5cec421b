// The panel column's parts, their heights and the room values of the open tray.
#include "widget/editorscreen/arrangement/panel_column.h"

#include "widget/editorscreen/arrangement/arrangement_state.h"
#include "widget/editorscreen/arrangement/fill_button.h"
#include "widget/traykit/tray/tray_environment.h"

#include <QEvent>

#include <algorithm>

namespace editorscreen {

namespace {

// The widget's own height at the width, within its minimum and maximum.
int idealHeight(const QWidget* widget, int width) {
    if (!widget)
        return 0;
    const int hint = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // The maximum is applied last and wins over the minimum: a hint of 40 with a minimum of 60 and
    // a maximum of 50 gives 50.
    return std::max(0, std::min(std::max(hint, widget->minimumHeight()), widget->maximumHeight()));
}

// Writes a room value only when it differs, so that trays re-measure only on a real change.
void setRoom(QWidget* frame, const PanelColumnLayout& layout, ArrangementState* state) {
    if (traykit::trayRoom(frame) != layout.trayRoom)
        traykit::setTrayRoom(frame, layout.trayRoom);
    if (traykit::trayFillsRoom(frame) != layout.trayFillsRoom)
        traykit::setTrayFillsRoom(frame, layout.trayFillsRoom);
    if (traykit::trayTitleRoom(frame) != layout.trayTitleRoom)
        traykit::setTrayTitleRoom(frame, layout.trayTitleRoom);
    const std::optional<traykit::TrayResize> current = traykit::trayResize(frame);
    // Callbacks can't be compared, so `full` alone decides whether the resize value is written
    // again.
    if (!layout.trayResize) {
        if (current)
            traykit::setTrayResize(frame, std::nullopt);
    } else if (!current || current->full != layout.fills) {
        traykit::setTrayResize(frame, traykit::TrayResize{layout.fills, [state](bool grow) { state->resizeTray(grow); }});
    }
}

// Takes a part away: hidden at once, deleted on a later turn, since the change may come from a
// click inside it.
template <typename T>
void retire(T*& widget) {
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
    // Clearing the caller's pointer lets a replacement be made in the same pass, while the old
    // widget waits for its deletion.
    widget = nullptr;
}

}  // namespace

// The two frames stay for the column's whole life and only their contents are replaced. The room
// values are set on the frames, so they outlast a panel view that is made again.
PanelColumn::PanelColumn(ArrangementState* state, PanelHostContext context, QWidget* parent)
    : QWidget(parent), state_(state), context_(std::move(context)) {
    setObjectName(QStringLiteral("editor.panelColumn"));
    layersFrame_ = new QWidget(this);
    layersFrame_->setObjectName(QStringLiteral("editor.layersPart"));
    layersFrame_->hide();
    panelFrame_ = new QWidget(this);
    panelFrame_->setObjectName(QStringLiteral("editor.panel"));
    // A size change inside a frame reaches it as a layout request, which `eventFilter` turns into
    // a new placement.
    for (QWidget* frame : {layersFrame_, panelFrame_})
        frame->installEventFilter(this);
}

void PanelColumn::setDockArea(QWidget* dockArea) {
    delete dockArea_;
    dockArea_ = dockArea;
    if (dockArea_) {
        dockArea_->setParent(this);
        // `setParent` hides a widget, so its visibility is set again from the layout last applied.
        dockArea_->setVisible(layout_.dockArea);
    }
    place();
}

void PanelColumn::setLayersBar(QWidget* layersBar) {
    delete layersBar_;
    layersBar_ = layersBar;
    if (layersBar_) {
        layersBar_->setParent(this);
        layersBar_->setVisible(layout_.showLayers && layout_.layersFolded);
    }
    place();
}

void PanelColumn::setLayersFold(QWidget* layersFold) {
    delete layersFold_;
    layersFold_ = layersFold;
    if (layersFold_) {
        layersFold_->setParent(layersFrame_);
        // The fold button is a child of the layers frame and disappears with it, so only
        // `foldButton` has to be checked here.
        layersFold_->setVisible(layout_.foldButton);
    }
    place();
}

// Drops each part that was made with the old theme; `apply` makes them again further on. The dock
// area, layers bar and fold button are handed in from outside and stay.
void PanelColumn::rebuildForTheme() {
    retire(layersTray_);
    retire(panelView_);
    panelKey_.clear();
    retire(layersFill_);
    retire(trayFill_);
}

void PanelColumn::replaceButton(FillButton*& button, bool shown, bool filled, const FillButtonTexts& texts,
                                std::function<void()> action, QWidget* parent) {
    // A button that still matches is kept, so an ordinary relayout doesn't replace it under the
    // pointer.
    if (button && (!shown || button->filled() != filled || button->objectName() != texts.identifier ||
                   button->accessibleName() != texts.label)) {
        retire(button);
    }
    if (shown && !button) {
        button = new FillButton(filled, texts, std::move(action), context_.theme, parent);
        button->show();
    }
    // A tray made after the button would lie above it and cover it, so the button is raised each
    // time.
    if (button)
        button->raise();
}

void PanelColumn::apply(const PanelColumnLayout& layout, const Panel& panel, EditorLayout arrangement,
                        traykit::EditorTheme theme) {
    // Comes before the parts are checked: the new theme must be in the context when they are made
    // again below.
    if (theme != context_.theme) {
        context_.theme = theme;
        rebuildForTheme();
    }
    layout_ = layout;
    arrangement_ = arrangement;
    context_.panel = panel;

    const bool trayShown = layout.showLayers && !layout.layersFolded;
    if (!trayShown)
        retire(layersTray_);
    if (trayShown && !layersTray_) {
        // The layers tray gets its own copy of the context, so `context_` keeps the open panel. It
        // is made once and stays through panel changes, until it is folded, hidden or the theme
        // changes.
        PanelHostContext home = context_;
        home.panel = Panel(Panel::Case::layers);
        home.home = true;
        layersTray_ = PanelHostRegistry::shared().make(home);
        layersTray_->setParent(layersFrame_);
        layersTray_->show();
    }
    layersFrame_->setVisible(trayShown);
    if (traykit::trayTitleRoom(layersFrame_) != layout.layersTitleRoom)
        traykit::setTrayTitleRoom(layersFrame_, layout.layersTitleRoom);
    replaceButton(
        layersFill_, trayShown, layout.layersFill, editorscreen::layersFillButton(layout.layersFill),
        [state = state_, filled = layout.layersFill] { state->toggleLayersFill(filled); },
        layersFrame_);
    if (layersFold_)
        layersFold_->setVisible(trayShown && layout.foldButton);
    if (layersBar_)
        layersBar_->setVisible(layout.showLayers && layout.layersFolded);
    if (dockArea_)
        dockArea_->setVisible(layout.dockArea);

    const QString key = editorscreen::panelKey(panel);
    // The same key keeps the view with whatever state it holds. Hiding the panel clears the key as
    // well, so opening the same panel later makes a new view.
    if (!layout.panelShown || key != panelKey_) {
        retire(panelView_);
        panelKey_.clear();
    }
    if (layout.panelShown && !panelView_) {
        panelView_ = PanelHostRegistry::shared().make(context_);
        panelView_->setParent(panelFrame_);
        panelView_->show();
        panelKey_ = key;
    }
    panelFrame_->setVisible(layout.panelShown);
    // The room values are set before `place` measures the panel below.
    setRoom(panelFrame_, layout, state_);
    replaceButton(
        trayFill_, layout.panelShown && layout.trayFillButton, layout.expanded,
        editorscreen::trayFillButton(layout.expanded, layout.showLayers),
        [state = state_, headHidden = layout.headHidden, fills = layout.fills] {
            state->toggleTrayFill(headHidden, fills);
        },
        panelFrame_);
    place();
}

// Measures the parts at a width without moving anything. A part without a value is absent and
// takes neither height nor spacing. `isVisibleTo` asks about visibility within the column, so this
// also works before the column itself is on screen.
PanelColumn::Parts PanelColumn::parts(int w) const {
    Parts parts;
    if (layersFrame_->isVisibleTo(this))
        parts.layers = std::clamp(idealHeight(layersTray_, w), int(layout_.layersTray.minimum),
                                  int(layout_.layersTray.maximum));
    // A bar or dock area that shows nothing takes no room and no spacing.
    if (layersBar_ && layersBar_->isVisibleTo(this) && idealHeight(layersBar_, w) > 0)
        parts.bar = idealHeight(layersBar_, w);
    if (dockArea_ && dockArea_->isVisibleTo(this) && idealHeight(dockArea_, w) > 0)
        parts.dock = idealHeight(dockArea_, w);
    if (panelFrame_->isVisibleTo(this)) {
        // A height set by the layout wins over the panel's own. A filling panel without one is
        // left empty here: `place` gives it the rest of the column, and `contentHeight` doesn't
        // count it.
        if (layout_.panelHeight)
            parts.panel = int(*layout_.panelHeight);
        else if (!layout_.fills)
            parts.panel = idealHeight(panelView_, w);
    }
    return parts;
}

int PanelColumn::contentHeight(int width) const {
    // The spacing must match the one in `place`, or the reported height won't fit the placed
    // parts. Stacked, with layers 200, dock 50 and panel 300, the total is 200 + 60 + 310 = 570.
    const int spacing = arrangement_ == EditorLayout::split ? 12 : 10;
    const Parts measured = parts(width);
    int total = 0;
    int count = 0;
    for (const std::optional<int>& part : {measured.layers, measured.bar, measured.dock, measured.panel}) {
        if (part)
            total += *part + (count++ > 0 ? spacing : 0);
    }
    return total;
}

void PanelColumn::place() {
    // Setting geometries can lead back here through resize and layout events; the flag ends such a
    // nested call.
    if (placing_)
        return;
    placing_ = true;
    const int spacing = arrangement_ == EditorLayout::split ? 12 : 10;
    const int w = width();
    const Parts measured = parts(w);
    int y = 0;
    bool first = true;
    // Gives the top of the next part and moves `y` to its bottom, with spacing before each part
    // but the first. In split, heights of 200 and 50 get the tops 0 and 212, and a third part
    // starts at 274.
    const auto next = [&](int h) {
        if (!first)
            y += spacing;
        first = false;
        const int top = y;
        y += h;
        return top;
    };
    if (measured.layers) {
        const int h = *measured.layers;
        layersFrame_->setGeometry(0, next(h), w, h);
        if (layersTray_)
            layersTray_->setGeometry(0, 0, w, h);
        const bool fold = layersFold_ && layersFold_->isVisibleTo(layersFrame_);
        if (fold)
            layersFold_->setGeometry(w - 16 - 36, 16, 36, 36);
        // The fill button sits left of the fold button with a gap of 8, or takes its place when
        // there is none. At a width of 400, fold starts at 348 and fill at 304, or at 348 alone.
        if (layersFill_)
            layersFill_->move(w - 16 - 36 - (layout_.foldButton ? 36 + 8 : 0), 16);
    }
    if (measured.bar)
        layersBar_->setGeometry(0, next(*measured.bar), w, *measured.bar);
    if (measured.dock)
        dockArea_->setGeometry(0, next(*measured.dock), w, *measured.dock);
    std::optional<int> panelHeight;
    if (panelFrame_->isVisibleTo(this)) {
        // A panel that fills the screen takes what is left of the column.
        const int h = measured.panel ? *measured.panel : std::max(0, height() - (first ? 0 : y + spacing));
        // The height was worked out before `next` adds its spacing, which is why the spacing is
        // already taken off there. In split, a column of 800 with parts down to 262 leaves 800 -
        // 274 = 526; with no part above, the panel gets the whole height.
        panelFrame_->setGeometry(0, next(h), w, h);
        if (panelView_)
            panelView_->setGeometry(0, 0, w, h);
        if (trayFill_)
            trayFill_->move(w - 66 - 36, 16);
        panelHeight = h;
    }
    // Cleared before the heights are recorded, so that if the state answers with a new layout, its
    // call of `place` isn't turned away.
    placing_ = false;
    if (layout_.dockArea)
        state_->recordPanelTopHeight(measured.dock.value_or(0));
    if (panelHeight)
        state_->recordPhoneTrayHeight(*panelHeight, layout_.fills);
}

void PanelColumn::resizeEvent(QResizeEvent*) { place(); }

bool PanelColumn::eventFilter(QObject* watched, QEvent* event) {
    // Requests that arrive during a placement are skipped, as they may stem from it. Otherwise the
    // parts are placed first and the signal follows, so a listener that asks for `contentHeight`
    // finds them up to date. The event itself still goes on to the frame.
    if (event->type() == QEvent::LayoutRequest && !placing_) {
        place();
        Q_EMIT contentChanged();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace editorscreen
