// The root of the editor screen: it measures the space, chooses stacked or split, and places the
// canvas column and the panel column with the arrangement's paddings and spacing. It works the
// open panel out of the model at every change, hands a new panel key to the screen's state
// (`panelDidChange`) and asks for the preview scale when the arrangement changes.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_rules.h"
#include "widget/editorscreen/arrangement/panel.h"
#include "widget/traykit/style/editor_theme.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QRect;
class VisualEditorModel;

namespace traykit {
class SpringAnimation;
}

namespace editorscreen {

class ArrangementState;
class CanvasColumn;
class PanelColumn;

// What the arrangement asks of the screen.
struct ArrangementActions {
    std::function<bool()> isDark;
    std::function<void(const QString&)> say;
    std::function<void()> goBack;
    std::function<void()> applyPreviewScale;
};

// The stacked top area's height (with the canvas block's) for the model: the edited size's
// canvas, the editing banner while a look is edited or a tap is recorded, the taps row.
TopArea topAreaHeight(const VisualEditorModel& editor);
// A look of the selection is being edited (a data look or a size look that exists), or a tap is
// being recorded.
bool bannerShown(const VisualEditorModel& editor);

class EditorArrangement final : public QWidget {
    Q_OBJECT
public:
    EditorArrangement(QSharedPointer<VisualEditorModel> editor, ArrangementState* state, ArrangementActions actions,
                      QWidget* parent = nullptr);

    CanvasColumn* canvasColumn() const { return canvasColumn_; }
    PanelColumn* panelColumn() const { return panelColumn_; }
    const Panel& panel() const { return panel_; }
    std::optional<EditorLayout> layout() const { return layout_; }
    bool isShort() const { return isShortSpace(height()); }

    // Works everything out again and places the columns (also run on every change it follows).
    void relayout();
    // The columns are moving to their places with the panel spring.
    bool animating() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Sets the column's place, moving it there with the spring when asked (a spring under way
    // takes the new place as its end).
    void place(QWidget* column, traykit::SpringAnimation* spring, const QRect& target, bool animate);

    QSharedPointer<VisualEditorModel> editor_;
    ArrangementState* state_;
    ArrangementActions actions_;
    CanvasColumn* canvasColumn_ = nullptr;
    PanelColumn* panelColumn_ = nullptr;
    Panel panel_;
    std::optional<QString> panelKey_;
    std::optional<EditorLayout> layout_;
    traykit::SpringAnimation* canvasSpring_ = nullptr;
    traykit::SpringAnimation* columnSpring_ = nullptr;
    std::optional<bool> pickingEmpty_;
    std::optional<bool> layersOpened_;
    bool relayingOut_ = false;
    bool again_ = false;
};

}  // namespace editorscreen
