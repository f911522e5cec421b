/*
 * Keeps a set of child widgets lying over the marks of lists, groups and picked layers, and paints
 * those marks. `sync` places, labels, shows or hides the widgets for a state, and the paint
 * functions work the same rectangles out again from the editor and the state they are given. Both
 * must therefore see the same state, or the hit areas and accessible frames part from the picture.
 * Painting uses picture coordinates, while widgets are shifted by the layout's origin. A press on
 * the resize handle is tracked here and passed on through the `handleDrag_` callbacks.
 */
#include "widget/canvas/marks/list_group_marks.h"

#include "widget/canvas/geometry/group_marks.h"
#include "widget/canvas/geometry/list_marks.h"
#include "widget/canvas/geometry/mark_frames.h"
#include "widget/canvas/geometry/name_tag_placement.h"
#include "widget/canvas/geometry/picture_rooms.h"
#include "widget/canvas/geometry/row_badges.h"
#include "widget/canvas/marks/copy_pulse.h"
#include "widget/canvas/marks/drop_hint.h"
#include "widget/canvas/marks/group_outline_marks.h"
#include "widget/canvas/marks/landing_marks.h"
#include "widget/canvas/marks/list_preview_marks.h"
#include "widget/canvas/marks/list_resize_mark.h"
#include "widget/canvas/marks/mark_widgets.h"
#include "widget/canvas/marks/picked_marks.h"
#include "widget/canvas/marks/tag_pill.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/spring_animation.h"

#include <QAccessibleActionInterface>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace canvas {

namespace {

using Selection = VisualEditorModel::Selection;

// Each row flashes this long after the one above it.
constexpr double kRowPulseStagger = 0.09;

// Moves picture coordinates to the canvas and rounds outward, so a widget never cuts into its
// mark: 10.4 to 20.6 with an origin of 5 becomes 15 to 26.
QRect outwardIn(const QRectF& rect, QPointF origin) { return rect.translated(origin).toAlignedRect(); }

void label(QWidget* widget, const QString& text) { traykit::setAccessibility(widget, traykit::accessible(text)); }

// A pill is set again only when it reads differently, so its chips are not rebuilt on every draw.
// Only the pill and its chips' hit areas take clicks; the view's margins let them through to the
// picture.
void showPill(TagPillView* view, TagPill pill) {
    const TagPill& shown = view->pill();
    // The last test makes sure a view that has no pick yet is set even if everything else matches.
    if (shown.tag == pill.tag && shown.parts == pill.parts && shown.stacked == pill.stacked && shown.pick) return;
    view->setPill(std::move(pill));
    const QMarginsF margins = TagPillView::margins();
    QRegion region(QRectF(QPointF(margins.left(), margins.top()), tagPillContentSize(view->pill())).toAlignedRect());
    // Child geometry is relative to the view, as the mask is; deeper descendants would be in other
    // coordinates, so only direct children are taken.
    for (const QWidget* chip : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) region += chip->geometry();
    view->setMask(region);
}

}  // namespace

// Starting from the editor's current pulse marks it as played, so a pulse from before this object
// existed does not flash.
ListGroupMarks::ListGroupMarks(QWidget* canvas, VisualEditorModel& editor, ListHandleDrag handleDrag)
    : QObject(canvas), canvas_(canvas), editor_(editor), handleDrag_(std::move(handleDrag)),
      playedPulse_(editor.pulse() ? editor.pulse()->id : 0) {
    activeSpring_ = new traykit::SpringAnimation(0.2, 0.85, this);
    // The spring's value is what `paintListResize` draws with, so each step has to ask for a
    // repaint.
    connect(activeSpring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        active_ = value.toDouble();
        Q_EMIT repaint();
    });

    const auto moved = [this](QPointF at) {
        if (!handlePress_) return;
        // Measured in global coordinates because the handle moves with the list while it is
        // resized; a local position would shift under a still pointer.
        const QPointF translation = listResize_->mapToGlobal(at) - handlePress_->global;
        // The handle's drag starts after 1 point.
        if (!handlePress_->dragging && std::hypot(translation.x(), translation.y()) < 1) return;
        // Once set, the drag goes on even when the pointer comes back to within 1 point of where
        // it began.
        handlePress_->dragging = true;
        if (handleDrag_.changed)
            handleDrag_.changed(handlePress_->placement, handlePress_->frame, handlePress_->scale, translation);
    };
    const auto finish = [this] {
        // Read before the reset clears it. A press that never became a drag ends without calling
        // `ended`, just as it never called `changed`.
        const bool dragging = handlePress_ && handlePress_->dragging;
        handlePress_.reset();
        if (dragging && handleDrag_.ended) handleDrag_.ended();
    };
    listResize_ = new PointerSurface(
        QStringLiteral("canvas.listResize"), canvas,
        {[this](QPointF at) {
             if (!shownHandle_) return;
             const std::optional<QRectF> frame = editor_.previewFrame(Selection::layer(shownHandle_->listID));
             // Placement, frame and scale are copied at the press, so the whole drag is measured
             // from where it began although `sync` keeps replacing `shownHandle_`.
             handlePress_ = HandlePress{listResize_->mapToGlobal(at), *shownHandle_, frame.value_or(QRectF()),
                                        shownScale_, false};
         },
         moved,
         [moved, finish](QPointF at) {
             // The release point counts as a last move, so the final size is reported before the
             // drag ends.
             moved(at);
             finish();
         },
         {}, finish});
    listResize_->setCursor(Qt::SizeFDiagCursor);
    dropOut_ = new MarkWidget(QStringLiteral("canvas.dropOut"), canvas);
    dropInto_ = new MarkWidget(QStringLiteral("canvas.dropInto"), canvas);
    groupTag_ = new MarkWidget(QStringLiteral("canvas.groupTag"), canvas);
    listPreview_ = new MarkWidget(QStringLiteral("canvas.listPreview"), canvas);
    rowTag_ = new MarkWidget(QStringLiteral("canvas.rowTag"), canvas);
    listLanding_ = new MarkWidget(QStringLiteral("canvas.listLanding"), canvas);
    label(dropOut_, kDropOutText);
    label(dropInto_, kDropIntoText);
    label(listPreview_, kPreviewBadgeText);
    label(listLanding_, kListLandsText);
    groupNameTag_ = new TagPillView(canvas);
    nameTag_ = new TagPillView(canvas);
    // Nothing is placed yet, so every mark starts hidden.
    sync(std::nullopt);
}

void ListGroupMarks::sync(const std::optional<MarkState>& state) {
    if (!state) {
        for (QWidget* widget : std::initializer_list<QWidget*>{listResize_, dropOut_, dropInto_, groupTag_,
                                                                groupNameTag_, nameTag_, listPreview_, rowTag_,
                                                                listLanding_})
            widget->hide();
        for (MarkWidget* mark : picked_) mark->hide();
        for (CopyPulseView* pulse : rowPulses_) pulse->hide();
        // Without a shown handle a press or a size step does nothing.
        shownHandle_.reset();
        return;
    }
    const QPointF origin = state->layout.origin;
    syncListResize(*state, origin);
    syncGroupMarks(*state, origin);
    syncListMarks(*state, origin);
    syncPicked(*state, origin);
    syncRowPulses(*state, origin);
}

void ListGroupMarks::syncRowPulses(const MarkState& state, const QPointF& origin) {
    const std::optional<ListPreviewFocus> focus = listPreviewFocus(editor_, state.inputs.rowLanding);
    const QList<QRectF> rows = focus && !focus->isDraft() ? rowRects(focus->record) : QList<QRectF>();
    // The flashes of another list start again at rest.
    if (!focus || focus->listID != pulsedList_) {
        // Fresh views are needed because the first `setPulse` on a view only sets its rest state;
        // views kept from the other list would carry its flash over.
        qDeleteAll(rowPulses_);
        rowPulses_.clear();
        pulsedList_ = focus ? focus->listID : QString();
    }
    const std::optional<VisualEditorModel::Pulse>& pulse = editor_.pulse();
    // A pulse naming a different list is not recorded as played, so it can still flash if that
    // list gets the focus while the editor holds it.
    const bool named = pulse && pulse->list == pulsedList_ && !rows.isEmpty();
    while (rowPulses_.size() > rows.size()) delete rowPulses_.takeLast();
    while (rowPulses_.size() < rows.size()) {
        auto* view = new CopyPulseView(canvas_);
        // New rows rest at the last counter played, so a new counter plays on them at once.
        view->setPulse({int(playedPulse_), double(rowPulses_.size()) * kRowPulseStagger});
        rowPulses_.append(view);
    }
    // Has to follow the creation of new rows. With 3 played and pulse 4 arriving, new rows rest at
    // 3 and the loop below gives 4 to every row, so old and new ones all start together.
    if (named) playedPulse_ = pulse->id;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        CopyPulseView* view = rowPulses_[i];
        // The delay comes before each of the four steps, not just the first: row 2 waits 0.18 s
        // each time and takes 1.84 s in all.
        view->setPulse({int(playedPulse_), double(i) * kRowPulseStagger});
        view->setGeometry(outwardIn(scaledOutset(rows[i], state.layout.scale, 0), origin));
        view->show();
    }
}

void ListGroupMarks::syncListResize(const MarkState& state, const QPointF& origin) {
    const double s = state.layout.scale;
    // Kept for the press handler and the size steps, which run between two calls of `sync`.
    shownHandle_ = listResizePlacement(editor_, state.drag, state.settled, s);
    shownScale_ = s;
    const bool active = state.drag && state.drag->list;
    if (active != activeTarget_) {
        // Runs only when the target flips, since restarting the spring on every drag step would
        // keep it from settling. It starts from the present value, so a reversal halfway does not
        // jump.
        activeTarget_ = active;
        activeSpring_->stop();
        activeSpring_->animate(active_, active ? 1.0 : 0.0);
    }
    listResize_->setVisible(shownHandle_.has_value());
    if (!shownHandle_) return;
    listResize_->setGeometry(outwardIn(listHandleBox(shownHandle_->handle), origin));
    traykit::Accessibility handle = traykit::accessible(QStringLiteral("Resize the whole list"),
                                                        traykit::AccessibilityTrait::button,
                                                        QStringLiteral("Drag to change the list’s size"));
    handle.actions = {{QAccessibleActionInterface::increaseAction(), [this] { stepListSize(1.1); }},
                      {QAccessibleActionInterface::decreaseAction(), [this] { stepListSize(0.9); }}};
    traykit::setAccessibility(listResize_, handle);
}

// The keyless counterpart of dragging the handle, used by the accessible actions. It scales the
// drawn frame and lets the editor turn that into a layer size: 200 by 100 asks for 220 by 110. A
// decrease after that asks for 198 by 99, so the two steps do not cancel out exactly.
void ListGroupMarks::stepListSize(double factor) {
    if (!shownHandle_) return;
    const QString list = shownHandle_->listID;
    const std::optional<QRectF> frame = editor_.previewFrame(Selection::layer(list));
    if (!frame) return;
    const QSizeF size = editor_.sizeFromDrawnFrame(list, frame->width() * factor, frame->height() * factor);
    editor_.applyHandleSize(list, false, size.width(), size.height());
}

void ListGroupMarks::syncGroupMarks(const MarkState& state, const QPointF& origin) {
    const double s = state.layout.scale;
    const std::optional<GroupMarks> marks = groupMarks(editor_, state.drag, state.settled, s, roomsOf(state.layout));
    // There can be marks for children without an enclosing group; those are only painted and get
    // no widget here.
    const bool enclosed = marks && marks->group;
    groupTag_->setVisible(enclosed);
    groupNameTag_->setVisible(enclosed && marks->place);
    if (!enclosed) return;
    groupTag_->setGeometry(outwardIn(marks->outline, origin));
    // With a placed name tag the outline reads the selected layer's whole path; without one it
    // just names the group.
    label(groupTag_, marks->place ? editor_.layerPathText(marks->selectedID)
                                  : QStringLiteral("In ") + VisualEditorModel::displayWord(marks->group->layer));
    if (!marks->place) return;
    TagPill pill{editor_.layerPathText(marks->selectedID), editor_.layerPath(marks->selectedID), false, pick()};
    // Measured before the pill is moved into the view.
    const QSizeF size = tagPillContentSize(pill);
    showPill(groupNameTag_, std::move(pill));
    groupNameTag_->placePill(placedTagRect(marks->outline, *marks->place, size).translated(origin));
    // Brought above its siblings so that the outline's widget, which can overlap it, does not take
    // the chips' clicks.
    groupNameTag_->raise();
}

std::function<void(const QString&, bool)> ListGroupMarks::pick() {
    // The pick runs after the chip's click: the new selection rebuilds the chips.
    return [this](const QString& id, bool whole) {
        // Queued with this object as context, so the call is dropped if the object is destroyed
        // first. The id is captured by value because the chip that supplied it may be gone by
        // then.
        QMetaObject::invokeMethod(
            this, [this, id, whole] { pickTagPart(editor_, id, whole); }, Qt::QueuedConnection);
    };
}

void ListGroupMarks::syncListMarks(const MarkState& state, const QPointF& origin) {
    const double s = state.layout.scale;
    const std::optional<NameTagPlacement> placement =
        nameTagPlacement(editor_, state.drag, state.settled, s, roomsOf(state.layout));
    nameTag_->setVisible(placement.has_value());
    if (placement) {
        TagPill pill{editor_.layerPathText(placement->id), editor_.layerPath(placement->id), placement->stacked,
                     pick()};
        const QSizeF size = tagPillContentSize(pill);
        showPill(nameTag_, std::move(pill));
        nameTag_->placePill(
            placedTagRect(placement->outline, placement->place, size, placement->dy).translated(origin));
        nameTag_->raise();
    }

    // The badge of a draft and the row tag exclude each other: the tag needs a list that is not a
    // draft, a selected part and at least one row, which also makes the two lookups below valid.
    const std::optional<ListPreviewFocus> focus = listPreviewFocus(editor_, state.inputs.rowLanding);
    const bool draft = focus && focus->isDraft();
    listPreview_->setVisible(draft);
    if (draft) listPreview_->setGeometry(outwardIn(previewBadgeRect(focus->frame, s), origin));
    const bool rowTag = focus && !draft && focus->selectedPart && !focus->record.rows.isEmpty();
    rowTag_->setVisible(rowTag);
    if (rowTag) {
        rowTag_->setGeometry(outwardIn(rowTagRect(boxRect(focus->record.rows.first()), s), origin));
        label(rowTag_, editor_.layerPathText(*focus->selectedPart));
    }

    const std::optional<DropHint> hint = dropHint(editor_, state.drag, s);
    dropOut_->setVisible(hint && !hint->into);
    dropInto_->setVisible(hint && hint->into);
    // A hint is of one kind at a time, so only the widget just shown is moved.
    if (hint) (hint->into ? dropInto_ : dropOut_)->setGeometry(outwardIn(hint->rect, origin));

    listLanding_->setVisible(state.inputs.listLanding.has_value());
    if (state.inputs.listLanding)
        listLanding_->setGeometry(outwardIn(scaledOutset(*state.inputs.listLanding, s, 0), origin));
}

void ListGroupMarks::syncPicked(const MarkState& state, const QPointF& origin) {
    const QStringList& picking = editor_.picking();
    // The pool only grows. Widgets past the end of the picking get no frame below and are hidden,
    // ready for a later, longer picking.
    while (picked_.size() < picking.size())
        picked_.append(new MarkWidget(QStringLiteral("canvas.picked.") + QString::number(picked_.size()), canvas_));
    for (qsizetype i = 0; i < picked_.size(); ++i) {
        const std::optional<QRectF> frame =
            i < picking.size() ? editor_.previewFrame(Selection::layer(picking[i])) : std::nullopt;
        // A picked layer that is not drawn hides its widget but keeps its index, so the ones after
        // it keep their numbers, as in `paintUnderGuides`.
        picked_[i]->setVisible(frame.has_value());
        if (!frame) continue;
        picked_[i]->setGeometry(outwardIn(pickedFrame(*frame, state.layout.scale), origin));
        label(picked_[i], pickedMarkLabel(editor_, int(i), picking[i]));
    }
}

// Later marks cover earlier ones: landing marks, then list rows, group outlines and picked marks.
// The painter's origin must be the picture's corner, since no origin is added here.
void ListGroupMarks::paintUnderGuides(QPainter& painter, const MarkState& state) const {
    const double s = state.layout.scale;
    if (state.inputs.landing) paintLandingBadge(painter, landingBadgeRect(*state.inputs.landing, s));
    if (state.inputs.listLanding)
        paintListLandingCard(painter, scaledOutset(*state.inputs.listLanding, s, 0), state.dark);

    if (const std::optional<ListPreviewFocus> focus = listPreviewFocus(editor_, state.inputs.rowLanding)) {
        const QList<QRectF> rows = rowRects(focus->record);
        if (focus->isDraft()) {
            paintDraftFrame(painter, focus->frame, s);
            paintPreviewBadge(painter, previewBadgeRect(focus->frame, s));
        } else {
            for (const NumberedBadge& badge : listRowBadges(editor_, *focus, state.layout))
                paintRowBadge(painter, badge.badge, badge.number, state.dark);
            if (focus->selectedPart && !rows.isEmpty()) {
                paintRowTag(painter, rowTagRect(rows.first(), s));
                // Rings the selected part's copies in the rows below; the first row is left out.
                for (const auto& part : focus->record.parts)
                    if (part.id == *focus->selectedPart && part.row > 0) paintRowPartRing(painter, partRect(part), s);
            }
            if (state.inputs.rowLanding == focus->listID) {
                // Every row shows a landing slot, and the first is told apart by the last
                // argument.
                for (qsizetype i = 0; i < rows.size(); ++i)
                    paintLandingSlot(painter, landingSlot(rows[i], rowPartRects(focus->record, i), focus->columns), s,
                                     i == 0);
            }
        }
    }

    if (const std::optional<GroupMarks> marks =
            groupMarks(editor_, state.drag, state.settled, s, roomsOf(state.layout))) {
        for (const ChildFrame& child : marks->children) paintChildOutline(painter, child.frame, s);
        if (marks->group) paintEnclosingGroup(painter, marks->group->frame, s);
        // Nested in the group marks, so a landing frame appears only while those exist, and only
        // if the landing group is drawn.
        if (state.inputs.groupLanding) {
            if (const auto frame = editor_.previewFrame(Selection::layer(*state.inputs.groupLanding)))
                paintGroupLanding(painter, *frame, s);
        }
    }

    const QStringList& picking = editor_.picking();
    for (qsizetype i = 0; i < picking.size(); ++i) {
        if (const auto frame = editor_.previewFrame(Selection::layer(picking[i])))
            paintPickedMark(painter, pickedFrame(*frame, s), int(i));
    }
}

void ListGroupMarks::paintDropHint(QPainter& painter, const MarkState& state) const {
    // The namespace is spelled out because this method hides the free function of the same name.
    if (const std::optional<DropHint> hint = dropHint(editor_, state.drag, state.layout.scale))
        canvas::paintDropHint(painter, *hint);
}

void ListGroupMarks::paintListResize(QPainter& painter, const MarkState& state) const {
    // The placement is worked out afresh from the given state; only the highlight strength
    // `active_` is carried between paints.
    if (const auto placement = listResizePlacement(editor_, state.drag, state.settled, state.layout.scale))
        paintListResizeMark(painter, placement->outline, placement->handle, active_);
}

}  // namespace canvas
