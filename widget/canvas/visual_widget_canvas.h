// The editor's canvas: the widget as the renderer last drew it, at a scale that fits the space
// times the editor's zoom, every editing mark over it, and the clicks, drags, long presses,
// hovering and pinches that become calls on the editor model. One painted widget: the marks
// are worked out from the model at each paint; marks that take clicks or carry an identifier
// are transparent child widgets.
#pragma once

#include "platform/foundation/continuous_clock.h"
#include "widget/canvas/geometry/canvas_layout.h"
#include "widget/canvas/geometry/canvas_records.h"
#include "widget/editor/visual_editor_model.h"

#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>


class QTimer;

namespace traykit {
class SpringAnimation;
}

namespace canvas {

class MarkTransition;
class MarkWidget;
class ListGroupMarks;
struct MarkState;
struct SelectionOverlay;
class PointerSurface;
class PressTracker;
class WheelPinch;

// What the editor screen hands in each time it lays the canvas out.
struct CanvasInputs {
    // The status line drawn fully transparent, keeping its place.
    bool metaHidden = false;
    // Canvas points kept free at the bottom (32 or 0).
    double footer = 0;
    // Landing marks, in widget points; the list preview's fallback list; the landing group.
    std::optional<QRectF> landing;
    std::optional<QRectF> listLanding;
    std::optional<QString> rowLanding;
    std::optional<QString> groupLanding;
    // The largest fit factor above 1 a small widget may be shown at (1.4 or 1.0).
    double upscale = 1.0;
    // A click on the empty area around the picture.
    std::function<void()> tapOutside;
};

class VisualWidgetCanvas : public QWidget {
    Q_OBJECT
public:
    using Inputs = CanvasInputs;

    explicit VisualWidgetCanvas(QSharedPointer<VisualEditorModel> editor, Inputs inputs = {}, QWidget* parent = nullptr);
    ~VisualWidgetCanvas() override;

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }
    // The clock of the press timings, the long-press release and the wheel pinch's end.
    void setClock(ReplaceableClock clock);

    // The canvas's own state.
    const std::optional<Drag>& drag() const { return drag_; }
    const std::optional<Settled>& settled() const { return settled_; }
    std::optional<double> pinchStart() const { return pinchStart_; }
    QPointF pan() const { return pan_; }
    int snapTick() const { return snapTick_; }
    int pickTick() const { return pickTick_; }
    bool longPressed() const { return longPressed_; }
    std::optional<QPointF> touchDown() const { return touchDown_; }
    std::optional<QPointF> hover() const { return hover_; }

    // The picture's place for the current size, preview, zoom and pan; none without a preview
    // or with one whose size cannot be drawn.
    std::optional<CanvasLayout> layout() const;
    // The selection's current rectangle in widget points.
    std::optional<QRectF> selectionFrame() const;

    // The gesture handlers, in the picture's coordinates (canvas points from its top-left).
    void dragChanged(QPointF start, QPointF location, QPointF translation);
    void gestureEnded();
    void handleTap(QPointF location);
    void longPressEnded();
    void hoverChanged(std::optional<QPointF> location);
    void pinchChanged(double magnification);
    void pinchEnded();

    // What a handle gesture captured when it began: the selection it resizes, the frame the
    // handles sit around (widget points), the scale, and the whole-list flag with its nudge.
    struct HandleCapture {
        VisualEditorModel::Selection selection;
        QRectF frame;
        double scale = 1;
        bool list = false;
        QPointF nudge;
    };
    // A handle drag's moves (translation in canvas points) and its end.
    void handleDragChanged(const HandleCapture& capture, QPointF translation);
    void handleDragEnded();
    // The accessibility size step of the knob: the handle frame scaled by the factor.
    void stepKnobSize(const HandleCapture& capture, double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateDrag(double scale, QPointF start, QPointF location, QPointF translation);
    std::optional<Drag> startDrag(double scale, QPointF start);
    void dragEnded();
    void releaseLongPress();
    void knobTap(QPointF inKnob);
    std::optional<HandleCapture> knobCapture() const;
    void knobPressed(QPointF inKnob);
    void knobMoved(QPointF inKnob);
    void knobReleased(QPointF inKnob);
    void previewArrived();
    void sizeChanged();
    void zoomChanged();
    void springPanTo(QPointF to);
    void raiseSnapTick();
    void raisePickTick();
    // Child widgets follow the marks; the pointer shape follows the state.
    void refresh();
    void syncMarks();
    void updatePointer();
    // The spinners turn while the placeholder or the Updating badge shows.
    void updateSpinner();
    // The hover ring and the selection overlay ease in and out.
    void updateTransitions(const std::optional<CanvasLayout>& placed);

    QSharedPointer<VisualEditorModel> editor_;
    Inputs inputs_;
    ReplaceableClock clock_;

    std::optional<Drag> drag_;
    std::optional<Settled> settled_;
    std::optional<double> pinchStart_;
    QPointF pan_;
    // The pan as drawn, which springs to `pan_`.
    QPointF shownPan_;
    int snapTick_ = 0;
    bool longPressed_ = false;
    std::optional<QPointF> touchDown_;
    std::optional<ContinuousClock::Duration> movedAt_;
    int pickTick_ = 0;
    std::optional<QPointF> hover_;
    // The trackpad pinch's magnification since it began.
    std::optional<double> nativeMagnification_;
    quint64 releaseTurn_ = 0;

    PressTracker* press_ = nullptr;
    WheelPinch* wheel_ = nullptr;
    traykit::SpringAnimation* panSpring_ = nullptr;
    PointerSurface* picture_ = nullptr;
    MarkWidget* selection_ = nullptr;
    PointerSurface* knob_ = nullptr;
    MarkWidget* meta_ = nullptr;
    MarkWidget* error_ = nullptr;
    MarkWidget* updating_ = nullptr;
    MarkTransition* hoverFade_ = nullptr;
    MarkTransition* overlayFade_ = nullptr;
    // The last hover ring and selection overlay drawn, for their ease out (picture coordinates).
    std::optional<QRectF> hoverRing_;
    std::shared_ptr<SelectionOverlay> lastOverlay_;
    QTimer* spin_ = nullptr;
    double spinAngle_ = 0;
    // A press on the knob: where it began (global coordinates), what it captured, and whether
    // it has become a drag.
    struct KnobPress {
        QPointF global;
        std::optional<HandleCapture> capture;
        bool dragging = false;
    };
    std::optional<KnobPress> knobPress_;

    // ---- List and group marks.
    ListGroupMarks* listGroupMarks_ = nullptr;
    MarkState markState(const CanvasLayout& placed) const;
};

}  // namespace canvas
