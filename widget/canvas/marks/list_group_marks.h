// The canvas's list and group marks over the picture: the landing badge and list landing card,
// the list preview (draft frame, row badges, row tag and rings, row pulses, landing slots), the
// group outlines with the group tag and landing group, the picked marks, the drop hint, the
// whole-list frame and handle, and the list selection's name tag. It paints them into the
// canvas's stack at their places and keeps their identified child widgets over the canvas.
#pragma once

#include "widget/canvas/geometry/canvas_layout.h"
#include "widget/canvas/geometry/canvas_records.h"
#include "widget/canvas/geometry/list_resize_placement.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QWidget;
class VisualEditorModel;

namespace traykit {
class SpringAnimation;
}

namespace canvas {

class MarkWidget;
class PointerSurface;
class CopyPulseView;
class TagPillView;

// The canvas inputs these marks read.
struct LandingInputs {
    std::optional<QRectF> landing;
    std::optional<QRectF> listLanding;
    std::optional<QString> rowLanding;
    std::optional<QString> groupLanding;
};

// The canvas state of one draw.
struct MarkState {
    const std::optional<Drag>& drag;
    const std::optional<Settled>& settled;
    CanvasLayout layout;
    LandingInputs inputs;
    bool dark = false;
};

// The whole-list handle's gesture, carried out by the canvas's handle drag: its moves with the
// placement captured at the press (translation in canvas points), and its end.
struct ListHandleDrag {
    std::function<void(const ListResizePlacement& captured, QRectF frame, double scale, QPointF translation)> changed;
    std::function<void()> ended;
};

class ListGroupMarks : public QObject {
    Q_OBJECT
public:
    ListGroupMarks(QWidget* canvas, VisualEditorModel& editor, ListHandleDrag handleDrag);

    // Shows, places and labels the child widgets for this draw (none without a layout).
    void sync(const std::optional<MarkState>& state);
    // The painter's origin at the picture's top-left corner.
    // Landing marks, list preview, group marks and picked marks (under the snap guides).
    void paintUnderGuides(QPainter& painter, const MarkState& state) const;
    // The drop hint (over the snap guides, under the hover ring).
    void paintDropHint(QPainter& painter, const MarkState& state) const;
    // The whole-list frame and handle (under the selection overlay).
    void paintListResize(QPainter& painter, const MarkState& state) const;

    // The flashes over the previewed list's rows, first row first.
    const QList<CopyPulseView*>& rowPulses() const { return rowPulses_; }

Q_SIGNALS:
    // A timed mark moved on: the canvas repaints.
    void repaint();

private:
    void syncListResize(const MarkState& state, const QPointF& origin);
    void syncGroupMarks(const MarkState& state, const QPointF& origin);
    void syncListMarks(const MarkState& state, const QPointF& origin);
    void syncPicked(const MarkState& state, const QPointF& origin);
    void syncRowPulses(const MarkState& state, const QPointF& origin);
    void stepListSize(double factor);
    // The breadcrumb chips' action.
    std::function<void(const QString&, bool)> pick();

    QWidget* canvas_;
    VisualEditorModel& editor_;
    ListHandleDrag handleDrag_;
    traykit::SpringAnimation* activeSpring_ = nullptr;
    // The whole-list handle's look between idle (0) and dragged (1), and the look it springs to.
    double active_ = 0;
    bool activeTarget_ = false;

    PointerSurface* listResize_ = nullptr;
    MarkWidget* dropOut_ = nullptr;
    MarkWidget* dropInto_ = nullptr;
    MarkWidget* groupTag_ = nullptr;
    TagPillView* groupNameTag_ = nullptr;
    TagPillView* nameTag_ = nullptr;
    MarkWidget* listPreview_ = nullptr;
    MarkWidget* rowTag_ = nullptr;
    MarkWidget* listLanding_ = nullptr;
    QList<MarkWidget*> picked_;
    // One flash a row of the list `pulsedList_`.
    QList<CopyPulseView*> rowPulses_;
    QString pulsedList_;
    // The last pulse counter given to the rows (the one present when the canvas opened plays
    // nowhere).
    qint64 playedPulse_ = 0;

    // A press on the whole-list handle: where it began (global) and what it captured.
    struct HandlePress {
        QPointF global;
        ListResizePlacement placement;
        QRectF frame;
        double scale = 1;
        bool dragging = false;
    };
    std::optional<HandlePress> handlePress_;
    std::optional<ListResizePlacement> shownHandle_;
    double shownScale_ = 1;
};

}  // namespace canvas
