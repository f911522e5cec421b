/*
 * Shows the appearance switch and the zoom buttons in one capsule, which is replaced as a whole
 * when the model's appearance or zoom changes. A click changes only the model; the model's signal
 * then leads back to rebuild, which reads the new values and makes fresh icons with the right
 * symbol and enabled state. The constructor installs the layout before the first rebuild, because
 * rebuild adds the capsule to it.
 */
#include "widget/editorscreen/chrome/view_controls.h"

#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/chrome/glass_capsule.h"
#include "widget/traykit/chrome/row_icon.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace editorscreen {

namespace {

// The 1 by 16 point divider between the appearance button and the zoom buttons.
class Divider final : public QWidget {
public:
    Divider(bool dark, QWidget* parent) : QWidget(parent), dark_(dark) { setFixedSize(1, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The alpha values are out of 255: about 10% white on dark, about 7% black on light.
        QPainter(this).fillRect(rect(), dark_ ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 18));
    }

private:
    bool dark_;
};

}  // namespace

// From 1 the steps in are 1.5, 2.25, 3.375 and then 4, since 5.06 is cut. Stepping out from 4
// gives about 2.67, 1.78, 1.19 and 1, so the way back meets other values.
double zoomedOut(double zoom) { return std::max(zoom / kZoomStep, kLeastZoom); }
double zoomedIn(double zoom) { return std::min(zoom * kZoomStep, kMostZoom); }
QString otherAppearance(const QString& appearance) {
    return appearance == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
}

CanvasTopChrome::CanvasTopChrome(QSharedPointer<VisualEditorModel> editor, bool dark, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)) {
    setObjectName(QStringLiteral("editor.topChrome"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 0);
    connect(editor_.data(), &VisualEditorModel::appearanceChanged, this, [this] { rebuild(dark_); });
    connect(editor_.data(), &VisualEditorModel::zoomChanged, this, [this] { rebuild(dark_); });
    rebuild(dark);
}

void CanvasTopChrome::rebuild(bool dark) {
    dark_ = dark;
    // A click inside this very capsule can bring us here through the model's signal, so the old
    // icons must survive until control returns to the event loop. Hiding takes the old capsule off
    // the screen and out of the layout's reckoning at once.
    if (capsule_) {
        capsule_->hide();
        capsule_->deleteLater();
    }
    const traykit::EditorTheme theme{dark};
    const bool darkShown = editor_->appearance() == QLatin1String("dark");
    const double zoom = editor_->zoom();
    const QWeakPointer<VisualEditorModel> weak = editor_.toWeakRef();
    // Wraps a change for a button. The weak reference keeps the button from prolonging the model's
    // life, and the click does nothing once the model is gone.
    const auto onModel = [weak](std::function<void(VisualEditorModel&)> change) {
        return [weak, change = std::move(change)] {
            if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
                change(*model);
        };
    };
    auto* appearance = new traykit::RowIcon(
        darkShown ? QStringLiteral("moon.fill") : QStringLiteral("sun.max.fill"),
        darkShown ? QStringLiteral("Showing dark mode") : QStringLiteral("Showing light mode"),
        QStringLiteral("editor.appearance"), QStringLiteral("Switches between light and dark mode"), true, theme,
        onModel([](VisualEditorModel& model) { model.setAppearance(otherAppearance(model.appearance())); }));
    auto* zoomOut = new traykit::RowIcon(
        QStringLiteral("minus.magnifyingglass"), QStringLiteral("Zoom out"), QStringLiteral("canvas.zoomOut"),
        std::nullopt, zoom > kLeastZoom, theme, onModel([](VisualEditorModel& model) {
            // Tested again at the click, because the enabled state was fixed when the icon was
            // made.
            if (model.zoom() > kLeastZoom)
                model.setZoom(zoomedOut(model.zoom()));
        }));
    auto* zoomIn = new traykit::RowIcon(
        QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoom in"), QStringLiteral("canvas.zoomIn"),
        std::nullopt, zoom < kMostZoom, theme, onModel([](VisualEditorModel& model) {
            if (model.zoom() < kMostZoom)
                model.setZoom(zoomedIn(model.zoom()));
        }));
    capsule_ = new traykit::GlassCapsule(theme, {appearance, new Divider(dark, nullptr), zoomOut, zoomIn}, this);
    capsule_->setObjectName(QStringLiteral("editor.viewControls"));
    static_cast<QHBoxLayout*>(layout())->addWidget(capsule_, 0, Qt::AlignHCenter);
}

}  // namespace editorscreen
