// The editor window's toolbar: Cancel, Rename and the change wording at the leading end, one size
// pill per desktop size in the middle, Undo, Redo and the pink Save at the trailing end.
#pragma once

#include "widget/document/model/html_widget_size.h"

#include <QList>
#include <QToolBar>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace editorscreen {

class VisualWidgetEditorView;

class EditorToolbar final : public QToolBar {
    Q_OBJECT
public:
    explicit EditorToolbar(VisualWidgetEditorView& screen);

    // Enabled states, the change wording and the size pills from the screen's model.
    void refresh();
    // While saving only Save takes presses (and ignores them).
    void setBusy(bool busy);

private:
    struct PillState {
        std::optional<HTMLWidgetSize> on;
        HTMLWidgetSize main = HTMLWidgetSize::medium;
        QList<bool> inLook;
        bool dark = false;
        friend bool operator==(const PillState&, const PillState&) = default;
    };
    PillState pillState() const;
    void rebuildPills(const PillState& state);

    VisualWidgetEditorView& screen_;
    QToolButton* cancel_;
    QToolButton* rename_;
    QLabel* subtitle_;
    QWidget* pills_;
    QHBoxLayout* pillRow_;
    QToolButton* undo_;
    QToolButton* redo_;
    QPushButton* save_;
    std::optional<PillState> shownPills_;
    bool busy_ = false;
};

}  // namespace editorscreen
