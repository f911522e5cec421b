// The canvas column: the canvas stack on the rounded card with its hairline border, and the
// picture drop over the card. The drop reaches the editor model through a port; it is on only
// while a file importer is installed, since a drop could import nothing otherwise.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QPainterPath>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

#include <memory>

class CanvasDropPort;
class CanvasPictureDrop;
class VisualEditorModel;

namespace editorscreen {

// The card: a rounded rectangle with corner radius 30.
QPainterPath cardShape(const QRectF& bounds);

// The drop's port over the editor model, holding it weakly.
std::shared_ptr<CanvasDropPort> makeCanvasDropPort(const QSharedPointer<VisualEditorModel>& editor);

class CanvasColumn final : public QWidget {
    Q_OBJECT
public:
    explicit CanvasColumn(QSharedPointer<VisualEditorModel> editor, QWidget* parent = nullptr);

    // The canvas stack the card shows (the canvas and its chrome); it fills the card.
    void setCanvasStack(QWidget* stack);
    QWidget* canvasStack() const { return stack_; }
    // None while no file importer is installed.
    CanvasPictureDrop* pictureDrop() const { return drop_; }

    void setTheme(traykit::EditorTheme theme);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Border;

    QSharedPointer<VisualEditorModel> editor_;
    traykit::EditorTheme theme_;
    QPointer<QWidget> stack_;
    Border* border_ = nullptr;
    CanvasPictureDrop* drop_ = nullptr;
};

}  // namespace editorscreen
