// The More panel: the sample data and guides switches of the preview and the one action that
// throws away every edit of the widget. It follows the model's name, switches and base while open.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <functional>

class VisualEditorModel;

namespace traykit {
class EditorTray;
class TraySwitchRow;
}

namespace editorscreen {

// The toast after a reset.
extern const QString resetAllEditsToast;

// The route stack emptied: no panel stays open but the coach's, try mode's or recording's.
void closeAllPanels(VisualEditorModel& editor);
// The document back to a new widget's (without a base page) or to the base page alone, keeping
// the main size, as one undo step (nothing stored when that changes nothing); then nothing
// selected, every panel closed and the toast.
void resetAllEdits(VisualEditorModel& editor, const std::function<void(const QString&)>& say);

class MorePanel final : public QWidget {
    Q_OBJECT
public:
    MorePanel(QSharedPointer<VisualEditorModel> editor, traykit::EditorTheme theme,
              std::function<void(const QString&)> say, QWidget* parent = nullptr);

    traykit::EditorTray* tray() const { return tray_; }

    QSize sizeHint() const override;

private:
    // The tray again with the model's current name, switches and base.
    void rebuild();

    QSharedPointer<VisualEditorModel> editor_;
    traykit::EditorTheme theme_;
    std::function<void(const QString&)> say_;
    traykit::EditorTray* tray_ = nullptr;
    traykit::TraySwitchRow* sampleData_ = nullptr;
    traykit::TraySwitchRow* guides_ = nullptr;
    bool hasBase_ = false;
};

}  // namespace editorscreen
