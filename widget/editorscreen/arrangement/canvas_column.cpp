// The card of the canvas column, its border and the picture drop's port.
#include "widget/editorscreen/arrangement/canvas_column.h"

#include "widget/editor/model/screen_seams.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/shell/canvas_picture_drop.h"

#include <QPainter>
#include <QRegion>

namespace editorscreen {

namespace {

// Shows the canvas stack on a rounded card with a border above it, and connects the picture drop
// to the editor model. CanvasColumn shares ownership of the model, while the drop's port holds it
// weakly and takes a strong reference for each call, so after the model is gone the port answers
// false or does nothing. Stacking order matters: the border and the drop's highlight are raised
// above a newly set stack, which would otherwise cover them.
class ModelDropPort final : public CanvasDropPort {
public:
    explicit ModelDropPort(const QSharedPointer<VisualEditorModel>& editor) : editor_(editor) {}

    bool trying() const override {
        const QSharedPointer<VisualEditorModel> editor = editor_.toStrongRef();
        return editor && editor->trying();
    }
    bool recording() const override {
        const QSharedPointer<VisualEditorModel> editor = editor_.toStrongRef();
        return editor && editor->recording().has_value();
    }
    void setNotice(const QString& notice) override {
        if (const QSharedPointer<VisualEditorModel> editor = editor_.toStrongRef())
            editor->setNotice(notice);
    }
    void setFileTargetToNew() override {
        if (const QSharedPointer<VisualEditorModel> editor = editor_.toStrongRef())
            editor->setFileTarget(editor::PhotoTarget::new_());
    }
    QCoro::Task<void> importFile(QString path) override {
        // This strong reference lives in the coroutine frame, so the model stays alive until the
        // import finishes. The path is taken by value so that it lives there too.
        const QSharedPointer<VisualEditorModel> editor = editor_.toStrongRef();
        if (!editor || !editor::fileImporter())
            co_return;
        co_await editor::fileImporter()(*editor, std::move(path));
    }

private:
    QWeakPointer<VisualEditorModel> editor_;
};

}  // namespace

// The hairline inside the card, over the stack; clicks go through it.
class CanvasColumn::Border final : public QWidget {
public:
    explicit Border(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    traykit::EditorTheme theme;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = theme.dark ? QColor(255, 255, 255, int(0.1 * 255)) : QColor(0, 0, 0, int(0.07 * 255));
        painter.setPen(QPen(color, 0.5));
        painter.setBrush(Qt::NoBrush);
        // A pen of 0.5 straddles its path, so the inset of 0.25 keeps the whole line inside the
        // widget.
        painter.drawPath(cardShape(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25)));
    }
};

QPainterPath cardShape(const QRectF& bounds) {
    QPainterPath path;
    path.addRoundedRect(bounds, 30, 30);
    return path;
}

std::shared_ptr<CanvasDropPort> makeCanvasDropPort(const QSharedPointer<VisualEditorModel>& editor) {
    return std::make_shared<ModelDropPort>(editor);
}

CanvasColumn::CanvasColumn(QSharedPointer<VisualEditorModel> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)) {
    setObjectName(QStringLiteral("editor.canvasColumn"));
    border_ = new Border(this);
    // Checked only in the constructor: an importer installed later brings no drop to this column.
    if (editor::fileImporter())
        drop_ = new CanvasPictureDrop(this, makeCanvasDropPort(editor_), &cardShape);
}

void CanvasColumn::setCanvasStack(QWidget* stack) {
    // The column owns its stack, so the old one is destroyed here, and the widget passed in must
    // not be the current one. Null leaves the card empty.
    delete stack_;
    stack_ = stack;
    if (stack_) {
        stack_->setParent(this);
        stack_->setGeometry(rect());
        stack_->show();
    }
    border_->raise();
    if (drop_ && drop_->highlight())
        drop_->highlight()->raise();
}

void CanvasColumn::setTheme(traykit::EditorTheme theme) {
    theme_ = theme;
    border_->theme = theme;
    border_->update();
}

void CanvasColumn::resizeEvent(QResizeEvent*) {
    if (stack_) {
        stack_->setGeometry(rect());
        // The mask cuts the stack's corners to the card. A region holds whole pixels, so its edge
        // is stepped; the antialiased border is drawn over it.
        stack_->setMask(QRegion(cardShape(QRectF(rect())).toFillPolygon().toPolygon()));
    }
    border_->setGeometry(rect());
    border_->raise();
}

}  // namespace editorscreen
