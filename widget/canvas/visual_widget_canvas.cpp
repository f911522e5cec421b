#include "widget/canvas/visual_widget_canvas.h"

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
#include "widget/canvas/marks/mark_widgets.h"
#include "widget/canvas/marks/selection_overlay.h"
#include "widget/canvas/marks/status_views.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/haptics.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/spring_animation.h"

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

QRect outward(const QRectF& rect) { return rect.toAlignedRect(); }

}  // namespace

VisualWidgetCanvas::VisualWidgetCanvas(QSharedPointer<VisualEditorModel> editor, Inputs inputs, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("canvas.area"));
    traykit::setAccessibility(this, traykit::accessibilityHidden());
    press_ = new PressTracker({[this](QPointF s, QPointF l, QPointF t) { dragChanged(s, l, t); },
                               [this] { gestureEnded(); }, [this](QPointF l) { handleTap(l); },
                               [this] { longPressEnded(); }},
                              this);
    wheel_ = new WheelPinch([this](double magnification) { pinchChanged(magnification); }, [this] { pinchEnded(); },
                            this);
    panSpring_ = new traykit::SpringAnimation(0.5, 0.85, this);
    connect(panSpring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shownPan_ = value.toPointF();
        refresh();
    });

    picture_ = new PointerSurface(
        QStringLiteral("canvas"), this,
        {[this](QPointF p) { press_->press(p); }, [this](QPointF p) { press_->move(p); },
         [this](QPointF p) { press_->release(p); }, [this](std::optional<QPointF> p) { hoverChanged(p); },
         [this] { press_->cancel(); }});
    traykit::setAccessibility(picture_, traykit::accessible(QStringLiteral("Widget"), traykit::AccessibilityTrait::button,
                                                            QStringLiteral("Tap something to change it")));
    selection_ = new MarkWidget(QStringLiteral("canvas.selection"), this);
    knob_ = new PointerSurface(QStringLiteral("canvas.resize"), this,
                               {[this](QPointF p) { knobPress_ = p; }, {},
                                [this](QPointF p) {
                                    if (knobPress_) knobTap(p);
                                    knobPress_.reset();
                                },
                                {}, [this] { knobPress_.reset(); }});
    knob_->setCursor(Qt::SizeFDiagCursor);
    meta_ = new MarkWidget(QStringLiteral("canvas.meta"), this);
    error_ = new MarkWidget(QStringLiteral("canvas.error"), this);
    updating_ = new MarkWidget(QString(), this);
    traykit::setAccessibility(updating_, traykit::accessible(QStringLiteral("Updating")));

    spin_ = new QTimer(this);
    spin_->setInterval(80);
    connect(spin_, &QTimer::timeout, this, [this] {
        spinAngle_ = std::fmod(spinAngle_ + 45, 360);
        update();
    });

    VisualEditorModel* model = editor_.get();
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
    listGroupMarks_ = new ListGroupMarks(this, *editor_, {});
    connect(listGroupMarks_, &ListGroupMarks::repaint, this, qOverload<>(&QWidget::update));
    connect(model, &VisualEditorModel::coachStepChanged, this, &VisualWidgetCanvas::refresh);
    refresh();
}

VisualWidgetCanvas::~VisualWidgetCanvas() = default;

void VisualWidgetCanvas::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    refresh();
}

void VisualWidgetCanvas::setClock(ReplaceableClock clock) {
    clock_ = clock;
    press_->setClock(clock);
    wheel_->setClock(std::move(clock));
}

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
    if (!touchDown_) touchDown_ = start;
    if (editor_->trying() || longPressed_ || pinchStart_) return;
    if (!drag_ && !reachesDragStart(translation)) return;
    const std::optional<CanvasLayout> placed = layout();
    if (!placed) return;
    updateDrag(placed->scale, start, location, translation);
}

std::optional<Drag> VisualWidgetCanvas::startDrag(double scale, QPointF start) {
    const QPointF p = start / scale;
    const std::optional<Selection>& selection = editor_->selection();
    std::optional<QString> moved;
    if (selection) {
        if (const auto above = editor_->layerAboveSelection(selection, p)) moved = above->id;
    }
    if (!moved && selection && selection->kind != Selection::Case::background) {
        const std::optional<QRectF> frame = editor_->previewFrame(*selection);
        if (frame && isDrawable(*frame) && grabArea(*frame).contains(p)) {
            Drag drag;
            drag.selection = *selection;
            drag.start = *frame;
            drag.piece = cropPiece(editor_->preview()->image, *frame);
            return drag;
        }
    }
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
        panSpring_->stop();
        shownPan_ = pan_;
        refresh();
        return;
    }
    if (drag_->mode != Mode::move) return;
    const MiddleSnap snap = snapToMiddle(drag_->start, translation / scale, editor_->preview()->points, scale);
    if ((snap.x && !drag_->snapX) || (snap.y && !drag_->snapY)) raiseSnapTick();
    drag_->translation = snap.translation;
    drag_->snapX = snap.x;
    drag_->snapY = snap.y;
    if (drag_->selection && drag_->selection->isLayer()) {
        const std::optional<VisualEditorModel::Drop> drop = editor_->dropTarget(drag_->selection->id, location / scale);
        if (dropTicks(drag_->drop, drop)) raiseSnapTick();
        drag_->drop = drop;
    }
    refresh();
}

void VisualWidgetCanvas::gestureEnded() {
    touchDown_.reset();
    if (drag_) movedAt_ = clock_.now();
    dragEnded();
    if (longPressed_) releaseLongPress();
}

void VisualWidgetCanvas::dragEnded() {
    if (!drag_) return;
    const Drag drag = *drag_;
    drag_.reset();
    if (drag.selection && drag.selectWhenDone) editor_->select(*drag.selection, true);
    if (drag.mode != Mode::move || !drag.selection || drag.translation == QPointF()) {
        refresh();
        return;
    }
    if (drag.drop && drag.selection->isLayer()) {
        editor_->applyDrop(drag.selection->id, *drag.drop, drag.translation);
        refresh();
        return;
    }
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
    if (settled_ && editor_->previewRevision() >= settled_->revision) settled_.reset();
    refresh();
}

void VisualWidgetCanvas::sizeChanged() {
    pan_ = QPointF();
    panSpring_->stop();
    shownPan_ = pan_;
    refresh();
}

// ---- Clicks, long press and hover.

void VisualWidgetCanvas::handleTap(QPointF location) {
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
    if (editor_->trying() || !touchDown_ || drag_) return;
    const std::optional<CanvasLayout> placed = layout();
    if (!placed) return;
    longPressed_ = true;
    raisePickTick();
    editor_->pressToPick(*touchDown_ / placed->scale);
    refresh();
}

void VisualWidgetCanvas::releaseLongPress() {
    const quint64 turn = ++releaseTurn_;
    callAfter(this, clock_, kLongPressReleaseSeconds, CancellationToken(), [this, turn] {
        if (turn != releaseTurn_) return;
        longPressed_ = false;
        refresh();
    });
}

void VisualWidgetCanvas::hoverChanged(std::optional<QPointF> location) {
    const std::optional<CanvasLayout> placed = layout();
    if (location && placed) hover_ = *location / placed->scale;
    else hover_.reset();
    refresh();
}

void VisualWidgetCanvas::knobTap(QPointF inKnob) {
    const std::optional<CanvasLayout> placed = layout();
    const std::optional<QRectF> frame = selectionFrame();
    if (!placed || !frame) return;
    editor_->tapAt(knobClickPoint(ringRect(*frame, placed->scale), inKnob, placed->scale));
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
    if (!pinchStart_) pinchStart_ = editor_->zoom();
    editor_->setZoom(pinchZoom(pinchStart_.value_or(1.0), magnification));
}

void VisualWidgetCanvas::pinchEnded() {
    pinchStart_.reset();
    if (editor_->zoom() < kSpringBackBelow) {
        if (editor_->zoom() != 1.0) editor_->setZoom(1.0);
        springPanTo(QPointF());
    }
}

void VisualWidgetCanvas::zoomChanged() {
    if (editor_->zoom() <= 1.0) springPanTo(QPointF());
    refresh();
}

void VisualWidgetCanvas::springPanTo(QPointF to) {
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
            if (!std::isfinite(step)) break;
            nativeMagnification_ = nativeMagnification_.value_or(1.0) * (1.0 + step);
            // The pinch counts once it has changed the scale by 0.01.
            if (pinchStart_ || std::abs(*nativeMagnification_ - 1.0) >= 0.01) pinchChanged(*nativeMagnification_);
            break;
        }
        case Qt::EndNativeGesture:
            nativeMagnification_.reset();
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
    syncMarks();
}

void VisualWidgetCanvas::refresh() {
    syncMarks();
    updatePointer();
    updateSpinner();
    update();
}

void VisualWidgetCanvas::updateSpinner() {
    const bool turning = traykit::SpringAnimation::animationsEnabled() && (!layout() || editor_->isRendering());
    if (turning && !spin_->isActive()) spin_->start();
    if (!turning) spin_->stop();
}

void VisualWidgetCanvas::updatePointer() {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (drag_) {
        shape = drag_->mode == Mode::move ? Qt::ClosedHandCursor : Qt::ArrowCursor;
    } else if (hover_ && editor_->selection() && editor_->selection()->kind != Selection::Case::background &&
               editor_->picking().isEmpty() && !editor_->trying()) {
        const std::optional<QRectF> frame = selectionFrame();
        if (frame && frame->adjusted(-3, -3, 3, 3).contains(*hover_)) shape = Qt::OpenHandCursor;
    }
    picture_->setCursor(shape);
}

void VisualWidgetCanvas::syncMarks() {
    const std::optional<CanvasLayout> placed = layout();
    if (listGroupMarks_) listGroupMarks_->sync(placed ? std::optional(markState(*placed)) : std::nullopt);
    picture_->setVisible(placed.has_value());
    error_->setVisible(editor_->error().has_value());
    if (editor_->error()) {
        error_->setGeometry(outward(errorBannerRect(*editor_->error(), QPointF(width() / 2.0, height()), width())));
        traykit::setAccessibility(error_, traykit::accessible(*editor_->error()));
    }
    updating_->setVisible(placed && editor_->isRendering());
    updating_->setGeometry(outward(updatingBadgeRect(QPointF(width(), 0))));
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
            traykit::setAccessibility(knob_, traykit::accessible(QString(), traykit::AccessibilityTrait::button,
                                                                 QStringLiteral("Drag to change the size")));
        }
    }
    const FittedStatus status = fitStatusLine(statusFacts(*editor_, placed->points, placed->fit), width());
    meta_->setVisible(true);
    meta_->setGeometry(outward(QRectF((width() - status.size.width()) / 2, height() - 8 - status.size.height(),
                                      status.size.width(), status.size.height())));
    traykit::setAccessibility(meta_, traykit::accessible(status.text.text()));
    traykit::setHiddenFromAccessibility(meta_, inputs_.metaHidden);
}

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
    painter.translate(placed->origin);

    // The picture: shadow, the image clipped to its rounded corners with the moving pieces and
    // the guides, and the border.
    const QPainterPath rounded = traykit::roundedPath(picture, placed->radius);
    paintCachedShadow(painter, QStringLiteral("picture %1").arg(placed->radius), rounded,
                      QColor(0, 0, 0, dark ? 128 : 56), 18, QPointF(0, 10));
    painter.save();
    painter.setClipPath(rounded, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, preview.image);
    const QColor window = palette().color(QPalette::Window);
    const auto toCanvas = [s](const QRectF& r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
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
    if (hover_ && !drag_) {
        const std::optional<Selection> target = editor_->tapTargetAt(*hover_);
        if (target && target != editor_->selection()) {
            const std::optional<QRectF> frame = editor_->previewFrame(*target);
            if (frame && isDrawable(*frame)) paintHoverRing(painter, ringRect(*frame, s));
        }
    }

    listGroupMarks_->paintListResize(painter, marks);

    // The selection: outline, corner dots and the resize knob.
    if (const std::optional<SelectionOverlay> overlay = selectionOverlay(*editor_, selectionFrame(), *placed)) {
        paintSelectionOutline(painter, overlay->outline, overlay->outlineRect);
        if (overlay->handles()) {
            for (const QPointF& centre : cornerDotCentres(overlay->outlineRect)) paintCornerDot(painter, centre);
            paintResizeKnob(painter, overlay->outlineRect.bottomRight());
        }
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
    return {drag_, settled_, placed,
            {inputs_.landing, inputs_.listLanding, inputs_.rowLanding, inputs_.groupLanding}, isDark()};
}

}  // namespace canvas
