// Placing the two columns.
#include "widget/editorscreen/arrangement/editor_arrangement.h"

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/raw_text.h"
#include "widget/canvas/visual_widget_canvas.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/arrangement/arrangement_state.h"
#include "widget/editorscreen/arrangement/canvas_column.h"
#include "widget/editorscreen/arrangement/panel_column.h"
#include "widget/editorscreen/arrangement/panel_hosts.h"
#include "widget/traykit/style/spring_animation.h"

#include <algorithm>

namespace editorscreen {

// Places the canvas and panel columns side by side or stacked, and moves them with springs when
// the panel, the picking or the layers fold changes. Model, state, appearance and content signals,
// resizing and showing all lead to relayout, which reads the open panel and the stored state, has
// panelColumnLayout work out the sizes, applies them to the panel column and hands each target
// rectangle to place. Changes announced during a relayout are gathered into another pass instead
// of nesting.
bool bannerShown(const VisualEditorModel& editor) {
    if (const std::optional<VisualEditorModel::EditingLook>& editing = editor.editingLook()) {
        if (editor.look(editing->look, editing->selection) || editor.sizeLook(editing->look, editing->selection))
            return true;
    }
    return editor.recording().has_value();
}

TopArea topAreaHeight(const VisualEditorModel& editor) {
    const double canvas = editor.canvasSize(rawValue(editor.family())).height();
    return topAreaHeight(canvas, bannerShown(editor), editor.hasTaps());
}

EditorArrangement::EditorArrangement(QSharedPointer<VisualEditorModel> editor, ArrangementState* state,
                                     ArrangementActions actions, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), state_(state), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("editor.arrangement"));
    canvasColumn_ = new CanvasColumn(editor_, this);
    // The bare canvas until the canvas chrome brings its stack around it.
    canvasColumn_->setCanvasStack(new canvas::VisualWidgetCanvas(editor_));
    PanelHostContext context;
    context.editor = editor_;
    context.goBack = actions_.goBack;
    context.say = actions_.say;
    context.theme = traykit::EditorTheme{actions_.isDark && actions_.isDark()};
    panelColumn_ = new PanelColumn(state_, std::move(context), this);
    // The panel spring moves the columns when the panel, the picking or the layers tray changes.
    canvasSpring_ = new traykit::SpringAnimation(0.42, 0.86, this);
    columnSpring_ = new traykit::SpringAnimation(0.42, 0.86, this);
    // The spring only produces rectangles; this handler moves the column, so its geometry goes on
    // changing after relayout has returned.
    connect(canvasSpring_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { canvasColumn_->setGeometry(value.toRectF().toRect()); });
    connect(columnSpring_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { panelColumn_->setGeometry(value.toRectF().toRect()); });

    VisualEditorModel* model = editor_.data();
    // The braced list has a single element type, so the signals in it must share one signature; a
    // signal with other parameters needs its own connect.
    for (auto signal : {&VisualEditorModel::coachStepChanged, &VisualEditorModel::tryingChanged,
                        &VisualEditorModel::recordingChanged, &VisualEditorModel::pathChanged,
                        &VisualEditorModel::selectionChanged, &VisualEditorModel::editingPageChanged,
                        &VisualEditorModel::editingLookChanged, &VisualEditorModel::familyChanged,
                        &VisualEditorModel::documentChanged, &VisualEditorModel::previewChanged})
        connect(model, signal, this, &EditorArrangement::relayout);
    connect(model, &VisualEditorModel::pickingChanged, this, &EditorArrangement::relayout);
    connect(state_, &ArrangementState::changed, this, &EditorArrangement::relayout);
    // The trays are made for one appearance; another makes them again.
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &EditorArrangement::relayout);
    connect(panelColumn_, &PanelColumn::contentChanged, this, &EditorArrangement::relayout);
}

void EditorArrangement::resizeEvent(QResizeEvent*) { relayout(); }

bool EditorArrangement::animating() const {
    return canvasSpring_->state() == QAbstractAnimation::Running || columnSpring_->state() == QAbstractAnimation::Running;
}

void EditorArrangement::place(QWidget* column, traykit::SpringAnimation* spring, const QRect& target, bool animate) {
    // A plain relayout during a move only redirects the spring's end. Setting the geometry instead
    // would make the column jump, and the next frame would pull it back.
    if (spring->state() == QAbstractAnimation::Running && !animate) {
        spring->setEndValue(QRectF(target));
        return;
    }
    // The move starts from where the column is now, even in mid-flight. A hidden column, or one
    // already in place, is set directly.
    if (animate && column->isVisible() && column->geometry() != target) {
        spring->animate(QRectF(column->geometry()), QRectF(target));
        return;
    }
    // A spring left running would overwrite the geometry set on the next line.
    spring->stop();
    column->setGeometry(target);
}

void EditorArrangement::showEvent(QShowEvent*) { relayout(); }

void EditorArrangement::relayout() {
    // A change announced while placing (a measured height, a focus set back) places again after.
    if (relayingOut_) {
        again_ = true;
        return;
    }
    relayingOut_ = true;
    int passes = 0;
    // At most four passes run, so a state that keeps changing cannot hold the loop forever.
    do {
        again_ = false;
        const double W = width();
        const double H = height();
        const EditorLayout layout = editorLayoutForWidth(W);
        const bool isShort = isShortSpace(H);

        const Panel open = openPanel(*editor_);
        const QString key = editorscreen::panelKey(open);
        panel_ = open;
        bool animate = false;
        // The key is empty on the first pass, so the first layout neither animates nor calls
        // panelDidChange.
        if (panelKey_ && *panelKey_ != key) {
            panelKey_ = key;
            animate = true;
            // This may fold the layers tray or set the focus back. The state is read further down,
            // so this pass already uses the new values; the changed it emits asks for one more
            // pass, which as a rule finds animate false and only redirects the running springs.
            state_->panelDidChange(open);
        }
        panelKey_ = key;
        const bool pickingEmpty = editor_->picking().isEmpty();
        animate = animate || (pickingEmpty_ && *pickingEmpty_ != pickingEmpty);
        pickingEmpty_ = pickingEmpty;
        animate = animate || (layersOpened_ && *layersOpened_ != state_->layersOpened());
        layersOpened_ = state_->layersOpened();
        // A change between stacked and split while the window is resized is not animated.
        if (layout_ != layout)
            animate = false;
        if (layout_ != layout) {
            layout_ = layout;
            if (actions_.applyPreviewScale)
                actions_.applyPreviewScale();
        }

        const traykit::EditorTheme theme{actions_.isDark && actions_.isDark()};
        canvasColumn_->setTheme(theme);
        PanelColumnInputs in;
        in.layout = layout;
        in.width = W;
        in.height = H;
        in.panel = open.kind;
        in.focus = state_->panelFocus();
        in.layersOpened = state_->layersOpened();
        in.panelTopHeight = state_->panelTopHeight();
        in.phoneTrayHeight = state_->phoneTrayHeight();
        in.topArea = topAreaHeight(*editor_).height;
        const PanelColumnLayout column = panelColumnLayout(in);
        const bool canvasShown = !column.fills;
        const double canvasMinimum = canvasMinimumHeight(isShort, layout, open.kind);
        // The open panel is passed on whole; a bare Panel is made only where the split arrangement
        // turned layers into none.
        const Panel columnOpen = column.panel == open.kind ? open : Panel(column.panel);

        const int innerTop = 6;
        const int innerHeight = std::max(0, int(H) - 6 - 16);
        const int innerWidth = std::max(0, int(W) - 32);
        // Comes before contentHeight is asked below, so that the height belongs to the parts shown
        // now.
        panelColumn_->apply(column, columnOpen, layout, theme);
        if (layout == EditorLayout::split) {
            // columnWidth is set exactly when the arrangement is split. At width 1000 p is 360:
            // the panel starts at 624 and the canvas spans 16 to 608, so the 48 taken off are
            // three gaps of 16.
            const int p = int(*column.columnWidth);
            place(panelColumn_, columnSpring_, QRect(int(W) - 16 - p, innerTop, p, innerHeight), animate);
            place(canvasColumn_, canvasSpring_,
                  QRect(16, innerTop, std::max(0, int(W) - 48 - p), std::max(innerHeight, int(canvasMinimum))),
                  animate);
        } else {
            // At width 700 innerWidth is 668, so the column is held to 560 and centred with left
            // at 16 + 54 = 70.
            const int columnWidth = std::min(innerWidth, 560);
            const int left = 16 + (innerWidth - columnWidth) / 2;
            // The column's own height at its width, then the canvas takes the rest.
            int columnHeight = innerHeight;
            // The column is cut where its content would push the canvas below its minimum. At
            // height 800 innerHeight is 778; content of 400 leaves the canvas 368, and the column
            // runs from 384 to 784, 16 above the bottom.
            if (canvasShown)
                columnHeight = std::min(panelColumn_->contentHeight(columnWidth),
                                        std::max(0, innerHeight - 10 - int(canvasMinimum)));
            const int canvasHeight = canvasShown ? std::max(int(canvasMinimum), innerHeight - 10 - columnHeight) : 0;
            const int columnTop = canvasShown ? innerTop + canvasHeight + 10 : innerTop;
            place(panelColumn_, columnSpring_, QRect(left, columnTop, columnWidth, columnHeight), animate);
            place(canvasColumn_, canvasSpring_, QRect(16, innerTop, innerWidth, canvasHeight), animate);
        }
        // Runs after place, so a canvas that comes back is still hidden there and, unless its
        // spring is running, takes its rectangle at once instead of growing from height 0.
        canvasColumn_->setVisible(canvasShown);
    } while (again_ && ++passes < 4);
    relayingOut_ = false;
}

}  // namespace editorscreen
