// The canvas stack on the canvas column's card: the backdrop (base colour, dots, vignette), the
// top chrome, the mode switch, the canvas with the inputs the open panel gives it and the
// weather mark; over them the editing outline, the banner, the floating toast and the
// adding-photo note.
#pragma once

#include "widget/editorscreen/chrome/chrome_context.h"

#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class QVBoxLayout;
class VisualEditorModel;
class WeatherAttributionView;

namespace canvas {
class VisualWidgetCanvas;
}

namespace editorscreen {

class CanvasTopChrome;
class EditingBannerView;
class GlassLabel;

class CanvasStack final : public QWidget {
    Q_OBJECT
public:
    CanvasStack(QSharedPointer<VisualEditorModel> editor, ChromeContext context, QWidget* parent = nullptr);
    ~CanvasStack() override;

    canvas::VisualWidgetCanvas* canvas() const { return canvas_; }
    EditingBannerView* banner() const { return banner_; }
    // None while hidden.
    QWidget* topChrome() const;
    QWidget* modeSwitch() const { return modeSwitch_; }
    WeatherAttributionView* weatherMark() const { return weatherView_; }
    GlassLabel* floatingToast() const { return toast_; }
    GlassLabel* addingPhotoNote() const { return photoNote_; }
    QWidget* editingOutline() const;

    // Works every piece out again from the model and the screen.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Outline;

    void placeOverlays();

    QSharedPointer<VisualEditorModel> editor_;
    ChromeContext context_;
    QVBoxLayout* column_ = nullptr;
    QWidget* dots_ = nullptr;
    CanvasTopChrome* topChrome_ = nullptr;
    QPointer<QWidget> modeSwitch_;
    canvas::VisualWidgetCanvas* canvas_ = nullptr;
    WeatherAttributionView* weatherView_ = nullptr;
    Outline* outline_ = nullptr;
    EditingBannerView* banner_ = nullptr;
    GlassLabel* toast_ = nullptr;
    GlassLabel* photoNote_ = nullptr;
    bool dark_ = false;
};

}  // namespace editorscreen
