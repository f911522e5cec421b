/*
 * Shows the widget's preview picture and turns presses, drags, pinches and hovering into calls on
 * the editor model. Child surfaces report the pointer to handlers that change the one current
 * drag_, pan_ or hover_, or call the model, whose signals lead back to refresh. refresh places the
 * child widgets, updates fades, cursor and spinner, and asks for a repaint; paintEvent then draws
 * everything from the same state. After a move or resize, settled_ bridges the time until a
 * preview of the new revision arrives. Without a preview there is no layout, and most gestures do
 * nothing.
 */
#include "widget/canvas/visual_widget_canvas.h"

#include "platform/appearance/system_appearance.h"
#include "widget/canvas/geometry/move_geometry.h"
#include "widget/canvas/geometry/outline_geometry.h"
#include "widget/canvas/geometry/selection_frame.h"
#include "widget/canvas/geometry/status_text.h"
#include "widget/canvas/gestures/delayed_call.h"
#include "widget/canvas/gestures/pinch.h"
#include "widget/canvas/gestures/press_tracker.h"
#include "widget/canvas/marks/cached_shadow.h"
#include "widget/canvas/marks/canvas_marks.h"
#include "widget/canvas/marks/guides_overlay.h"
#include "widget/canvas/marks/list_group_marks.h"
#include "widget/canvas/marks/mark_transition.h"
#include "widget/canvas/marks/mark_widgets.h"
#include "widget/canvas/marks/selection_overlay.h"
#include "widget/canvas/marks/status_views.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/haptics.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/spring_animation.h"

#include <QAccessibleActionInterface>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace canvas {

namespace {

using Selection = VisualEditorModel::Selection;

// How long after a drag a click is taken for its release, and how long a long press holds.
constexpr double kClickAfterDragSeconds = 0.3;
constexpr double kLongPressReleaseSeconds = 0.3;

bool isDark() { return traykit::currentEditorTheme().dark; }

// Rounds outward to whole points, so a child widget fully covers a mark with fractional edges.
QRect outward(const QRectF& rect) { return rect.toAlignedRect(); }

}  // namespace

VisualWidgetCanvas::VisualWidgetCanvas(QSharedPointer<VisualEditorModel> editor, Inputs inputs, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), inputs_(std::move(inputs)) {
    traykit::setAccessibility(this, traykit::accessibilityHidden());
    // The tracker sorts the picture's raw presses into drag, end, tap and long press. Its points
    // are already relative to the picture's exact corner, so handlers only divide by the scale to
    // reach preview points.
    press_ = new PressTracker({[this](QPointF s, QPointF l, QPointF t) { dragChanged(s, l, t); },
                               [this] { gestureEnded(); }, [this](QPointF l) { handleTap(l); },
                               [this] { longPressEnded(); }},
                              this);
    wheel_ = new WheelPinch([this](double magnification) { pinchChanged(magnification); }, [this] { pinchEnded(); },
                            this);
    panSpring_ = new traykit::SpringAnimation(0.5, 0.85, this);
    // pan_ is where the picture is heading and shownPan_ is where it is drawn. The spring moves
    // only the second, and layout() reads that one.
    connect(panSpring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shownPan_ = value.toPointF();
        refresh();
    });

    // The picture's widget sits on whole points; positions are taken from the picture's exact corner.
    const auto inPicture = [this](QPointF p) {
        // Corrects the widget's rounded position: with the picture at 10.4, 20.6 its widget sits
        // at 10, 20, so a click at 5, 5 in the widget is 4.6, 4.4 in the picture. Without this,
        // hits would be off by up to a point.
        const std::optional<CanvasLayout> placed = layout();
        return placed ? p + QPointF(picture_->pos()) - placed->origin : p;
    };
    picture_ = new PointerSurface(
        QStringLiteral("canvas"), this,
        {[this, inPicture](QPointF p) { press_->press(inPicture(p)); },
         [this, inPicture](QPointF p) { press_->move(inPicture(p)); },
         [this, inPicture](QPointF p) { press_->release(inPicture(p)); },
         [this, inPicture](std::optional<QPointF> p) { hoverChanged(p ? std::optional(inPicture(*p)) : std::nullopt); },
         [this] { press_->cancel(); }});
    traykit::setAccessibility(picture_, traykit::accessible(QStringLiteral("Widget"), traykit::AccessibilityTrait::button,
                                                            QStringLiteral("Tap something to change it")));
    selection_ = new MarkWidget(QStringLiteral("canvas.selection"), this);
    knob_ = new PointerSurface(QStringLiteral("canvas.resize"), this,
                               {[this](QPointF p) { knobPressed(p); }, [this](QPointF p) { knobMoved(p); },
                                [this](QPointF p) { knobReleased(p); }, {}, [this] {
                                    // A cancelled press still has to close a resize that had
                                    // begun, so that the model gets its endHandleDrag. A press
                                    // that never became a drag is just forgotten.
                                    if (knobPress_ && knobPress_->dragging) handleDragEnded();
                                    knobPress_.reset();
                                }});
    knob_->setCursor(Qt::SizeFDiagCursor);
    meta_ = new MarkWidget(QStringLiteral("canvas.meta"), this);
    error_ = new MarkWidget(QStringLiteral("canvas.error"), this);
    updating_ = new MarkWidget(QString(), this);
    traykit::setAccessibility(updating_, traykit::accessible(QStringLiteral("Updating")));

    hoverFade_ = new MarkTransition(200, [this] { update(); }, this);
    overlayFade_ = new MarkTransition(250, [this] { update(); }, this);
    spin_ = new QTimer(this);
    spin_->setInterval(80);
    connect(spin_, &QTimer::timeout, this, [this] {
        // One spoke per tick of 80 ms makes a full turn in 0.64 s. The angle wraps at 360.
        spinAngle_ = std::fmod(spinAngle_ + 45, 360);
        update();
    });

    VisualEditorModel* model = editor_.get();
    // These signals need nothing but a fresh look at the model. The three connected below have
    // slots of their own because they change canvas state before refreshing.
    for (auto changed : {&VisualEditorModel::previewChanged, &VisualEditorModel::selectionChanged,
                         &VisualEditorModel::pickingChanged, &VisualEditorModel::tryingChanged,
                         &VisualEditorModel::errorChanged, &VisualEditorModel::isRenderingChanged,
                         &VisualEditorModel::documentChanged, &VisualEditorModel::showGuidesChanged,
                         &VisualEditorModel::wholeListChanged, &VisualEditorModel::previewEmptyListsChanged,
                         &VisualEditorModel::editingPageChanged, &VisualEditorModel::appearanceChanged,
                         &VisualEditorModel::sampleDataChanged, &VisualEditorModel::listDraftChanged})
        connect(model, changed, this, &VisualWidgetCanvas::refresh);
    connect(model, &VisualEditorModel::previewRevisionChanged, this, &VisualWidgetCanvas::previewArrived);
    connect(model, &VisualEditorModel::familyChanged, this, &VisualWidgetCanvas::sizeChanged);
    connect(model, &VisualEditorModel::zoomChanged, this, &VisualWidgetCanvas::zoomChanged);
    // The whole-list handle's drag is the handles' drag with the list flag and the handle's push.
    listGroupMarks_ = new ListGroupMarks(
        this, *editor_,
        {[this](const ListResizePlacement& list, QRectF frame, double scale, QPointF translation) {
             handleDragChanged({Selection::layer(list.listID), frame, scale, true, list.nudge}, translation);
         },
         [this] { handleDragEnded(); }});
    connect(listGroupMarks_, &ListGroupMarks::repaint, this, qOverload<>(&QWidget::update));
    connect(model, &VisualEditorModel::coachStepChanged, this, &VisualWidgetCanvas::refresh);
    connect(model, &VisualEditorModel::pulseChanged, this, &VisualWidgetCanvas::refresh);
    // The dark or light editor around the picture.
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, [this] { update(); });
    // Comes last because refresh touches the child widgets, fades and timer created above.
    refresh();
}

VisualWidgetCanvas::~VisualWidgetCanvas() = default;

void VisualWidgetCanvas::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    refresh();
}

// The canvas, the press tracker and the wheel get the same clock, so the times they compare come
// from one source.
void VisualWidgetCanvas::setClock(ReplaceableClock clock) {
    clock_ = clock;
    press_->setClock(clock);
    wheel_->setClock(std::move(clock));
}

// Uses shownPan_, so anything placed from the layout follows the picture while it springs. Empty
// until the first preview, which callers must check.
std::optional<CanvasLayout> VisualWidgetCanvas::layout() const {
    const auto& preview = editor_->preview();
    if (!preview) return std::nullopt;
    return canvasLayout(QSizeF(size()), inputs_.footer, inputs_.upscale, preview->points, editor_->zoom(), shownPan_);
}

std::optional<QRectF> VisualWidgetCanvas::selectionFrame() const {
    return canvas::selectionFrame(*editor_, drag_, settled_);
}

// ---- Moving and panning.

void VisualWidgetCanvas::dragChanged(QPointF start, QPointF location, QPointF translation) {
    // Noted before the early returns, since longPressEnded needs the touch point even when no drag
    // ever starts. gestureEnded clears it.
    if (!touchDown_) touchDown_ = start;
    if (editor_->trying() || longPressed_ || pinchStart_) return;
    // The start distance counts only until a drag exists; after that, moving back towards the
    // start still updates it.
    if (!drag_ && !reachesDragStart(translation)) return;
    const std::optional<CanvasLayout> placed = layout();
    if (!placed) return;
    updateDrag(placed->scale, start, location, translation);
}

// Decides what a drag takes hold of, in this order: a layer above the selection, the selection
// itself, the zoomed picture, then the frontmost hit if it is a layer. An empty result starts
// nothing, and the next movement tries again from the same start point.
std::optional<Drag> VisualWidgetCanvas::startDrag(double scale, QPointF start) {
    const QPointF p = start / scale;
    const std::optional<Selection>& selection = editor_->selection();
    std::optional<QString> moved;
    if (selection) {
        if (const auto above = editor_->layerAboveSelection(selection, p)) moved = above->id;
    }
    if (!moved && selection && selection->kind != Selection::Case::background) {
        const std::optional<QRectF> frame = editor_->previewFrame(*selection);
        // The grab area, not the bare frame, decides whether the selection is held.
        if (frame && isDrawable(*frame) && grabArea(*frame).contains(p)) {
            Drag drag;
            drag.selection = *selection;
            drag.start = *frame;
            drag.piece = cropPiece(editor_->preview()->image, *frame);
            return drag;
        }
    }
    // Once zoomed in, dragging elsewhere pans instead of picking up an unselected layer. The start
    // is the pan's target, not the place shown in mid-spring.
    if (!moved && editor_->zoom() > 1.0) {
        Drag drag;
        drag.mode = Mode::pan;
        drag.panStart = pan_;
        return drag;
    }
    if (!moved) {
        const QList<Selection> hits = editor_->hitsAt(p);
        if (hits.isEmpty() || !hits.first().isLayer()) return std::nullopt;
        moved = hits.first().id;
    }
    const Selection layer = Selection::layer(*moved);
    const std::optional<QRectF> frame = editor_->previewFrame(layer);
    if (!frame || !isDrawable(*frame)) return std::nullopt;
    Drag drag;
    drag.selection = layer;
    drag.start = *frame;
    // The layer is selected only when the drag ends, in dragEnded; until then the earlier
    // selection stays.
    drag.selectWhenDone = true;
    drag.piece = cropPiece(editor_->preview()->image, *frame);
    return drag;
}

void VisualWidgetCanvas::updateDrag(double scale, QPointF start, QPointF location, QPointF translation) {
    if (!drag_) {
        drag_ = startDrag(scale, start);
        if (!drag_) return;
    }
    if (drag_->mode == Mode::pan) {
        pan_ = drag_->panStart + translation;
        // A spring still running would overwrite shownPan_ with its next value and pull the
        // picture away from the pointer.
        panSpring_->stop();
        shownPan_ = pan_;
        refresh();
        return;
    }
    // Resizing is driven by handleDragChanged; a picture drag must not move the frame being
    // resized.
    if (drag_->mode != Mode::move) return;
    // Pointer distances are in canvas points and the frame in preview points: at scale 2, a drag
    // of 30 moves the layer by 15 before snapping.
    const MiddleSnap snap = snapToMiddle(drag_->start, translation / scale, editor_->preview()->points, scale);
    // Ticks only when an axis enters its snap, so holding the layer on the middle line stays
    // quiet.
    if ((snap.x && !drag_->snapX) || (snap.y && !drag_->snapY)) raiseSnapTick();
    drag_->translation = snap.translation;
    drag_->snapX = snap.x;
    drag_->snapY = snap.y;
    // Only layers can be dropped into another place; a page element is just moved.
    if (drag_->selection && drag_->selection->isLayer()) {
        const std::optional<VisualEditorModel::Drop> drop = editor_->dropTarget(drag_->selection->id, location / scale);
        if (dropTicks(drag_->drop, drop)) raiseSnapTick();
        drag_->drop = drop;
    }
    refresh();
}

void VisualWidgetCanvas::gestureEnded() {
    touchDown_.reset();
    // Must be noted before dragEnded clears drag_; handleTap uses it to ignore the click that ends
    // the drag.
    if (drag_) movedAt_ = clock_.now();
    dragEnded();
    if (longPressed_) releaseLongPress();
}

void VisualWidgetCanvas::dragEnded() {
    if (!drag_) return;
    const Drag drag = *drag_;
    // Cleared before the model is called, because its signals run refresh, which would otherwise
    // still show the drag as going on.
    drag_.reset();
    if (drag.selection && drag.selectWhenDone) editor_->select(*drag.selection, true);
    // A pan, or a move that came back to its start, changes nothing in the document. The selection
    // above has still been made.
    if (drag.mode != Mode::move || !drag.selection || drag.translation == QPointF()) {
        refresh();
        return;
    }
    // A drop target takes the place of a plain nudge, so the layer is never moved twice.
    if (drag.drop && drag.selection->isLayer()) {
        editor_->applyDrop(drag.selection->id, *drag.drop, drag.translation);
        refresh();
        return;
    }
    // The revision tells whether the nudge had an effect. From 7 to 8 with a preview still at 7,
    // the piece is kept at its new place for revision 8; if the preview is already at 8, it shows
    // the move itself and no piece is needed.
    const qint64 before = editor_->revision();
    editor_->nudge(*drag.selection, std::nullopt, drag.translation.x(), drag.translation.y());
    // A move the model refused or rounded away leaves no piece behind.
    if (editor_->revision() > before && editor_->revision() > editor_->previewRevision())
        settled_ = Settled{*drag.selection, drag.start.translated(drag.translation), drag.piece, drag.start,
                           editor_->revision()};
    else
        settled_.reset();
    refresh();
}

void VisualWidgetCanvas::previewArrived() {
    // A preview of an older revision may still arrive first; the piece stays until one includes
    // the move.
    if (settled_ && editor_->previewRevision() >= settled_->revision) settled_.reset();
    refresh();
}

void VisualWidgetCanvas::sizeChanged() {
    // The old offset belongs to the old size, so it is dropped at once instead of springing back.
    pan_ = QPointF();
    panSpring_->stop();
    shownPan_ = pan_;
    refresh();
}

// ---- Clicks, long press and hover.

void VisualWidgetCanvas::handleTap(QPointF location) {
    // The click that ends a long press only uses up the flag; otherwise it would act as a tap on
    // what was just picked.
    if (longPressed_) {
        longPressed_ = false;
        refresh();
        return;
    }
    if (movedAt_ && clock_.now() - *movedAt_ < durationFromSeconds(kClickAfterDragSeconds)) return;
    const std::optional<CanvasLayout> placed = layout();
    if (!placed) return;
    editor_->tapAt(location / placed->scale);
}

void VisualWidgetCanvas::longPressEnded() {
    // A long press needs a finger still down and no drag under way, and does nothing while the
    // widget is being tried out.
    if (editor_->trying() || !touchDown_ || drag_) return;
    const std::optional<CanvasLayout> placed = layout();
    if (!placed) return;
    // Set before the model is called, so that dragChanged ignores further movement of this press.
    longPressed_ = true;
    raisePickTick();
    editor_->pressToPick(*touchDown_ / placed->scale);
    refresh();
}

void VisualWidgetCanvas::releaseLongPress() {
    // Each release takes a new number, and a delayed call with an older one does nothing. So an
    // earlier long press cannot clear the flag of a later one. The delay leaves time for handleTap
    // to meet the flag.
    const quint64 turn = ++releaseTurn_;
    callAfter(this, clock_, kLongPressReleaseSeconds, CancellationToken(), [this, turn] {
        if (turn != releaseTurn_) return;
        longPressed_ = false;
        refresh();
    });
}

void VisualWidgetCanvas::hoverChanged(std::optional<QPointF> location) {
    const std::optional<CanvasLayout> placed = layout();
    // Stored in preview points, so that the hover can be compared with frames from the model
    // without the scale.
    if (location && placed) hover_ = *location / placed->scale;
    else hover_.reset();
    refresh();
}

void VisualWidgetCanvas::knobTap(QPointF inKnob) {
    const std::optional<CanvasLayout> placed = layout();
    const std::optional<QRectF> frame = selectionFrame();
    if (!placed || !frame) return;
    const QRectF outline = ringRect(*frame, placed->scale);
    // The knob's widget sits on whole points; the click is taken from the box's exact corner.
    const QPointF box = placed->origin + QPointF(outline.right() - 22, outline.bottom() - 22);
    // Adding the knob's position and taking off the box's exact corner turns the click into box
    // coordinates, as inPicture does for the picture. knobClickPoint then gives the preview point,
    // and the click acts as a tap there.
    editor_->tapAt(knobClickPoint(outline, inKnob + QPointF(knob_->pos()) - box, placed->scale));
}

// ---- Resize handles.

std::optional<VisualWidgetCanvas::HandleCapture> VisualWidgetCanvas::knobCapture() const {
    const std::optional<CanvasLayout> placed = layout();
    const std::optional<QRectF> frame = selectionFrame();
    const std::optional<Selection>& selection = editor_->selection();
    if (!placed || !frame || !selection || selection->kind == Selection::Case::background) return std::nullopt;
    // The model's own handle frame comes first; a missing or undrawable one is replaced by the
    // selection's frame, so a resize has a size to start from.
    std::optional<QRectF> handles = editor_->handleFrame(*selection);
    if (!handles || !isDrawable(*handles)) handles = frame;
    return HandleCapture{*selection, *handles, placed->scale, false, {}};
}

void VisualWidgetCanvas::knobPressed(QPointF inKnob) {
    // The start is kept in global coordinates because the knob moves with the frame it resizes;
    // positions in the knob would shift under the pointer. Frame and scale are captured once, so
    // the whole drag is measured from the same base.
    knobPress_ = KnobPress{knob_->mapToGlobal(inKnob), knobCapture(), false};
}

void VisualWidgetCanvas::knobMoved(QPointF inKnob) {
    if (!knobPress_ || !knobPress_->capture) return;
    const QPointF translation = knob_->mapToGlobal(inKnob) - knobPress_->global;
    // The handle's drag starts after 1 point.
    if (!knobPress_->dragging && std::hypot(translation.x(), translation.y()) < 1) return;
    // Stays set once the distance is reached, so moving back close to the start still resizes and
    // the release is not taken for a click.
    knobPress_->dragging = true;
    handleDragChanged(*knobPress_->capture, translation);
}

void VisualWidgetCanvas::knobReleased(QPointF inKnob) {
    if (!knobPress_) return;
    if (knobPress_->dragging) {
        // Applies the last position before closing, as the release may come at a point that no
        // move reported.
        knobMoved(inKnob);
        knobPress_.reset();
        handleDragEnded();
        return;
    }
    knobPress_.reset();
    knobTap(inKnob);
}

// Shared by the corner knob and the whole-list handle. The first call creates the drag and tells
// the model that one begins; later calls keep that start frame and replace the translation, so
// sizes do not add up from call to call.
void VisualWidgetCanvas::handleDragChanged(const HandleCapture& capture, QPointF translation) {
    if (!drag_) {
        Drag drag;
        drag.mode = Mode::resize;
        drag.selection = capture.selection;
        drag.start = capture.frame;
        drag.list = capture.list;
        drag.nudge = capture.list ? capture.nudge : QPointF();
        drag_ = drag;
        editor_->beginHandleDrag(capture.selection);
    }
    drag_->translation = translation / capture.scale;
    const QSizeF size = resizeDragSize(*editor_, *drag_);
    // The `true` marks a size from the middle of a drag; handleDragEnded sends the final one with
    // `false`. The whole-list handle has its own model call in both places.
    if (capture.selection.isLayer() && drag_->list)
        editor_->applyHandleSize(capture.selection.id, true, size.width(), size.height());
    else
        editor_->dragHandle(capture.selection, true, size.width(), size.height());
    refresh();
}

void VisualWidgetCanvas::handleDragEnded() {
    // Anything but a resize is dropped without endHandleDrag, because no beginHandleDrag was sent
    // for it.
    if (!drag_ || drag_->mode != Mode::resize) {
        drag_.reset();
        refresh();
        return;
    }
    const Drag drag = *drag_;
    drag_.reset();
    const QSizeF size = resizeDragSize(*editor_, drag);
    // Without movement no final size is sent, but the handle drag is still closed below to match
    // its beginning.
    if (drag.selection && drag.translation != QPointF()) {
        if (drag.selection->isLayer() && drag.list) {
            editor_->applyHandleSize(drag.selection->id, false, size.width(), size.height());
        } else {
            editor_->dragHandle(*drag.selection, false, size.width(), size.height());
            // While the preview lags behind, the outline keeps the new size from the start's top
            // left corner. No image piece is stored, so the picture itself stays as it was until
            // the new one arrives.
            if (!drag.list && editor_->previewRevision() < editor_->revision())
                settled_ = Settled{*drag.selection, QRectF(drag.start.topLeft(), size), std::nullopt, drag.start,
                                   editor_->revision()};
        }
    }
    editor_->endHandleDrag();
    refresh();
}

void VisualWidgetCanvas::stepKnobSize(const HandleCapture& capture, double factor) {
    // Reads the frame anew for each step, so steps build on each other: a width of 100 asks for
    // 110, then 121 if the model took the first. The captured frame is only the fallback. The
    // model may adjust the size before it is applied.
    std::optional<QRectF> frame = editor_->handleFrame(capture.selection);
    if (!frame || !isDrawable(*frame)) frame = capture.frame;
    const QSizeF size =
        editor_->sizeForHandleDrag(capture.selection, frame->width() * factor, frame->height() * factor);
    editor_->dragHandle(capture.selection, false, size.width(), size.height());
}

void VisualWidgetCanvas::raiseSnapTick() {
    ++snapTick_;
    traykit::Haptics::play(traykit::HapticFeedback::lightImpact);
}

void VisualWidgetCanvas::raisePickTick() {
    ++pickTick_;
    traykit::Haptics::play(traykit::HapticFeedback::mediumImpact);
}

// ---- Zoom and pinch.

void VisualWidgetCanvas::pinchChanged(double magnification) {
    // The zoom is noted at the first step, and each magnification is counted from there and not
    // from the step before. While it is set, dragChanged ignores movement of the pointer.
    if (!pinchStart_) pinchStart_ = editor_->zoom();
    editor_->setZoom(pinchZoom(pinchStart_.value_or(1.0), magnification));
}

void VisualWidgetCanvas::pinchEnded() {
    pinchStart_.reset();
    // A pinch that ends under the limit returns to the whole picture: zoom 1 and no pan. Above it,
    // zoom and pan stay as they are.
    if (editor_->zoom() < kSpringBackBelow) {
        if (editor_->zoom() != 1.0) editor_->setZoom(1.0);
        springPanTo(QPointF());
    }
}

void VisualWidgetCanvas::zoomChanged() {
    // At zoom 1 or below there is nothing to pan to, whichever control changed the zoom.
    if (editor_->zoom() <= 1.0) springPanTo(QPointF());
    refresh();
}

void VisualWidgetCanvas::springPanTo(QPointF to) {
    // The target changes at once while the picture follows from where it is shown now. A new pan
    // begun during the spring therefore starts from the target.
    pan_ = to;
    panSpring_->stop();
    panSpring_->animate(shownPan_, to);
    refresh();
}

bool VisualWidgetCanvas::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            nativeMagnification_ = 1.0;
            break;
        case Qt::ZoomNativeGesture: {
            const double step = gesture->value();
            // One infinite or NaN step would spoil the running product for the rest of the
            // gesture.
            if (!std::isfinite(step)) break;
            // Steps are relative and multiply: 0.004 and then 0.007 give about 1.011, which passes
            // the limit below. The first step alone does not.
            nativeMagnification_ = nativeMagnification_.value_or(1.0) * (1.0 + step);
            // The pinch counts once it has changed the scale by 0.01.
            if (pinchStart_ || std::abs(*nativeMagnification_ - 1.0) >= 0.01) pinchChanged(*nativeMagnification_);
            break;
        }
        case Qt::EndNativeGesture:
            nativeMagnification_.reset();
            // A gesture that never passed the limit has not changed the zoom, so there is nothing
            // to settle.
            if (pinchStart_) pinchEnded();
            break;
        default:
            break;
        }
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void VisualWidgetCanvas::wheelEvent(QWheelEvent* event) {
    // Without Control the wheel is left to the default handling. Qt counts 120 for one notch of a
    // common wheel, so the pinch is fed in notches.
    if (!(event->modifiers() & Qt::ControlModifier)) return QWidget::wheelEvent(event);
    event->accept();
    wheel_->turn(event->angleDelta().y() / 120.0);
}

// ---- The click catcher around the picture.

void VisualWidgetCanvas::mousePressEvent(QMouseEvent* event) { event->accept(); }

void VisualWidgetCanvas::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && inputs_.tapOutside)
        inputs_.tapOutside();
}

// ---- Drawing.

void VisualWidgetCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt repaints a resized widget anyway, so only the children need new places.
    syncMarks();
}

// The one way to bring the canvas in line with its state and the model; call it after changing
// either. The fades are updated before the repaint is requested, so it can draw their latest
// targets.
void VisualWidgetCanvas::refresh() {
    syncMarks();
    updateTransitions(layout());
    updatePointer();
    updateSpinner();
    update();
}

void VisualWidgetCanvas::updateTransitions(const std::optional<CanvasLayout>& placed) {
    std::optional<QRectF> ring;
    if (placed && hover_ && !drag_) {
        const std::optional<Selection> target = editor_->tapTargetAt(*hover_);
        // What is already selected has its outline and gets no hover ring.
        if (target && target != editor_->selection()) {
            const std::optional<QRectF> frame = editor_->previewFrame(*target);
            if (frame && isDrawable(*frame)) ring = ringRect(*frame, placed->scale);
        }
    }
    // The last ring is kept when the new one is empty, because the fade-out still needs something
    // to draw. lastOverlay_ is kept for the same reason.
    if (ring) hoverRing_ = ring;
    hoverFade_->setPresent(ring.has_value());
    std::optional<SelectionOverlay> overlay;
    if (placed) overlay = selectionOverlay(*editor_, selectionFrame(), *placed);
    if (overlay) lastOverlay_ = std::make_shared<SelectionOverlay>(*overlay);
    overlayFade_->setPresent(overlay.has_value());
}

void VisualWidgetCanvas::updateSpinner() {
    const bool turning = traykit::SpringAnimation::animationsEnabled() && (!layout() || editor_->isRendering());
    // Turns before the first picture and while rendering. A running timer is left alone: starting
    // it again would restart its interval, and frequent refreshes could hold the spinner still.
    if (turning && !spin_->isActive()) spin_->start();
    if (!turning) spin_->stop();
}

void VisualWidgetCanvas::updatePointer() {
    Qt::CursorShape shape = Qt::ArrowCursor;
    // A running drag decides the cursor by itself: closed hand for a move, arrow for a pan or
    // resize. Otherwise the open hand shows only over the selection, with a margin of 3 preview
    // points.
    if (drag_) {
        shape = drag_->mode == Mode::move ? Qt::ClosedHandCursor : Qt::ArrowCursor;
    } else if (hover_ && editor_->selection() && editor_->selection()->kind != Selection::Case::background &&
               editor_->picking().isEmpty() && !editor_->trying()) {
        const std::optional<QRectF> frame = selectionFrame();
        if (frame && frame->adjusted(-3, -3, 3, 3).contains(*hover_)) shape = Qt::OpenHandCursor;
    }
    picture_->setCursor(shape);
}

// Places and names the child widgets that take input or speak to assistive tools; the visible
// marks are drawn by paintEvent. Both use the same rectangle functions, which keeps what is seen
// and what is touched together.
void VisualWidgetCanvas::syncMarks() {
    const std::optional<CanvasLayout> placed = layout();
    // The list marks are created late in the constructor, so they may still be missing here.
    // Without a layout they get an empty state.
    if (listGroupMarks_) listGroupMarks_->sync(placed ? std::optional(markState(*placed)) : std::nullopt);
    picture_->setVisible(placed.has_value());
    error_->setVisible(editor_->error().has_value());
    if (editor_->error()) {
        error_->setGeometry(outward(errorBannerRect(*editor_->error(), QPointF(width() / 2.0, height()), width())));
        traykit::setAccessibility(error_, traykit::accessible(*editor_->error()));
    }
    updating_->setVisible(placed && editor_->isRendering());
    updating_->setGeometry(outward(updatingBadgeRect(QPointF(width(), 0))));
    // The error and the updating badge are handled above this return because they do not depend on
    // a picture.
    if (!placed) {
        selection_->hide();
        knob_->hide();
        meta_->hide();
        return;
    }
    picture_->setGeometry(outward(placed->pictureRect()));
    const std::optional<SelectionOverlay> overlay = selectionOverlay(*editor_, selectionFrame(), *placed);
    selection_->setVisible(overlay.has_value());
    knob_->setVisible(overlay && overlay->handles());
    if (overlay) {
        selection_->setGeometry(outward(overlay->outlineRect.translated(placed->origin)));
        traykit::setAccessibility(selection_,
                                  traykit::accessible(overlay->label, traykit::AccessibilityTrait::button, overlay->hint));
        if (overlay->handles()) {
            knob_->setGeometry(outward(knobRect(overlay->outlineRect).translated(placed->origin)));
            traykit::Accessibility knob = traykit::accessible(editor_->resizeHandleLabel(*editor_->selection()),
                                                              traykit::AccessibilityTrait::button,
                                                              QStringLiteral("Drag to change the size"));
            if (const std::optional<HandleCapture> capture = knobCapture()) {
                // The actions hold a copy of the capture from this sync. They ask for 1.1 or 0.9
                // times the size, so one up and one down do not cancel out: 100 goes to 110 and
                // then to 99.
                knob.actions = {{QAccessibleActionInterface::increaseAction(),
                                 [this, c = *capture] { stepKnobSize(c, 1.1); }},
                                {QAccessibleActionInterface::decreaseAction(),
                                 [this, c = *capture] { stepKnobSize(c, 0.9); }}};
            }
            traykit::setAccessibility(knob_, knob);
        }
    }
    const FittedStatus status = fitStatusLine(statusFacts(*editor_, placed->points, placed->fit), width());
    meta_->setVisible(true);
    // Hugs the fitted text, while paintEvent centres the same text across the full width 8 above
    // the bottom, so both cover the same place.
    meta_->setGeometry(outward(QRectF((width() - status.size.width()) / 2, height() - 8 - status.size.height(),
                                      status.size.width(), status.size.height())));
    traykit::setAccessibility(meta_, traykit::accessible(status.text.text()));
    traykit::setHiddenFromAccessibility(meta_, inputs_.metaHidden);
}

// Draws from back to front in the picture's coordinates, then steps back to the widget's for the
// status line, badge and banner. Moving a block changes what covers what.
void VisualWidgetCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    const bool dark = isDark();
    const std::optional<CanvasLayout> placed = layout();
    const auto& error = editor_->error();
    if (!placed) {
        paintDrawingPlaceholder(painter, QPointF(width() / 2.0, height() / 2.0), dark, spinAngle_);
        if (error) paintErrorBanner(painter, errorBannerRect(*error, QPointF(width() / 2.0, height()), width()), *error);
        return;
    }
    const auto& preview = *editor_->preview();
    const double s = placed->scale;
    const QRectF picture(QPointF(), placed->drawn);
    // From here to the matching translate back, 0, 0 is the picture's corner and lengths are
    // canvas points.
    painter.translate(placed->origin);

    // The picture: shadow, the image clipped to its rounded corners with the moving pieces and
    // the guides, and the border.
    const QPainterPath rounded = traykit::roundedPath(picture, placed->radius);
    paintCachedShadow(painter, QStringLiteral("picture %1").arg(placed->radius), rounded,
                      QColor(0, 0, 0, dark ? 128 : 56), 18, QPointF(0, 10));
    painter.save();
    // Intersecting keeps the widget's own clip; replacing it would let a zoomed picture paint past
    // the canvas.
    painter.setClipPath(rounded, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, preview.image);
    const QColor window = palette().color(QPalette::Window);
    const auto toCanvas = [s](const QRectF& r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
    // A running move comes before a settled piece, so at most one piece is drawn. Each gets its
    // original place as well as its new one, since the picture still shows it at the old spot.
    if (drag_ && drag_->mode == Mode::move && drag_->piece) {
        paintMovingPiece(painter, toCanvas(drag_->start), *drag_->piece,
                         toCanvas(drag_->start.translated(drag_->translation)), true, window);
    } else if (settled_ && settled_->piece) {
        paintMovingPiece(painter, toCanvas(settled_->original), *settled_->piece, toCanvas(settled_->frame), false,
                         window);
    }
    if (editor_->showGuides()) GuidesOverlay{preview.points, s}.paint(painter);
    painter.restore();
    if (dark) traykit::strokeInside(painter, picture, placed->radius, 0.5, QBrush(QColor(255, 255, 255, 26)));

    // Tap marks, snap guides and the hover ring.
    if (!editor_->trying() && !drag_) {
        for (const VisualEditorModel::TapFrame& spot : editor_->tapFrames())
            if (isDrawable(spot.rect)) paintTapMarkerDot(painter, tapMarkerRect(spot.rect, s));
    }
    const MarkState marks = markState(*placed);
    listGroupMarks_->paintUnderGuides(painter, marks);
    if (drag_ && drag_->mode == Mode::move) paintSnapGuides(painter, preview.points, s, drag_->snapX, drag_->snapY);
    listGroupMarks_->paintDropHint(painter, marks);
    // Tests the fade and not the hover, so the ring remains visible while it fades out after the
    // pointer has left.
    if (hoverRing_ && hoverFade_->progress() > 0) {
        painter.save();
        painter.setOpacity(hoverFade_->progress());
        paintHoverRing(painter, *hoverRing_);
        painter.restore();
    }

    listGroupMarks_->paintListResize(painter, marks);

    // The selection: outline, corner dots and the resize knob.
    // It comes in from 1.06 times its size about its centre, fading in, and goes the same way.
    const std::optional<SelectionOverlay> current = selectionOverlay(*editor_, selectionFrame(), *placed);
    const bool fading = overlayFade_->progress() > 0 && lastOverlay_ && !lastOverlay_->background;
    // A live overlay is drawn first of all; the last one stands in only while it fades out. The
    // background's outline is left out of this and vanishes at once.
    const SelectionOverlay* overlay = current ? &*current : fading ? lastOverlay_.get() : nullptr;
    if (overlay) {
        const double shown = overlayFade_->progress();
        painter.save();
        if (!overlay->background && shown < 1) {
            const QPointF centre = overlay->outlineRect.center();
            // Half way in, the scale is 1.03. Moving the centre to the origin and back makes the
            // outline grow about its own middle and not about the picture's corner.
            const double grow = 1.06 - 0.06 * shown;
            painter.translate(centre);
            painter.scale(grow, grow);
            painter.translate(-centre);
        }
        painter.setOpacity(overlay->background ? 1.0 : shown);
        paintSelectionOutline(painter, overlay->outline, overlay->outlineRect);
        if (overlay->handles()) {
            // Dots and knob are drawn inside the same save, so they scale and fade with the
            // outline.
            for (const QPointF& centre : cornerDotCentres(overlay->outlineRect)) paintCornerDot(painter, centre);
            paintResizeKnob(painter, overlay->outlineRect.bottomRight());
        }
        painter.restore();
    }
    painter.translate(-placed->origin);

    // The status line, the Updating badge and the error banner.
    const FittedStatus status = fitStatusLine(statusFacts(*editor_, placed->points, placed->fit), width());
    paintStatusLine(painter, QRectF(0, height() - 8 - status.size.height(), width(), status.size.height()), status,
                    dark, inputs_.metaHidden ? 0 : 1);
    if (editor_->isRendering()) paintUpdatingBadge(painter, updatingBadgeRect(QPointF(width(), 0)), spinAngle_);
    if (error) paintErrorBanner(painter, errorBannerRect(*error, QPointF(width() / 2.0, height()), width()), *error);
}

// ---- List and group marks.

MarkState VisualWidgetCanvas::markState(const CanvasLayout& placed) const {
    // Gathers drag, settled piece, layout, landings and theme into one value, so the list and
    // group marks see the same state when they are synced and when they are painted.
    return {drag_, settled_, placed,
            {inputs_.landing, inputs_.listLanding, inputs_.rowLanding, inputs_.groupLanding}, isDark()};
}

}  // namespace canvas
