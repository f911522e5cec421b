// The screen's side of the canvas chrome: the canvas stack in the canvas column, the dock area,
// layers bar and fold button in the panel column, and the reactions to the model's flags.
#include "widget/editorscreen/arrangement/arrangement_rules.h"
#include "widget/editorscreen/arrangement/arrangement_state.h"
#include "widget/editorscreen/arrangement/canvas_column.h"
#include "widget/editorscreen/arrangement/editor_arrangement.h"
#include "widget/editorscreen/arrangement/panel_column.h"
#include "widget/editorscreen/chrome/canvas_stack.h"
#include "widget/editorscreen/chrome/dock_area.h"
#include "widget/editorscreen/chrome/editor_reactions.h"
#include "widget/editorscreen/frame/visual_widget_editor_view.h"

#include <QEvent>
#include <QPointer>

namespace editorscreen {

namespace {

// The split dock area allows the grid from this height of the editor area.
constexpr int kTallColumn = 760;

// Refreshes the chrome when the arrangement is placed again (its size, and so the layout and
// the shortness, may have changed).
class RelayoutWatch final : public QObject {
public:
    RelayoutWatch(std::function<void()> refresh, QObject* parent) : QObject(parent), refresh_(std::move(refresh)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            refresh_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> refresh_;
};

}  // namespace

void VisualWidgetEditorView::placeChrome() {
    const QPointer<VisualWidgetEditorView> screen(this);
    const QPointer<EditorArrangement> arrangement(arrangement_);
    ChromeContext context;
    context.isDark = [screen] { return screen && screen->isDark(); };
    context.toast = [screen] { return screen ? screen->toast() : std::nullopt; };
    context.say = [screen](const QString& text) {
        if (screen)
            screen->say(text);
    };
    context.panel = [arrangement] { return arrangement ? arrangement->panel() : Panel{}; };
    context.layout = [arrangement] {
        return arrangement ? arrangement->layout().value_or(EditorLayout::split) : EditorLayout::split;
    };
    context.isShort = [arrangement] { return arrangement && arrangement->isShort(); };
    context.shortColumn = [arrangement] { return arrangement && arrangement->height() < kTallColumn; };
    context.setLayersOpened = [screen](bool opened) {
        if (screen)
            screen->arrangementState().setLayersOpened(opened);
    };

    canvasStack_ = new CanvasStack(editor_, context);
    arrangement_->canvasColumn()->setCanvasStack(canvasStack_);
    dockArea_ = new DockArea(editor_, context);
    arrangement_->panelColumn()->setDockArea(dockArea_);
    // The column places its parts again when the dock area asks for another height.
    dockArea_->installEventFilter(arrangement_->panelColumn());
    arrangement_->panelColumn()->setLayersBar(new LayersBar(context));
    arrangement_->panelColumn()->setLayersFold(new LayersFold(context));
    reactions_ = new EditorReactions(editor_, this, context.say, this);

    connect(this, &VisualWidgetEditorView::toastChanged, this, &VisualWidgetEditorView::refreshChrome);
    connect(editor_.data(), &VisualEditorModel::appearanceChanged, this, &VisualWidgetEditorView::refreshChrome);
    arrangement_->installEventFilter(new RelayoutWatch([screen] {
        if (screen)
            screen->refreshChrome();
    }, this));
}

void VisualWidgetEditorView::refreshChrome() {
    if (canvasStack_)
        canvasStack_->refresh();
    if (dockArea_)
        dockArea_->refresh();
}

}  // namespace editorscreen
