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

#include <algorithm>

namespace editorscreen {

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

    VisualEditorModel* model = editor_.data();
    for (auto signal : {&VisualEditorModel::coachStepChanged, &VisualEditorModel::tryingChanged,
                        &VisualEditorModel::recordingChanged, &VisualEditorModel::pathChanged,
                        &VisualEditorModel::selectionChanged, &VisualEditorModel::editingPageChanged,
                        &VisualEditorModel::editingLookChanged, &VisualEditorModel::familyChanged,
                        &VisualEditorModel::documentChanged, &VisualEditorModel::previewChanged})
        connect(model, signal, this, &EditorArrangement::relayout);
    connect(state_, &ArrangementState::changed, this, &EditorArrangement::relayout);
    // The trays are made for one appearance; another makes them again.
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &EditorArrangement::relayout);
    connect(panelColumn_, &PanelColumn::contentChanged, this, &EditorArrangement::relayout);
}

void EditorArrangement::resizeEvent(QResizeEvent*) { relayout(); }

void EditorArrangement::showEvent(QShowEvent*) { relayout(); }

void EditorArrangement::relayout() {
    // A change announced while placing (a measured height, a focus set back) places again after.
    if (relayingOut_) {
        again_ = true;
        return;
    }
    relayingOut_ = true;
    int passes = 0;
    do {
        again_ = false;
        const double W = width();
        const double H = height();
        const EditorLayout layout = editorLayoutForWidth(W);
        const bool isShort = isShortSpace(H);

        const Panel open = openPanel(*editor_);
        const QString key = editorscreen::panelKey(open);
        panel_ = open;
        if (panelKey_ && *panelKey_ != key) {
            panelKey_ = key;
            state_->panelDidChange(open);
        }
        panelKey_ = key;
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
        const Panel columnOpen = column.panel == open.kind ? open : Panel(column.panel);

        const int innerTop = 6;
        const int innerHeight = std::max(0, int(H) - 6 - 16);
        const int innerWidth = std::max(0, int(W) - 32);
        if (layout == EditorLayout::split) {
            const int p = int(*column.columnWidth);
            panelColumn_->setGeometry(int(W) - 16 - p, innerTop, p, innerHeight);
            panelColumn_->apply(column, columnOpen, layout, theme);
            canvasColumn_->setGeometry(16, innerTop, std::max(0, int(W) - 48 - p),
                                       std::max(innerHeight, int(canvasMinimum)));
        } else {
            const int columnWidth = std::min(innerWidth, 560);
            const int left = 16 + (innerWidth - columnWidth) / 2;
            // The column's own height at its width, then the canvas takes the rest.
            panelColumn_->setGeometry(left, innerTop, columnWidth, innerHeight);
            panelColumn_->apply(column, columnOpen, layout, theme);
            int columnHeight = innerHeight;
            if (canvasShown)
                columnHeight = std::min(panelColumn_->contentHeight(), std::max(0, innerHeight - 10 - int(canvasMinimum)));
            const int canvasHeight = canvasShown ? std::max(int(canvasMinimum), innerHeight - 10 - columnHeight) : 0;
            const int columnTop = canvasShown ? innerTop + canvasHeight + 10 : innerTop;
            panelColumn_->setGeometry(left, columnTop, columnWidth, columnHeight);
            canvasColumn_->setGeometry(16, innerTop, innerWidth, canvasHeight);
        }
        canvasColumn_->setVisible(canvasShown);
    } while (again_ && ++passes < 4);
    relayingOut_ = false;
}

}  // namespace editorscreen
