// The dock area: the pick bar while layers are picked, else the page strip, the hint and the
// dock bar (row or grid) as the open panel allows; and the layers bar and fold button of the
// split panel column. Every piece is made again from the model when what it shows changes.
#pragma once

#include "widget/editorscreen/chrome/chrome_context.h"
#include "widget/traykit/controls/press_scale.h"

#include <QSharedPointer>
#include <QWidget>

class QVBoxLayout;
class VisualEditorModel;

namespace editorscreen {

// The tools of `dockTools` as `DockTool`s in a row or a two-column grid, on glass.
class DockBar final : public QWidget {
    Q_OBJECT
public:
    DockBar(const QSharedPointer<VisualEditorModel>& editor, const Panel& panel, EditorLayout layout, bool gridAllowed,
            bool dark, QWidget* parent = nullptr);
    bool isGrid() const { return grid_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool grid_ = false;
    bool dark_ = false;
};

// "N picked", the place line, Cancel and Group them, on glass.
class PickBar final : public QWidget {
    Q_OBJECT
public:
    PickBar(const QSharedPointer<VisualEditorModel>& editor, bool dark, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark_ = false;
};

class DockArea final : public QWidget {
    Q_OBJECT
public:
    DockArea(QSharedPointer<VisualEditorModel> editor, ChromeContext context, QWidget* parent = nullptr);

    // Makes the pieces again when what they show changed.
    void refresh();

private:
    QString contentKey() const;
    void rebuild();

    QSharedPointer<VisualEditorModel> editor_;
    ChromeContext context_;
    QVBoxLayout* column_ = nullptr;
    QString key_;
};

// The bar that unfolds the layers tray: "Layers", "Show".
class LayersBar final : public traykit::PressButton {
    Q_OBJECT
public:
    LayersBar(ChromeContext context, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {320, 54}; }

protected:
    void paintFace(QPainter& painter) override;
};

// The round button that folds the layers tray.
class LayersFold final : public traykit::PressButton {
    Q_OBJECT
public:
    LayersFold(ChromeContext context, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintFace(QPainter& painter) override;
};

}  // namespace editorscreen
